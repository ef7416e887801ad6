// The blocked-cell edits of one target, apart from React.  Every edit
// builds the target's complete new list; the page sends it in one command.
import type { BlockedSlot, ProjectData, SchoolInfo } from "../../commands/generated";
import { sessionsInUse, type SessionInUse } from "../../lib/calendar";
import { codeNameLabel, personFullName } from "../../lib/labels";

export type BlockedTargetType = "teacher" | "class" | "subject" | "subject_group" | "room";

export interface BlockedTarget {
  id: number;
  label: string;
  fields: (string | number)[];
}

export interface BlockedCell {
  day: number;
  session: number;
  period: number;
}

export interface GridShape {
  days: number;
  sessions: SessionInUse[];
}

export function gridShape(info: SchoolInfo): GridShape {
  return { days: info.daysPerWeek, sessions: sessionsInUse(info) };
}

export function blockedTargets(project: ProjectData, type: BlockedTargetType): BlockedTarget[] {
  switch (type) {
    case "teacher":
      return project.teachers.map((t) => ({
        id: t.id,
        label: `${t.code} - ${personFullName(t)}`,
        fields: [t.code, personFullName(t), t.shortName],
      }));
    case "class":
      return project.classes.map((c) => ({ id: c.id, label: `Lớp ${c.name}`, fields: [c.code, c.name, `Khối ${c.grade}`] }));
    case "subject":
      return project.subjects.map((s) => ({ id: s.id, label: s.name, fields: [s.code, s.name, s.shortName] }));
    case "subject_group":
      return project.subjectGroups.map((g) => ({ id: g.id, label: g.name, fields: [g.name] }));
    case "room":
      return project.rooms.map((r) => ({ id: r.id, label: codeNameLabel(r), fields: [r.code, r.name] }));
  }
}

const same = (a: BlockedCell, b: BlockedCell) => a.day === b.day && a.session === b.session && a.period === b.period;

export interface EditContext {
  type: string;
  id: number;
  reason: string;
}

function fresh(ctx: EditContext, cell: BlockedCell): BlockedSlot {
  return { id: 0, targetType: ctx.type, targetId: ctx.id, day: cell.day, session: cell.session, period: cell.period, reason: ctx.reason };
}

export function toggleCell(cells: readonly BlockedSlot[], ctx: EditContext, cell: BlockedCell): BlockedSlot[] {
  if (cells.some((c) => same(c, cell))) return cells.filter((c) => !same(c, cell));
  return [...cells, fresh(ctx, cell)];
}

// Every period of one day in one session: freed when all are blocked,
// otherwise blocked anew with the current reason.
export function toggleDay(cells: readonly BlockedSlot[], ctx: EditContext, shape: GridShape, day: number, session: number): BlockedSlot[] {
  const periods = shape.sessions.find((s) => s.session === session)?.periods ?? 0;
  const inDay = (c: BlockedCell) => c.day === day && c.session === session;
  const rest = cells.filter((c) => !inDay(c));
  const full = periods > 0 && cells.filter(inDay).length >= periods && range(periods).every((p) => cells.some((c) => same(c, { day, session, period: p })));
  if (full) return rest;
  return [...rest, ...range(periods).map((period) => fresh(ctx, { day, session, period }))];
}

// One period of one session on every day, freed or blocked alike.
export function togglePeriod(cells: readonly BlockedSlot[], ctx: EditContext, shape: GridShape, session: number, period: number): BlockedSlot[] {
  const atPeriod = (c: BlockedCell) => c.session === session && c.period === period;
  const rest = cells.filter((c) => !atPeriod(c));
  const full = range(shape.days).every((day) => cells.some((c) => same(c, { day, session, period })));
  if (full) return rest;
  return [...rest, ...range(shape.days).map((day) => fresh(ctx, { day, session, period }))];
}

// Every shown cell that is free now, blocked with the current reason.
export function invertCells(cells: readonly BlockedSlot[], ctx: EditContext, shape: GridShape): BlockedSlot[] {
  const next: BlockedSlot[] = [];
  for (const { session, periods } of shape.sessions) {
    for (let period = 0; period < periods; period++) {
      for (let day = 0; day < shape.days; day++) {
        const cell = { day, session, period };
        if (!cells.some((c) => same(c, cell))) next.push(fresh(ctx, cell));
      }
    }
  }
  return next;
}

// A copied schedule given to this target: new rows, cells and reasons kept.
export function pasteCells(copied: readonly BlockedSlot[], ctx: EditContext): BlockedSlot[] {
  return copied.map((c) => ({ ...c, id: 0, targetType: ctx.type, targetId: ctx.id }));
}

export function isBlocked(cells: readonly BlockedSlot[], cell: BlockedCell): boolean {
  return cells.some((c) => same(c, cell));
}

function range(n: number): number[] {
  return Array.from({ length: Math.max(0, n) }, (_, i) => i);
}

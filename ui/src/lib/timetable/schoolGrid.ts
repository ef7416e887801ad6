// The whole-school table: one column per class, teacher or room, one row
// per period of the week, and what each cell shows.  The lessons are
// indexed by column and cell once per project, so drawing sixty columns of
// sixty rows reads each cell in constant time.
import type { ProjectData } from "../../commands/generated";
import { cellKey, sessionKey } from "../cellKey";
import { codeNameLabel, personFullName } from "../labels";
import { subClassForView, type LessonView } from "../lessonView";
import { matchesQuery } from "../text";
import { gridDayCount, gridSessions } from "./gridLayout";
import type { Cell, ViewKind } from "./dropVerdicts";

export interface SchoolColumn {
  id: number;
  label: string;
}

export function schoolColumns(project: ProjectData, kind: ViewKind, filter: string): SchoolColumn[] {
  if (kind === "class") {
    return [...project.classes]
      .sort((a, b) => a.name.localeCompare(b.name, "vi", { numeric: true }))
      .filter((c) => matchesQuery(filter, [c.code, c.name]))
      .map((c) => ({ id: c.id, label: c.name }));
  }
  if (kind === "teacher") {
    return project.teachers
      .filter((t) => matchesQuery(filter, [t.code, personFullName(t), t.shortName]))
      .map((t) => ({ id: t.id, label: `${t.shortName} (${t.code})` }));
  }
  return project.rooms.filter((r) => matchesQuery(filter, [r.code, r.name])).map((r) => ({ id: r.id, label: codeNameLabel(r) }));
}

export type SessionFilter = "all" | 0 | 1 | 2;

export function schoolRows(project: ProjectData, sessionFilter: SessionFilter): Cell[] {
  const info = project.schoolInfo;
  const sessions = gridSessions(info).filter((s) => sessionFilter === "all" || s.session === sessionFilter);
  const rows: Cell[] = [];
  for (let day = 0; day < gridDayCount(info); day++) {
    for (const { session, periods } of sessions) for (let period = 0; period < periods; period++) rows.push({ day, session, period });
  }
  return rows;
}

export function schoolCellKey(entityId: number, day: number, session: number, period: number): string {
  return `${entityId}-${cellKey(day, session, period)}`;
}

export function columnIds(lesson: LessonView, kind: ViewKind): number[] {
  return kind === "class" ? lesson.classIds : kind === "teacher" ? lesson.teacherIds : lesson.roomIds;
}

// The lesson of each column at each cell.
export function indexByColumnCell(lessons: LessonView[], kind: ViewKind): Map<string, LessonView> {
  const index = new Map<string, LessonView>();
  for (const lesson of lessons) {
    const { day, session, period } = lesson.slot;
    for (const id of columnIds(lesson, kind)) {
      const key = schoolCellKey(id, day, session, period);
      if (!index.has(key)) index.set(key, lesson);
    }
  }
  return index;
}

// The two lines of a lesson in a column of the whole-school table.
export function schoolCellLines(lesson: LessonView, kind: ViewKind, entityId: number): [string, string] {
  const sub = kind === "class" ? undefined : subClassForView(lesson, kind, entityId);
  const withRoom = (text: string) => (lesson.roomCode ? `${text} • ${lesson.roomCode}` : text);
  if (kind === "class") {
    return [lesson.subjectCode, lesson.combinedKind === "split_groups" ? lesson.subjectShort : withRoom(lesson.teacherCode)];
  }
  if (kind === "teacher") {
    if (sub) return [`${sub.subjectShort} (${sub.classNames})`, sub.roomCode || sub.roomName || "—"];
    return [lesson.classNames, withRoom(lesson.subjectCode)];
  }
  if (sub) return [`${sub.subjectShort} (${sub.teacherCode})`, sub.classNames];
  return [lesson.classNames, withRoom(lesson.subjectCode)];
}

// Gaps of each teacher: per day and session, last − first + 1 − count.
export function teacherGapRows(project: ProjectData, lessons: LessonView[]): { id: number; label: string; gaps: number; sessions: number }[] {
  const periods = new Map<string, number[]>();
  for (const l of lessons) {
    for (const id of l.teacherIds) {
      const key = `${id}|${sessionKey(l.slot.day, l.slot.session)}`;
      const list = periods.get(key);
      if (list) list.push(l.slot.period);
      else periods.set(key, [l.slot.period]);
    }
  }
  const totals = new Map<number, { gaps: number; sessions: number }>();
  for (const [key, list] of periods) {
    const distinct = [...new Set(list)];
    if (distinct.length < 2) continue;
    const gap = Math.max(...distinct) - Math.min(...distinct) + 1 - distinct.length;
    if (gap <= 0) continue;
    const id = Number(key.split("|")[0]);
    const t = totals.get(id) ?? { gaps: 0, sessions: 0 };
    t.gaps += gap;
    t.sessions += 1;
    totals.set(id, t);
  }
  return project.teachers
    .filter((t) => totals.has(t.id))
    .map((t) => ({ id: t.id, label: `${t.shortName} (${t.code})`, ...totals.get(t.id)! }))
    .sort((a, b) => b.gaps - a.gaps);
}

export const COLOR_TAGS: [string, string | null][] = [
  ["Không màu", null],
  ["Vàng", "#fef08a"],
  ["Xanh lá", "#bbf7d0"],
  ["Hồng", "#fbcfe8"],
  ["Cam", "#fed7aa"],
  ["Xanh lam", "#bae6fd"],
];

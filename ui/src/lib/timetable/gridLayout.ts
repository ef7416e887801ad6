// The shape of a week grid and the figures every timetable view shows:
// rows (sessions in use and their periods), day columns, the required and
// placed periods, the placement rate sent with a save, the fill rate shown,
// and the next free cell after a manual placement.  When a timetable counts
// as complete is completeness.ts's to say.
import type { ProjectData, SchoolInfo } from "../../commands/generated";
import { sessionsInUse, type SessionInUse } from "../calendar";
import { shownRate } from "./completeness";
import type { Cell } from "./dropVerdicts";

// The sessions shown as rows; morning and afternoon of five periods when the
// school has none in use.
export function gridSessions(info: SchoolInfo): SessionInUse[] {
  const used = sessionsInUse(info);
  return used.length > 0 ? used : [{ session: 0, periods: 5 }, { session: 1, periods: 5 }];
}

// Days per week, six when unset, kept within five to seven.
export function gridDayCount(info: SchoolInfo): number {
  const days = info.daysPerWeek || 6;
  return Math.min(7, Math.max(5, days));
}

export interface GridRow {
  session: number;
  period: number;
}

export function gridRows(sessions: SessionInUse[]): GridRow[] {
  return sessions.flatMap(({ session, periods }) => Array.from({ length: periods }, (_, period) => ({ session, period })));
}

// Cells in display order: row by row from the top, within a row Monday first.
export function displayCells(rows: GridRow[], dayCount: number): Cell[] {
  return rows.flatMap((row) => Array.from({ length: dayCount }, (_, day) => ({ day, session: row.session, period: row.period })));
}

export function totalRequiredPeriods(project: ProjectData): number {
  let total = 0;
  for (const a of project.assignments) total += a.periodsPerWeek;
  for (const c of project.combinedAssignments) total += c.periodsPerWeek;
  return total;
}

// The rate sent with a save: min(100, slots / total × 100), 0 without a total.
export function placementRateOf(slotCount: number, total: number): number {
  if (total <= 0) return 0;
  return Math.min(100, (slotCount / total) * 100);
}

// The fill rate shown: one decimal, at most 100, and at most 99.9 while a
// required period is still free.
export function fillRateOf(slotCount: number, total: number): number {
  return shownRate(placementRateOf(slotCount, total));
}

// The first cell after `current` (wrapping round) that is not skipped and
// not taken; null when there is none.
export function nextFreeCell(
  cells: readonly Cell[],
  current: Cell,
  isSkipped: (cell: Cell) => boolean,
  isTaken: (cell: Cell) => boolean,
): Cell | null {
  const at = cells.findIndex((c) => c.day === current.day && c.session === current.session && c.period === current.period);
  for (let step = 1; step <= cells.length; step++) {
    const cell = cells[(at + step + cells.length) % cells.length];
    if (at >= 0 && step === cells.length) break; // back at the current cell
    if (!isSkipped(cell) && !isTaken(cell)) return cell;
  }
  return null;
}

// The shape of a week grid and the figures every timetable view shows:
// rows (sessions in use and their periods), day columns, the required and
// placed periods, the placement rate sent with a save, the completion
// thresholds, and the next free cell after a manual placement.
import type { ProjectData, SchoolInfo, SolveResult } from "../../commands/generated";
import { sessionsInUse, type SessionInUse } from "../calendar";
import type { Cell } from "./dropVerdicts";

// A result counts as complete only at this rate and with nothing unplaced.
export const COMPLETE_RATE = 99.95;
// Notices and banners read as success from this rate.
export const SUCCESS_RATE = 99.9;
// The header badge reads valid from this rate.
export const VALID_BADGE_RATE = 99.99;

export function isCompleteResult(result: Pick<SolveResult, "placementRate" | "unplacedItems">): boolean {
  return result.placementRate >= COMPLETE_RATE && result.unplacedItems.length === 0;
}

export function countsAsSuccess(rate: number): boolean {
  return rate >= SUCCESS_RATE;
}

export function validBadgeText(rate: number): string {
  return rate >= VALID_BADGE_RATE ? "Phương án hợp lệ (100%)" : `Chưa kín (${rate.toFixed(1)}%)`;
}

// A scenario's rate in the header's switcher, in whole percent: "100%" only
// for a complete timetable, so 99.5 reads "99%" and never passes for done.
export function scenarioRateText(rate: number | null | undefined): string {
  const value = Number.isFinite(rate) ? (rate as number) : 0;
  if (value >= VALID_BADGE_RATE) return "100%";
  return `${Math.max(0, Math.min(99, Math.floor(value)))}%`;
}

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

// The fill rate shown: one decimal, at most 100.
export function fillRateOf(slotCount: number, total: number): number {
  return Math.round(placementRateOf(slotCount, total) * 10) / 10;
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

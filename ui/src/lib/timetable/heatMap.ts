// The bottleneck heat map of the solver panel: the pressure of locks and
// soft avoidances on every period of the week, coloured by how tight it is.
import type { SchoolInfo, SlotPressure } from "../../commands/generated";
import { sessionsInUse } from "../calendar";

export type PressureTone = "red" | "orange" | "amber" | "green";

export function pressureTone(pressure: number): PressureTone {
  if (pressure >= 60) return "red";
  if (pressure >= 35) return "orange";
  if (pressure >= 15) return "amber";
  return "green";
}

export const PRESSURE_CLASSES: Record<PressureTone, string> = {
  red: "bg-red-100 text-red-800",
  orange: "bg-orange-100 text-orange-800",
  amber: "bg-amber-50 text-amber-800",
  green: "bg-emerald-50 text-emerald-800",
};

export interface HeatRow {
  session: number;
  period: number;
}

// One row per period of each session in use (an evening of unset length
// has three).
export function heatRows(info: SchoolInfo): HeatRow[] {
  return sessionsInUse(info).flatMap(({ session, periods }) => Array.from({ length: periods }, (_, period) => ({ session, period })));
}

export function pressureAt(cells: SlotPressure[], day: number, session: number, period: number): SlotPressure | undefined {
  return cells.find((c) => c.day === day && c.session === session && c.period === period);
}

export function heatCellLines(cell: SlotPressure | undefined): [string, string | null] {
  const pressure = cell?.pressureScore ?? 0;
  const first = `${pressure.toFixed(0)}%`;
  if (!cell || (cell.blockedTeachers === 0 && cell.softAvoidTeachers === 0)) return [first, null];
  return [first, `${cell.blockedTeachers} khóa · ${cell.softAvoidTeachers} né`];
}

export function heatCellTitle(cell: SlotPressure | undefined): string {
  const c = cell ?? { pressureScore: 0, blockedTeachers: 0, totalTeachers: 0, softAvoidTeachers: 0, blockedClasses: 0, blockedRooms: 0 };
  return `Áp lực ${c.pressureScore.toFixed(0)}% | GV khóa: ${c.blockedTeachers}/${c.totalTeachers} | GV né mềm: ${c.softAvoidTeachers} | Lớp khóa: ${c.blockedClasses} | Phòng khóa: ${c.blockedRooms}`;
}

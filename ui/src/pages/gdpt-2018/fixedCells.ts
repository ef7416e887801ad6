// Fixed cells of a running block: the grid the picker draws, its state
// line against the block's periods per week, the toggles of one cell and
// of a whole session of a day, and the one-line summary shown on buttons.
import type { FixedSlotCoord, SchoolInfo } from "../../commands/generated";
import { sessionsInUse, type SessionInUse } from "../../lib/calendar";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";

export interface PickerShape {
  days: number[];
  sessions: SessionInUse[];
}

// At least five and at most seven day columns; morning 5 and afternoon 4
// when the school has no session in use.
export function pickerShape(info: SchoolInfo): PickerShape {
  const sessions = sessionsInUse(info);
  const count = Math.min(7, Math.max(5, info.daysPerWeek || 6));
  return {
    days: Array.from({ length: count }, (_, i) => i),
    sessions: sessions.length > 0 ? sessions : [
      { session: 0, periods: 5 },
      { session: 1, periods: 4 },
    ],
  };
}

export function sessionInitial(session: number): string {
  return (SESSION_LABELS[session] ?? "?").charAt(0);
}

const same = (a: FixedSlotCoord, b: FixedSlotCoord) => a.day === b.day && a.session === b.session && a.period === b.period;

export function hasCell(cells: readonly FixedSlotCoord[], cell: FixedSlotCoord): boolean {
  return cells.some((c) => same(c, cell));
}

export function toggleCell(cells: readonly FixedSlotCoord[], cell: FixedSlotCoord): FixedSlotCoord[] {
  return hasCell(cells, cell) ? cells.filter((c) => !same(c, cell)) : [...cells, { ...cell }];
}

export function wholeSessionChosen(cells: readonly FixedSlotCoord[], day: number, s: SessionInUse): boolean {
  for (let period = 0; period < s.periods; period++) if (!hasCell(cells, { day, session: s.session, period })) return false;
  return true;
}

// A complete session of the day is removed; otherwise its missing cells
// are added.
export function toggleSession(cells: readonly FixedSlotCoord[], day: number, s: SessionInUse): FixedSlotCoord[] {
  if (wholeSessionChosen(cells, day, s)) return cells.filter((c) => !(c.day === day && c.session === s.session));
  const next = [...cells];
  for (let period = 0; period < s.periods; period++) {
    const cell = { day, session: s.session, period };
    if (!hasCell(next, cell)) next.push(cell);
  }
  return next;
}

export interface PickerState {
  text: string;
  short: boolean;
}

export function pickerState(count: number, periods: number): PickerState {
  if (count === 0) return { text: "Chế độ Tự động (bộ giải tự phân bổ theo buổi ưu tiên)", short: false };
  if (count < periods) return { text: `Thiếu tiết: mới chọn ${count}/${periods} ô (cần chọn tối thiểu ${periods} ô)`, short: true };
  if (count === periods) return { text: `Ghim cứng đúng ${count}/${periods} tiết đã chọn`, short: false };
  return { text: `Giới hạn bộ giải chỉ xếp ${periods} tiết trong ${count} ô đã chọn`, short: false };
}

// "Ghim cứng: Thứ 2 S(1,2); Thứ 4 C(3)".
export function describeFixedCells(cells: readonly FixedSlotCoord[], periods: number): string {
  if (cells.length === 0) return "Tự động";
  const sorted = [...cells].sort((a, b) => a.day - b.day || a.session - b.session || a.period - b.period);
  const groups: { day: number; session: number; periods: number[] }[] = [];
  for (const c of sorted) {
    const last = groups[groups.length - 1];
    if (last && last.day === c.day && last.session === c.session) last.periods.push(c.period + 1);
    else groups.push({ day: c.day, session: c.session, periods: [c.period + 1] });
  }
  const prefix = cells.length === periods ? "Ghim cứng" : cells.length > periods ? "Trong vùng" : "Thiếu tiết";
  const text = groups.map((g) => `${DAY_LABELS[g.day] ?? `Ngày ${g.day + 1}`} ${sessionInitial(g.session)}(${g.periods.join(",")})`).join("; ");
  return `${prefix}: ${text}`;
}

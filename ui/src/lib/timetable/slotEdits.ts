// Edits of the slot list made by the timetable views.  Each returns the
// complete new list of the active scenario, which the view saves as one
// undo step; none of them touches the list it was given.
import type { PlannedMove, ScheduleSlot, SlotMove } from "../../commands/generated";
import type { LessonView } from "../lessonView";
import { SESSION_INITIALS, type Cell } from "./dropVerdicts";
import { DAY_LABELS } from "../vocabulary";

const at = (slot: ScheduleSlot, cell: Cell): ScheduleSlot => ({ ...slot, day: cell.day, session: cell.session, period: cell.period });

// "Thứ 2 S1": day name, session initial, period from 1.
export function cellText(cell: Cell): string {
  return `${DAY_LABELS[cell.day] ?? `T${cell.day + 2}`} ${SESSION_INITIALS[cell.session] ?? "?"}${cell.period + 1}`;
}

// The lesson goes to the target; every occupant to the lesson's old cell.
export function moveWithSwap(slots: ScheduleSlot[], movingId: number, target: Cell, occupantIds: readonly number[]): ScheduleSlot[] {
  const moving = slots.find((s) => s.id === movingId);
  if (!moving) return slots;
  const back = new Set(occupantIds);
  return slots.map((slot) => (slot.id === movingId ? at(slot, target) : back.has(slot.id) ? at(slot, moving) : slot));
}

export type ForcedDrop = { ok: true; slots: ScheduleSlot[]; removed: number } | { ok: false; error: string };

// The lesson moves; every other lesson in the target cell that shares a
// class, teacher or room with it leaves the grid.  A locked one refuses it.
export function forcedDrop(slots: ScheduleSlot[], lessons: LessonView[], moving: LessonView, target: Cell): ForcedDrop {
  const clashing = lessons.filter(
    (l) =>
      l.slot.id !== moving.slot.id &&
      l.slot.day === target.day &&
      l.slot.session === target.session &&
      l.slot.period === target.period &&
      (l.classIds.some((id) => moving.classIds.includes(id)) ||
        l.teacherIds.some((id) => moving.teacherIds.includes(id)) ||
        l.roomIds.some((id) => moving.roomIds.includes(id))),
  );
  const locked = clashing.find((l) => l.slot.isLocked);
  if (locked) {
    return { ok: false, error: `Không thể ép thả vì trùng với tiết đã cố định (${locked.subjectCode} — Lớp ${locked.classNames}).` };
  }
  const gone = new Set(clashing.map((l) => l.slot.id));
  const next = slots.filter((s) => !gone.has(s.id)).map((s) => (s.id === moving.slot.id ? at(s, target) : s));
  return { ok: true, slots: next, removed: gone.size };
}

// Each slot named by a move set to the move's target cell.
export function applyMoves(slots: ScheduleSlot[], moves: readonly PlannedMove[]): ScheduleSlot[] {
  const targets = new Map(moves.map((m) => [m.slotId, { day: m.toDay, session: m.toSession, period: m.toPeriod }]));
  return slots.map((slot) => {
    const target = targets.get(slot.id);
    return target ? at(slot, target) : slot;
  });
}

// Each named slot to its new cell (a move or swap the back end judged), in
// the room the back end gave it there: keeping the old room could book a
// room that is taken at the new cell.
export function applySlotMoves(slots: ScheduleSlot[], moves: readonly SlotMove[]): ScheduleSlot[] {
  const targets = new Map(moves.map((m) => [m.slotId, m]));
  return slots.map((slot) => {
    const move = targets.get(slot.id);
    if (!move) return slot;
    const moved = at(slot, move);
    return move.roomId === undefined ? moved : { ...moved, roomId: move.roomId };
  });
}

// The new periods of a lesson placed from the tray: one per judged move of
// a period not stored yet (slot id 0), at its cell and in the room the back
// end chose there, else in the view's own room for a new period; with no
// judged move, the one period as given.
export function newSlotsOf(base: ScheduleSlot, moves: readonly SlotMove[]): ScheduleSlot[] {
  const fresh = moves.filter((m) => m.slotId === 0);
  if (fresh.length === 0) return [base];
  return fresh.map((m) => ({ ...at(base, m), roomId: m.roomId ?? base.roomId }));
}

export function toggleLock(slots: ScheduleSlot[], slotId: number): ScheduleSlot[] {
  return slots.map((s) => (s.id === slotId ? { ...s, isLocked: !s.isLocked } : s));
}

// The move's undo label: a plain move or a direct swap.  The moving lesson
// is never its own swap partner.
export function moveLabel(moving: LessonView, target: Cell, occupantsGiven: LessonView[]): string {
  const from = cellText(moving.slot);
  const to = cellText(target);
  const occupants = occupantsGiven.filter((o) => o.slot.id !== moving.slot.id);
  if (occupants.length === 0) return `Chuyển ${moving.subjectCode} (${moving.classNames}): ${from} → ${to}`;
  return `Đổi ${moving.subjectCode} (${from}) ↔ ${occupants.map((o) => o.subjectCode).join(", ")} (${to}) — ${moving.classNames}`;
}

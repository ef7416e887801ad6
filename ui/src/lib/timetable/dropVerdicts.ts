// The verdict on each cell of a view for one lesson in hand: the cells are
// judged by the back end (the solver's own hard test and scorer, through
// evaluate_move_cells_cmd) once per drag start, and the views colour the
// cells and decide each drop from that one answer.  Nothing here judges a
// rule: a cell is open exactly when the solver would place the lesson there.
// The question itself is asked by components/timetable/cellVerdicts; this
// module reads the answer.
import type { BrokenConstraint, MoveCellVerdict, SlotMove } from "../../commands/generated";
import { cellKey } from "../cellKey";
import type { LessonView } from "../lessonView";
import { DAY_LABELS, SESSION_LABELS } from "../vocabulary";

export type ViewKind = "class" | "teacher" | "room";
export type DropTone = "same" | "gray" | "red" | "yellow" | "green";

export interface DropEvaluation {
  tone: DropTone;
  actionLabel: string;
  caseCode: number;
  fixedBlocked: boolean;
  reasons: string[];
  softWarnings: string[];
  targetSlots: LessonView[];
  // The periods a direct move or swap changes (both periods of a double).
  moves?: SlotMove[];
  hardRule?: BrokenConstraint | null;
}

export interface Cell {
  day: number;
  session: number;
  period: number;
}

export const SESSION_INITIALS = ["S", "C", "T"];

// "Thứ 3 C2" for day 1, afternoon, period index 1.
export function cellShortLabel(day: number, session: number, period: number): string {
  const dayName = DAY_LABELS[day] ?? `T${day + 2}`;
  return `${dayName} ${SESSION_INITIALS[session] ?? "?"}${period + 1}`;
}

// Sum over the distinct periods in order of each step minus one.
export function gapsOf(periods: number[]): number {
  const sorted = [...new Set(periods)].sort((a, b) => a - b);
  let gaps = 0;
  for (let i = 1; i < sorted.length; i++) gaps += sorted[i] - sorted[i - 1] - 1;
  return gaps;
}

// The back end's answer as the views' verdicts, keyed by cell.
export function verdictsFromAnswer(answer: MoveCellVerdict[], lessons: LessonView[]): Map<string, DropEvaluation> {
  const bySlot = new Map(lessons.map((l) => [l.slot.id, l]));
  const verdicts = new Map<string, DropEvaluation>();
  for (const v of answer) {
    verdicts.set(cellKey(v.day, v.session, v.period), {
      tone: v.tone as DropTone,
      actionLabel: v.actionLabel,
      caseCode: v.caseCode,
      fixedBlocked: v.fixedBlocked,
      reasons: v.reasons,
      softWarnings: v.softWarnings,
      targetSlots: v.targetSlotIds.flatMap((id) => bySlot.get(id) ?? []),
      moves: v.moves,
      hardRule: v.hardRule ?? null,
    });
  }
  return verdicts;
}

// What the move planner is asked for a drop of `slotId` on `target`: the
// dragged periods that travel together (both periods of a double, as the
// verdict's moves place them) in the order they land, and the cell the first
// of them lands in.  Asked for one period of a double alone, the planner
// would have to split the double and finds no plan.
export function plannerRequest(slotId: number, target: Cell, verdict?: DropEvaluation): { slotIds: number[]; target: Cell } {
  const displaced = new Set((verdict?.targetSlots ?? []).map((l) => l.slot.id));
  const own = (verdict?.moves ?? []).filter((m) => !displaced.has(m.slotId));
  if (own.length < 2 || !own.some((m) => m.slotId === slotId)) return { slotIds: [slotId], target };
  const order = [...own].sort((a, b) => a.day - b.day || a.session - b.session || a.period - b.period);
  const first = order[0];
  return { slotIds: order.map((m) => m.slotId), target: { day: first.day, session: first.session, period: first.period } };
}

// The dragged period's change of room in a judged move: its stored room and
// the one the verdict gives it, or null when it keeps its room.
export function roomChangeOf(slotId: number, storedRoom: number | null | undefined, verdict: DropEvaluation): { from: number | null; to: number | null } | null {
  const move = (verdict.moves ?? []).find((m) => m.slotId === slotId);
  if (!move || move.roomId === undefined) return null;
  const from = storedRoom ?? null;
  const to = move.roomId ?? null;
  return from === to ? null : { from, to };
}

// The lesson in hand: a placed slot, or an unplaced period of an assignment
// or combined assignment.
export type LessonInHand = { slotId: number } | { assignmentId: number } | { combinedId: number };

export const TONE_LEGEND: [DropTone, string][] = [
  ["green", "Hợp lệ"],
  ["yellow", "Cảnh báo"],
  ["red", "Xung đột"],
  ["gray", "Cố định"],
];

export { SESSION_LABELS };

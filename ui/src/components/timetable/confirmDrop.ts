// A confirmed drop carried out the one way every grid carries it out: the
// periods the back end's verdict moves (or the plain swap it names) saved
// as one undo step, and a notice that names the first soft term the move
// makes worse, so the main grid and the whole-school table warn alike.
import type { ScheduleSlot } from "../../commands/generated";
import type { LessonView } from "../../lib/lessonView";
import type { Cell, DropEvaluation } from "../../lib/timetable/dropVerdicts";
import { applySlotMoves, moveLabel, moveWithSwap } from "../../lib/timetable/slotEdits";
import { appStore } from "../../store";

export interface ConfirmedDrop {
  lesson: LessonView;
  target: Cell;
  verdict: DropEvaluation;
}

// The notice of a carried-out drop.
export function dropNotice(label: string, verdict: Pick<DropEvaluation, "softWarnings">): { type: "info" | "success"; text: string } {
  const soft = verdict.softWarnings[0];
  return soft ? { type: "info", text: `${label} • Lưu ý: ${soft}` } : { type: "success", text: label };
}

// Saves the drop through `save` (the grid's undo step); the label when it
// was saved, null when the save was refused.
export async function confirmDrop(
  slots: ScheduleSlot[],
  drop: ConfirmedDrop,
  save: (slots: ScheduleSlot[], label: string) => Promise<boolean>,
): Promise<string | null> {
  const { lesson, target, verdict } = drop;
  const label = moveLabel(lesson, target, verdict.targetSlots);
  const next =
    verdict.moves && verdict.moves.length > 0
      ? applySlotMoves(slots, verdict.moves)
      : moveWithSwap(slots, lesson.slot.id, target, verdict.targetSlots.map((o) => o.slot.id));
  if (!(await save(next, label))) return null;
  const notice = dropNotice(label, verdict);
  appStore.getState().showToast(notice.type, notice.text);
  return label;
}

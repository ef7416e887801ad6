// Carrying out one option of the move planner, the same way from every
// timetable view: the option's moves applied to the active scenario's
// slots and saved as one undo step.  An option that lifts hard rules is
// saved by the back end together with those rules' release, so its undo
// entry is taken by hand (undo brings the slots back, not the rules); any
// other option is an ordinary grid save.  The notice names the option and,
// when rules were lifted, warns that undo does not restore them.
import type { MovePreview } from "../commands/generated";
import { applyMoves } from "../lib/timetable/slotEdits";
import type { SliceContext } from "./types";

export interface MovePlanSave {
  // The undo step's name.
  label: string;
  // The name when hard rules are lifted, before "(gỡ N ràng buộc)";
  // the label when not given.
  liftedLabel?: string;
  // Put before the option's summary in the notice.
  noticePrefix?: string;
}

export interface MovePlanSlice {
  // The number of hard rules lifted, or null when nothing was saved (no
  // project, or the back end refused): the timetable is then as it was.
  applyMovePlan: (option: MovePreview, save: MovePlanSave) => Promise<number | null>;
}

// The notice after a plan was carried out.
export function movePlanNotice(option: MovePreview, prefix = ""): { type: "success" | "info"; text: string } {
  const lifted = option.brokenConstraints.length;
  const tail = lifted > 0 ? ` (đã gỡ ${lifted} ràng buộc cứng — lưu ý: Hoàn tác không tự khôi phục ràng buộc đã gỡ)` : "";
  return { type: lifted > 0 ? "info" : "success", text: `${prefix}${option.summary}${tail}` };
}

export function createMovePlanSlice({ get, client }: SliceContext): MovePlanSlice {
  return {
    applyMovePlan: async (option, save) => {
      const before = get().project;
      if (!before) return null;
      const slots = applyMoves(before.scheduleSlots, option.moves);
      const lifted = option.brokenConstraints.length;
      if (lifted > 0) {
        const saved = await get().runAction(() => client.applySwapWithConstraints(slots, option.brokenConstraints));
        if (!saved) return null;
        get().pushUndoSnapshot(`${save.liftedLabel ?? save.label} (gỡ ${lifted} ràng buộc)`);
        get().setProject(saved);
      } else {
        await get().pushUndoAndSaveSlots(slots, null, save.label);
        if (get().project === before) return null;
      }
      const notice = movePlanNotice(option, save.noticePrefix);
      get().showToast(notice.type, notice.text);
      return lifted;
    },
  };
}

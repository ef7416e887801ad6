// The state every school-data list keeps: the record in its editor (or
// none), the ticked ids and the confirmation waiting for an answer; and the
// ways a list deletes after asking: many rows, where the ticks are dropped
// only when the command went through, or one row of a table.
import { useState } from "react";
import { client } from "../commands/client";
import type { ProjectData } from "../commands/generated";
import { withFallout } from "../lib/deletionFallout";
import { appStore } from "../store";
import { useProjectCommand, type PendingConfirm } from "./useProjectCommand";

export interface ConfirmText {
  title: string;
  message: string;
}

export function useRecordList<D>() {
  const apply = useProjectCommand();
  const [draft, setDraft] = useState<D | null>(null);
  const [ticked, setTicked] = useState<Set<number>>(new Set());
  const [confirm, setConfirm] = useState<PendingConfirm | null>(null);
  const askThenRun = (text: ConfirmText, work: () => Promise<ProjectData>, successText: string) =>
    setConfirm({
      ...text,
      run: async () => {
        if (await apply(work, successText)) setTicked(new Set());
      },
    });
  // The question ends with what goes with the row.
  const askDeleteOne = (text: ConfirmText, table: string, id: number, successText = "Đã xóa.") =>
    setConfirm({ ...text, message: withFallout(text.message, appStore.getState().project, table, id), run: () => apply(() => client.deleteEntity(table, id), successText) });
  return {
    apply,
    draft,
    setDraft,
    ticked,
    setTicked,
    confirm,
    ask: setConfirm,
    closeConfirm: () => setConfirm(null),
    askThenRun,
    askDeleteOne,
  };
}

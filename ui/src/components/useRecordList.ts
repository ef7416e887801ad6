// The state every school-data list keeps: the record in its editor (or
// none), the ticked ids and the confirmation waiting for an answer; and the
// one way a list deletes after asking: the command runs, and the ticks are
// dropped only when it went through.
import { useState } from "react";
import type { ProjectData } from "../commands/generated";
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
  };
}

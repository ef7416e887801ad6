// The way a data page changes the project: the command runs through the
// store's runAction (busy state, success text, error notice with the back
// end's text) and the project it returns replaces the store's.  The answer
// says whether it went through, so the page closes its editor only then.
import type { ProjectData } from "../commands/generated";
import { useAppStore } from "../store";

export type ProjectCommand = (work: () => Promise<ProjectData>, successText?: string) => Promise<boolean>;

export function useProjectCommand(): ProjectCommand {
  const runAction = useAppStore((s) => s.runAction);
  const setProject = useAppStore((s) => s.setProject);
  return async (work, successText) => {
    const next = await runAction(work, successText);
    if (!next) return false;
    setProject(next);
    return true;
  };
}

// Confirmation asked before a destructive command.
export interface PendingConfirm {
  title: string;
  message: string;
  run: () => void | Promise<unknown>;
  // A confirmation that is no deletion says what it does.
  confirmLabel?: string;
  danger?: boolean;
}

// One background solve run shared by the solver panel and the main grid:
// start with progress events, cancel, and the approval save.  The run never
// saves by itself (autoSave false); the planner approves the preview first.
// What the run's result says to the planner is a pure rule beside the
// progress record in lib/timetable/solveRun.
import { useEffect, useRef, useState } from "react";
import type { SolveConfig, SolveResult } from "../../commands/generated";
import { client } from "../../commands/client";
import { listen } from "../../shell/bridge";
import { appStore } from "../../store";
import { approvalMessages, SOLVE_PROGRESS_EVENT, startingProgress, type ApprovalBanner, type SolveProgress } from "../../lib/timetable/solveRun";

export interface SolveRun {
  running: boolean;
  progress: SolveProgress | null;
  start: (config: SolveConfig, startPhase: string, total?: number) => Promise<SolveResult | null>;
  cancel: () => Promise<void>;
}

// Progress events are listened to while the view is shown; events that come
// after the result only update the progress shown.  The two views word the
// early-stop notice differently, so each names its own.
export function useSolveRun(cancelNotice = "Đang dừng sớm và lấy kết quả tốt nhất hiện có..."): SolveRun {
  const [running, setRunning] = useState(false);
  const [progress, setProgress] = useState<SolveProgress | null>(null);
  const runningRef = useRef(false);
  useEffect(() => {
    if (!client.isInShell()) return;
    return listen<SolveProgress>(SOLVE_PROGRESS_EVENT, (payload) => setProgress(payload));
  }, []);

  async function start(config: SolveConfig, startPhase: string, total = 0): Promise<SolveResult | null> {
    if (runningRef.current) return null;
    runningRef.current = true;
    setRunning(true);
    setProgress(startingProgress(startPhase, total));
    try {
      return await client.startBackgroundSolve(config, false);
    } catch (error) {
      appStore.getState().showToast("error", String(error));
      return null;
    } finally {
      runningRef.current = false;
      setRunning(false);
    }
  }

  async function cancel() {
    try {
      await client.cancelBackgroundSolve();
      appStore.getState().showToast("info", cancelNotice);
    } catch (error) {
      appStore.getState().showToast("error", String(error));
    }
  }

  return { running, progress, start, cancel };
}

// Saves an approved whole-school result as one undo step; null when the
// save failed.
export async function approveSolveResult(result: SolveResult): Promise<ApprovalBanner | null> {
  const store = appStore.getState();
  const before = store.project?.scheduleSlots;
  await store.pushUndoAndSaveSlots(result.slots, result.qualityScore, "Xếp TKB tự động");
  if (appStore.getState().project?.scheduleSlots === before) return null;
  store.setLastSolveResult(result);
  const shown = approvalMessages(result);
  store.showToast(shown.noticeType, shown.text);
  return shown.banner;
}

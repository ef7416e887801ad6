// One background solve run shared by the solver panel and the main grid:
// start with progress events, cancel, and the approval save.  The run never
// saves by itself (autoSave false); the planner approves the preview first.
import { useEffect, useRef, useState } from "react";
import type { SolveConfig, SolveResult } from "../../commands/generated";
import { client } from "../../commands/client";
import { listen } from "../../shell/bridge";
import { appStore } from "../../store";
import { isCompleteResult, solveFigures } from "./completeness";
import { placementRateOf } from "./gridLayout";

export interface SolveProgress {
  phase: string;
  placedLessons: number;
  totalLessons: number;
  placementRate: number;
  qualityScore: number;
  elapsedMs: number;
  done: boolean;
  complete: boolean; // every required period placed, as the back end counts it
}

export const SOLVE_PROGRESS_EVENT = "solve-progress";

export function seedNow(): number {
  return Date.now() % 100000;
}

export function startingProgress(phase: string, totalLessons = 0): SolveProgress {
  return { phase, placedLessons: 0, totalLessons, placementRate: 0, qualityScore: 0, elapsedMs: 0, done: false, complete: false };
}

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

export interface ApprovalBanner {
  kind: "success" | "warn";
  title: string;
  detail: string;
}

// What approving a whole-school result says.  The notice and the banner
// read as success, and the banner says "hợp lệ 100%", only for a result the
// back end calls complete: one period short reads as not yet complete
// whatever its rounded rate.
export function approvalMessages(result: SolveResult): { noticeType: "success" | "info"; text: string; banner: ApprovalBanner } {
  const text =
    `Đã áp dụng ${solveFigures(result)}, ` +
    `chất lượng ${result.qualityScore.toFixed(1)}/100 trong ${(result.elapsedMs / 1000).toFixed(2)} giây.`;
  const complete = isCompleteResult(result);
  const tail = result.unplacedItems.length > 0 ? ` Còn ${result.unplacedItems.length} mục chưa xếp đủ — xem gợi ý nới lỏng tối thiểu bên dưới.` : "";
  return {
    noticeType: complete ? "success" : "info",
    text,
    banner: {
      kind: complete ? "success" : "warn",
      title: complete ? "Đã lưu TKB hợp lệ 100%" : "Đã lưu TKB (chưa kín 100%)",
      detail: text + tail,
    },
  };
}

// Saves an approved whole-school result as one undo step; null when the
// save failed.
export async function approveSolveResult(result: SolveResult): Promise<ApprovalBanner | null> {
  const store = appStore.getState();
  const before = store.project?.scheduleSlots;
  await store.pushUndoAndSaveSlots(result.slots, result.placementRate, result.qualityScore, "Xếp TKB tự động");
  if (appStore.getState().project?.scheduleSlots === before) return null;
  store.setLastSolveResult(result);
  const shown = approvalMessages(result);
  store.showToast(shown.noticeType, shown.text);
  return shown.banner;
}

// The rate saved with a quick solve of one class.
export function classSolveRate(slotCount: number, total: number): number {
  return total <= 0 ? 100 : placementRateOf(slotCount, total);
}

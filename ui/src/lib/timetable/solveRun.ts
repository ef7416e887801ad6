// The rules of a background solve run that need no view: the progress
// record its events carry, the seed of a run, what approving a result says,
// and the rate saved with a quick solve of one class.  The run itself (the
// hook that starts, follows and cancels it) is components/timetable/useSolveRun.
import type { SolveResult } from "../../commands/generated";
import { isCompleteResult, solveFigures } from "./completeness";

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

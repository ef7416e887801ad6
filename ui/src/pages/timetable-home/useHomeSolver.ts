// The solver shortcuts of the main grid: the whole-school solve in the
// background, the quick solve of one class, and the optimisation run.  A
// solve's result is shown first and saved only when the planner approves
// it; the optimisation saves at the back end, so its undo entry holds the
// slots of before.
import { useState } from "react";
import type { SolveResult } from "../../commands/generated";
import { client } from "../../commands/client";
import { isCompleteResult, solveFigures } from "../../lib/timetable/completeness";
import { useSolveRun } from "../../components/timetable/useSolveRun";
import { seedNow } from "../../lib/timetable/solveRun";
import { appStore, type Banner } from "../../store";

export type { Banner } from "../../store";

export interface HomePreview {
  result: SolveResult;
  mode: "solve" | "single_class" | "optimize";
  pending: boolean;
  label?: string;
  classId?: number;
}

const seconds = (ms: number) => (ms / 1000).toFixed(2);

export function useHomeSolver(total: number, setBanner: (banner: Banner) => void) {
  const solve = useSolveRun("Đang dừng sớm và lấy phương án tốt nhất hiện có...");
  const [preview, setPreview] = useState<HomePreview | null>(null);
  const [classSolving, setClassSolving] = useState(false);

  async function solveSchool(limit = 12) {
    const result = await solve.start(
      { timeLimitSecs: limit, threads: 0, keepLocked: true, clearUnlocked: true, seed: seedNow() },
      "Đang khởi tạo dữ liệu và phân tích ràng buộc...",
      total,
    );
    if (result) setPreview({ result, mode: "solve", pending: true });
  }

  async function solveClass(classId: number, limit = 4) {
    if (classSolving || solve.running) return;
    setClassSolving(true);
    try {
      const result = await client.solveForClass(classId, limit);
      const name = appStore.getState().project?.classes.find((c) => c.id === classId)?.name;
      setPreview({ result, mode: "single_class", pending: true, label: name ? `Lớp ${name}` : `Lớp #${classId}`, classId });
    } catch (error) {
      appStore.getState().showToast("error", String(error));
    } finally {
      setClassSolving(false);
    }
  }

  async function approve(p: HomePreview) {
    const { result } = p;
    const single = p.mode === "single_class";
    const before = appStore.getState().project;
    await appStore.getState().pushUndoAndSaveSlots(result.slots, result.qualityScore, single ? `Xếp nhanh ${p.label}` : "Xếp TKB tự động");
    if (appStore.getState().project === before) return;
    if (!single) appStore.getState().setLastSolveResult(result);
    setPreview(null);
    const label = single ? p.label! : "TKB tự động";
    const success = isCompleteResult(result);
    const figures = solveFigures(result);
    appStore.getState().showToast(success ? "success" : "info", `${label} đã được lưu: ${figures}.`);
    const tail = result.unplacedItems.length > 0 ? ` • Thiếu ${result.unplacedItems.length} mục.` : ".";
    setBanner({
      kind: success ? "success" : "warn",
      title: single ? `Đã áp dụng xếp nhanh ${label}` : "Đã áp dụng TKB tự động",
      detail: `Đã xếp ${figures} • ${seconds(result.elapsedMs)}s${tail}`,
      undo: true,
    });
  }

  async function optimise() {
    const store = appStore.getState();
    if ((store.project?.scheduleSlots.length ?? 0) === 0) {
      store.showToast("info", "Chưa có tiết nào trên lưới TKB để tối ưu. Hãy bấm Xếp tự động trước.");
      return;
    }
    const result = await store.runAction(() =>
      client.autoOptimize({ phaseBalanceSessions: true, phaseCompactDays: true, phaseReduceGaps: true, phaseClassQuality: true, timeLimitSecs: 8 }),
    );
    if (!result) return;
    const fresh = await store.runAction(() => client.getProjectData());
    if (!fresh) return;
    store.pushUndoSnapshot("Tối ưu TKB");
    store.setLastSolveResult(result);
    store.setProject(fresh);
    const q = result.qualityBreakdown;
    store.showToast("success", `Tối ưu xong: ${result.qualityScore.toFixed(1)}/100, còn ${q.teacherGaps} tiết trống.`);
    setBanner({
      kind: "success",
      title: "Hoàn tất tối ưu hóa TKB",
      detail: `Điểm chất lượng: ${result.qualityScore.toFixed(1)}/100 • Tiết trống GV: ${q.teacherGaps} • Buổi lẻ 1 tiết: ${q.singlePeriodSessions} • ${seconds(result.elapsedMs)}s.`,
      undo: false,
    });
    setPreview({ result, mode: "optimize", pending: false });
  }

  // "Chạy lại thuật toán": the class again with 6 seconds, the school with 16.
  function retry(p: HomePreview) {
    setPreview(null);
    if (p.mode === "single_class" && p.classId != null) void solveClass(p.classId, 6);
    else void solveSchool(16);
  }

  return { solve, preview, setPreview, classSolving, solveSchool, solveClass, approve, optimise, retry };
}

// The solver panel's whole-school solve: started in the background with the
// panel's settings, shown for approval, and saved as one undo step when
// approved, after which the diagnosis is run again.  The run's progress
// lives in the shared solve hook; what is shown of its result lives in the
// store's solver panel slice, and only for the visit that started it.
import type { SolveResult } from "../../commands/generated";
import { totalRequiredPeriods } from "../../lib/timetable/gridLayout";
import { approveSolveResult, useSolveRun, type SolveRun } from "../../components/timetable/useSolveRun";
import { seedNow } from "../../lib/timetable/solveRun";
import { appStore } from "../../store";

export interface SolverRun {
  solve: SolveRun;
  run: (seed?: number) => Promise<void>;
  approve: (result: SolveResult) => Promise<void>;
}

export function useSolverRun(): SolverRun {
  const solve = useSolveRun();

  async function run(seed?: number) {
    const store = appStore.getState();
    if (!store.project) return;
    const shown = store.solverPanelVisit();
    const { timeLimit, threads, keepLocked, minimal, weights } = store.solverPanel;
    const result = await solve.start(
      { timeLimitSecs: timeLimit, threads, keepLocked, clearUnlocked: true, seed: seed ?? seedNow(), minimalPerturbation: minimal, softWeights: weights },
      "Đang khởi động lõi xếp TKB nền...",
      totalRequiredPeriods(store.project),
    );
    if (result && shown()) appStore.getState().setSolverPanel({ preview: { result, mode: "solve", pending: true } });
  }

  async function approve(result: SolveResult) {
    const shown = appStore.getState().solverPanelVisit();
    const banner = await approveSolveResult(result);
    if (!banner || !shown()) return;
    appStore.getState().setSolverPanel({ banner, preview: null });
    await appStore.getState().refreshDiagnosis();
  }

  return { solve, run, approve };
}

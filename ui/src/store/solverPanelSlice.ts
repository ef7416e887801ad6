// The solver panel's share of the store: the solve settings (time limit,
// threads, locked lessons kept, minimal change, soft weights), the
// optimisation's phases and time, the result shown for approval, the
// banner of the last save, the pre-solve check's report, the diagnosis
// (its issues with their one-click fixes, the issue filter, the fix waiting
// for confirmation, the ranked relaxations) and the bottleneck heat map.
// The diagnosis, the pre-check, the heat map and the optimisation run here;
// the background solve is the page's, since its progress lives in a hook.
//
// The page resets these fields when it closes, so every visit starts from
// the same fresh panel.  An answer that comes after the panel was closed
// does its work on the project but is not shown on the next visit.
import type { DiagnosticIssue, PcgdReport, ProjectData, RelaxationSuggestion, SlotPressure, SoftWeights, SolveResult } from "../commands/generated";
import { softWeightsDefaults } from "../commands/generated";
import { readSolverThreads, writeSolverThreads } from "./solverPrefs";
import type { SliceContext } from "./types";

// The soft weights a solve starts from are the back end's own defaults, as
// the generated client carries them.
export const DEFAULT_WEIGHTS: Required<SoftWeights> = softWeightsDefaults;

export interface SolverPreview {
  result: SolveResult;
  mode: "solve" | "optimize";
  pending: boolean;
}

export interface SolverBanner {
  kind: "success" | "warn";
  title: string;
  detail: string;
}

export interface SolverPanelFields {
  weights: Required<SoftWeights>;
  weightsOpen: boolean;
  timeLimit: number;
  threads: number;
  keepLocked: boolean;
  minimal: boolean;
  optSeconds: number;
  phases: boolean[];
  preview: SolverPreview | null;
  banner: SolverBanner | null;
  report: PcgdReport | null;
  // Null until the first diagnosis.
  issues: DiagnosticIssue[] | null;
  relaxations: RelaxationSuggestion[];
  issueFilter: string;
  fixing: DiagnosticIssue | null;
  heatCells: SlotPressure[];
  heatShown: boolean;
}

export interface SolverPanelSlice {
  solverPanel: SolverPanelFields;
  setSolverPanel: (partial: Partial<SolverPanelFields>) => void;
  resetSolverPanel: () => void;
  // Whether the panel is still the one shown when the check was taken.
  solverPanelVisit: () => () => boolean;
  // The thread count is kept for the next visit too.
  setSolverThreads: (threads: number) => void;
  setSolverWeight: (key: keyof SoftWeights, value: number) => void;
  setOptimisePhase: (index: number, on: boolean) => void;
  refreshDiagnosis: () => Promise<void>;
  // Diagnosis, relaxations and the heat map in one go; the heat-map cells
  // are kept but the map stays closed.
  scanTimetable: () => Promise<void>;
  showHeatMap: () => Promise<void>;
  runPrecheck: () => Promise<void>;
  applyIssueFix: (issue: DiagnosticIssue) => Promise<void>;
  applyRelaxation: (relaxation: RelaxationSuggestion) => Promise<void>;
  optimiseTimetable: () => Promise<void>;
}

export function freshSolverPanel(): SolverPanelFields {
  return {
    weights: DEFAULT_WEIGHTS,
    weightsOpen: false,
    timeLimit: 12,
    threads: readSolverThreads(),
    keepLocked: true,
    minimal: false,
    optSeconds: 8,
    phases: [true, true, true, true],
    preview: null,
    banner: null,
    report: null,
    issues: null,
    relaxations: [],
    issueFilter: "all",
    fixing: null,
    heatCells: [],
    heatShown: false,
  };
}

const one = (n: number) => n.toFixed(1);

export function createSolverPanelSlice({ set, get, client }: SliceContext): SolverPanelSlice {
  // Counts the panel's visits: a reset starts a new one.
  let visit = 0;
  const change = (partial: Partial<SolverPanelFields> | ((fields: SolverPanelFields) => Partial<SolverPanelFields>)) =>
    set((state) => ({ solverPanel: { ...state.solverPanel, ...(typeof partial === "function" ? partial(state.solverPanel) : partial) } }));
  const visitCheck = () => {
    const mine = visit;
    return () => visit === mine;
  };
  // Changes the panel only while the visit that asked is shown.
  const shownChange = () => {
    const still = visitCheck();
    return (partial: Partial<SolverPanelFields>) => {
      if (still()) change(partial);
    };
  };

  async function refreshDiagnosis() {
    const show = shownChange();
    const found = await get().runAction(() => Promise.all([client.diagnoseTimetable(), client.suggestMinimalRelaxations()]));
    if (!found) return;
    show({ issues: found[0], relaxations: found[1] });
  }

  // A saved project after a fix or a relaxation, and the diagnosis again
  // while the panel is shown.
  async function afterRelaxing(still: () => boolean, saved: ProjectData | null) {
    if (!saved) return;
    get().setProject(saved);
    if (still()) await refreshDiagnosis();
  }

  return {
    solverPanel: freshSolverPanel(),
    setSolverPanel: (partial) => change(partial),
    resetSolverPanel: () => {
      visit++;
      set({ solverPanel: freshSolverPanel() });
    },
    solverPanelVisit: visitCheck,
    setSolverThreads: (threads) => {
      change({ threads });
      writeSolverThreads(threads);
    },
    setSolverWeight: (key, value) => change(({ weights }) => ({ weights: { ...weights, [key]: value } })),
    setOptimisePhase: (index, on) => change(({ phases }) => ({ phases: phases.map((v, k) => (k === index ? on : v)) })),
    refreshDiagnosis,

    scanTimetable: async () => {
      const show = shownChange();
      const found = await get().runAction(() => Promise.all([client.diagnoseTimetable(), client.suggestMinimalRelaxations(), client.computeBottleneckHeatmap()]));
      if (!found) return;
      show({ issues: found[0], relaxations: found[1], heatCells: found[2] });
    },

    showHeatMap: async () => {
      const show = shownChange();
      const found = await get().runAction(() => client.computeBottleneckHeatmap());
      if (!found) return;
      show({ heatCells: found, heatShown: true });
    },

    runPrecheck: async () => {
      const show = shownChange();
      const found = await get().runAction(() => client.validatePcgd());
      if (!found) return;
      show({ report: found });
      const errors = found.issues.filter((i) => i.severity === "error").length;
      if (errors === 0) get().showToast("success", "Kiểm tra tiền khả thi: Không có lỗi cứng nghiêm trọng, sẵn sàng xếp TKB.");
      else get().showToast("error", `Phát hiện ${errors} lỗi tiền khả thi cần xử lý trước khi xếp.`);
    },

    applyIssueFix: async (issue) => {
      const still = visitCheck();
      change({ fixing: null });
      const fix = issue.fixAction;
      if (!fix) return;
      await afterRelaxing(still, await get().runAction(() => client.applyRelaxation(fix.actionType, fix.payloadJson), `Đã áp dụng: ${fix.label}`));
    },

    applyRelaxation: async (r) => {
      const still = visitCheck();
      const saved = await get().runAction(
        () => client.applyRelaxation(r.actionType, r.payloadJson),
        `Đã áp dụng phương án #${r.rank}: ${r.title}. Bấm Chạy Xếp TKB lại để kiểm tra.`,
      );
      await afterRelaxing(still, saved);
    },

    // The optimisation saves at the back end: the undo entry holds the
    // slots of before.
    optimiseTimetable: async () => {
      const still = visitCheck();
      const { phases, optSeconds, weights } = get().solverPanel;
      const result = await get().runAction(() =>
        client.autoOptimize({
          phaseBalanceSessions: phases[0],
          phaseCompactDays: phases[1],
          phaseReduceGaps: phases[2],
          phaseClassQuality: phases[3],
          timeLimitSecs: optSeconds,
          softWeights: weights,
        }),
      );
      if (!result) return;
      const fresh = await get().runAction(() => client.getProjectData());
      if (!fresh) return;
      const store = get();
      store.pushUndoSnapshot("Tối ưu hóa TKB");
      store.setLastSolveResult(result);
      store.setProject(fresh);
      const text = `Đã tối ưu TKB: chất lượng ${one(result.qualityScore)}/100, công bằng ${result.qualityBreakdown.fairnessScore.toFixed(0)}/100, còn ${result.qualityBreakdown.teacherGaps} tiết trống GV (${(result.elapsedMs / 1000).toFixed(2)}s).`;
      store.showToast("success", text);
      if (!still()) return;
      change({ banner: { kind: "success", title: "Hoàn tất tối ưu hóa thời khóa biểu", detail: text }, preview: { result, mode: "optimize", pending: false } });
      await refreshDiagnosis();
    },
  };
}

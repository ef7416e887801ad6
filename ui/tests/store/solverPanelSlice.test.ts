// The solver panel's slice of the store on a fake back end: the settings'
// small changes touch only their own field, the thread count is kept for
// the next visit, the scan keeps the heat map closed while the heat-map
// button opens it, a fix saves the project and diagnoses again, the
// optimisation leaves one undo step and its banner; an answer that comes
// after the panel was closed is not shown on the next visit.
import { beforeEach, describe, expect, it } from "vitest";
import type { DiagnosticIssue, RelaxationSuggestion, SlotPressure, SolveResult } from "../../src/commands/generated";
import { createAppStore, type AppStore } from "../../src/store";
import { DEFAULT_WEIGHTS, freshSolverPanel, type SolverPanelFields } from "../../src/store/solverPanelSlice";
import { FakeBridge, makeProject, slot } from "../fakeBridge";

const issue: DiagnosticIssue = { id: "d1", category: "Thiếu tiết đôi", severity: "error", title: "Lớp 10A", detail: "", entityType: "class", entityId: 1, fixAction: { label: "Bỏ yêu cầu tiết đôi", actionType: "drop_double", payloadJson: "{}" } };
const relaxation: RelaxationSuggestion = { id: "r1", rank: 1, impactScore: 2, title: "Nới", description: "", actionType: "x", payloadJson: "{}" };
const pressure = { day: 0, session: 0, period: 0, blockedTeachers: 1, blockedClasses: 0, blockedRooms: 0, softAvoidTeachers: 0, totalTeachers: 3, pressureScore: 30 } satisfies SlotPressure;

let bridge: FakeBridge;

beforeEach(() => {
  localStorage.clear();
  bridge = new FakeBridge()
    .on("diagnose_timetable_cmd", () => [issue])
    .on("suggest_minimal_relaxations_cmd", () => [relaxation])
    .on("compute_bottleneck_heatmap_cmd", () => [pressure]);
});

function openStore() {
  const store = createAppStore(bridge.client());
  store.getState().setProject(makeProject({ scheduleSlots: [slot(1)] }));
  return store;
}

const settings: [string, (s: AppStore) => void, Partial<SolverPanelFields>][] = [
  ["a weight changes alone", (s) => s.setSolverWeight("teacherGaps", 10), { weights: { ...DEFAULT_WEIGHTS, teacherGaps: 10 } }],
  ["a phase is turned off alone", (s) => s.setOptimisePhase(2, false), { phases: [true, true, false, true] }],
  ["the thread count", (s) => s.setSolverThreads(6), { threads: 6 }],
];

describe("solver panel slice", () => {
  it.each(settings)("%s", (_name, act, expected) => {
    const store = openStore();
    const before = store.getState().solverPanel;
    act(store.getState());
    expect(store.getState().solverPanel).toEqual({ ...before, ...expected });
  });

  it("a reset brings back a fresh panel, with the thread count set before", () => {
    const store = openStore();
    store.getState().setSolverThreads(4);
    store.getState().setSolverPanel({ weightsOpen: true, issueFilter: "gaps", heatShown: true, fixing: issue });
    store.getState().resetSolverPanel();
    expect(store.getState().solverPanel).toEqual({ ...freshSolverPanel(), threads: 4 });
  });

  it("the scan keeps the heat map closed; the heat-map button opens it", async () => {
    const store = openStore();
    await store.getState().scanTimetable();
    expect(store.getState().solverPanel).toMatchObject({ issues: [issue], relaxations: [relaxation], heatCells: [pressure], heatShown: false });
    await store.getState().showHeatMap();
    expect(store.getState().solverPanel.heatShown).toBe(true);
  });

  it("a fix is saved, and the diagnosis runs again", async () => {
    const saved = makeProject({ scheduleSlots: [slot(1), slot(2)] });
    bridge.on("apply_relaxation_cmd", () => saved);
    const store = openStore();
    store.getState().setSolverPanel({ fixing: issue });
    await store.getState().applyIssueFix(issue);
    expect(store.getState().project).toBe(saved);
    expect(store.getState().solverPanel).toMatchObject({ fixing: null, issues: [issue], relaxations: [relaxation] });
    expect(bridge.calls[0].args).toEqual({ actionType: "drop_double", payloadJson: "{}" });
    expect(store.getState().toast).toEqual({ type: "success", text: "Đã áp dụng: Bỏ yêu cầu tiết đôi" });
  });

  it("the optimisation leaves one undo step holding the slots of before, its banner and its result", async () => {
    const result = { qualityScore: 81.25, elapsedMs: 1500, qualityBreakdown: { fairnessScore: 90, teacherGaps: 4 } } as SolveResult;
    const fresh = makeProject({ scheduleSlots: [slot(1, 2, 3)] });
    bridge.on("auto_optimize_cmd", () => result).on("get_project_data_cmd", () => fresh);
    const store = openStore();
    const before = store.getState().project!.scheduleSlots;
    store.getState().setOptimisePhase(0, false);
    await store.getState().optimiseTimetable();
    expect(bridge.calls[0].args.config).toMatchObject({ phaseBalanceSessions: false, phaseCompactDays: true, timeLimitSecs: 8 });
    expect(store.getState().undoStack.map((e) => [e.label, e.slots])).toEqual([["Tối ưu hóa TKB", before]]);
    expect(store.getState().project).toBe(fresh);
    expect(store.getState().lastSolveResult).toBe(result);
    const text = "Đã tối ưu TKB: chất lượng 81.3/100, công bằng 90/100, còn 4 tiết trống GV (1.50s).";
    expect(store.getState().solverPanel).toMatchObject({
      banner: { kind: "success", title: "Hoàn tất tối ưu hóa thời khóa biểu", detail: text },
      preview: { result, mode: "optimize", pending: false },
      issues: [issue],
    });
  });

  it("an answer that comes after the panel was closed is not shown on the next visit", async () => {
    let answer: (issues: DiagnosticIssue[]) => void = () => {};
    bridge.on("diagnose_timetable_cmd", () => new Promise((resolve) => (answer = resolve)));
    const store = openStore();
    const scan = store.getState().scanTimetable();
    await Promise.resolve();
    store.getState().resetSolverPanel();
    answer([issue]);
    await scan;
    expect(store.getState().solverPanel).toEqual(freshSolverPanel());
  });
});

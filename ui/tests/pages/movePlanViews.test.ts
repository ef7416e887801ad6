// A move planner's option carried out from the main grid and from the
// whole-school table, through the one store action: one undo step under
// the view's name, the planner closed, the moved cells flashed, and the
// main grid's banner; a refused save keeps the planner open and the
// timetable as it was.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { MovePreview, ProjectData, ScheduleSlot } from "../../src/commands/generated";
import { client } from "../../src/commands/client";
import { applyPlan as applyOnGrid, confirmDrop as confirmOnGrid } from "../../src/pages/timetable-home/dropActions";
import { applyPlan as applyOnSchool, confirmDrop as confirmOnSchool } from "../../src/pages/timetable-school/schoolDrops";
import type { GridView } from "../../src/pages/timetable-home/gridView";
import type { DropEvaluation } from "../../src/lib/timetable/dropVerdicts";
import type { SchoolView } from "../../src/pages/timetable-school/schoolView";
import { cellKey } from "../../src/lib/cellKey";
import { totalRequiredPeriods } from "../../src/lib/timetable/gridLayout";
import { appStore } from "../../src/store";
import { plannedMove } from "../helpers/plannedMove";
import { baseSchool, lessonsOf } from "../timetable/school";

// Lesson 1 (class 1, period 1) to Monday period 4.
const move = plannedMove({ slotId: 1, toPeriod: 3 });
const option: MovePreview = { feasible: true, moves: [move], warnings: [], brokenConstraints: [], summary: "Chuyển M1 sang T4" };

const stored = (slots: ScheduleSlot[]): ProjectData => ({ ...baseSchool(), scheduleSlots: slots });
const planOpen = { options: [option], ids: [1] };

function schoolView(): SchoolView {
  const project = appStore.getState().project!;
  return { project, kind: "class", lessons: lessonsOf(project), columns: [], rows: [], byCell: new Map(), gapRows: [], sessions: [], total: totalRequiredPeriods(project) };
}

beforeEach(() => {
  appStore.setState({ project: baseSchool(), toast: null, undoStack: [], redoStack: [] });
  appStore.getState().resetTimetable();
  appStore.getState().resetSchool();
});

afterEach(() => {
  vi.restoreAllMocks();
  appStore.setState({ project: null, toast: null, undoStack: [], redoStack: [] });
});

describe("a move plan carried out from a view", () => {
  it("the main grid: one undo step, the planner closed, the cells flashed and the banner with its undo", async () => {
    const saved = vi.spyOn(client, "saveScheduleSlots").mockImplementation(async (slots) => stored(slots));
    const highlight = vi.fn();
    appStore.getState().setTimetable({ plan: { options: [option], lesson: lessonsOf(baseSchool())[0], target: { day: 0, session: 0, period: 3 }, forcedOffered: false } });
    await applyOnGrid(option, highlight);
    expect(saved).toHaveBeenCalledTimes(1);
    expect(saved.mock.calls[0][1]).toBeNull();
    expect(appStore.getState().undoStack.map((e) => e.label)).toEqual(["Chuyển M1 sang T4"]);
    expect(appStore.getState().project!.scheduleSlots.find((s) => s.id === 1)?.period).toBe(3);
    expect(appStore.getState().timetable.plan).toBeNull();
    expect(highlight).toHaveBeenCalledWith([cellKey(0, 0, 3)]);
    expect(appStore.getState().toast).toEqual({ type: "success", text: "Đã thực hiện: Chuyển M1 sang T4" });
    expect(appStore.getState().timetable.banner).toEqual({ kind: "success", title: "Đã cập nhật vị trí tiết học", detail: "Chuyển M1 sang T4", undo: true });
  });

  it("the whole-school table: one undo step without a rate, the planner and the selection cleared, the cells flashed", async () => {
    const saved = vi.spyOn(client, "saveScheduleSlots").mockImplementation(async (slots) => stored(slots));
    const highlight = vi.fn();
    appStore.getState().setSchool({ plan: planOpen, selection: [1, 2] });
    const view = schoolView();
    await applyOnSchool(view, option, highlight);
    expect(saved).toHaveBeenCalledTimes(1);
    expect(saved.mock.calls[0][1]).toBeNull();  // a score only: the rate is the back end's
    expect(appStore.getState().undoStack.map((e) => e.label)).toEqual(["Chuyển M1 sang T4"]);
    expect(appStore.getState().school).toMatchObject({ plan: null, selection: [] });
    expect(highlight).toHaveBeenCalledWith(view, [{ slotId: 1, day: 0, session: 0, period: 3 }]);
    expect(appStore.getState().toast).toEqual({ type: "success", text: "Chuyển M1 sang T4" });
  });

  it.each([
    ["the main grid", () => applyOnGrid(option, vi.fn()), () => appStore.getState().timetable.plan],
    ["the whole-school table", () => applyOnSchool(schoolView(), option, vi.fn()), () => appStore.getState().school.plan],
  ])("%s: a refused save keeps the planner open and the timetable as it was", async (_name, apply, plan) => {
    vi.spyOn(client, "saveScheduleSlots").mockRejectedValue("Không lưu được TKB.");
    appStore.getState().setTimetable({ plan: { options: [option], lesson: lessonsOf(baseSchool())[0], target: { day: 0, session: 0, period: 3 }, forcedOffered: false } });
    appStore.getState().setSchool({ plan: planOpen });
    const project = appStore.getState().project;
    await apply();
    expect(appStore.getState().project).toBe(project);
    expect(appStore.getState().undoStack).toEqual([]);
    expect(plan()).not.toBeNull();
    expect(appStore.getState().toast).toEqual({ type: "error", text: "Không lưu được TKB." });
  });
});

// A confirmed drop whose verdict names a soft term it makes worse: the main
// grid and the whole-school table save it alike and warn alike.
describe("a confirmed drop with soft warnings", () => {
  const verdict: DropEvaluation = {
    tone: "yellow",
    actionLabel: "",
    caseCode: 1,
    fixedBlocked: false,
    reasons: [],
    softWarnings: ["Tạo thêm 1 tiết trống giữa giờ cho giáo viên"],
    targetSlots: [],
    moves: [{ slotId: 1, day: 0, session: 0, period: 3, roomId: null }],
  };
  const target = { day: 0, session: 0, period: 3 };

  it.each([
    ["the main grid", (view: SchoolView) => confirmOnGrid(view as unknown as GridView, { lesson: view.lessons[0], target, verdict }, vi.fn())],
    ["the whole-school table", (view: SchoolView) => confirmOnSchool(view, { lesson: view.lessons[0], target, verdict }, vi.fn())],
  ])("%s", async (_name, confirm) => {
    const saved = vi.spyOn(client, "saveScheduleSlots").mockImplementation(async (slots) => stored(slots));
    const view = schoolView();
    await confirm(view);
    expect(saved).toHaveBeenCalledTimes(1);
    expect(appStore.getState().project!.scheduleSlots.find((s) => s.id === 1)?.period).toBe(3);
    expect(appStore.getState().toast).toEqual({ type: "info", text: `${appStore.getState().undoStack[0].label} • Lưu ý: Tạo thêm 1 tiết trống giữa giờ cho giáo viên` });
  });
});

// A move planner's option carried out through the store, with the inputs
// each timetable view gives it: the moves saved as one undo step under the
// view's name (the back end saving the release of lifted rules with them),
// no rate sent (the back end works it out), the notice the view shows; and a
// refused save leaves the timetable and the undo history as they were.
import { beforeEach, describe, expect, it } from "vitest";
import type { BrokenConstraint, MovePreview, ScheduleSlot } from "../../src/commands/generated";
import { createAppStore, type MovePlanSave } from "../../src/store";
import { FakeBridge, makeProject, slot } from "../fakeBridge";
import { plannedMove } from "../helpers/plannedMove";

const move = (slotId: number, toDay: number, toPeriod: number) => plannedMove({ slotId, toDay, toPeriod });

const rule: BrokenConstraint = { kind: "teacher_busy", recordId: 4, message: "GV bận" };

function option(lifted: BrokenConstraint[] = []): MovePreview {
  return { feasible: true, moves: [move(1, 2, 3), move(2, 0, 0)], warnings: [], brokenConstraints: lifted, summary: "Đổi Toán ↔ Văn" };
}

// What each view passes, and what it should come to.
interface Caller {
  name: string;
  save: MovePlanSave;
  plainLabel: string;
  liftedLabel: string;
  notice: string;
}

const callers: Caller[] = [
  {
    name: "the main grid",
    save: { label: "Đổi Toán ↔ Văn", noticePrefix: "Đã thực hiện: " },
    plainLabel: "Đổi Toán ↔ Văn",
    liftedLabel: "Đổi Toán ↔ Văn (gỡ 1 ràng buộc)",
    notice: "Đã thực hiện: Đổi Toán ↔ Văn",
  },
  {
    name: "the whole-school table",
    save: { label: "Đổi Toán ↔ Văn" },
    plainLabel: "Đổi Toán ↔ Văn",
    liftedLabel: "Đổi Toán ↔ Văn (gỡ 1 ràng buộc)",
    notice: "Đổi Toán ↔ Văn",
  },
  {
    name: "the four panes",
    save: { label: "Chỉnh sửa TKB", liftedLabel: "Hoán đổi liên hoàn" },
    plainLabel: "Chỉnh sửa TKB",
    liftedLabel: "Hoán đổi liên hoàn (gỡ 1 ràng buộc)",
    notice: "Đổi Toán ↔ Văn",
  },
];

const LIFTED_TAIL = " (đã gỡ 1 ràng buộc cứng — lưu ý: Hoàn tác không tự khôi phục ràng buộc đã gỡ)";

let bridge: FakeBridge;

beforeEach(() => {
  localStorage.clear();
  bridge = new FakeBridge();
  const stored = (args: Record<string, unknown>) => makeProject({ scheduleSlots: args.slots as ScheduleSlot[] });
  bridge.on("save_schedule_slots_cmd", stored).on("apply_swap_with_constraints_cmd", stored);
});

function openStore() {
  const store = createAppStore(bridge.client());
  store.getState().setProject(makeProject({ scheduleSlots: [slot(1), slot(2, 1, 1)] }));
  return store;
}

const cells = (slots: ScheduleSlot[]) => slots.map((s) => [s.id, s.day, s.period]);

describe("carrying out a move plan", () => {
  it.each(callers)("$name: a plan that keeps every rule is one undo step", async (caller) => {
    const store = openStore();
    const before = store.getState().project!.scheduleSlots;
    expect(await store.getState().applyMovePlan(option(), caller.save)).toBe(0);
    expect(cells(store.getState().project!.scheduleSlots)).toEqual([
      [1, 2, 3],
      [2, 0, 0],
    ]);
    expect(bridge.namesCalled()).toEqual(["save_schedule_slots_cmd"]);
    expect(bridge.calls[0].args).toMatchObject({ qualityScore: null });
    expect(bridge.calls[0].args).not.toHaveProperty("placementRate");
    expect(store.getState().undoStack.map((e) => [e.label, e.slots])).toEqual([[caller.plainLabel, before]]);
    expect(store.getState().toast).toEqual({ type: "success", text: caller.notice });

    await store.getState().undoSlots();
    expect(store.getState().project!.scheduleSlots).toEqual(before);
  });

  it.each(callers)("$name: a plan that lifts a rule is saved with the rule's release as one undo step", async (caller) => {
    const store = openStore();
    const before = store.getState().project!.scheduleSlots;
    expect(await store.getState().applyMovePlan(option([rule]), caller.save)).toBe(1);
    expect(bridge.namesCalled()).toEqual(["apply_swap_with_constraints_cmd"]);
    expect(bridge.calls[0].args.brokenConstraints).toEqual([rule]);
    expect(cells(store.getState().project!.scheduleSlots)).toEqual([
      [1, 2, 3],
      [2, 0, 0],
    ]);
    expect(store.getState().undoStack.map((e) => [e.label, e.slots])).toEqual([[caller.liftedLabel, before]]);
    expect(store.getState().toast).toEqual({ type: "info", text: caller.notice + LIFTED_TAIL });
  });

  it.each([
    ["a refused save", "save_schedule_slots_cmd", []],
    ["a refused release of the lifted rules", "apply_swap_with_constraints_cmd", [rule]],
  ] as const)("%s leaves the timetable as it was", async (_name, command, lifted) => {
    bridge.on(command, () => {
      throw "Không lưu được TKB.";
    });
    const store = openStore();
    const project = store.getState().project;
    expect(await store.getState().applyMovePlan(option([...lifted]), callers[1].save)).toBeNull();
    expect(store.getState().project).toBe(project);
    expect(store.getState().undoStack).toEqual([]);
    expect(store.getState().toast).toEqual({ type: "error", text: "Không lưu được TKB." });
  });

  it("does nothing without a project", async () => {
    const store = createAppStore(bridge.client());
    expect(await store.getState().applyMovePlan(option(), callers[0].save)).toBeNull();
    expect(bridge.calls).toEqual([]);
  });
});

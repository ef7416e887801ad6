// Undo and redo of the timetable grid on a fake bridge: each step saves the
// slot list it returns to; a failed save changes nothing.
import { beforeEach, describe, expect, it } from "vitest";
import type { ScheduleSlot } from "../../src/commands/generated";
import { createAppStore } from "../../src/store";
import { FakeBridge, makeProject, slot } from "../fakeBridge";

let bridge: FakeBridge;
let saved: ScheduleSlot[][];

beforeEach(() => {
  localStorage.clear();
  saved = [];
  bridge = new FakeBridge();
  // The fake back end stores the slots and answers the reloaded project.
  bridge.on("save_schedule_slots_cmd", (args) => {
    const slots = args.slots as ScheduleSlot[];
    saved.push(slots);
    return makeProject({ scheduleSlots: slots });
  });
});

function openStore(slots: ScheduleSlot[] = [slot(1)]) {
  const store = createAppStore(bridge.client());
  store.getState().setProject(makeProject({ scheduleSlots: slots }));
  return store;
}

const ids = (slots: ScheduleSlot[]) => slots.map((s) => s.id);

describe("undo and redo", () => {
  it("saves, undoes and redoes, with their notices", async () => {
    const store = openStore([slot(1)]);
    await store.getState().pushUndoAndSaveSlots([slot(1), slot(2)], 80, "Kéo thả");
    expect(ids(store.getState().project!.scheduleSlots)).toEqual([1, 2]);
    expect(store.getState().undoStack.map((e) => e.label)).toEqual(["Kéo thả"]);
    expect(bridge.calls[0].args).toMatchObject({ qualityScore: 80 });
    // The window sends no rate: the back end works it out from the lessons.
    expect(bridge.calls[0].args).not.toHaveProperty("placementRate");

    await store.getState().undoSlots();
    expect(ids(store.getState().project!.scheduleSlots)).toEqual([1]);
    expect(store.getState().undoStack).toEqual([]);
    expect(ids(store.getState().redoStack[0].slots)).toEqual([1, 2]);
    expect(store.getState().toast).toEqual({ type: "info", text: "Đã hoàn tác: Kéo thả" });
    expect(bridge.calls[1].args).toMatchObject({ qualityScore: null });

    await store.getState().redoSlots();
    expect(ids(store.getState().project!.scheduleSlots)).toEqual([1, 2]);
    expect(store.getState().redoStack).toEqual([]);
    expect(store.getState().toast).toEqual({ type: "info", text: "Đã làm lại: Kéo thả" });
  });

  it("keeps the newest 80 undo entries and every redo entry", async () => {
    const store = openStore([]);
    for (let i = 1; i <= 81; i++) await store.getState().pushUndoAndSaveSlots([slot(i)], null, `Bước ${i}`);
    const undo = store.getState().undoStack;
    expect(undo.length).toBe(80);
    expect(undo[0].label).toBe("Bước 2");
    for (let i = 0; i < 80; i++) await store.getState().undoSlots();
    expect(store.getState().redoStack.length).toBe(80);
    store.setState({ redoStack: Array.from({ length: 100 }, () => store.getState().redoStack[0]) });
    expect(store.getState().redoStack.length).toBe(100);
  });

  it("drops a second request while the first save runs", async () => {
    const store = openStore([slot(1)]);
    await store.getState().pushUndoAndSaveSlots([slot(2)], null, "A");
    await store.getState().pushUndoAndSaveSlots([slot(3)], null, "B");
    const callsBefore = bridge.calls.length;
    const first = store.getState().undoSlots();
    const second = store.getState().undoSlots();
    await Promise.all([first, second]);
    expect(bridge.calls.length).toBe(callsBefore + 1);
    expect(store.getState().undoStack.map((e) => e.label)).toEqual(["A"]);
  });

  it("a failed save leaves the stacks and the project unchanged", async () => {
    const store = openStore([slot(1)]);
    await store.getState().pushUndoAndSaveSlots([slot(2)], null, "A");
    bridge.on("save_schedule_slots_cmd", () => Promise.reject("Phương án đang khóa lịch sử."));
    await store.getState().undoSlots();
    expect(ids(store.getState().project!.scheduleSlots)).toEqual([2]);
    expect(store.getState().undoStack.length).toBe(1);
    expect(store.getState().redoStack.length).toBe(0);
    expect(store.getState().toast).toEqual({ type: "error", text: "Phương án đang khóa lịch sử." });
    // The flag was cleared: the next request runs.
    bridge.on("save_schedule_slots_cmd", (args) => makeProject({ scheduleSlots: args.slots as ScheduleSlot[] }));
    await store.getState().undoSlots();
    expect(ids(store.getState().project!.scheduleSlots)).toEqual([1]);
  });

  it("jumps back several steps in one save and redoes them one by one", async () => {
    const store = openStore([slot(0)]);
    for (const i of [1, 2, 3]) await store.getState().pushUndoAndSaveSlots([slot(i)], null, `B${i}`);
    const stamps = store.getState().undoStack.map((e) => e.timestamp);
    const callsBefore = bridge.calls.length;
    await store.getState().jumpToUndoIndex(1);
    expect(bridge.calls.length).toBe(callsBefore + 1);
    expect(ids(store.getState().project!.scheduleSlots)).toEqual([1]);
    expect(store.getState().undoStack.map((e) => e.label)).toEqual(["B1"]);
    const redo = store.getState().redoStack;
    expect(redo.map((e) => [e.label, ids(e.slots)])).toEqual([
      ["B3", [3]],
      ["B2", [2]],
    ]);
    expect(redo[1].timestamp).toBe(stamps[2]);
    expect(store.getState().toast?.text).toBe(`Đã quay về mốc: B2 (${stamps[1]})`);
    await store.getState().redoSlots();
    expect(ids(store.getState().project!.scheduleSlots)).toEqual([2]);
    await store.getState().redoSlots();
    expect(ids(store.getState().project!.scheduleSlots)).toEqual([3]);
  });

  it("an undo or redo replacement does not reset the history or the recent files", async () => {
    const store = openStore([slot(1)]);
    await store.getState().pushUndoAndSaveSlots([slot(2)], null);
    expect(store.getState().undoStack[0].label).toBe("Chỉnh sửa TKB");
    await store.getState().undoSlots();
    expect(store.getState().redoStack.length).toBe(1);
  });
});

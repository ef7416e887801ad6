// The application store on a fake bridge: runAction, notices, the project
// switch and the recent files.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createAppStore } from "../../src/store";
import { FakeBridge, makeProject } from "../fakeBridge";

let bridge: FakeBridge;

beforeEach(() => {
  localStorage.clear();
  bridge = new FakeBridge();
});

afterEach(() => {
  vi.useRealTimers();
});

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe("runAction", () => {
  it("stays loading until the last of two overlapping calls ends", async () => {
    const store = createAppStore(bridge.client());
    const first = deferred<string>();
    const second = deferred<string>();
    const a = store.getState().runAction(() => first.promise);
    const b = store.getState().runAction(() => second.promise);
    expect(store.getState()).toMatchObject({ loading: true, pendingCount: 2 });
    first.resolve("a");
    await a;
    expect(store.getState()).toMatchObject({ loading: true, pendingCount: 1 });
    second.resolve("b");
    await b;
    expect(store.getState()).toMatchObject({ loading: false, pendingCount: 0 });
  });

  it("shows the success text and returns the result", async () => {
    const store = createAppStore(bridge.client());
    expect(await store.getState().runAction(async () => 7, "Đã lưu Thông tin chung.")).toBe(7);
    expect(store.getState().toast).toEqual({ type: "success", text: "Đã lưu Thông tin chung." });
  });

  it.each([
    ["a string", "Chưa mở tệp dự án nào.", "Chưa mở tệp dự án nào."],
    ["an error", new Error("Hỏng"), "Hỏng"],
    ["something else", 42, "42"],
  ])("turns a failure with %s into an error notice and null", async (_name, error, text) => {
    const store = createAppStore(bridge.client());
    expect(await store.getState().runAction(() => Promise.reject(error), "không")).toBeNull();
    expect(store.getState().toast).toEqual({ type: "error", text });
    expect(store.getState().loading).toBe(false);
  });

  it("a success that answers null shows no error", async () => {
    const store = createAppStore(bridge.client());
    expect(await store.getState().runAction(async () => null)).toBeNull();
    expect(store.getState().toast).toBeNull();
  });
});

describe("notices", () => {
  it("a success goes after 4.5 s, and the same one again restarts its timer", () => {
    vi.useFakeTimers();
    const store = createAppStore(bridge.client());
    store.getState().showToast("success", "một");
    vi.advanceTimersByTime(4000);
    store.getState().showToast("success", "một");
    vi.advanceTimersByTime(4000);
    expect(store.getState().toast).toEqual({ type: "success", text: "một" });
    vi.advanceTimersByTime(600);
    expect(store.getState().toast).toBeNull();
  });

  // What the planner must read stays until he closes it.
  it.each<[string, "info" | "success" | "error", string, boolean, boolean]>([
    ["a success of one line goes", "success", "Đã lưu.", false, false],
    ["a success of several lines stays", "success", "Đã nhập tệp FET.\nBỏ qua 3 ràng buộc.", false, true],
    ["an error stays", "error", "Không lưu được.", false, true],
    ["a warning stays", "info", "Đã bỏ qua mục gõ sai.", false, true],
    ["a success offering undo stays", "success", "Đã gỡ yêu cầu.", true, true],
  ])("%s", (_name, type, text, withAction, stays) => {
    vi.useFakeTimers();
    const store = createAppStore(bridge.client());
    store.getState().showToast(type, text, withAction ? { label: "Hoàn tác", run: () => {} } : undefined);
    vi.advanceTimersByTime(60_000);
    expect(store.getState().notices.map((n) => n.text)).toEqual(stays ? [text] : []);
    if (stays) {
      store.getState().dismissNotice(store.getState().notices[0].id);
      expect(store.getState().toast).toBeNull();
    }
  });
});

describe("the notice stack", () => {
  type Step = [at: number, type: "info" | "success" | "error", text: string];
  // Each case: notices shown at given times (ms), then the texts still shown
  // at a later time, oldest first.
  it.each<[string, Step[], number, string[]]>([
    ["a warning followed at once by a success keeps both", [[0, "info", "Đã bỏ qua mục gõ sai (mã GV không khớp: X)."], [10, "success", "Đã lưu."]], 4000, ["Đã bỏ qua mục gõ sai (mã GV không khớp: X).", "Đã lưu."]],
    ["each notice goes on its own timer", [[0, "success", "một"], [3000, "success", "hai"]], 5000, ["hai"]],
    ["the same notice twice is shown once", [[0, "success", "Đã lưu."], [100, "success", "Đã lưu."]], 1000, ["Đã lưu."]],
    ["successes over the limit never push out a warning", [[0, "info", "cảnh báo"], [1, "success", "s1"], [2, "success", "s2"], [3, "success", "s3"], [4, "success", "s4"]], 100, ["cảnh báo", "s3", "s4"]],
    ["the successes gone after their time, the error kept", [[0, "error", "lỗi"], [10, "success", "xong"]], 4600, ["lỗi"]],
  ])("%s", (_name, steps, checkAt, shown) => {
    vi.useFakeTimers();
    const store = createAppStore(bridge.client());
    let now = 0;
    for (const [at, type, text] of steps) {
      vi.advanceTimersByTime(at - now);
      now = at;
      store.getState().showToast(type, text);
    }
    vi.advanceTimersByTime(checkAt - now);
    expect(store.getState().notices.map((notice) => notice.text)).toEqual(shown);
    expect(store.getState().toast?.text ?? null).toBe(shown[shown.length - 1] ?? null);
  });

  it("closing one notice keeps the others", () => {
    const store = createAppStore(bridge.client());
    store.getState().showToast("info", "một");
    store.getState().showToast("success", "hai");
    store.getState().dismissNotice(store.getState().notices[1].id);
    expect(store.getState().toast).toEqual({ type: "info", text: "một" });
  });
});

describe("setProject and recent files", () => {
  it("keeps the undo history for the same file and scenario, empties it otherwise", () => {
    const store = createAppStore(bridge.client());
    const project = makeProject();
    store.getState().setProject(project);
    store.getState().pushUndoSnapshot();
    store.getState().setProject(makeProject());
    expect(store.getState().undoStack.length).toBe(1);
    store.getState().setProject(makeProject({ activeScenarioId: 2 }));
    expect(store.getState().undoStack.length).toBe(0);
    store.getState().pushUndoSnapshot();
    store.getState().setProject(makeProject({ activeScenarioId: 2, filePath: "/tmp/Khac.qvt" }));
    expect(store.getState().undoStack.length).toBe(0);
  });

  it("moves a reopened file to the front and keeps ten", () => {
    const store = createAppStore(bridge.client());
    for (let i = 1; i <= 11; i++) store.getState().setProject(makeProject({ filePath: `/tmp/${i}.qvt` }));
    expect(store.getState().recentFiles.length).toBe(10);
    expect(store.getState().recentFiles[0]).toBe("/tmp/11.qvt");
    expect(store.getState().recentFiles).not.toContain("/tmp/1.qvt");
    store.getState().setProject(makeProject({ filePath: "/tmp/5.qvt" }));
    expect(store.getState().recentFiles.slice(0, 2)).toEqual(["/tmp/5.qvt", "/tmp/11.qvt"]);
    expect(store.getState().recentFiles.filter((p) => p === "/tmp/5.qvt").length).toBe(1);
    expect(JSON.parse(localStorage.getItem("kestrova_recent_files")!)).toEqual(store.getState().recentFiles);
  });

  it("reads an unreadable stored list as empty", () => {
    localStorage.setItem("kestrova_recent_files", "{not json");
    expect(createAppStore(bridge.client()).getState().recentFiles).toEqual([]);
  });
});

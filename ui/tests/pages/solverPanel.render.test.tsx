// The solver panel drawn in jsdom: a background run cancelled half-way
// shows its best result, and closing that preview saves nothing; approving
// a result just short of complete never reads "hợp lệ 100%"; a subject
// re-solve with no subject chosen calls nothing; the weights come back to
// their defaults.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ProjectData, SolveResult } from "../../src/commands/generated";
import { client } from "../../src/commands/client";
import SolverPanelPage from "../../src/pages/solver-panel/SolverPanelPage";
import { appStore } from "../../src/store";
import { baseSchool } from "../timetable/school";
import { container, root, mountContainer, unmountContainer, bodyText as text } from "../helpers/dom";

function school(): ProjectData {
  const data = baseSchool();
  return {
    ...data,
    activeScenarioId: 1,
    scenarios: [
      {
        id: 1,
        name: "Phương án 1",
        description: "",
        sortOrder: 0,
        createdAt: "",
        updatedAt: "",
        isActive: true,
        placementRate: 0,
        qualityScore: 0,
        effectiveFrom: "",
        effectiveTo: "",
        isLockedHistory: false,
        isValid: true,
      },
    ],
  };
}

function result(placementRate: number, unplaced: number): SolveResult {
  const project = school();
  return {
    slots: project.scheduleSlots,
    totalLessons: 1250,
    placedLessons: Math.round((1250 * placementRate) / 100),
    placementRate,
    complete: unplaced === 0,
    qualityScore: 81.25,
    elapsedMs: 1530,
    unplacedItems: Array.from({ length: unplaced }, (_, i) => ({ label: `Lớp 1 — M${i + 1}`, missingCount: 1, reason: "GV bận" })),
    qualityBreakdown: {
      teacherGaps: 4,
      singlePeriodSessions: 2,
      teacherActiveSessions: 0,
      teacherLocationViolations: 0,
      subjectDoubleMissing: 0,
      subjectDoubleBreakSplits: 0,
      subjectGroupViolations: 0,
      softConstraintViolations: 0,
      fairnessScore: 90,
      teacherSatisfactionScore: 0,
      studentScienceScore: 0,
      roomEfficiencyScore: 0,
      perturbedSlots: 0,
    },
  };
}

beforeEach(() => {
  mountContainer();
  appStore.setState({ project: school(), toast: null, lastSolveResult: null, undoStack: [], redoStack: [] });
});

afterEach(() => {
  unmountContainer();
  vi.restoreAllMocks();
  appStore.setState({ project: null, toast: null, lastSolveResult: null, undoStack: [], redoStack: [] });
});

const button = (label: string) => [...document.querySelectorAll("button")].find((b) => b.textContent?.trim() === label) as HTMLButtonElement | undefined;
const press = (label: string) => act(async () => button(label)!.click());
const draw = () => act(() => root.render(<SolverPanelPage />));

describe("solver panel", () => {
  it("cancels a running solve, previews its best result and saves nothing when the preview is closed", async () => {
    let finish: (r: SolveResult) => void = () => {};
    const started = vi.spyOn(client, "startBackgroundSolve").mockImplementation(() => new Promise((resolve) => (finish = resolve)));
    const cancelled = vi.spyOn(client, "cancelBackgroundSolve").mockResolvedValue(undefined as never);
    const saved = vi.spyOn(client, "saveScheduleSlots");
    draw();
    await press("Chạy Xếp TKB tự động");
    expect(started).toHaveBeenCalledTimes(1);
    expect(started.mock.calls[0][1]).toBe(false);
    expect(text()).toContain("Đang chạy thuật toán xếp Thời khóa biểu tự động");
    expect(button("Đang chạy xếp TKB nền...")?.disabled).toBe(true);
    await press("Dừng sớm & xem kết quả tốt nhất");
    expect(cancelled).toHaveBeenCalledTimes(1);
    expect(appStore.getState().toast?.text).toBe("Đang dừng sớm và lấy kết quả tốt nhất hiện có...");
    await act(async () => finish(result(96.4, 3)));
    expect(text()).toContain("Hiện tại mới xếp được 96.4% Thời khóa biểu");
    expect(text()).toContain("Tiết chưa xếp (3 mục)");
    await press("Hủy (giữ TKB cũ)");
    expect(saved).not.toHaveBeenCalled();
    expect(text()).not.toContain("Hiện tại mới xếp được");
  });

  it("a result at 99.92% with an unplaced item is saved but never called valid nor a success", async () => {
    vi.spyOn(client, "startBackgroundSolve").mockResolvedValue(result(99.92, 1));
    const saved = vi.spyOn(client, "saveScheduleSlots").mockImplementation(async () => school());
    vi.spyOn(client, "diagnoseTimetable").mockResolvedValue([]);
    vi.spyOn(client, "suggestMinimalRelaxations").mockResolvedValue([]);
    draw();
    await press("Chạy Xếp TKB tự động");
    expect(text()).toContain("Hiện tại mới xếp được 99.9% Thời khóa biểu");
    await press("Xác nhận áp dụng vào TKB");
    expect(saved).toHaveBeenCalledTimes(1);
    expect(saved.mock.calls[0][1]).toBe(result(99.92, 1).qualityScore);  // the score; the rate is the back end's
    const banner = container.querySelector("[data-solver-banner]")?.textContent ?? "";
    expect(banner).toContain("Đã lưu TKB (chưa kín 100%)");
    expect(banner).not.toContain("hợp lệ 100%");
    expect(banner).toContain("Còn 1 mục chưa xếp đủ — xem gợi ý nới lỏng tối thiểu bên dưới.");
    expect(appStore.getState().toast?.type).toBe("info");
    expect(container.querySelector("[data-valid-badge]")?.textContent).toBe("Chưa kín (99.9%)");
    expect(text()).toContain("Tỷ lệ xếp kín99.9%");
    expect(appStore.getState().undoStack.map((e) => e.label)).toEqual(["Xếp TKB tự động"]);
  });

  it("re-solving chosen subjects asks for a subject first, then saves one undo step", async () => {
    const solved = vi.spyOn(client, "solveForSubjects").mockResolvedValue(result(100, 0));
    vi.spyOn(client, "getProjectData").mockResolvedValue(school());
    draw();
    await press("Xếp môn đã chọn");
    expect(solved).not.toHaveBeenCalled();
    expect(appStore.getState().toast?.text).toBe("Vui lòng chọn ít nhất 1 môn học để xếp trước.");
    await act(async () => (container.querySelector("[data-subject-chips] button") as HTMLButtonElement).click());
    await press("Xếp môn đã chọn");
    expect(solved).toHaveBeenCalledWith([1], true);
    expect(appStore.getState().toast?.text).toBe("Đã xếp xong môn đã chọn và tự động cố định (1530ms).");
    expect(appStore.getState().undoStack.map((e) => e.label)).toEqual(["Xếp trước theo môn học"]);
    expect(text()).toContain("Thuật toán đã xếp kín 100% Thời khóa biểu");
    expect(button("Xác nhận áp dụng vào TKB")).toBeUndefined();
  });

  it("keeps the thread count the planner set when the panel is opened again, and sends it", async () => {
    localStorage.removeItem("kestrova_solver_threads");
    const started = vi.spyOn(client, "startBackgroundSolve").mockImplementation(() => new Promise(() => {}));
    draw();
    const field = () => [...document.querySelectorAll("label")].find((l) => l.textContent?.startsWith("Số luồng CPU"))!.querySelector("input") as HTMLInputElement;
    act(() => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(field(), "4");
      field().dispatchEvent(new Event("input", { bubbles: true }));
    });
    act(() => root.render(<div />));
    draw();
    expect(field().value).toBe("4");
    await press("Chạy Xếp TKB tự động");
    expect(started.mock.calls[0][0]).toMatchObject({ threads: 4 });
    localStorage.removeItem("kestrova_solver_threads");
  });

  it("the weights reset restores the defaults", async () => {
    draw();
    await press("Trọng số ràng buộc mềm");
    const first = container.querySelector('input[type="range"]') as HTMLInputElement;
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
    await act(async () => {
      setValue.call(first, "10");
      first.dispatchEvent(new Event("input", { bubbles: true }));
    });
    expect(text()).toContain("10%");
    await press("Khôi phục trọng số mặc định");
    const values = [...container.querySelectorAll('input[type="range"]')].map((input) => (input as HTMLInputElement).value);
    expect(values).toEqual(["80", "75", "60", "70", "65", "70", "65"]);
  });
});

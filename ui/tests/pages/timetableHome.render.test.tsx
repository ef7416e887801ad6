// The main grid drawn in jsdom on the small school: the "Chọn tiết" picker
// of an empty selected cell places a lesson and moves on to the next free
// cell; the bulk clear keeps locked lessons; Ctrl+click locks as one undo
// step; the comparison panes follow a clicked lesson; an approved solve
// reads as success only when the back end calls it complete.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { MoveCellVerdict, ProjectData, ScheduleSlot, SolveResult } from "../../src/commands/generated";
import { client } from "../../src/commands/client";
import TimetableHomePage from "../../src/pages/timetable-home/TimetableHomePage";
import { appStore } from "../../src/store";
import { baseSchool } from "../timetable/school";
import { container, root, mountContainer, unmountContainer, bodyText as text } from "../helpers/dom";

let saved: ScheduleSlot[][];

beforeEach(() => {
  mountContainer();
  saved = [];
  appStore.setState({ project: baseSchool(), toast: null, undoStack: [], redoStack: [] });
  vi.spyOn(client, "saveScheduleSlots").mockImplementation(async (slots: ScheduleSlot[]) => {
    saved.push(slots);
    const project: ProjectData = { ...appStore.getState().project!, scheduleSlots: slots.map((s, i) => ({ ...s, id: s.id || 100 + i })) };
    return project;
  });
});

afterEach(() => {
  unmountContainer();
  vi.restoreAllMocks();
  appStore.setState({ project: null, toast: null, undoStack: [], redoStack: [] });
});

const cell = (key: string) => container.querySelector(`[data-week-grid="home"] td[data-cell="${key}"]`) as HTMLElement;
const button = (label: string) => [...document.querySelectorAll("button")].find((b) => b.textContent?.trim() === label) as HTMLButtonElement;
const draw = () => act(() => root.render(<TimetableHomePage />));

describe("main grid", () => {
  it("places a lesson through the picker of the selected empty cell and selects the next free cell", async () => {
    draw();
    await act(async () => cell("1-0-0").click());
    const pick = cell("1-0-0").querySelector("[data-pick-lesson]") as HTMLButtonElement;
    expect(pick.textContent).toBe("Chọn tiết");
    await act(async () => pick.click());
    const items = [...document.querySelectorAll("[data-picker-item]")];
    expect(items.map((i) => (i as HTMLElement).dataset.pickerItem)).toEqual(["a-1"]);
    await act(async () => (items[0] as HTMLButtonElement).click());
    expect(saved).toHaveLength(1);
    expect(saved[0].at(-1)).toMatchObject({ id: 0, assignmentId: 1, day: 1, session: 0, period: 0, isLocked: false });
    expect(appStore.getState().undoStack.map((e) => e.label)).toEqual(["Xếp thủ công M1"]);
    expect(appStore.getState().toast?.text).toBe("Đã xếp M1 (Lớp 1) vào Thứ 3 Sáng T1.");
    expect(document.querySelector("[data-lesson-picker]")).toBeNull();
    expect(text()).toContain("Ô: Thứ 4 S1");
  });

  it("saves the periods and rooms the back end judged for a tray lesson (a lab double)", async () => {
    const verdict = (day: number, session: number, period: number): MoveCellVerdict => ({
      day,
      session,
      period,
      caseCode: day === 1 && session === 0 && period === 0 ? 1 : 2,
      tone: day === 1 && session === 0 && period === 0 ? "green" : "red",
      actionLabel: "",
      fixedBlocked: false,
      reasons: day === 1 && session === 0 && period === 0 ? [] : ["Bận"],
      hardRule: null,
      softWarnings: [],
      targetSlotIds: [],
      moves:
        day === 1 && session === 0 && period === 0
          ? [
              { slotId: 0, day: 1, session: 0, period: 0, roomId: 7 },
              { slotId: 0, day: 1, session: 0, period: 1, roomId: 7 },
            ]
          : [],
    });
    vi.spyOn(client, "evaluateMoveCells").mockImplementation(async () => {
      const all: MoveCellVerdict[] = [];
      for (let day = 0; day < 6; day++) for (let session = 0; session < 2; session++) for (let period = 0; period < 5; period++) all.push(verdict(day, session, period));
      return all;
    });
    draw();
    await act(async () => cell("1-0-0").click());
    await act(async () => (cell("1-0-0").querySelector("[data-pick-lesson]") as HTMLButtonElement).click());
    await act(async () => (document.querySelector("[data-picker-item]") as HTMLButtonElement).click());
    expect(saved).toHaveLength(1);
    expect(saved[0].slice(4)).toMatchObject([
      { id: 0, assignmentId: 1, day: 1, session: 0, period: 0, roomId: 7 },
      { id: 0, assignmentId: 1, day: 1, session: 0, period: 1, roomId: 7 },
    ]);
  });

  it("the bulk clear keeps locked lessons", async () => {
    const data = baseSchool();
    data.scheduleSlots = data.scheduleSlots.map((s) => (s.id === 1 ? { ...s, isLocked: true } : s));
    appStore.setState({ project: data });
    draw();
    await act(async () => button("Xóa TKB").click());
    expect(text()).toContain("Xóa TKB (giữ nguyên tiết cố định)");
    await act(async () => (document.querySelector("[data-bulk-run]") as HTMLButtonElement).click());
    expect(saved).toHaveLength(1);
    expect(saved[0].map((s) => s.id)).toEqual([1]);
    expect(appStore.getState().toast?.text).toBe("Đã xóa các tiết TKB chưa cố định theo phạm vi đã chọn.");
  });

  it("Ctrl+click locks a lesson as one undo step and the panes follow it", async () => {
    draw();
    await act(async () => cell("0-0-1").dispatchEvent(new MouseEvent("click", { bubbles: true, ctrlKey: true })));
    expect(saved).toHaveLength(1);
    expect(saved[0].find((s) => s.id === 2)?.isLocked).toBe(true);
    expect(appStore.getState().undoStack.map((e) => e.label)).toEqual(["Chỉnh sửa TKB"]);
    const teacherPane = container.querySelector('[data-pane-kind="teacher"] select') as HTMLSelectElement;
    expect(teacherPane.value).toBe("2");
    expect(text()).toContain("Đối chiếu song song (TKB lớp • TKB giáo viên • TKB phòng)");
  });

  it("stopping a whole-school solve early tells the planner the best plan so far is coming", async () => {
    let finish: (r: SolveResult | null) => void = () => {};
    vi.spyOn(client, "startBackgroundSolve").mockImplementation(() => new Promise((resolve, reject) => (finish = (r) => (r ? resolve(r) : reject("stopped")))));
    const cancelled = vi.spyOn(client, "cancelBackgroundSolve").mockResolvedValue(undefined as never);
    draw();
    await act(async () => button("Xếp tự động").click());
    expect(text()).toContain("Đang khởi tạo dữ liệu và phân tích ràng buộc...");
    await act(async () => button("Dừng sớm & xem kết quả tốt nhất").click());
    expect(cancelled).toHaveBeenCalledTimes(1);
    expect(appStore.getState().toast?.text).toBe("Đang dừng sớm và lấy phương án tốt nhất hiện có...");
    await act(async () => finish(null));
  });

  // The verdict is the back end's: one period short of 3,000 is saved with an
  // information notice and a warning banner, and never reads 100.0%.
  it.each([
    [2999, 3000, false, "info", "warn", "99.9%"],
    [3000, 3000, true, "success", "success", "100.0%"],
  ])("approving a whole-school result of %i of %i periods", async (placed, total, complete, notice, banner, rate) => {
    const result = {
      slots: appStore.getState().project!.scheduleSlots,
      totalLessons: total,
      placedLessons: placed,
      placementRate: (placed / total) * 100,
      complete,
      qualityScore: 80,
      elapsedMs: 1000,
      unplacedItems: complete ? [] : [{ label: "L1 Toán", missingCount: 1, reason: "" }],
      qualityBreakdown: {} as never,
    } as SolveResult;
    vi.spyOn(client, "startBackgroundSolve").mockResolvedValue(result);
    draw();
    await act(async () => button("Xếp tự động").click());
    expect(text()).toContain(`Tỷ lệ xếp thỏa mãn ràng buộc${rate}`);
    await act(async () => button("Xác nhận áp dụng vào TKB").click());
    expect(appStore.getState().toast).toMatchObject({ type: notice, text: `TKB tự động đã được lưu: ${placed}/${total} tiết (${rate}).` });
    expect(appStore.getState().timetable.banner?.kind).toBe(banner);
    expect(container.querySelector("[data-banner]")?.textContent).toContain(`Đã xếp ${placed}/${total} tiết (${rate})`);
  });
});

// Long class names were cut without a way to read them in the grid's title
// and the side panel, as they are in the other tables.
describe("a long class name in the main grid", () => {
  it("is cut with an ellipsis and shown whole on hover in the title and the side panel", async () => {
    const long = "Lớp tăng cường ".repeat(20) + "1";
    const school = baseSchool();
    appStore.setState({ project: { ...school, classes: school.classes.map((c, i) => (i === 0 ? { ...c, name: long } : c)) } });
    draw();
    const title = container.querySelector("[data-grid-title] [data-clipped]") as HTMLElement;
    expect(title.title).toContain(long);
    expect(title.className).toContain("truncate");
    const side = document.querySelector("[data-side-chosen] [data-clipped]") as HTMLElement;
    expect(side.title).toContain(long);
  });
});

// The coordination page drawn in jsdom on the small school: the class view
// records a substitution, the find tab plans an absent teacher's day and
// copies it, the busy table toggles only free or marked cells.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { client } from "../../../src/commands/client";
import CoordinationPage from "../../../src/pages/coordination/CoordinationPage";
import { appStore } from "../../../src/store";
import { smallSchool } from "./smallSchool";
import { container, root, mountContainer, unmountContainer, bodyText as text } from "../../helpers/dom";

beforeEach(() => {
  mountContainer();
  appStore.setState({ project: smallSchool(), toast: null });
});

afterEach(() => {
  unmountContainer();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  appStore.setState({ project: null, toast: null });
});

const buttons = (label: string) => [...document.querySelectorAll("button")].filter((b) => b.textContent?.trim() === label) as HTMLButtonElement[];
const draw = () => act(() => root.render(<CoordinationPage />));
const tab = (id: string) => act(() => (container.querySelector(`[data-page-tab="${id}"]`) as HTMLButtonElement).click());

describe("coordination page", () => {
  it("ranks substitutes for the selected lesson and records the chosen one", async () => {
    const inserted = vi.spyOn(client, "insertSubstitutionLog").mockResolvedValue(smallSchool());
    draw();
    expect(text()).toContain("Chế độ đề xuất độc lập — không làm thay đổi dữ liệu TKB chính.");
    expect(text()).toContain("Lớp 6A: TOAN (Toán)");
    expect(text()).toContain("Đề xuất GV dạy thay phù hợp (4 GV)");
    const first = container.querySelector("[data-coord-suggestion]") as HTMLElement;
    expect(first.dataset.coordSuggestion).toBe("T3");
    await act(async () => (first.querySelector("button") as HTMLButtonElement).click());
    expect(inserted).toHaveBeenCalledTimes(1);
    expect(inserted.mock.calls[0][0]).toMatchObject({ classId: 1, subjectId: 1, absentTeacherId: 1, substituteTeacherId: 3, kind: "substitute" });
    expect(appStore.getState().toast?.text).toBe("Đã lưu phân công dạy thay vào nhật ký.");
  });

  it("offers in the class view no swap and no plain substitute the hard test refuses", async () => {
    const judged = vi.spyOn(client, "evaluateCoordinationProposals").mockImplementation(async (proposals) =>
      proposals.map((p) =>
        p.moves.length > 0 || p.substitutes[0]?.teacherId === 3
          ? { accepted: false, judged: true, hardRule: { kind: "clash", recordId: 0, field: null, message: "Phòng LAB đã có tiết khác vào Thứ 3 S2." } }
          : { accepted: true, judged: true, hardRule: null },
      ),
    );
    await act(async () => draw());
    await act(async () => {});
    expect(judged).toHaveBeenCalled();
    expect(container.querySelector("[data-coord-side]")?.hasAttribute("data-coord-judged")).toBe(true);
    expect(text()).toContain("Gợi ý đổi tiết tạm thời cùng lớp (0)");
    const t3 = container.querySelector('[data-coord-suggestion="T3"]') as HTMLElement;
    expect(t3.dataset.coordBreaks).toBe("Phòng LAB đã có tiết khác vào Thứ 3 S2.");
    expect(t3.textContent).toContain("Vi phạm ràng buộc cứng: Phòng LAB đã có tiết khác vào Thứ 3 S2.");
  });

  it("plans the absent teacher's day and copies the plan", async () => {
    const written: string[] = [];
    vi.stubGlobal("navigator", { clipboard: { writeText: async (t: string) => void written.push(t) } });
    draw();
    tab("find");
    const picker = container.querySelector('input[aria-label="Giáo viên cần đổi"]') as HTMLInputElement;
    act(() => picker.focus());
    act(() => (container.querySelector('[data-picker-row="T1"]') as HTMLButtonElement).click());
    expect(text()).toContain("Các tiết của GV T1 vào Thứ 2 (3 tiết)");
    await act(async () => buttons("Tìm phương án (3 tiết)")[0].click());
    expect(text()).toContain("Kế hoạch điều phối gộp (3/3 tiết có phương án)");
    await act(async () => buttons("Sao chép kế hoạch")[0].click());
    expect(written[0].split("\n")[0]).toBe("ĐIỀU PHỐI TKB — Thứ 2");
    expect(written[0]).toContain("Kế hoạch gộp: 3/3 tiết có phương án.");
    expect(appStore.getState().toast?.text).toBe("Đã sao chép kết quả điều phối vào bộ nhớ tạm.");
  });

  it("lists the options of one lesson by kind", async () => {
    draw();
    tab("find");
    const picker = container.querySelector('input[aria-label="Giáo viên cần đổi"]') as HTMLInputElement;
    act(() => picker.focus());
    act(() => (container.querySelector('[data-picker-row="T2"]') as HTMLButtonElement).click());
    await act(async () => buttons("Tìm phương án (1 tiết)")[0].click());
    expect(text()).toContain("phương án cho Lớp 6B — TOAN (Thứ 2, tiết 3 (sáng))");
    expect(text()).toContain("Loại 1 — GV cùng môn, trống tiết dạy thay (");
  });

  it("proposes no exchange or moved lesson that the timetable's rules forbid", async () => {
    // The back end refuses every cell: no lesson may move anywhere.
    const asked = vi.spyOn(client, "evaluateMoveCells").mockResolvedValue([]);
    draw();
    tab("find");
    const picker = container.querySelector('input[aria-label="Giáo viên cần đổi"]') as HTMLInputElement;
    act(() => picker.focus());
    act(() => (container.querySelector('[data-picker-row="T2"]') as HTMLButtonElement).click());
    await act(async () => buttons("Tìm phương án (1 tiết)")[0].click());
    expect(asked).toHaveBeenCalled();
    expect(text()).toContain("Loại 2: 0");
    expect(text()).toContain("Loại 4: 0");
    expect(text()).toContain("Loại 1 — GV cùng môn, trống tiết dạy thay (");
  });

  it("offers no substitute the hard test refuses at the lesson's cell", async () => {
    // T2's maths in 6B: the back end refuses every teacher taking it.
    const judged = vi.spyOn(client, "evaluateCoordinationProposals").mockImplementation(async (proposals) =>
      proposals.map((p) =>
        p.substitutes.length > 0
          ? { accepted: false, judged: true, hardRule: { kind: "teacher_constraint", recordId: 0, field: "max_consecutive_periods", message: "Vượt tối đa 4 tiết dạy liên tiếp" } }
          : { accepted: true, judged: true, hardRule: null },
      ),
    );
    draw();
    tab("find");
    const picker = container.querySelector('input[aria-label="Giáo viên cần đổi"]') as HTMLInputElement;
    act(() => picker.focus());
    act(() => (container.querySelector('[data-picker-row="T2"]') as HTMLButtonElement).click());
    await act(async () => buttons("Tìm phương án (1 tiết)")[0].click());
    // The class view asks too, on its own; the search asks once more.
    const asked = judged.mock.calls.at(-1)![0];
    expect(asked.some((p) => p.substitutes.length === 1 && p.substitutes[0].slotId === 3)).toBe(true);
    expect(text()).toContain("Loại 1: 0");
    expect(text()).toContain("Loại 3: 0");
  });

  it("toggles a coordination mark on a free cell, not on a lesson", async () => {
    const toggled = vi.spyOn(client, "toggleCoordTeacherBusy").mockResolvedValue(smallSchool());
    draw();
    tab("busy");
    // The first teacher by key is T1, who teaches Monday period 1.
    const lesson = container.querySelector('[data-coord-busy-cell="0-0-0"]') as HTMLButtonElement;
    expect(lesson.disabled).toBe(true);
    expect(lesson.textContent).toBe("6A • TOAN");
    const free = container.querySelector('[data-coord-busy-cell="1-0-0"]') as HTMLButtonElement;
    expect(free.textContent).toBe("Trống");
    await act(async () => free.click());
    expect(toggled).toHaveBeenCalledWith(1, 1, 0, 0);
  });

  it("draws the swap, free and exceptions tabs", () => {
    draw();
    tab("swap");
    act(() => buttons("Tìm phương án đổi tiết")[1].click());
    expect(text()).toContain("Vui lòng chọn đủ Giáo viên nợ tiết (GV A), Giáo viên cần trả (GV B) và Thứ.");
    tab("free");
    expect(text()).toContain("Danh sách giáo viên trống tiết (4 GV)");
    tab("exceptions");
    expect(text()).toContain("Các môn GV T1 đã dạy trong TKB: TOAN.");
    expect(text()).toContain("Tiếng Anh");
  });
});

// The elective page drawn in jsdom: the block cards, the split from the
// students tab, the assignment dialog's Shift-click, the pre-check with its
// sync, the personal week, and the notice for lower-secondary schools.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { client } from "../../../src/commands/client";
import type { ProjectData } from "../../../src/commands/generated";
import Gdpt2018Page from "../../../src/pages/gdpt-2018/Gdpt2018Page";
import { appStore } from "../../../src/store";
import { makeProject } from "../../fakeBridge";
import { schoolClass, subject, teacher } from "../../fixtures/records";
import { running, student } from "./fixtures";
import { container, root, mountContainer, unmountContainer } from "../../helpers/dom";

const students = Array.from({ length: 8 }, (_, i) => student(i + 1, 1 + (i % 2), [i < 5 ? 5 : 6]));

function school(over: Partial<ProjectData> = {}): ProjectData {
  return makeProject({
    classes: [schoolClass({ id: 1, name: "10A1", grade: 10 }), schoolClass({ id: 2, name: "10A2", grade: 10 })],
    subjects: [subject({ id: 5, code: "TIN", name: "Tin học", shortName: "Tin", category: "lua_chon" }), subject({ id: 6, code: "LY", name: "Vật lí", category: "lua_chon" })],
    teachers: [teacher({ id: 7, code: "GV7", lastName: "Lê", firstName: "An" })],
    gdptStudents: students,
    gdptRunningClasses: [
      running({ id: 1, subjectId: 5, blockName: "Kíp Lựa chọn A – Khối 10", blockCode: "LC-A", sourceClassIds: [1, 2], studentIds: [1, 2, 3] }),
      running({ id: 2, subjectId: 6, blockName: "Kíp Lựa chọn A – Khối 10", blockCode: "LC-A", sourceClassIds: [1, 2], studentIds: [6] }),
    ],
    // As the back end publishes them: both classes attend the 5-period morning.
    schoolFacts: { classes: [1, 2].map((classId) => ({ classId, sessions: [{ session: 0, periods: 5 }], load: 0, capacity: 0 })), teachers: [], combinedRooms: [], placement: { requiredPeriods: 0, placedPeriods: 0, placementRate: 100 } },
    ...over,
  });
}

beforeEach(mountContainer);

afterEach(() => {
  unmountContainer();
  vi.restoreAllMocks();
  appStore.setState({ project: null, toast: null });
});

const draw = async (project: ProjectData) => {
  appStore.setState({ project, toast: null });
  await act(async () => root.render(<Gdpt2018Page />));
};
const click = (el: Element | null | undefined, init: MouseEventInit = {}) =>
  act(async () => {
    (el as HTMLElement).dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true, ...init }));
  });
const tab = (id: string) => click(container.querySelector(`[data-page-tab="${id}"]`));
const buttonWith = (text: string) => [...document.querySelectorAll("button")].find((b) => b.textContent?.includes(text));

describe("elective page", () => {
  it("draws the grade's block with its coverage, and the tab counts", async () => {
    await draw(school());
    const card = container.querySelector('[data-block-card="LC-A"]')!;
    expect(card.textContent).toContain("Kíp Lựa chọn A – Khối 10");
    expect(card.querySelector("[data-coverage]")?.textContent).toBe("4/8 HS đã gán");
    expect(card.querySelectorAll("[data-subclass]").length).toBe(2);
    expect([...container.querySelectorAll('[role="tab"]')].map((t) => t.textContent)).toEqual([
      "1. Kíp chạy & Lớp con1",
      "2. Học sinh & Nguyện vọng8",
      "3. Pre-check & Đồng bộ TKB4",
      "4. TKB Cá nhân HS & Xuất bản8",
    ]);
  });

  it("a new block is saved from its preset form, with fixed cells picked on its grid", async () => {
    const upsert = vi.spyOn(client, "upsertGdptRunningClass").mockImplementation(async () => school());
    await draw(school());
    await click(container.querySelector("[data-new-block]"));
    const form = container.querySelector("[data-new-block-form]")!;
    expect((form.querySelector("#nb-name") as HTMLInputElement).value).toBe("Kíp Lựa chọn B – Khối 10");
    await click(form.querySelector('[data-fixed-cell="0-0-0"]'));
    expect(form.querySelector("[data-picker-state]")?.className).toContain("text-red-700");
    await click(form.querySelector('[data-fixed-cell="1-0-0"]'));
    expect(form.querySelector("[data-picker-state]")?.textContent).toBe("Ghim cứng đúng 2/2 tiết đã chọn");
    await act(async () => (form as HTMLFormElement).requestSubmit());
    expect(upsert.mock.calls[0][0]).toMatchObject({ id: 0, code: "LC-B_TIN_1", name: "Tin học 1", blockName: "Kíp Lựa chọn B – Khối 10", blockColor: "#2563eb", mode: "level2", sourceClassIds: [1, 2], fixedSlots: [{ day: 0, session: 0, period: 0 }, { day: 1, session: 0, period: 0 }] });
    expect(appStore.getState().toast?.text).toBe('Đã tạo Kíp chạy "Kíp Lựa chọn B – Khối 10" (LC-B).');
    expect(container.querySelector("[data-new-block-form]")).toBeNull();
  });

  it("a running class renamed in place saves on Enter and refuses a name taken in its block", async () => {
    const upsert = vi.spyOn(client, "upsertGdptRunningClass").mockImplementation(async () => school());
    await draw(school());
    const input = () => container.querySelector('[data-subclass="RC1"] input') as HTMLInputElement;
    const type = (text: string) =>
      act(async () => {
        const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
        setter.call(input(), text);
        input().dispatchEvent(new Event("input", { bubbles: true }));
      });
    await type("lớp con 2");
    await act(async () => input().dispatchEvent(new FocusEvent("focusout", { bubbles: true })));
    expect(appStore.getState().toast?.text).toBe('Tên lớp con "lớp con 2" đã tồn tại trong Kíp "Kíp Lựa chọn A – Khối 10".');
    expect(input().value).toBe("Lớp con 1");
    await type("Tin A");
    await act(async () => input().dispatchEvent(new FocusEvent("focusout", { bubbles: true })));
    expect(upsert.mock.calls.map((call) => call[0].name)).toEqual(["Tin A"]);
  });

  it("the split from the students tab replaces the grade's running classes and returns to the blocks in level 3", async () => {
    const saved = vi.spyOn(client, "bulkSaveGdptRunningClasses").mockImplementation(async () => school({ gdptRunningClasses: [] }));
    await draw(school());
    await tab("students");
    expect(container.querySelector('[data-demand="TIN"]')?.textContent).toContain("5 HS(1 lớp)");
    await click(container.querySelector("[data-run-split]"));
    expect(saved).toHaveBeenCalledTimes(1);
    const [items, clearGrade] = saved.mock.calls[0];
    expect([items.map((rc) => [rc.code, rc.studentIds.length]), clearGrade]).toEqual([
      [
        ["C10_TIN_1", 5],
        ["C10_LY_1", 3],
      ],
      10,
    ]);
    expect(appStore.getState().toast?.text).toBe("Đã tạo 2 lớp con chia vào 1 Kíp chạy đồng cấu trúc tiết và không trùng học sinh.");
    expect(container.querySelector("[data-gdpt-blocks]")).not.toBeNull();
    expect(container.querySelector("[data-gdpt-mode]")?.getAttribute("data-gdpt-mode")).toBe("level3");
  });

  it("the assignment dialog ticks a range with Shift-click and assigns it in one save", async () => {
    const saved = vi.spyOn(client, "bulkSaveGdptRunningClasses").mockImplementation(async () => school());
    await draw(school());
    await click(container.querySelector("[data-assign-open]"));
    const box = (code: string) => document.querySelector(`[data-assign-row="${code}"] input[type="checkbox"]`);
    await click(box("HS002"));
    await click(box("HS005"), { shiftKey: true });
    expect(document.querySelector("[data-selection-bar]")?.textContent).toContain("Đang chọn 4 học sinh");
    await click(buttonWith("Áp dụng cho 4 HS"));
    const [items] = saved.mock.calls[0];
    expect(items.map((rc) => [rc.id, rc.studentIds])).toEqual([[1, [1, 2, 3, 4, 5]]]);
  });

  it("assigning beyond a running class's maximum asks over the dialog, and the answer saves", async () => {
    const saved = vi.spyOn(client, "bulkSaveGdptRunningClasses").mockImplementation(async () => school());
    const small = school();
    small.gdptRunningClasses[0].maxStudents = 3;
    await draw(small);
    await click(container.querySelector("[data-assign-open]"));
    await click(document.querySelector('[data-assign-row="HS005"] input[type="checkbox"]'));
    await click(buttonWith("Áp dụng cho 1 HS"));
    expect(document.body.textContent).toContain('Gán thêm 1 học sinh sẽ đưa lớp "Lớp con 1" lên 4 HS (vượt sĩ số tối đa dự kiến (3 HS)). Bạn vẫn muốn tiếp tục gán?');
    expect(saved).not.toHaveBeenCalled();
    await click(buttonWith("Vẫn gán"));
    expect(saved.mock.calls[0][0].map((rc) => [rc.id, rc.studentIds])).toEqual([[1, [1, 2, 3, 5]]]);
    expect(document.querySelector("[data-assign-dialog]")).not.toBeNull();
  });

  it("the pre-check blocks the sync while errors remain, then sends the grade's combined lessons", async () => {
    await draw(school());
    await tab("precheck");
    const sync = () => container.querySelector("[data-gdpt-sync]") as HTMLButtonElement;
    expect(sync().disabled).toBe(true);
    expect([...container.querySelectorAll("[data-precheck-issues] li")].map((li) => li.getAttribute("data-severity"))).toEqual(["warning", "warning", "error", "warning"]);

    const synced = vi.spyOn(client, "syncGdptToCombined").mockImplementation(async () => school());
    const complete = school({
      gdptRunningClasses: [
        running({ id: 1, subjectId: 5, teacherId: 7, blockName: "Kíp A", blockCode: "LC-A", sourceClassIds: [1, 2], studentIds: [1, 2, 3, 4, 5] }),
        running({ id: 2, subjectId: 6, teacherId: null, blockName: "Kíp A", blockCode: "LC-A", studentIds: [6, 7, 8] }),
      ],
    });
    await act(async () => appStore.setState({ project: complete }));
    expect(sync().disabled).toBe(false);
    expect(sync().textContent).toBe("Đồng bộ 1 Kíp chạy sang TKB chính");
    await click(sync());
    const [grade, lessons] = synced.mock.calls[0];
    // Both running classes have students in 10A1 and 10A2: each class's
    // lesson carries both electives.
    expect([grade, lessons.map((c) => [c.name, c.kind, c.items.length])]).toEqual([10, [["[GDPT2018 K10] Kíp A (10A1+10A2)", "split_groups", 4]]]);
    expect(appStore.getState().toast?.text).toBe("Đã đồng bộ an toàn 1 Kíp chạy Khối 10 lên lưới TKB chính (bảo toàn tiết đã xếp).");
  });

  it("the personal tab shows the chosen student's week and the scope's count", async () => {
    await draw(school({ schoolInfo: { ...school().schoolInfo, daysPerWeek: 5, hasAfternoon: false } }));
    await tab("personal");
    await click(container.querySelector('[data-personal-student="HS002"]'));
    expect(container.textContent).toContain("TKB Cá nhân: Học sinh 2 (HS002)");
    expect(container.querySelectorAll("[data-personal-week] thead th").length).toBe(6);
    // The class scope: the students of 10A2.
    expect(container.textContent).toContain("Xuất TKB Cá nhân học sinh hàng loạt & Thẻ Mã QR (4 học sinh)");
  });

  it("the exports of an empty scope are refused, the QR sheet with its own text; one student's calendar is one .ics file", async () => {
    const saved = vi.spyOn(client, "saveExportFile").mockImplementation(async (_bytes, name) => `/tmp/${name}`);
    await draw(school({ gdptStudents: [student(1, 2, [5])], gdptRunningClasses: [] }));
    await tab("personal");
    await click(container.querySelector("[data-export-ics]"));
    expect(saved.mock.calls.map((call) => call[1])).toEqual(["TKB_HS001_Hoc_sinh_1.ics"]);
    expect(appStore.getState().toast?.text).toBe("Đã xuất file lịch .ics: /tmp/TKB_HS001_Hoc_sinh_1.ics");

    await draw(school({ gdptStudents: [], gdptRunningClasses: [] }));
    await click(container.querySelector("[data-export-png]"));
    expect(appStore.getState().toast).toEqual({ type: "error", text: "Không có học sinh nào để xuất." });
    await click(buttonWith("Xuất phiếu Mã QR cá nhân (0 HS)"));
    expect(appStore.getState().toast).toEqual({ type: "error", text: "Không có học sinh nào trong phạm vi đã chọn để tạo phiếu QR." });
    expect(saved).toHaveBeenCalledTimes(1);
  });

  it("a lower-secondary school without running classes sees the notice until it opens the page", async () => {
    await draw(makeProject({ schoolInfo: { ...makeProject().schoolInfo, level: "thcs" } }));
    expect(container.querySelector("[data-gdpt-level-notice]")?.textContent).toContain("THCS");
    await click(buttonWith("Mở cấu hình Kíp chạy"));
    expect(container.textContent).toContain("Khối 10 chưa có Kíp chạy nào.");
  });
});

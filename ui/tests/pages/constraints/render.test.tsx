// The constraint pages drawn in jsdom from a store holding a small
// project: their titles, rows and drawers appear without a back end.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { client } from "../../../src/commands/client";
import type { BlockedSlot, ProjectData } from "../../../src/commands/generated";
import ConstraintsBlockedPage from "../../../src/pages/constraints-blocked/ConstraintsBlockedPage";
import ConstraintsConcurrentPage from "../../../src/pages/constraints-concurrent/ConstraintsConcurrentPage";
import ConstraintsOverviewPage from "../../../src/pages/constraints-overview/ConstraintsOverviewPage";
import ConstraintsSubjectPage from "../../../src/pages/constraints-subject/ConstraintsSubjectPage";
import ConstraintsTeacherPage from "../../../src/pages/constraints-teacher/ConstraintsTeacherPage";
import { defaultTeacherConstraint } from "../../../src/lib/teacherConstraint";
import { appStore } from "../../../src/store";
import { makeProject } from "../../fakeBridge";
import { schoolClass, subject, teacher } from "../../fixtures";
import { container, mountContainer, unmountContainer, draw, bodyText as text } from "../../helpers/dom";

beforeEach(() => {
  mountContainer();
  appStore.setState({
    project: makeProject({
      teachers: [teacher(1), teacher(2)],
      classes: [schoolClass(1)],
      subjects: [subject(1, { name: "Toán" })],
      teacherConstraints: [{ ...defaultTeacherConstraint(2), maxDaysPerWeek: 4, weight: 8 }],
      blockedSlots: [{ id: 1, targetType: "teacher", targetId: 1, day: 2, session: 0, period: 3, reason: "Họp" }],
    }),
  });
});

afterEach(() => {
  unmountContainer();
  appStore.setState({ project: null, toast: null });
});

describe("constraint pages", () => {
  it.each([
    ["blocked periods", ConstraintsBlockedPage, ["Cố định tiết nghỉ (Không xếp TKB)", "GV1 - Nguyễn Văn 1", "(1 tiết nghỉ)", "X (Nghỉ)"]],
    ["teacher requirements", ConstraintsTeacherPage, ["Yêu cầu của giáo viên (1/2 đã thiết lập)", "Đã cài", "8/9", "4 ngày / — buổi"]],
    ["subject requirements", ConstraintsSubjectPage, ["Yêu cầu Môn học (0)", "Toán", "Chưa thiết lập"]],
    ["concurrent limits", ConstraintsConcurrentPage, ["Giới hạn số tiết / 1 thời điểm & 1 buổi (0)", "Chưa giới hạn"]],
    ["overview", ConstraintsOverviewPage, ["Tiết nghỉ cố định (1)", "Thứ 4 • Sáng • T4", "Chưa thiết lập yêu cầu riêng cho giáo viên này."]],
  ] as const)("%s", (_name, Page, texts) => {
    draw(<Page />);
    for (const t of texts) expect(text()).toContain(t);
  });

  it("the teacher drawer opens on a teacher's record, the teacher alone chosen", () => {
    draw(<ConstraintsTeacherPage />);
    const edit = container.querySelector('[data-teacher-row="2"] button[title="Chỉnh sửa yêu cầu"]') as HTMLButtonElement;
    act(() => edit.click());
    expect(text()).toContain("Thiết lập yêu cầu giáo viên");
    expect(text()).toContain("Lưu cho 1 GV đã chọn");
    const days = document.querySelector('[data-limit="Ngày dạy tối đa/tuần (tối đa 6)"]') as HTMLInputElement;
    expect(days.value).toBe("4");
  });

  it("two quick clicks on the blocked-periods grid keep both cells", async () => {
    // The back end answers only when told to, so the second click comes
    // while the first command is still on its way.
    const answers: (() => void)[] = [];
    const sent: BlockedSlot[][] = [];
    const spy = vi.spyOn(client, "setBlockedSlots").mockImplementation((targetType, targetId, slots) => {
      sent.push(slots);
      return new Promise<ProjectData>((resolve) =>
        answers.push(() => {
          const project = appStore.getState().project!;
          const others = project.blockedSlots.filter((b) => !(b.targetType === targetType && b.targetId === targetId));
          resolve({ ...project, blockedSlots: [...others, ...slots.map((b, i) => ({ ...b, id: b.id || 100 + i }))] });
        }),
      );
    });
    try {
      draw(<ConstraintsBlockedPage />);
      const free = () => [...container.querySelectorAll("td button")].filter((b) => b.textContent === "Trống") as HTMLButtonElement[];
      const [first, second] = free();
      act(() => first.click());
      act(() => second.click());
      expect(container.textContent).toContain("(3 tiết nghỉ)");
      const answerNext = async () => {
        for (let i = 0; i < 20 && answers.length === 0; i++) await act(async () => new Promise((r) => setTimeout(r, 0)));
        await act(async () => answers.shift()!());
      };
      await answerNext();
      await answerNext();
      expect(sent.map((list) => list.length)).toEqual([2, 3]);
      expect(appStore.getState().project!.blockedSlots.filter((b) => b.targetId === 1 && b.targetType === "teacher")).toHaveLength(3);
      expect(container.textContent).toContain("(3 tiết nghỉ)");
    } finally {
      spy.mockRestore();
    }
  });

  it("resetting a teacher to the default asks, naming what goes, and can be undone from the notice", async () => {
    const stored = appStore.getState().project!.teacherConstraints[0];
    const deleted = vi.spyOn(client, "deleteTeacherConstraint").mockImplementation(async () => ({ ...appStore.getState().project!, teacherConstraints: [] }));
    const restored = vi.spyOn(client, "upsertTeacherConstraint").mockImplementation(async (c) => ({ ...appStore.getState().project!, teacherConstraints: [c] }));
    try {
      draw(<ConstraintsTeacherPage />);
      act(() => (container.querySelector('[data-teacher-row="2"] button[title="Gỡ về mặc định"]') as HTMLButtonElement).click());
      expect(deleted).not.toHaveBeenCalled();
      expect(text()).toContain("Gỡ toàn bộ yêu cầu riêng của GV GV2");
      expect(text()).toContain("Sẽ mất 2 thiết lập: Tối đa ngày/tuần: 4; Trọng số 8/9.");
      const confirm = [...document.body.querySelectorAll("button")].find((b) => b.textContent === "Gỡ về mặc định")!;
      await act(async () => confirm.click());
      expect(deleted).toHaveBeenCalledWith(2);
      expect(appStore.getState().project!.teacherConstraints).toEqual([]);
      const notice = appStore.getState().notices.at(-1)!;
      expect(notice.action?.label).toBe("Hoàn tác");
      await act(async () => notice.action!.run());
      expect(restored).toHaveBeenCalledWith(stored);
      expect(appStore.getState().project!.teacherConstraints).toEqual([stored]);
    } finally {
      deleted.mockRestore();
      restored.mockRestore();
    }
  });

  it("the priority can be emptied and retyped: a typed 7 stays 7", () => {
    draw(<ConstraintsTeacherPage />);
    act(() => (container.querySelector('[data-teacher-row="2"] button[title="Chỉnh sửa yêu cầu"]') as HTMLButtonElement).click());
    const weight = document.querySelector('input[aria-label="Ưu tiên"]') as HTMLInputElement;
    const type = (value: string) =>
      act(() => {
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(weight, value);
        weight.dispatchEvent(new Event("input", { bubbles: true }));
      });
    expect(weight.value).toBe("8");
    type("");
    expect(weight.value).toBe("");
    type("7");
    expect(weight.value).toBe("7");
    act(() => weight.dispatchEvent(new FocusEvent("focusout", { bubbles: true })));
    expect(weight.value).toBe("7");
  });

  it("the concurrent editor refuses an emptied maximum", () => {
    draw(<ConstraintsConcurrentPage />);
    act(() => (container.querySelector('[data-entity-row="1"] button') as HTMLButtonElement).click());
    const save = container.querySelector('button[title="Lưu (Enter)"]') as HTMLButtonElement;
    expect(save.disabled).toBe(false);
    const max = container.querySelector('input[aria-label="Tối đa"]') as HTMLInputElement;
    act(() => {
      const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
      setter.call(max, "");
      max.dispatchEvent(new Event("input", { bubbles: true }));
    });
    expect(save.disabled).toBe(true);
  });
});

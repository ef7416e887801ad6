// The school-data pages drawn in jsdom from a small project: each draws its
// rows, opens its editor, and the group editor asks before it drops ticks.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { client } from "../../src/commands/client";
import AssignmentsPage from "../../src/pages/assignments/AssignmentsPage";
import ClassesPage from "../../src/pages/classes/ClassesPage";
import CombinedAssignmentsPage from "../../src/pages/combined-assignments/CombinedAssignmentsPage";
import ExceptionsPage from "../../src/pages/exceptions/ExceptionsPage";
import GradesPage from "../../src/pages/grades/GradesPage";
import LocationsRoomsPage from "../../src/pages/locations-rooms/LocationsRoomsPage";
import SubjectStandardsPage from "../../src/pages/subject-standards/SubjectStandardsPage";
import SubjectsPage from "../../src/pages/subjects/SubjectsPage";
import TeachersPage from "../../src/pages/teachers/TeachersPage";
import { appStore } from "../../src/store";
import { makeProject } from "../fakeBridge";
import { assignment, combined, schoolClass, subject, teacher } from "../fixtures";
import { container, mountContainer, unmountContainer, draw, click } from "../helpers/dom";

beforeEach(() => {
  mountContainer();
  appStore.setState({
    project: makeProject({
      classes: [schoolClass(1, { name: "6A1", groupId: 1 }), schoolClass(2, { name: "6A2" })],
      classGroups: [
        { id: 1, name: "Khối 6 sáng", note: "" },
        { id: 2, name: "Khối 6 chiều", note: "" },
      ],
      teachers: [teacher(1, { lastName: "Nguyễn Thị", firstName: "Hoa", quotaPeriods: 17, concurrentDutyPeriods: 3 })],
      subjects: [subject(1, { code: "TOAN", name: "Toán", standardPeriods: { "6": 4 } })],
      assignments: [assignment(1, 1, 1, 1, 4)],
      combinedAssignments: [combined(1, 2, [{ classId: 1, subjectId: 1, teacherId: 1 }], { name: "Ghép GDTC" })],
      exceptions: [{ id: 1, name: "Chào cờ", targetType: "school", targetId: null, day: 0, session: 0, period: 0, countsAsPeriod: true, note: "" }],
    }),
    toast: null,
  });
});

afterEach(() => {
  vi.restoreAllMocks();
  unmountContainer();
  appStore.setState({ project: null, toast: null });
});

const buttonWith = (text: string) => [...document.querySelectorAll("button")].find((b) => b.textContent?.includes(text));

describe("school-data pages", () => {
  it.each([
    ["teachers", <TeachersPage />, "14t (17-3)"],
    ["assignments", <AssignmentsPage />, "Danh sách PCGD — 6A1"],
    ["classes", <ClassesPage />, "Khối 6 sáng"],
    ["subjects", <SubjectsPage />, "6:4"],
    ["standards", <SubjectStandardsPage />, "Tiết chuẩn môn học theo từng Khối"],
    ["exceptions", <ExceptionsPage />, "Thứ 2 • Sáng • Tiết 1"],
    ["rooms", <LocationsRoomsPage />, "Không có phòng học phù hợp."],
    ["grades", <GradesPage />, "Chưa khai báo khối học nào."],
    ["combined", <CombinedAssignmentsPage />, "6A1 • Mn1 • T1"],
  ])("the %s page draws its data", (_, page, text) => {
    draw(page);
    expect(container.textContent).toContain(text);
  });

  it("a teacher saved without a first name is refused with its notice", () => {
    draw(<TeachersPage />);
    click(buttonWith("Thêm giáo viên"));
    expect(container.querySelector("[data-teacher-editor]")).not.toBeNull();
    click(container.querySelector("[data-save-row]"));
    expect(appStore.getState().toast).toEqual({ type: "error", text: "Vui lòng nhập Tên giáo viên." });
  });

  // A record saved with a blank name was dropped with no word.
  it.each([
    ["room", <LocationsRoomsPage />, "Thêm phòng học", "Vui lòng nhập tên phòng học (không để trống)."],
    ["subject", <SubjectsPage />, "Thêm môn học", "Vui lòng nhập tên môn học (không để trống)."],
  ])("a %s saved with a blank name is refused with its notice", (_, page, add, text) => {
    draw(page);
    click(buttonWith(add));
    click(container.querySelector("[data-save-row]"));
    expect(appStore.getState().toast).toEqual({ type: "error", text });
  });

  it("a site saved with a blank name is refused with its notice", () => {
    draw(<LocationsRoomsPage />);
    click(buttonWith("Địa điểm"));
    click(buttonWith("Thêm địa điểm"));
    click(container.querySelector("[data-save-row]"));
    expect(appStore.getState().toast).toEqual({ type: "error", text: "Vui lòng nhập tên địa điểm (không để trống)." });
  });

  // Deleting a subject group took its "≤ 3 tiết/ngày" rule without a word:
  // every delete question names what goes with the record.
  it.each<[string, string]>([
    ["a subject group", "Xóa kèm: 1 yêu cầu nhóm môn.\nGỡ liên kết: 1 môn học rời nhóm."],
    ["a subject", "Xóa kèm: 1 mục PCGD, 1 mục của tiết ghép, 1 yêu cầu môn học."],
  ])("the question before deleting %s names what goes with it", (what, fallout) => {
    const project = appStore.getState().project!;
    appStore.setState({
      project: {
        ...project,
        subjectGroups: [{ id: 4, name: "Tự nhiên", note: "" }],
        subjects: project.subjects.map((s) => ({ ...s, groupId: 4 })),
        subjectGroupConstraints: [{ id: 1, subjectGroupId: 4, classId: null, classGroupId: null, maxPeriodsPerSession: null, minPeriodsPerSession: null, maxPeriodsPerDay: 3, maxSubjectsPerSession: null, maxSessionsPerWeek: null, maxMorningPeriodsPerWeek: null, maxAfternoonPeriodsPerWeek: null, sessionOnly: "any" }],
        subjectConstraints: [{ id: 1, subjectId: 1, classId: null, classGroupId: null, doublePeriodSessions: 0, avoidDoubleAcrossBreak: false, avoidDouble23: false, avoidDouble34: false, avoidDoubleDays: [], maxPeriodsPerSession: 2, minPeriodsPerSession: null, maxSessionsPerWeek: null, minSessionsPerWeek: null, maxMorningPeriodsPerWeek: null, maxAfternoonPeriodsPerWeek: null, alternateDays: false, sessionOnly: "any" }],
      },
    });
    draw(<SubjectsPage />);
    if (what === "a subject group") {
      click(buttonWith("Nhóm môn học"));
      click(document.querySelector('[title="Xóa nhóm"]'));
    } else {
      click(container.querySelector('[data-record-row] [title="Xóa"], [title="Xóa"]'));
    }
    const message = [...document.querySelectorAll('[role="dialog"] p')].map((p) => p.textContent).find((t) => t?.startsWith("Bạn có chắc")) ?? "";
    expect(message.endsWith(fallout)).toBe(true);
  });

  it("a long class name is cut with an ellipsis and shown whole on hover in the PCGD class list and its head", () => {
    const long = "Lớp ".repeat(80) + "6A1";
    const project = appStore.getState().project!;
    appStore.setState({ project: { ...project, classes: project.classes.map((c) => (c.id === 1 ? { ...c, name: long } : c)) } });
    draw(<AssignmentsPage />);
    const side = container.querySelector(`[data-side-entry="${long}"] [data-clipped]`) as HTMLElement;
    expect(side.title).toBe(long);
    expect(side.className).toContain("truncate");
    const head = container.querySelector("[data-pcgd-list-head] [data-clipped]") as HTMLElement;
    expect(head.title).toBe(`Danh sách PCGD — ${long}`);
  });

  it("a long teacher code and name are cut with an ellipsis and shown whole on hover", () => {
    const long = "Đ".repeat(300);
    const project = appStore.getState().project!;
    appStore.setState({ project: { ...project, teachers: [{ ...project.teachers[0], code: long, lastName: long }] } });
    draw(<TeachersPage />);
    const clipped = [...container.querySelectorAll("[data-teacher-row] [data-clipped]")] as HTMLElement[];
    const code = clipped.find((c) => c.textContent === long)!;
    expect(code.className).toContain("truncate");
    expect(code.title).toBe(long);
    expect(code.style.maxWidth).not.toBe("");
    expect(clipped.some((c) => c.title === `${long} Hoa` && c.className.includes("truncate"))).toBe(true);
  });

  it("a class saved with a blank name gets the field's message and sends nothing", () => {
    const sent = vi.spyOn(client, "upsertClass");
    draw(<ClassesPage />);
    click(buttonWith("Thêm lớp học"));
    click(container.querySelector("[data-save-row]"));
    expect(sent).not.toHaveBeenCalled();
    expect(appStore.getState().toast).toEqual({ type: "error", text: "Vui lòng nhập tên lớp (không để trống)." });
    expect(container.querySelector('[data-class-editor] input[aria-label="Tên lớp"]')?.getAttribute("aria-invalid")).toBe("true");
    expect(container.querySelector("[data-class-editor] [data-field-error]")?.textContent).toBe("Vui lòng nhập tên lớp (không để trống).");
  });

  it("the group editor asks before dropping unsaved ticks, and cancelling keeps them", () => {
    draw(<ClassesPage />);
    click(buttonWith("Nhóm lớp học"));
    expect(container.textContent).toContain("Đang chọn 1 / 2 lớp học");
    click(container.querySelector('input[aria-label="Lớp 6A2"]'));
    expect(container.textContent).toContain("Đang chọn 2 / 2 lớp học • Có thay đổi chưa lưu");
    click(buttonWith("Khối 6 chiều"));
    expect(document.body.textContent).toContain("Thay đổi chưa được lưu");
    click([...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent === "Hủy"));
    expect(container.textContent).toContain("Thành viên nhóm: Khối 6 sáng");
    expect(container.textContent).toContain("Đang chọn 2 / 2 lớp học");
  });

  // Ticking a row, asking, confirming: the ticked ids go to the back end,
  // and the ticks are dropped only when it took them.
  it.each([
    ["classes", <ClassesPage />, "Chọn lớp 6A1", "Xóa các lớp học đã chọn", "classes"],
    ["teachers", <TeachersPage />, "Chọn Nguyễn Thị Hoa", "Xóa các giáo viên đã chọn", "teachers"],
    ["subjects", <SubjectsPage />, "Chọn Toán", "Xóa các môn học đã chọn", "subjects"],
    ["exceptions", <ExceptionsPage />, "Chọn Chào cờ", "Xóa các ngoại lệ đã chọn", "exceptions"],
    ["combined", <CombinedAssignmentsPage />, "Chọn Ghép GDTC", "Xóa các PCGD ghép đã chọn", "combined_assignments"],
  ])("the %s page deletes its ticked rows after asking", async (_, page, tickLabel, title, table) => {
    const project = appStore.getState().project!;
    const sent = vi.spyOn(client, "deleteEntities").mockResolvedValueOnce(project).mockRejectedValueOnce(new Error("Cơ sở dữ liệu đang bận."));
    draw(page);
    const tickAndAsk = () => {
      click(container.querySelector(`input[aria-label="${tickLabel}"]`));
      click(buttonWith("Xóa đã chọn (1)"));
      expect(document.body.textContent).toContain(title);
    };
    const confirm = () => act(async () => [...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent === "Xác nhận xóa")?.dispatchEvent(new MouseEvent("click", { bubbles: true })));

    tickAndAsk();
    await confirm();
    expect(sent).toHaveBeenLastCalledWith(table, [1]);
    expect(buttonWith("Xóa đã chọn")).toBeUndefined();

    // A refusal keeps the tick and says why.
    tickAndAsk();
    await confirm();
    expect(sent).toHaveBeenCalledTimes(2);
    expect(buttonWith("Xóa đã chọn (1)")).toBeDefined();
    expect(appStore.getState().toast?.type).toBe("error");
  });
});

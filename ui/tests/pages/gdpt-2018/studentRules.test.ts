// The student form's checks, the list search, wish chips and the import
// notices.
import { describe, expect, it } from "vitest";
import { INITIAL_SETTINGS, usableSettings } from "../../../src/pages/gdpt-2018/pageContext";
import { checkStudent, filterStudents, importSuccessText, newStudent, wishChips } from "../../../src/pages/gdpt-2018/studentRules";
import { project, schoolClass, subject } from "../../fixtures/records";
import { student } from "./fixtures";

const p = project({
  classes: [schoolClass({ id: 1, name: "10A1", grade: 10 }), schoolClass({ id: 2, name: "11A1", grade: 11 })],
  subjects: [subject({ id: 5, name: "Tin học", shortName: "Tin" }), subject({ id: 6, name: "Chuyên đề Văn" })],
  gdptStudents: [student(1, 1, [], [], { code: "HS001", fullName: "Nguyễn Văn An" })],
});

describe("student form", () => {
  it("a new student starts in the grade's first class without wishes", () => {
    expect(newStudent(p, 11)).toMatchObject({ id: 0, code: "", classId: 2, electiveSubjectIds: [], topicSubjectIds: [] });
  });
  it.each([
    [{ code: "  " }, "Mã HS là bắt buộc, không được để trống."],
    [{ fullName: " " }, "Vui lòng nhập họ tên học sinh và chọn lớp hành chính."],
    [{ classId: 0 }, "Vui lòng nhập họ tên học sinh và chọn lớp hành chính."],
    [{ code: " hs001 " }, 'Mã HS "hs001" đã tồn tại (Nguyễn Văn An). Vui lòng kiểm tra lại.'],
  ])("%j is refused", (fields, error) => {
    expect(checkStudent(p, { ...student(0, 1), code: "HS009", ...fields })).toEqual({ ok: false, error });
  });
  it("the student's own code passes and is saved trimmed", () => {
    expect(checkStudent(p, { ...p.gdptStudents[0], code: " HS001 ", fullName: " An " })).toMatchObject({ ok: true, item: { code: "HS001", fullName: "An" } });
  });
  it("search finds by class name and without accents", () => {
    expect(filterStudents(p, p.gdptStudents, "nguyen van").length).toBe(1);
    expect(filterStudents(p, p.gdptStudents, "10a1").length).toBe(1);
    expect(filterStudents(p, p.gdptStudents, "11A1").length).toBe(0);
  });
  it("chips show short names, topics prefixed, unknown subjects by id", () => {
    expect(wishChips(p.subjects, student(2, 1, [5, 9], [6]))).toEqual(["Tin", "9", "CĐ: Chuyên đề Văn"]);
  });
  it.each([
    [12, "upsert", 0, "Đã nhập 12 học sinh (Cập nhật nếu trùng Mã HS)."],
    [3, "skip", 2, "Đã nhập 3 học sinh (Bỏ qua mã đã có) • bỏ qua 2 dòng sai tên lớp."],
  ] as const)("import of %i in mode %s with %i skipped", (n, mode, skipped, text) => {
    expect(importSuccessText(n, mode, skipped)).toBe(text);
  });
});

describe("page settings", () => {
  it.each([
    [{ classSize: 5, defaultPeriods: 0 }, { classSize: 10, defaultPeriods: 1 }],
    [{ classSize: 75, defaultPeriods: 9 }, { classSize: 60, defaultPeriods: 8 }],
    [{ classSize: 35, defaultPeriods: 3 }, { classSize: 35, defaultPeriods: 3 }],
  ])("typed %j are used as %j", (typed, used) => {
    expect(usableSettings({ ...INITIAL_SETTINGS, ...typed })).toEqual(used);
  });
});

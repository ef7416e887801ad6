// The assignment page's rules: side badges, the quick form's records from
// typed codes, and the matrix cells and totals.
import { describe, expect, it } from "vitest";
import { emptyForm, findTeacher, matrixCellLines, matrixRows, periodLoad, quickAssignments, quickSavedText, selectedEntry, sideEntries, type QuickForm } from "../../../src/pages/assignments/assignmentRules";
import { assignment, combined, project, room, schoolClass, subject, teacher } from "../../fixtures/records";

const data = project({
  classes: [schoolClass({ id: 1, name: "10A1", grade: 10 }), schoolClass({ id: 2, name: "10A2", grade: 10 })],
  subjects: [
    subject({ id: 1, code: "TOAN", name: "Toán", shortName: "Toán", standardPeriods: { "10": 4 } }),
    subject({ id: 2, code: "TIN", name: "Tin học", shortName: "Tin", requiresRoomId: 7 }),
  ],
  teachers: [
    teacher({ id: 1, code: "GV01", lastName: "Nguyễn Văn", firstName: "An", shortName: "An" }),
    teacher({ id: 2, code: "GV02", lastName: "Lê Thị", firstName: "Bình", shortName: "BìnhLT" }),
  ],
  rooms: [room({ id: 7, code: "PT1", name: "Phòng Tin 1" })],
  assignments: [assignment({ id: 1, classId: 1, subjectId: 1, teacherId: 1, periodsPerWeek: 4 }), assignment({ id: 2, classId: 1, subjectId: 2, teacherId: 2, periodsPerWeek: 2, roomId: 7 })],
  combinedAssignments: [
    combined({
      id: 1,
      kind: "merge_classes",
      periodsPerWeek: 2,
      items: [
        { id: 1, classId: 1, subjectId: 1, teacherId: 2 },
        { id: 2, classId: 1, subjectId: 1, teacherId: 2 },
        { id: 3, classId: 2, subjectId: 1, teacherId: 1 },
      ],
    }),
  ],
});

const form = (fields: Partial<QuickForm>): QuickForm => ({ ...emptyForm(), ...fields });

describe("side list", () => {
  it("counts a combined lesson with two items of a class once", () => {
    expect(periodLoad(data, "classId", 1)).toBe(4 + 2 + 2);
    expect(periodLoad(data, "teacherId", 2)).toBe(2 + 2);
  });
  it.each([
    ["class", "", ["10A1:8t", "10A2:2t"]],
    ["class", "khoi 10", ["10A1:8t", "10A2:2t"]],
    ["teacher", "binh", ["Lê Thị Bình (GV02):4t"]],
    ["subject", "", ["TOAN — Toán:1 lớp", "TIN — Tin học:1 lớp"]],
    ["room", "", ["PT1 — Phòng Tin 1:1 mục"]],
  ] as const)("tab %s filtered by %j", (tab, filter, labels) => {
    expect(sideEntries(data, tab, filter).map((e) => `${e.label}:${e.badge}`)).toEqual(labels);
  });
  it("keeps the chosen entry while it is listed, else takes the first", () => {
    const entries = sideEntries(data, "class", "");
    expect(selectedEntry(entries, 2)?.id).toBe(2);
    expect(selectedEntry(entries, 0)?.id).toBe(1);
    expect(selectedEntry([], 1)).toBeNull();
  });
});

describe("quick add", () => {
  const onClass = { tab: "class" as const, selectedId: 2 };
  // 10A1 has TOAN with GV01 (id 1): adding it again made a second,
  // identical assignment without a word.
  it.each<[string, Partial<QuickForm>, [number, number, number | null, number][], number, string]>([
    ["the same pair again updates it", { subjectText: "TOAN", teacherText: "GV01", periodsText: "5" }, [[1, 1, 1, 5]], 1, "Đã cập nhật 1 mục PCGD đã có (cùng lớp, môn và giáo viên; không thêm bản trùng)."],
    ["one new pair beside one already there", { subjectText: "TOAN", teacherText: "GV01, GV02" }, [[1, 1, 1, 4], [0, 1, 2, 4]], 1, "Đã thêm 1 mục PCGD và cập nhật 1 mục PCGD đã có (cùng lớp, môn và giáo viên; không thêm bản trùng)."],
    ["a pair typed twice is sent once", { subjectText: "TIN, TIN", teacherText: "GV01" }, [[0, 2, 1, 2]], 0, "Đã thêm 1 mục PCGD."],
  ])("%s", (_name, fields, records, updated, notice) => {
    const outcome = quickAssignments(form({ ...fields, classId: 1 }), { tab: "teacher", selectedId: null }, data);
    if (!("records" in outcome)) throw new Error(outcome.error);
    expect(outcome.records.map((r) => [r.id, r.subjectId, r.teacherId, r.periodsPerWeek])).toEqual(records);
    expect(outcome.updated).toBe(updated);
    expect(quickSavedText(outcome.records.length, outcome.updated)).toBe(notice);
  });
  it("creates every subject with every teacher", () => {
    const outcome = quickAssignments(form({ subjectText: "TOAN, TIN", teacherText: "GV01, GV02" }), onClass, data);
    expect("records" in outcome && outcome.records.map((r) => [r.classId, r.subjectId, r.teacherId, r.periodsPerWeek, r.roomId])).toEqual([
      [2, 1, 1, 4, null],
      [2, 1, 2, 4, null],
      [2, 2, 1, 2, 7],
      [2, 2, 2, 2, 7],
    ]);
  });
  it("on the teacher tab an empty teacher field takes the selected teacher", () => {
    const outcome = quickAssignments(form({ subjectText: "toan", classId: 1 }), { tab: "teacher", selectedId: 2 }, data);
    expect("records" in outcome && outcome.records.map((r) => r.teacherId)).toEqual([2]);
  });
  it.each<[string, number | string]>([
    ["3", 3],
    [" 12 ", 12],
    ["25", 25],
    ["2.5", 'Số tiết / tuần phải là số nguyên từ 1 đến 25 (đã gõ "2.5").'],
    ["2,5", 'Số tiết / tuần phải là số nguyên từ 1 đến 25 (đã gõ "2,5").'],
    ["0", 'Số tiết / tuần phải là số nguyên từ 1 đến 25 (đã gõ "0").'],
    ["26", 'Số tiết / tuần phải là số nguyên từ 1 đến 25 (đã gõ "26").'],
    ["-2", 'Số tiết / tuần phải là số nguyên từ 1 đến 25 (đã gõ "-2").'],
  ])("periods typed %j give %j", (text, expected) => {
    const outcome = quickAssignments(form({ subjectText: "TOAN", periodsText: text }), onClass, data);
    if (typeof expected === "number") expect("records" in outcome && outcome.records[0].periodsPerWeek).toBe(expected);
    else expect(outcome).toEqual({ error: expected });
  });
  it("skips typed codes that match nothing and names them", () => {
    const outcome = quickAssignments(form({ subjectText: "TOAN, HOA", teacherText: "GV09, an" }), onClass, data);
    expect(outcome).toEqual({
      records: [expect.objectContaining({ subjectId: 1, teacherId: 1 })],
      skipped: "Đã bỏ qua mục gõ sai (mã môn không khớp: HOA; mã GV không khớp: GV09).",
      updated: 0,
    });
  });
  it.each([
    ["", "TOAN", 4],
    ["", "TIN", 2],
    ["3", "TIN", 3],
  ])("periods %j for %s give %i", (periodsText, subjectText, periods) => {
    const outcome = quickAssignments(form({ subjectText, periodsText }), onClass, data);
    expect("records" in outcome && outcome.records[0].periodsPerWeek).toBe(periods);
  });
  it.each([
    [form({ subjectText: "HOA" }), onClass, "Không tìm thấy môn học hợp lệ. Chọn hoặc nhập đúng mã môn học."],
    [form({ subjectText: "TOAN" }), { tab: "teacher" as const, selectedId: 1 }, null],
  ])("refuses what cannot be added", (f, ctx, error) => {
    const outcome = quickAssignments(f, ctx, data);
    if (error) expect(outcome).toEqual({ error });
    else expect("records" in outcome).toBe(true);
  });
  it("refuses without any class", () => {
    expect(quickAssignments(form({ subjectText: "TOAN" }), { tab: "subject", selectedId: 1 }, { ...data, classes: [] })).toEqual({ error: "Vui lòng chọn lớp học." });
  });
  it("editing sends one record with the edited id and the first subject and teacher", () => {
    const outcome = quickAssignments(form({ editingId: 1, subjectText: "TIN, TOAN", teacherText: "GV02" }), onClass, data);
    expect("records" in outcome && outcome.records).toEqual([expect.objectContaining({ id: 1, classId: 2, subjectId: 2, teacherId: 2, periodsPerWeek: 2 })]);
  });
  it.each([
    ["GV02", 2],
    ["gv01 - nguyễn văn an", 1],
    ["BìnhLT", 2],
    ["Nguyễn Văn An", 1],
    ["Bình", 2],
    ["Ai đó", undefined],
  ])("teacher token %j finds %j", (token, id) => {
    expect(findTeacher(data.teachers, token)?.id).toBe(id);
  });
});

describe("matrix", () => {
  it("totals leave combined lessons out", () => {
    expect(matrixRows(data).map((r) => [r.className, r.total, r.cells.map((c) => c.length)])).toEqual([
      ["10A1", 6, [1, 1]],
      ["10A2", 0, [0, 0]],
    ]);
  });
  it.each([
    [[], ["—"]],
    [[assignment({ id: 9, classId: 1, subjectId: 1, teacherId: 1, periodsPerWeek: 3 })], ["An", "3t"]],
    [
      [assignment({ id: 9, classId: 1, subjectId: 1, teacherId: 1, periodsPerWeek: 3 }), assignment({ id: 10, classId: 1, subjectId: 1, periodsPerWeek: 1 })],
      ["An (3t)", "Chưa gán (1t)"],
    ],
  ])("cell lines", (cell, lines) => {
    expect(matrixCellLines(cell, data.teachers)).toEqual(lines);
  });
});

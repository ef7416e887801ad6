// The per-teacher summary of the teaching assignment: rows, heights, and
// the sheet read back from its bytes.
import ExcelJS from "exceljs";
import { describe, expect, it } from "vitest";
import { buildTeacherSummaryWorkbook, summaryRowHeight, teacherSummaryRows, TEACHER_SUMMARY_SHEET } from "../../src/export/excel/teacherSummaryWorkbook";
import { workbookBytes } from "../../src/export/excel/timetableWorkbook";
import { assignment, combined, project, schoolClass, schoolInfo, subject, teacher } from "../fixtures/records";

const p = project({
  schoolInfo: schoolInfo({ name: "Trường THCS Lê Lợi", schoolYear: "2026-2027", effectiveDate: "2026-09-07" }),
  teachers: [teacher({ id: 1, lastName: "Trần Văn", firstName: "Nam", note: "Phó Hiệu trưởng" }), teacher({ id: 2, code: "GV02" })],
  teacherGroups: [{ id: 5, name: "Toán", leaderTeacherId: 1, note: "" }],
  classes: [schoolClass({ id: 1, name: "6A1", homeroomTeacherId: 1 }), schoolClass({ id: 2, name: "6A2" })],
  subjects: [subject({ id: 1, code: "TOAN" }), subject({ id: 2, code: "", shortName: "GDTC" })],
  assignments: [
    assignment({ id: 1, classId: 1, subjectId: 1, teacherId: 1, periodsPerWeek: 4 }),
    assignment({ id: 2, classId: 2, subjectId: 1, teacherId: 1, periodsPerWeek: 4 }),
    assignment({ id: 3, classId: 2, subjectId: 1, teacherId: 1, periodsPerWeek: 0 }),
  ],
  combinedAssignments: [
    combined({
      id: 1,
      kind: "merge_classes",
      periodsPerWeek: 2,
      items: [
        { id: 1, classId: 1, subjectId: 2, teacherId: 1 },
        { id: 2, classId: 2, subjectId: 2, teacherId: 1 },
      ],
    }),
  ],
});

describe("teacher summary", () => {
  it("counts a combined lesson once and lists its classes", () => {
    expect(teacherSummaryRows(p)).toEqual([
      { name: "Trần Văn Nam", duties: "TT Toán; Phó Hiệu trưởng", homeroom: "6A1", teaching: "TOAN (6A1, 6A2) + GDTC (6A1, 6A2)", total: 10, displaced: 0 },
      { name: "GV02", duties: "", homeroom: "", teaching: "", total: 0, displaced: 0 },
    ]);
  });
  it.each([
    [0, 26],
    [92, 26],
    [93, 44],
    [200, 62],
  ])("a teaching text of %i characters gives height %i", (length, height) => {
    expect(summaryRowHeight("x".repeat(length))).toBe(height);
  });
  it("reads back with its title, an empty total for a teacher without periods and the closing row", async () => {
    const book = new ExcelJS.Workbook();
    await book.xlsx.load((await workbookBytes(buildTeacherSummaryWorkbook(p))).buffer as ArrayBuffer);
    const sheet = book.getWorksheet(TEACHER_SUMMARY_SHEET)!;
    expect(sheet.getCell("D1").value).toBe("BẢNG PHÂN CÔNG GIẢNG DẠY");
    expect(sheet.getCell("F2").value).toBe("Thực hiện từ ngày 07 tháng 09 năm 2026");
    expect(sheet.getRow(4).values).toEqual([undefined, "TT", "Giáo viên", "Kiêm nhiệm", "CN", "Phân công chuyên môn", "Số tiết"]);
    expect(sheet.getCell("F5").value).toBe(10);
    expect(sheet.getCell("F6").value).toBe(null);
    expect([sheet.getCell("A7").value, sheet.getCell("F7").value]).toEqual(["Tổng cộng: 2 giáo viên", 10]);
  });
});

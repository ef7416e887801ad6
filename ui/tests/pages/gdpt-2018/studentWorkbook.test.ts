// Reading students from a workbook: the template and a plain sheet, codes
// missing or repeated, unknown classes, and subject lists.
import ExcelJS from "exceljs";
import { describe, expect, it } from "vitest";
import { readStudentWorkbook } from "../../../src/pages/gdpt-2018/studentWorkbook";
import { project, schoolClass, subject } from "../../fixtures/records";

const p = project({
  classes: [schoolClass({ id: 1, code: "L10A1", name: "10A1", grade: 10 }), schoolClass({ id: 2, name: "10A2", grade: 10 })],
  subjects: [subject({ id: 5, code: "TIN", name: "Tin học", shortName: "Tin" }), subject({ id: 6, code: "LY", name: "Vật lí" }), subject({ id: 7, code: "CD1", name: "Chuyên đề Toán" })],
});

const TEMPLATE_HEADER = ["STT", "Mã HS", "Họ và tên học sinh", "Lớp hành chính", "Email (HS/PH)", "SĐT / Zalo", "Ngày sinh (PIN)", "Môn lựa chọn (cách dấu phẩy)", "Chuyên đề (cách dấu phẩy)", "Ghi chú"];

async function workbook(rows: (string | number)[][], titled: boolean): Promise<Blob> {
  const book = new ExcelJS.Workbook();
  const sheet = book.addWorksheet("HS_Khoi10");
  if (titled) {
    sheet.addRow(["DANH SÁCH HỌC SINH & MÔN LỰA CHỌN GDPT 2018 (KHỐI 10)"]);
    sheet.addRow(["Năm học 2026-2027"]);
  }
  for (const row of rows) sheet.addRow(row);
  return new Blob([await book.xlsx.writeBuffer()]);
}

describe("student workbook", () => {
  it("reads the template from row 4 with contacts, electives and topics", async () => {
    const file = await workbook(
      [TEMPLATE_HEADER, [1, "HS001", "Trần Thị Bình", "10A1", "binh@example.vn", "0901234567", "2010-05-15", "TIN, vật lí; tin", "CD1", "Dòng mẫu"], [2, "HS002", "Lê Văn Cường", "l10a1", "", "", "", "Tin/Hóa", "", ""]],
      true,
    );
    const result = await readStudentWorkbook(file, p);
    expect(result.errors).toEqual([]);
    expect(result.items).toEqual([
      { id: 0, code: "HS001", fullName: "Trần Thị Bình", classId: 1, email: "binh@example.vn", phone: "0901234567", birthDate: "2010-05-15", electiveSubjectIds: [5, 6], topicSubjectIds: [7], note: "Dòng mẫu" },
      { id: 0, code: "HS002", fullName: "Lê Văn Cường", classId: 1, email: "", phone: "", birthDate: "", electiveSubjectIds: [5], topicSubjectIds: [], note: "" },
    ]);
  });

  it("reads a plain sheet from row 2 in the short layout and counts unknown classes", async () => {
    const file = await workbook(
      [["Mã HS", "Họ tên", "Lớp", "Môn", "Ghi chú"], ["A1", "An", "10A2", "LY", "x"], ["A2", "Bình", "12C9", "LY", ""], ["", "", "", "", "chỉ ghi chú"]],
      false,
    );
    expect(await readStudentWorkbook(file, p)).toEqual({
      items: [{ id: 0, code: "A1", fullName: "An", classId: 2, email: "", phone: "", birthDate: "", electiveSubjectIds: [6], topicSubjectIds: [], note: "x" }],
      skipped: 1,
      errors: [],
    });
  });

  it("lists a missing name, a missing code and a code repeated in another case", async () => {
    const file = await workbook(
      [TEMPLATE_HEADER, [1, "HS001", "An", "10A1"], [2, "", "Bình", "10A1"], [3, "hs001", "Cường", "10A2"], [4, "HS004", "", "10A2"]],
      true,
    );
    const result = await readStudentWorkbook(file, p);
    expect(result.errors).toEqual([
      "Dòng 5 (Bình): Thiếu Mã HS (bắt buộc).",
      'Dòng 6: Trùng Mã HS "hs001" với dòng 4 trong tệp tải lên.',
      "Dòng 7: Thiếu Họ và tên học sinh.",
    ]);
    expect(result.items.map((s) => s.code)).toEqual(["HS001"]);
  });
});

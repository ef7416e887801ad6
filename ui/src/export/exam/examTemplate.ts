// The exam schedule template the school fills in: one heading row and two
// sample rows on the sheet "MauLichThi".  Dates and times are written as
// text in the form the reader expects.  The sample rows say so in their
// last column, and the reader skips them (and rows equal to them, from a
// template written before they said so): an untouched template imports
// nothing rather than a primary grade-3 exam.
import ExcelJS from "exceljs";
import type { ProjectData } from "../../commands/generated";
import { setExamWidths, writeBodyRow, writeHeadingRow } from "./examStyles";

export const EXAM_TEMPLATE_SHEET = "MauLichThi";

export const EXAM_TEMPLATE_HEADINGS = [
  "Ngày thi (YYYY-MM-DD)",
  "Buổi (Sáng/Chiều)",
  "Giờ bắt đầu",
  "Giờ kết thúc",
  "Cấp học (Tiểu học/THCS/THPT)",
  "Khối",
  "Môn thi",
  "Thời lượng (phút)",
  "Số GT/phòng (1-2)",
  "Danh sách Mã phòng (phân cách dấu phẩy)",
  "Hành lang (phân cách dấu chấm phẩy)",
  "Số dự phòng",
  "Đệm nhận đề (phút)",
  "Ghi chú",
] as const;

// The mark of a sample row, in its last column.
export const SAMPLE_ROW_MARK = "DÒNG MẪU - xóa dòng này trước khi nhập";

// The sample rows' cells apart from the rooms (column 10), which come from
// the project; the reader recognises a sample row by them.
export const SAMPLE_ROWS: readonly (readonly (string | number)[])[] = [
  ["2026-10-20", "Sáng", "08:00", "08:45", "Tiểu học", 3, "Tiếng Anh", 45, 2, "", "Hành lang Tầng 1 - Khu A", 1, 15],
  ["2026-10-20", "Sáng", "08:00", "09:30", "THCS", 8, "Toán", 90, 2, "", "Hành lang Tầng 2 - Khu A", 1, 15],
];

const WIDTHS = [22, 16, 14, 14, 24, 8, 20, 16, 16, 32, 30, 14, 18, 36];

// The first three rooms of the project by code (else name), or two made-up
// codes per sample row when the project has no rooms yet.
function sampleRooms(project: Pick<ProjectData, "rooms">): [string, string] {
  if (project.rooms.length === 0) return ["P101, P102", "P201, P202"];
  const text = project.rooms
    .slice(0, 3)
    .map((r) => r.code || r.name)
    .join(", ");
  return [text, text];
}

export function buildExamTemplate(project: Pick<ProjectData, "rooms">): ExcelJS.Workbook {
  const workbook = new ExcelJS.Workbook();
  const sheet = workbook.addWorksheet(EXAM_TEMPLATE_SHEET);
  setExamWidths(sheet, WIDTHS);
  writeHeadingRow(sheet.getRow(1), EXAM_TEMPLATE_HEADINGS);
  const [first, second] = sampleRooms(project);
  SAMPLE_ROWS.forEach((sample, i) => {
    const values = [...sample, SAMPLE_ROW_MARK];
    values[9] = i === 0 ? first : second;
    writeBodyRow(sheet.getRow(2 + i), values, i === 1);
  });
  return workbook;
}

// The teaching assignment summarised per teacher on one A4 sheet: duties,
// homeroom classes, what each teaches to which classes, and the periods.
// A combined lesson counts once for its teacher, however many of its items
// he teaches.
import ExcelJS from "exceljs";
import type { ProjectData } from "../../commands/generated";
import { effectiveDateText } from "./effectiveDate";
import { COLORS, FONT_NAME, paleFill, setWidths, styleData, styleHeader } from "./styles";
import { displacedMark, summaryRowHeight, teacherSummaryRows, type TeacherSummaryData } from "./teacherSummaryRows";
import { TEACHER_SUMMARY_FILE } from "../fileNames";

export { displacedMark, summaryRowHeight, teacherSummaryRows, type TeacherSummaryRow } from "./teacherSummaryRows";
export { TEACHER_SUMMARY_FILE };
export const TEACHER_SUMMARY_SHEET = "PCGD_TongHop";

export function buildTeacherSummaryWorkbook(p: TeacherSummaryData & Pick<ProjectData, "schoolInfo">): ExcelJS.Workbook {
  const workbook = new ExcelJS.Workbook();
  const sheet = workbook.addWorksheet(TEACHER_SUMMARY_SHEET);
  const info = p.schoolInfo;
  sheet.pageSetup = {
    paperSize: 9,
    orientation: "portrait",
    fitToPage: true,
    fitToWidth: 1,
    fitToHeight: 0,
    margins: { left: 0.4, right: 0.4, top: 0.5, bottom: 0.5, header: 0.25, footer: 0.25 },
    printTitlesRow: "4:4",
  };
  sheet.views = [{ state: "frozen", xSplit: 0, ySplit: 4 }];
  setWidths(sheet, [6, 34, 22, 10, 104, 24]);

  sheet.mergeCells("A1:C2");
  const school = sheet.getCell("A1");
  school.value = `${info.name}\nNăm học ${info.schoolYear}\n${info.semester}`;
  school.font = { name: FONT_NAME, size: 10, bold: true, color: { argb: COLORS.darkBlue } };
  school.alignment = { horizontal: "left", vertical: "middle", wrapText: true };
  sheet.mergeCells("D1:E2");
  const title = sheet.getCell("D1");
  title.value = "BẢNG PHÂN CÔNG GIẢNG DẠY";
  title.font = { name: FONT_NAME, size: 14, bold: true, color: { argb: COLORS.darkBlue } };
  title.alignment = { horizontal: "center", vertical: "middle" };
  const number = sheet.getCell("F1");
  number.value = `Số ${info.timetableNumber?.trim() || "1"}`;
  number.font = { name: FONT_NAME, size: 10, bold: true };
  number.alignment = { horizontal: "right", vertical: "middle" };
  const from = sheet.getCell("F2");
  from.value = `Thực hiện từ ${effectiveDateText(info.effectiveDate)}`;
  from.font = { name: FONT_NAME, size: 9, italic: true, color: { argb: COLORS.grey } };
  from.alignment = { horizontal: "right", vertical: "middle", wrapText: true };
  for (const cell of [school, title, number, from]) cell.fill = paleFill();
  sheet.getRow(1).height = 30;
  sheet.getRow(2).height = 34;
  sheet.getRow(3).height = 8;

  const header = sheet.getRow(4);
  ["TT", "Giáo viên", "Kiêm nhiệm", "CN", "Phân công chuyên môn", "Số tiết"].forEach((text, i) => {
    const cell = header.getCell(i + 1);
    cell.value = text;
    styleHeader(cell);
  });
  header.height = 26;

  const rows = teacherSummaryRows(p);
  let sum = 0;
  rows.forEach((r, index) => {
    const row = sheet.getRow(5 + index);
    const striped = index % 2 === 1;
    const mark = displacedMark(r);
    const teaching = mark ? `${r.teaching}\n${mark}` : r.teaching;
    const values: (string | number | null)[] = [index + 1, r.name, r.duties, r.homeroom, teaching, r.total > 0 ? r.total : null];
    values.forEach((value, i) => {
      const cell = row.getCell(i + 1);
      cell.value = value;
      styleData(cell, { striped, bold: i === 1 || i === 5, left: i === 1 || i === 2 || i === 4 });
    });
    row.height = summaryRowHeight(r.teaching) + (mark ? 18 : 0);
    sum += r.total;
  });

  const closing = sheet.getRow(5 + rows.length);
  sheet.mergeCells(closing.number, 1, closing.number, 5);
  const label = closing.getCell(1);
  label.value = `Tổng cộng: ${rows.length} giáo viên`;
  styleHeader(label, true);
  label.alignment = { horizontal: "right", vertical: "middle" };
  const total = closing.getCell(6);
  total.value = sum;
  styleHeader(total, true);
  closing.height = 24;
  return workbook;
}

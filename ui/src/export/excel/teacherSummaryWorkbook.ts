// The teaching assignment summarised per teacher on one A4 sheet: duties,
// homeroom classes, what each teaches to which classes, and the periods.
// A combined lesson counts once for its teacher, however many of its items
// he teaches.
import ExcelJS from "exceljs";
import type { ProjectData } from "../../commands/generated";
import { effectiveDateText } from "./effectiveDate";
import { COLORS, FONT_NAME, paleFill, setWidths, styleData, styleHeader } from "./styles";

export const TEACHER_SUMMARY_FILE = "BangPhanCongGiangDay_TongHopGV.xlsx";
export const TEACHER_SUMMARY_SHEET = "PCGD_TongHop";

export interface TeacherSummaryRow {
  name: string;
  duties: string;
  homeroom: string;
  teaching: string;
  total: number;
}

type Data = Pick<ProjectData, "teachers" | "teacherGroups" | "classes" | "subjects" | "assignments" | "combinedAssignments">;

export function teacherSummaryRows(p: Data): TeacherSummaryRow[] {
  const subjectKey = (id: number) => {
    const s = p.subjects.find((x) => x.id === id);
    return s ? s.code || s.shortName || s.name : "?";
  };
  const className = (id: number) => p.classes.find((c) => c.id === id)?.name ?? "?";
  return p.teachers.map((t) => {
    const bySubject = new Map<string, string[]>();
    const record = (subjectId: number, classId: number) => {
      const key = subjectKey(subjectId);
      const list = bySubject.get(key) ?? [];
      const name = className(classId);
      if (!list.includes(name)) list.push(name);
      bySubject.set(key, list);
    };
    let total = 0;
    for (const a of p.assignments) {
      if (a.teacherId !== t.id || a.periodsPerWeek <= 0) continue;
      total += a.periodsPerWeek;
      record(a.subjectId, a.classId);
    }
    for (const c of p.combinedAssignments) {
      const own = c.items.filter((item) => item.teacherId === t.id);
      if (c.periodsPerWeek <= 0 || own.length === 0) continue;
      total += c.periodsPerWeek;
      for (const item of own) record(item.subjectId, item.classId);
    }
    const duties = [...p.teacherGroups.filter((g) => g.leaderTeacherId === t.id).map((g) => `TT ${g.name}`), ...(t.note.trim() ? [t.note.trim()] : [])];
    return {
      name: `${t.lastName} ${t.firstName}`.trim() || t.code,
      duties: duties.join("; "),
      homeroom: p.classes
        .filter((c) => c.homeroomTeacherId === t.id)
        .map((c) => c.name)
        .join(", "),
      teaching: [...bySubject].map(([key, classes]) => `${key} (${classes.join(", ")})`).join(" + "),
      total,
    };
  });
}

// Taller rows for long teaching texts: about 92 characters a line.
export function summaryRowHeight(teaching: string): number {
  const lines = Math.max(1, Math.ceil(teaching.length / 92));
  return Math.max(24, 18 * lines + 8);
}

export function buildTeacherSummaryWorkbook(p: Data & Pick<ProjectData, "schoolInfo">): ExcelJS.Workbook {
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
    const values: (string | number | null)[] = [index + 1, r.name, r.duties, r.homeroom, r.teaching, r.total > 0 ? r.total : null];
    values.forEach((value, i) => {
      const cell = row.getCell(i + 1);
      cell.value = value;
      styleData(cell, { striped, bold: i === 1 || i === 5, left: i === 1 || i === 2 || i === 4 });
    });
    row.height = summaryRowHeight(r.teaching);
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

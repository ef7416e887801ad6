// The FSP export's choices as the export page offers them: levels, term,
// the Monday date and its warning.  Kept apart from the workbook builder so
// the page shows them without loading the spreadsheet library.
import { parseSchoolDate } from "../../lib/calendar";

export type FspLevel = "TH" | "THCS" | "THPT";
export type FspSheetMode = "single_level" | "three_files" | "one_file_by_level";

export interface FspRequest {
  mondayDate: string;
  term: number;
  sheetMode: FspSheetMode;
  selectedLevel: FspLevel;
}

export const LEVELS: FspLevel[] = ["TH", "THCS", "THPT"];
export const NOT_MONDAY_WARNING =
  "Lưu ý: Ngày đã chọn không phải Thứ 2. Hệ thống FSP yêu cầu ngày bắt đầu áp dụng là Thứ 2.";

export function levelOfClassGrade(grade: number): FspLevel {
  if (grade <= 5) return "TH";
  if (grade <= 9) return "THCS";
  return "THPT";
}

// The term the page offers: 3 for a summer term, 2 for the second, else 1.
export function defaultFspTerm(semester: string): number {
  const text = semester.toLowerCase();
  if (text.includes("3") || text.includes("hè") || text.includes("he")) return 3;
  if (text.includes("2") || text.includes("ii")) return 2;
  return 1;
}

export function parseIsoDate(text: string): Date | null {
  const match = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(text.trim());
  return match ? new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3])) : null;
}

// The Monday of the effective date's week (a Sunday gives the next day).
// The effective date is read as the school writes it (2026-09-05 or
// 05/09/2026); the Monday itself is the date field's year-month-day.
export function proposedMonday(effectiveDate: string, today = new Date()): Date {
  const date = parseSchoolDate(effectiveDate) ?? new Date(today.getFullYear(), today.getMonth(), today.getDate());
  const weekday = date.getDay();
  date.setDate(date.getDate() + (weekday === 0 ? 1 : 1 - weekday));
  return date;
}

export function isMonday(text: string): boolean {
  return parseIsoDate(text)?.getDay() === 1;
}

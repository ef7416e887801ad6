// What every import reader shares: loading the workbook's first sheet,
// finding where the data begin (a template has title, subtitle and header
// in rows 1-3; a plain sheet has its header in row 1), the rows that hold
// something, cell texts and numbers, name matching against the project,
// and the row findings a reader reports.
import ExcelJS from "exceljs";
import type { CellValue, Row, Worksheet } from "exceljs";
import type { Teacher } from "../../commands/generated";
import { personFullName } from "../../lib/labels";

export type WorkbookInput = ArrayBuffer | Uint8Array;

export interface RowIssue {
  row: number;
  column: string;
  severity: "warning" | "error";
  message: string;
}

// `skipped` counts the rows with content that gave no record; each of them
// has an issue saying why.  `unchanged` counts rows identical to a record
// the project already holds, left out because sending them would add a
// second copy.
export interface ReadResult<T> {
  items: T[];
  skipped: number;
  unchanged: number;
  issues: RowIssue[];
}

export function emptyResult<T>(): ReadResult<T> {
  return { items: [], skipped: 0, unchanged: 0, issues: [] };
}

export const NOT_A_WORKBOOK = "Tệp đã chọn không phải bảng tính Excel (.xlsx) hoặc đã bị hỏng. Hãy chọn tệp .xlsx (Excel 2007 trở lên); tệp .xls cũ cần lưu lại dưới dạng .xlsx.";

export async function loadFirstSheet(input: WorkbookInput): Promise<Worksheet | null> {
  const book = new ExcelJS.Workbook();
  const buffer = input instanceof Uint8Array ? input.buffer.slice(input.byteOffset, input.byteOffset + input.byteLength) : input;
  // The library's own complaint ("Can't find end of central directory : is
  // this a zip file ?") means nothing to a planner.
  try {
    await book.xlsx.load(buffer as ArrayBuffer);
  } catch {
    throw new Error(NOT_A_WORKBOOK);
  }
  const sheets = book.worksheets;
  return sheets.length > 0 ? sheets[0] : null;
}

const HEADER_WORDS = ["stt", "mã", "khối", "tên", "lớp", "môn"];

// Row 4 when A3 reads like a header cell of a template, otherwise row 2.
export function firstDataRow(sheet: Worksheet): number {
  const a3 = sheet.getCell(3, 1).text.trim().toLowerCase();
  return HEADER_WORDS.some((word) => a3.includes(word)) ? 4 : 2;
}

function plainValue(value: CellValue): unknown {
  if (value === null || value === undefined) return null;
  if (typeof value === "object" && !(value instanceof Date)) {
    if ("result" in value) return (value as { result?: unknown }).result ?? null;
    if ("richText" in value) return value.richText.map((part) => part.text).join("");
    if ("text" in value) return (value as { text: unknown }).text;
  }
  return value;
}

export class SheetRow {
  constructor(
    readonly number: number,
    private readonly row: Row,
  ) {}

  // The displayed text, trimmed; a date cell reads as its day, 2010-05-15
  // (the workbook keeps dates as UTC days).
  text(column: number): string {
    const cell = this.row.getCell(column);
    if (cell.value instanceof Date && !Number.isNaN(cell.value.getTime())) return cell.value.toISOString().slice(0, 10);
    return cell.text.trim();
  }

  // A phone number: Excel turns a typed 0912345678 in a general cell into
  // the number 912345678; a Vietnamese number has ten digits with a leading
  // 0, so a nine-digit number gets its 0 back.
  phone(column: number): string {
    const value = this.value(column);
    if (typeof value === "number" && Number.isInteger(value) && value > 0 && String(value).length === 9) return `0${value}`;
    return this.text(column);
  }

  value(column: number): unknown {
    return plainValue(this.row.getCell(column).value);
  }

  // The stored value as a number; NaN when empty or not a number.
  num(column: number): number {
    const value = this.value(column);
    if (typeof value === "number") return value;
    if (typeof value === "string" && value.trim() !== "") return Number(value.trim());
    return Number.NaN;
  }

  cellCount(): number {
    return this.row.cellCount;
  }
}

// The rows from `start` on that hold a non-blank cell.  A row whose only
// content is a running number in column A counts as empty when the reader
// asks so (templates number only their filled rows, but users often
// number spare rows ahead).
export function dataRows(sheet: Worksheet, start: number, numberOnlyIsEmpty = true): SheetRow[] {
  const rows: SheetRow[] = [];
  sheet.eachRow({ includeEmpty: false }, (row, rowNumber) => {
    if (rowNumber < start) return;
    const filled: number[] = [];
    row.eachCell({ includeEmpty: false }, (cell, column) => {
      if (cell.text.trim() !== "") filled.push(column);
    });
    if (filled.length === 0) return;
    if (numberOnlyIsEmpty && filled.length === 1 && filled[0] === 1 && /^\d+$/.test(row.getCell(1).text.trim())) return;
    rows.push(new SheetRow(rowNumber, row));
  });
  return rows;
}

export const lowerKey = (text: string | null | undefined) => (text ?? "").trim().toLowerCase();

// The first record whose field equals the text after lower-casing both.
export function findBy<T>(records: readonly T[], text: string, field: (record: T) => string | null | undefined): T | undefined {
  const key = lowerKey(text);
  if (key === "") return undefined;
  return records.find((record) => lowerKey(field(record)) === key);
}

// "by X, else by Y": a whole walk per field, in order.
export function findByEach<T>(records: readonly T[], text: string, ...fields: ((record: T) => string | null | undefined)[]): T | undefined {
  for (const field of fields) {
    const found = findBy(records, text, field);
    if (found) return found;
  }
  return undefined;
}

// "by X or Y": one walk testing each record on every field.
export function findByAny<T>(records: readonly T[], text: string, ...fields: ((record: T) => string | null | undefined)[]): T | undefined {
  const key = lowerKey(text);
  if (key === "") return undefined;
  return records.find((record) => fields.some((field) => lowerKey(field(record)) === key));
}

export const teacherRefText = (t: Teacher) => `${t.code} - ${personFullName(t)}`.trim();
export const teacherNameText = (t: Teacher) => personFullName(t);

// A teacher named by "{code} - {lastName} {firstName}", the code, or the
// full name.
export function findTeacherByReference(teachers: readonly Teacher[], text: string): Teacher | undefined {
  return findByAny(teachers, text, teacherRefText, (t) => t.code, teacherNameText);
}

export function firstDigits(text: string): number | null {
  const match = /\d+/.exec(text);
  return match ? Number(match[0]) : null;
}

// The session mode a cell names, or null when it names none: the
// classes page writes "Sáng + Chiều" for a class of both sessions, so a
// text naming two sessions must not fall to the last one it mentions.
export function sessionModeOf(text: string): string | null {
  const t = text.trim().toLowerCase();
  if (t === "") return "morning";
  if (t.includes("3 buổi") || t.includes("3 buoi") || t === "all" || t.includes("tất cả")) return "all";
  if (t === "morning" || t === "afternoon" || t === "evening" || t === "both") return t;
  const morning = /sáng|\bsang\b/.test(t);
  const afternoon = /chiều|\bchieu\b/.test(t);
  const evening = /tối|\btoi\b/.test(t);
  if (morning && afternoon && evening) return "all";
  if (morning && afternoon && !evening) return "both";
  if (evening) return morning || afternoon ? null : "evening";
  if (afternoon) return "afternoon";
  if (morning) return "morning";
  if (/^(?:2|hai) buổi$|^cả (?:2|hai)(?: buổi)?$|^2 buoi$|^ca hai$/.test(t)) return "both";
  return null;
}

export function sessionPrefOf(text: string): string {
  const t = text.trim().toLowerCase();
  if (t === "sáng" || t === "sang" || t === "morning") return "morning";
  if (t === "chiều" || t === "chieu" || t === "afternoon") return "afternoon";
  if (t === "tối" || t === "toi" || t === "evening") return "evening";
  return "any";
}

export interface SplitName {
  lastName: string;
  firstName: string;
  shortName: string;
}

export function splitFullName(text: string): SplitName {
  const words = text.trim().split(/\s+/).filter((w) => w !== "");
  if (words.length === 0) return { lastName: "", firstName: "", shortName: "" };
  const first = words[words.length - 1];
  return { lastName: words.slice(0, -1).join(" "), firstName: first, shortName: first };
}

export const SKIPPED = "Dòng này bị bỏ qua.";

// A whole number cell: null when empty, the number when it is a whole
// number from `min` to `max`, else "bad".  The back end stores these
// counts in small whole fields and refuses a whole batch for one 2.5 or
// 99999, so the reader turns such a cell into a reported row instead.
export function wholeIn(row: SheetRow, column: number, min: number, max: number): number | null | "bad" {
  if (row.text(column) === "") return null;
  const value = row.num(column);
  return Number.isInteger(value) && value >= min && value <= max ? value : "bad";
}

// The text of a refused number, naming the field as its header does.
export function badNumber(field: string, text: string, min: number, max: number): string {
  return `${field} "${text}" không hợp lệ: phải là số nguyên từ ${min} đến ${max}. ${SKIPPED}`;
}
export const orBlank = (text: string) => text || "(trống)";

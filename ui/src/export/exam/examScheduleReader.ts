// Reading a filled exam schedule template back into exam slots with their
// posts.  Every row is checked before anything is saved: the page imports
// the whole sheet or, when a row is wrong, nothing at all.
//
// Cells are read by position.  A school that types its dates and times
// into Excel usually gets date and time cells rather than text, so a date
// cell in the date column reads as YYYY-MM-DD and a time cell in the two
// time columns as HH:MM (both from the cell's own calendar value, never the
// machine's time zone); a time typed as "8:00" is written "08:00", so that
// slots sort by their start as text.
import ExcelJS from "exceljs";
import type { CellValue } from "exceljs";
import type { ExamSlot, ExamSlotPosition, ProjectData } from "../../commands/generated";
import { DATE_FORMAT_ERROR, dateTextProblem, parseVietnameseDate } from "../../lib/dates";
import { buildSlotPositions, postRoom, type PostRoom } from "./slotPositions";
import { SAMPLE_ROW_MARK, SAMPLE_ROWS } from "./examTemplate";

export const NO_SHEET_ERROR = "Tệp Excel không có trang tính nào.";
export const missingFieldsError = (row: number) => `Dòng ${row}: Thiếu Ngày thi, Giờ bắt đầu, Giờ kết thúc hoặc Môn thi.`;

export interface ReadExamSlot {
  slot: ExamSlot;
  positions: ExamSlotPosition[];
}

export interface ExamScheduleRead {
  slots: ReadExamSlot[];
  errors: string[];
  // Sample rows of the template, skipped.
  skippedSamples: number;
}

// A row of the template's samples: marked so, or (a template written
// before the mark) equal to one in every column but the rooms.
export function isSampleRow(cells: readonly string[]): boolean {
  if ((cells[13] ?? "").trim() === SAMPLE_ROW_MARK) return true;
  return SAMPLE_ROWS.some((sample) => sample.every((value, i) => i === 9 || String(value) === (cells[i] ?? "")));
}

// Rooms booked by two slots of the same day whose times overlap: one
// refusal per room and pair, naming both slots and their rows.
export function doubleBookedRooms(read: readonly { rowNumber: number; slot: ExamSlot; positions: ExamSlotPosition[] }[]): string[] {
  const errors: string[] = [];
  const roomsOf = (positions: ExamSlotPosition[]) => {
    const keys = new Map<string, string>();
    for (const p of positions) {
      if (p.positionType !== "gt1") continue;
      keys.set(p.roomId != null ? `#${p.roomId}` : p.label.trim().toLowerCase(), p.label);
    }
    return keys;
  };
  const describe = (r: { rowNumber: number; slot: ExamSlot }) => `${r.slot.subjectName} (${r.slot.date} ${r.slot.startTime}–${r.slot.endTime}, dòng ${r.rowNumber})`;
  for (let a = 0; a < read.length; a++) {
    const first = read[a];
    const mine = roomsOf(first.positions);
    for (let b = a + 1; b < read.length; b++) {
      const other = read[b];
      if (other.slot.date !== first.slot.date) continue;
      if (!(first.slot.startTime < other.slot.endTime && other.slot.startTime < first.slot.endTime)) continue;
      for (const [key, label] of roomsOf(other.positions))
        if (mine.has(key)) errors.push(`Phòng thi ${label} được dùng cho 2 ca thi trùng giờ: ${describe(first)} và ${describe(other)}.`);
    }
  }
  return errors;
}

type Project = Pick<ProjectData, "rooms" | "classes" | "subjects">;

const DAY_MS = 86_400_000;
// Day 0 of Excel's 1900 date system, as exceljs counts it.
const EXCEL_EPOCH_MS = Date.UTC(1899, 11, 30);
const two = (n: number) => String(n).padStart(2, "0");

function dateFromMs(ms: number): string {
  const d = new Date(Math.round(ms / 1000) * 1000);
  return `${d.getUTCFullYear()}-${two(d.getUTCMonth() + 1)}-${two(d.getUTCDate())}`;
}

function timeFromMs(ms: number): string {
  const minutes = Math.round((((ms % DAY_MS) + DAY_MS) % DAY_MS) / 60_000) % 1440;
  return `${two(Math.floor(minutes / 60))}:${two(minutes % 60)}`;
}

export type ColumnKind = "date" | "time" | "text";

// A cell's value as trimmed text, dates and times in the forms above.
export function cellText(value: CellValue | undefined, kind: ColumnKind = "text"): string {
  if (value === null || value === undefined) return "";
  if (value instanceof Date) {
    const ms = value.getTime();
    if (Number.isNaN(ms)) return "";
    return kind === "time" ? timeFromMs(ms) : dateFromMs(ms);
  }
  if (typeof value === "number") {
    // A date or time typed without a cell format arrives as its serial
    // number: whole days in the date column, a fraction of a day as a time.
    if (kind === "date" && value >= 1 && value < 2_958_466) return dateFromMs(EXCEL_EPOCH_MS + Math.floor(value) * DAY_MS);
    if (kind === "time" && value >= 0 && value < 1) return timeFromMs(value * DAY_MS);
    return String(value);
  }
  if (typeof value === "string") {
    const text = value.trim();
    if (kind === "time") {
      const match = /^(\d{1,2}):(\d{2})(?::\d{2})?$/.exec(text);
      if (match) return `${two(Number(match[1]))}:${match[2]}`;
    }
    return text;
  }
  if (typeof value === "boolean") return String(value);
  if (typeof value === "object") {
    if ("richText" in value) return value.richText.map((run) => run.text).join("").trim();
    if ("result" in value) return cellText(value.result as CellValue, kind);
    if ("formula" in value || "sharedFormula" in value) return "";
    if ("text" in value) return cellText(value.text as CellValue, kind);
    if ("error" in value) return "";
  }
  return String(value).trim();
}

// A number typed into a cell, or null when there is none or it is not one.
function numberOf(text: string): number | null {
  if (text === "") return null;
  const n = Number(text.replace(",", "."));
  return Number.isFinite(n) ? n : null;
}

// The template's columns by number, as its headings name them.
const COLUMN_NAMES: Record<number, string> = {
  3: "Giờ bắt đầu",
  4: "Giờ kết thúc",
  6: "Khối",
  8: "Thời lượng (phút)",
  9: "Số GT/phòng",
  12: "Số dự phòng",
  13: "Đệm nhận đề (phút)",
};

// [column, lowest, highest] of each optional whole-number cell.
const NUMBER_COLUMNS: readonly (readonly [number, number, number])[] = [
  [6, 1, 12],
  [8, 1, 1440],
  [9, 1, 2],
  [12, 0, 255],
  [13, 0, 255],
];

// Why an optional cell is not a whole number from low to high; null when it
// is one or is empty.
function wholeNumberProblem(text: string, low: number, high: number): string | null {
  if (text === "") return null;
  const n = numberOf(text);
  if (n === null || !Number.isInteger(n) || n < low || n > high) return `phải là số nguyên từ ${low} đến ${high} (đang là "${text}").`;
  return null;
}

function levelOf(text: string, grade: number): string {
  const lower = text.toLowerCase();
  if (lower.includes("tiểu") || lower.includes("tieu")) return "tieu_hoc";
  if (lower.includes("thcs") || lower.includes("cơ sở")) return "thcs";
  if (lower.includes("thpt") || lower.includes("phổ thông")) return "thpt";
  if (grade >= 1 && grade <= 5) return "tieu_hoc";
  if (grade >= 6 && grade <= 9) return "thcs";
  return "thpt";
}

function roomsOf(text: string, project: Project): PostRoom[] {
  return text
    .split(/[,;]/)
    .map((token) => token.trim())
    .filter((token) => token !== "")
    .map((token) => {
      const key = token.toLowerCase();
      const room = project.rooms.find((r) => r.code.trim().toLowerCase() === key || r.name.trim().toLowerCase() === key);
      return room ? postRoom(room, project) : { roomId: null, label: token, classId: null };
    });
}

// One template row, its cells as text (index 0 is column 1), or an error.
export function readScheduleRow(
  cells: readonly string[],
  rowNumber: number,
  project: Project,
  campaignId: number,
  defaultBufferMinutes: number,
): ReadExamSlot | { error: string } | null {
  const cell = (column: number) => cells[column - 1] ?? "";
  const date = cell(1);
  const subjectText = cell(7);
  if (!date && !subjectText) return null;
  const startTime = cell(3);
  const endTime = cell(4);
  if (!date || !startTime || !endTime || !subjectText) return { error: missingFieldsError(rowNumber) };

  // Every number is checked against what a slot can hold, so a wrong cell
  // is named here, in the planner's words, rather than refused by the
  // back end's record reader.
  const isoDate = parseVietnameseDate(date);
  if (isoDate === null) return { error: `Dòng ${rowNumber}: ${dateTextProblem(date) ?? DATE_FORMAT_ERROR}` };
  for (const [column, time] of [
    [3, startTime],
    [4, endTime],
  ] as const) {
    if (!/^([01]\d|2[0-3]):[0-5]\d$/.test(time)) return { error: `Dòng ${rowNumber}: ${COLUMN_NAMES[column]} "${time}" không phải giờ:phút (VD: 07:30).` };
  }
  for (const [column, low, high] of NUMBER_COLUMNS) {
    const problem = wholeNumberProblem(cell(column), low, high);
    if (problem) return { error: `Dòng ${rowNumber}: ${COLUMN_NAMES[column]} ${problem}` };
  }

  const sessionText = cell(2).toLowerCase();
  const session = sessionText.includes("chiều") || sessionText.includes("chieu") ? 1 : 0;
  const grade = Math.trunc(numberOf(cell(6)) ?? 0);
  const level = levelOf(cell(5), grade);
  const duration = numberOf(cell(8));
  const proctors = numberOf(cell(9));
  const standby = numberOf(cell(12));
  const buffer = numberOf(cell(13));
  const proctorsPerRoom = !proctors ? 2 : Math.min(2, Math.max(1, Math.trunc(proctors)));
  const standbyCount = Math.max(0, Math.trunc(standby ?? 0));
  const key = subjectText.toLowerCase();
  const subject = project.subjects.find((s) => s.code.trim().toLowerCase() === key || s.name.trim().toLowerCase() === key);
  const hallwayLabels = cell(11)
    .split(";")
    .map((label) => label.trim())
    .filter((label) => label !== "");

  const slot: ExamSlot = {
    id: 0,
    campaignId,
    date: isoDate,
    session,
    startTime,
    endTime,
    bufferMinutes: buffer !== null ? Math.trunc(buffer) : defaultBufferMinutes,
    level,
    grade,
    subjectId: subject?.id ?? null,
    subjectName: subject?.name ?? subjectText,
    durationMinutes: duration ? Math.trunc(duration) : 45,
    proctorsPerRoom,
    standbyCount,
    requiresListeningEnglish: false,
    requiresItTech: false,
    note: "",
  };
  const positions = buildSlotPositions({ rooms: roomsOf(cell(10), project), proctorsPerRoom, hallwayLabels, standbyCount, itTech: false });
  return { slot, positions };
}

const KINDS: Record<number, ColumnKind> = { 1: "date", 3: "time", 4: "time" };

// The first sheet's rows from row 2 as texts, columns 1 to 14.
export function sheetRows(sheet: ExcelJS.Worksheet): { rowNumber: number; cells: string[] }[] {
  const rows: { rowNumber: number; cells: string[] }[] = [];
  for (let r = 2; r <= sheet.rowCount; r++) {
    const row = sheet.getRow(r);
    const cells: string[] = [];
    for (let c = 1; c <= 14; c++) cells.push(cellText(row.getCell(c).value, KINDS[c] ?? "text"));
    rows.push({ rowNumber: r, cells });
  }
  return rows;
}

export async function readExamSchedule(
  data: ArrayBuffer | Uint8Array,
  project: Project,
  campaignId: number,
  defaultBufferMinutes: number,
): Promise<ExamScheduleRead> {
  const workbook = new ExcelJS.Workbook();
  const bytes = data instanceof Uint8Array ? data : new Uint8Array(data);
  await workbook.xlsx.load(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer);
  const sheet = workbook.worksheets[0];
  if (!sheet) return { slots: [], errors: [NO_SHEET_ERROR], skippedSamples: 0 };
  const read: (ReadExamSlot & { rowNumber: number })[] = [];
  const errors: string[] = [];
  let skippedSamples = 0;
  for (const { rowNumber, cells } of sheetRows(sheet)) {
    if (isSampleRow(cells)) {
      skippedSamples++;
      continue;
    }
    const row = readScheduleRow(cells, rowNumber, project, campaignId, defaultBufferMinutes);
    if (row === null) continue;
    if ("error" in row) errors.push(row.error);
    else read.push({ ...row, rowNumber });
  }
  errors.push(...doubleBookedRooms(read));
  return { slots: read.map(({ slot, positions }) => ({ slot, positions })), errors, skippedSamples };
}

// @vitest-environment node
// The exam schedule template and its reader: cells as text (date and time
// cells included), each row's slot and posts, row errors, the template read
// back unchanged, and a schedule filled in by openpyxl with real date and
// time cells.
import ExcelJS from "exceljs";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { buildExamTemplate, EXAM_TEMPLATE_HEADINGS, EXAM_TEMPLATE_SHEET, SAMPLE_ROW_MARK } from "../../src/export/exam/examTemplate";
import { cellText, NO_SHEET_ERROR, readExamSchedule, readScheduleRow, type ColumnKind } from "../../src/export/exam/examScheduleReader";
import { workbookBytes } from "../../src/export/excel/timetableWorkbook";
import { project, room, schoolClass, subject } from "../fixtures/records";
import { hasOpenpyxl, python, readWithOpenpyxl } from "../helpers/openpyxl";

const school = project({
  rooms: [room({ id: 1, code: "P101", name: "Phòng 101" }), room({ id: 2, code: "P102", name: "P102" }), room({ id: 3, code: "LAB", name: "Phòng máy" })],
  classes: [schoolClass({ id: 7, name: "8A1", defaultRoomId: 2 })],
  subjects: [subject({ id: 5, code: "TOAN", name: "Toán" }), subject({ id: 6, code: "TA", name: "Tiếng Anh" })],
});

describe("cell text", () => {
  it.each<[string, ExcelJS.CellValue, ColumnKind, string]>([
    ["empty", null, "text", ""],
    ["text trimmed", "  Toán ", "text", "Toán"],
    ["a number", 8, "text", "8"],
    ["a date cell", new Date(Date.UTC(2026, 9, 20)), "date", "2026-10-20"],
    ["a date serial without format", 46315, "date", "2026-10-20"],
    ["a time cell", new Date(Date.UTC(1899, 11, 30, 8, 0)), "time", "08:00"],
    ["a time cell a hair short of the minute", new Date(Date.UTC(1899, 11, 30, 13, 29, 59, 999)), "time", "13:30"],
    ["a time fraction without format", 0.5625, "time", "13:30"],
    ["a time typed with one hour digit", "7:05", "time", "07:05"],
    ["a time typed with seconds", "08:00:00", "time", "08:00"],
    ["a time in words stays as typed", "8 giờ", "time", "8 giờ"],
    ["rich text", { richText: [{ text: "To" }, { text: "án " }] }, "text", "Toán"],
    ["a formula's result", { formula: "A1", result: "Văn" }, "text", "Văn"],
    ["a formula's date result", { formula: "A1", result: new Date(Date.UTC(2026, 9, 21)) }, "date", "2026-10-21"],
    ["a hyperlink's text", { text: "P101", hyperlink: "http://x" }, "text", "P101"],
  ])("%s", (_, value, kind, text) => {
    expect(cellText(value, kind)).toBe(text);
  });
});

// Columns: date, session, start, end, level, grade, subject, minutes,
// invigilators, rooms, hallways, standbys, buffer.
const row = (cells: Partial<Record<number, string>>) => Array.from({ length: 13 }, (_, i) => cells[i + 1] ?? "");
const base = { 1: "2026-10-20", 3: "08:00", 4: "09:30", 7: "Toán" };

describe("one template row", () => {
  it("skips a row with neither date nor subject", () => {
    expect(readScheduleRow(row({ 3: "08:00", 10: "P101" }), 4, school, 1, 15)).toBeNull();
  });

  it.each([
    ["no date", { ...base, 1: "" }],
    ["no start", { ...base, 3: "" }],
    ["no end", { ...base, 4: "" }],
    ["no subject", { ...base, 7: "" }],
  ])("refuses a row with %s, naming the row", (_, cells) => {
    expect(readScheduleRow(row(cells), 5, school, 1, 15)).toEqual({ error: "Dòng 5: Thiếu Ngày thi, Giờ bắt đầu, Giờ kết thúc hoặc Môn thi." });
  });

  it.each<[string, Partial<Record<number, string>>, Record<string, unknown>]>([
    ["afternoon in words", { 2: "Buổi Chiều" }, { session: 1 }],
    ["afternoon without accents", { 2: "chieu" }, { session: 1 }],
    ["morning otherwise", { 2: "Sáng" }, { session: 0 }],
    ["level named", { 5: "Tiểu học", 6: "8" }, { level: "tieu_hoc", grade: 8 }],
    ["level by its long name", { 5: "Trung học phổ thông" }, { level: "thpt" }],
    ["lower-secondary by its long name", { 5: "Trung học cơ sở" }, { level: "thcs" }],
    ["level from a primary grade", { 6: "3" }, { level: "tieu_hoc", grade: 3 }],
    ["level from a lower-secondary grade", { 6: "9" }, { level: "thcs", grade: 9 }],
    ["level without grade", {}, { level: "thpt", grade: 0 }],
    ["duration empty", {}, { durationMinutes: 45 }],
    ["duration given", { 8: "90" }, { durationMinutes: 90 }],
    ["invigilators empty", {}, { proctorsPerRoom: 2 }],
    ["one invigilator", { 9: "1" }, { proctorsPerRoom: 1 }],
    ["buffer empty takes the campaign's", {}, { bufferMinutes: 15 }],
    ["buffer given", { 13: "20" }, { bufferMinutes: 20 }],
    ["subject by code, any case", { 7: "toan" }, { subjectId: 5, subjectName: "Toán" }],
    ["subject by name", { 7: "TIẾNG ANH" }, { subjectId: 6, subjectName: "Tiếng Anh" }],
    ["subject not in the project", { 7: "Địa lý" }, { subjectId: null, subjectName: "Địa lý" }],
  ])("reads %s", (_, cells, expected) => {
    const read = readScheduleRow(row({ ...base, ...cells }), 2, school, 1, 15);
    expect(read && "slot" in read ? read.slot : read).toMatchObject(expected);
  });

  // A cell the slot cannot hold is named in the planner's words, never
  // replaced by a default or sent on to the back end's record reader.
  it.each<[string, Partial<Record<number, string>>, string]>([
    ["a grade beyond 12", { 6: "300" }, 'Dòng 4: Khối phải là số nguyên từ 1 đến 12 (đang là "300").'],
    ["an unreadable grade", { 6: "tám" }, 'Dòng 4: Khối phải là số nguyên từ 1 đến 12 (đang là "tám").'],
    ["a duration of zero", { 8: "0" }, 'Dòng 4: Thời lượng (phút) phải là số nguyên từ 1 đến 1440 (đang là "0").'],
    ["five invigilators a room", { 9: "5" }, 'Dòng 4: Số GT/phòng phải là số nguyên từ 1 đến 2 (đang là "5").'],
    ["unreadable standbys", { 12: "hai" }, 'Dòng 4: Số dự phòng phải là số nguyên từ 0 đến 255 (đang là "hai").'],
    ["negative standbys", { 12: "-2" }, 'Dòng 4: Số dự phòng phải là số nguyên từ 0 đến 255 (đang là "-2").'],
    ["a buffer beyond a byte", { 13: "300" }, 'Dòng 4: Đệm nhận đề (phút) phải là số nguyên từ 0 đến 255 (đang là "300").'],
    ["an impossible date", { 1: "2026-13-13" }, "Dòng 4: Ngày phải có dạng ngày/tháng/năm, VD: 05/09/2026."],
    ["a day the month lacks", { 1: "29/02/2027" }, 'Dòng 4: Ngày "29/02/2027" không tồn tại: tháng 2/2027 chỉ có 28 ngày.'],
    ["a start that is no time", { 3: "8h" }, 'Dòng 4: Giờ bắt đầu "8h" không phải giờ:phút (VD: 07:30).'],
  ])("refuses %s, naming the row and the column", (_, cells, error) => {
    expect(readScheduleRow(row({ ...base, ...cells }), 4, school, 1, 15)).toEqual({ error });
  });

  it("reads a day typed day first as the day it names", () => {
    const read = readScheduleRow(row({ ...base, 1: "5/9/2026" }), 2, school, 1, 15);
    expect(read && "slot" in read && read.slot.date).toBe("2026-09-05");
  });

  it("builds a new slot of the campaign without flags", () => {
    const read = readScheduleRow(row(base), 2, school, 9, 15);
    expect(read && "slot" in read && read.slot).toMatchObject({ id: 0, campaignId: 9, requiresListeningEnglish: false, requiresItTech: false, note: "" });
  });

  it("numbers an afternoon row's posts: two rooms by semicolon, each GT1 and GT2, then hallways and standbys", () => {
    const read = readScheduleRow(row({ ...base, 2: "Chiều", 10: "p101; Phòng máy", 11: "Hành lang A; ; Hành lang B", 12: "2" }), 2, school, 1, 15);
    expect(read && "positions" in read && read.positions.map((p) => [p.sortOrder, p.positionType, p.label, p.roomId])).toEqual([
      [0, "gt1", "P101 — Phòng 101", 1],
      [1, "gt2", "P101 — Phòng 101", 1],
      [2, "gt1", "LAB — Phòng máy", 3],
      [3, "gt2", "LAB — Phòng máy", 3],
      [4, "hallway", "Hành lang A", null],
      [5, "hallway", "Hành lang B", null],
      [6, "standby", "Dự phòng 1", null],
      [7, "standby", "Dự phòng 2", null],
    ]);
  });

  it("gives a room its class and keeps an unknown room as a bare label", () => {
    const read = readScheduleRow(row({ ...base, 9: "1", 10: "P102, P999" }), 2, school, 1, 15);
    expect(read && "positions" in read && read.positions.map((p) => [p.positionType, p.label, p.roomId, p.classId])).toEqual([
      ["gt1", "P102", 2, 7],
      ["gt1", "P999", null, null],
    ]);
  });
});

async function bookBytes(fill: (sheet: ExcelJS.Worksheet) => void): Promise<Uint8Array> {
  const book = new ExcelJS.Workbook();
  fill(book.addWorksheet("Lịch"));
  return workbookBytes(book);
}

describe("reading a workbook", () => {
  it("skips the template's two sample rows: an untouched template imports nothing", async () => {
    const read = await readExamSchedule(await workbookBytes(buildExamTemplate(school)), school, 1, 10);
    expect(read).toEqual({ slots: [], errors: [], skippedSamples: 2 });
  });

  it("knows the sample rows of a template written before they were marked", async () => {
    const book = buildExamTemplate(school);
    for (const r of [2, 3]) book.worksheets[0].getRow(r).getCell(14).value = null;
    const read = await readExamSchedule(await workbookBytes(book), school, 1, 10);
    expect(read).toEqual({ slots: [], errors: [], skippedSamples: 2 });
  });

  // The samples made into the school's own rows (one changed cell each):
  // the two sessions overlap at 08:00–08:45 in the same three rooms.
  it("refuses rooms used by two overlapping sessions, once per room, naming both", async () => {
    const book = buildExamTemplate(school);
    for (const r of [2, 3]) {
      book.worksheets[0].getRow(r).getCell(14).value = null;
      book.worksheets[0].getRow(r).getCell(12).value = 0;
    }
    const read = await readExamSchedule(await workbookBytes(book), school, 1, 10);
    expect(read.skippedSamples).toBe(0);
    expect(read.slots).toHaveLength(2);
    const both = "Tiếng Anh (2026-10-20 08:00–08:45, dòng 2) và Toán (2026-10-20 08:00–09:30, dòng 3).";
    expect(read.errors).toEqual([
      `Phòng thi P101 — Phòng 101 được dùng cho 2 ca thi trùng giờ: ${both}`,
      `Phòng thi P102 được dùng cho 2 ca thi trùng giờ: ${both}`,
      `Phòng thi LAB — Phòng máy được dùng cho 2 ca thi trùng giờ: ${both}`,
    ]);
  });

  it.each([
    ["the next session starts when the first ends", "08:45", "09:30", 0],
    ["another day", "08:00", "09:30", 0, "2026-10-21"],
    ["a session inside the other", "08:10", "08:20", 1],
  ])("two sessions in one room: %s", async (_, start, end, errors, date = "2026-10-20") => {
    const bytes = await bookBytes((sheet) => {
      sheet.addRow([...EXAM_TEMPLATE_HEADINGS]);
      sheet.addRow(["2026-10-20", "Sáng", "08:00", "08:45", "THCS", 6, "Toán", 45, 1, "P101"]);
      sheet.addRow([date, "Sáng", start, end, "THCS", 7, "Văn", 45, 1, "Phòng 101"]);
    });
    expect((await readExamSchedule(bytes, school, 1, 15)).errors).toHaveLength(errors);
  });

  it("gives every row's error and the slots of the good rows, so the caller can refuse the whole sheet", async () => {
    const bytes = await bookBytes((sheet) => {
      sheet.addRow([...EXAM_TEMPLATE_HEADINGS]);
      sheet.addRow(["2026-10-20", "Sáng", "08:00", "09:00", "THCS", 6, "Toán"]);
      sheet.addRow(["2026-10-20", "Sáng", "", "09:00", "THCS", 6, "Văn"]);
      sheet.addRow([]);
      sheet.addRow(["", "", "10:00", "11:00", "", "", "Sử"]);
    });
    const read = await readExamSchedule(bytes, school, 1, 15);
    expect(read.errors).toEqual(["Dòng 3: Thiếu Ngày thi, Giờ bắt đầu, Giờ kết thúc hoặc Môn thi.", "Dòng 5: Thiếu Ngày thi, Giờ bắt đầu, Giờ kết thúc hoặc Môn thi."]);
    expect(read.slots).toHaveLength(1);
  });

  it("reads date and time cells written by exceljs with their formats", async () => {
    const bytes = await bookBytes((sheet) => {
      sheet.addRow([...EXAM_TEMPLATE_HEADINGS]);
      const r = sheet.addRow([new Date(Date.UTC(2026, 10, 3)), "Chiều", new Date(Date.UTC(1899, 11, 30, 13, 30)), new Date(Date.UTC(1899, 11, 30, 15, 0)), "THPT", 11, "Toán"]);
      r.getCell(1).numFmt = "dd/mm/yyyy";
      r.getCell(3).numFmt = "hh:mm";
      r.getCell(4).numFmt = "hh:mm";
    });
    const read = await readExamSchedule(bytes, school, 1, 15);
    expect(read.slots[0].slot).toMatchObject({ date: "2026-11-03", session: 1, startTime: "13:30", endTime: "15:00" });
  });

  it("says a workbook without sheets has none", async () => {
    const book = new ExcelJS.Workbook();
    book.addWorksheet("x");
    const bytes = await workbookBytes(book);
    // A workbook with its only sheet removed after writing cannot be made
    // by exceljs, so the empty case goes through a loaded book.
    const loaded = new ExcelJS.Workbook();
    await loaded.xlsx.load(bytes.buffer as ArrayBuffer);
    loaded.removeWorksheet(loaded.worksheets[0].id);
    expect(await readExamSchedule(await workbookBytes(loaded), school, 1, 15)).toEqual({ slots: [], errors: [NO_SHEET_ERROR], skippedSamples: 0 });
  });
});

describe.runIf(hasOpenpyxl)("with openpyxl, an independent reader and writer", { timeout: 60_000 }, () => {
  it("reads the template's sheet, headings, widths, samples and heading style", async () => {
    const script = `
import sys, json, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps({"title": ws.title, "head": [c.value for c in ws[1]], "row2": [c.value for c in ws[2]], "row3": [c.value for c in ws[3]],
  "width": [ws.column_dimensions[l].width for l in "AJM"], "font": [ws["A1"].font.name, ws["A1"].font.b, ws["A1"].fill.fgColor.rgb, ws.row_dimensions[1].height],
  "stripe": [ws["A2"].fill.fill_type, ws["A3"].fill.fgColor.rgb]}, ensure_ascii=False))`;
    const got = readWithOpenpyxl<{ title: string; head: unknown[]; row2: unknown[]; row3: unknown[]; width: number[]; font: unknown[]; stripe: unknown[] }>(await workbookBytes(buildExamTemplate(project())), script);
    expect(got.title).toBe(EXAM_TEMPLATE_SHEET);
    expect(got.head).toEqual([...EXAM_TEMPLATE_HEADINGS]);
    expect(got.row2).toEqual(["2026-10-20", "Sáng", "08:00", "08:45", "Tiểu học", 3, "Tiếng Anh", 45, 2, "P101, P102", "Hành lang Tầng 1 - Khu A", 1, 15, SAMPLE_ROW_MARK]);
    expect(got.row3[9]).toBe("P201, P202");
    expect(got.width).toEqual([22, 32, 18]);
    expect(got.font).toEqual(["Arial", true, "FF312E81", 24]);
    expect(got.stripe).toEqual([null, "FFF8FAFC"]);
  });

  it("reads a schedule that openpyxl filled with real date and time cells", async () => {
    const dir = mkdtempSync(join(tmpdir(), "kestrova-exam-"));
    try {
      const file = join(dir, "lich.xlsx");
      const script = `
import sys, datetime, openpyxl
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Lich"
ws.append(["Ngày", "Buổi", "Bắt đầu", "Kết thúc", "Cấp", "Khối", "Môn", "Phút", "GT", "Phòng", "Hành lang", "Dự phòng", "Đệm"])
ws.append([datetime.date(2026, 12, 1), "Chiều", datetime.time(13, 30), datetime.time(15, 0), "THCS", 7, "toan", 90, None, "P101;P102", "Hành lang A", 1, None])
ws.append([datetime.datetime(2026, 12, 2, 0, 0), "Sáng", datetime.time(7, 5), datetime.time(7, 50), None, 2, "Tiếng Việt", 45, 1, "", "", 0, 20])
wb.save(sys.argv[1])`;
      execFileSync(python, ["-c", script, file]);
      const read = await readExamSchedule(readFileSync(file), school, 1, 15);
      expect(read.errors).toEqual([]);
      expect(read.slots.map((s) => [s.slot.date, s.slot.session, s.slot.startTime, s.slot.endTime, s.slot.level, s.slot.subjectId, s.slot.bufferMinutes, s.positions.length])).toEqual([
        ["2026-12-01", 1, "13:30", "15:00", "thcs", 5, 15, 6],
        ["2026-12-02", 0, "07:05", "07:50", "tieu_hoc", null, 20, 0],
      ]);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

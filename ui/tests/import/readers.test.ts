// @vitest-environment node
// Import readers: where the data begin, the mapping tables of coded
// words, name matching, and the findings each reader reports for the rows
// it skips or cannot match.
import ExcelJS from "exceljs";
import { describe, expect, it } from "vitest";
import { dayOf, readAssignments, readCombined, readExceptions, readGdptStudents, readStandards } from "../../src/import/excel/planReaders";
import { readClasses, readGrades, readRooms, readSubjects, readTeachers, subjectCorrections, SUBJECT_IMPORT_COLORS } from "../../src/import/excel/schoolReaders";
import { buildTemplate } from "../../src/import/excel/templateKinds";
import { templateBytes } from "../../src/import/excel/templateSheets";
import { firstDataRow, NOT_A_WORKBOOK, sessionModeOf, sessionPrefOf, splitFullName, type ReadResult } from "../../src/import/excel/sheetReading";
import { project } from "../fixtures/records";
import { smallSchool } from "./school";

type Cell = string | number | null;

// A workbook whose first sheet holds `rows` from row 1.
async function sheet(rows: Cell[][], secondSheet = false): Promise<Uint8Array> {
  const book = new ExcelJS.Workbook();
  const first = book.addWorksheet("Dữ liệu");
  rows.forEach((row, r) => row.forEach((value, c) => value !== null && (first.getCell(r + 1, c + 1).value = value)));
  if (secondSheet) book.addWorksheet("Khác").getCell(1, 1).value = "không đọc";
  return new Uint8Array(await book.xlsx.writeBuffer());
}

// Title, subtitle and header rows, then the body from row 4.
const templateRows = (header: string[], body: Cell[][]): Cell[][] => [["TIÊU ĐỀ"], ["Năm học"], header, ...body];

describe("start row", () => {
  it.each([
    ["STT", 4],
    ["Mã phòng", 4],
    ["Khối học", 4],
    ["Tên lớp", 4],
    ["Lớp", 4],
    ["Môn", 4],
    ["10A1", 2],
    ["", 2],
  ])("A3 reading %j starts the data at row %i", async (a3, start) => {
    const book = new ExcelJS.Workbook();
    await book.xlsx.load((await sheet([["x"], ["y"], [a3]])).buffer as ArrayBuffer);
    expect(firstDataRow(book.worksheets[0])).toBe(start);
  });

  it("a plain sheet with its header in row 1 is read from row 2", async () => {
    const rooms = await readRooms(await sheet([["STT", "Mã phòng", "Tên phòng"], [1, "P1", "Phòng 1"], [2, "P2", ""]]), project());
    expect(rooms.items.map((r) => [r.code, r.name])).toEqual([
      ["P1", "Phòng 1"],
      ["P2", "P2"],
    ]);
  });

  it("a file without data rows gives an empty result", async () => {
    expect(await readRooms(await sheet([]), project())).toEqual({ items: [], skipped: 0, unchanged: 0, issues: [] });
  });
});

describe("mapping tables", () => {
  it.each([
    ["Cả 3 buổi", "all"],
    ["tất cả", "all"],
    ["all", "all"],
    ["Tối", "evening"],
    ["toi", "evening"],
    ["Chiều", "afternoon"],
    ["afternoon", "afternoon"],
    ["2 buổi", "both"],
    ["Cả hai", "both"],
    ["both", "both"],
    ["Sáng", "morning"],
    ["", "morning"],
    ["Sáng + Chiều", "both"],
    ["Sáng, Chiều, Tối", "all"],
    ["Sáng + Tối", null],
    ["Buổi trưa", null],
  ])("session mode of %j is %s", (text, mode) => {
    expect(sessionModeOf(text)).toBe(mode);
  });

  it.each([
    ["Sáng", "morning"],
    ["sang", "morning"],
    ["CHIỀU", "afternoon"],
    ["evening", "evening"],
    ["Cả hai", "any"],
    ["2 buổi", "any"],
    ["", "any"],
  ])("session preference of %j is %s", (text, pref) => {
    expect(sessionPrefOf(text)).toBe(pref);
  });

  it.each([
    ["Nguyễn Văn An", { lastName: "Nguyễn Văn", firstName: "An", shortName: "An" }],
    ["  Lan ", { lastName: "", firstName: "Lan", shortName: "Lan" }],
    ["", { lastName: "", firstName: "", shortName: "" }],
  ])("splits %j", (text, split) => {
    expect(splitFullName(text)).toEqual(split);
  });

  it("teachers: employment, quota and duty defaults, full name split", async () => {
    const rows = templateRows(["STT", "Mã GV"], [
      [1, "A1", "Phạm Thị Thu", "", "", "", "", "", "", "", "", "Liên trường"],
      [2, "A2", "Võ", "Hà", "", "", "", "", 0, "", -1, "thinh_giang"],
      [3, "A3", "Đỗ", "Nam", "Nam (Lý)", "Tổ Toán", "n@x.vn", "09", 21, "ghi", 2, "Cơ hữu"],
      [4, "A4", "Võ", "Lan", "", "", "", "", 0, "", "", "thinh_giang"],
    ]);
    const { items, issues } = await readTeachers(await sheet(rows), smallSchool());
    expect(items.map((t) => [t.lastName, t.firstName, t.shortName, t.quotaPeriods, t.concurrentDutyPeriods, t.employmentType])).toEqual([
      ["Phạm Thị", "Thu", "Thu", 17, 0, "lien_truong"],
      ["Đỗ", "Nam", "Nam (Lý)", 21, 2, "co_huu"],
      ["Võ", "Lan", "Lan", 0, 0, "thinh_giang"],
    ]);
    expect(items[1]).toMatchObject({ groupId: 1, email: "n@x.vn", phone: "09", note: "ghi", zaloId: "" });
    // A negative duty is refused rather than read as 0.
    expect(issues.map((i) => [i.row, i.column, i.severity])).toEqual([[5, "K (Tiết kiêm nhiệm)", "error"]]);
  });

  it("subjects: code from the name, category words, difficulty, colours cycling", async () => {
    const body: Cell[][] = [[1, "", "Khoa học tự nhiên", "", "", "", "", "", "Lựa chọn", 3]];
    for (let i = 2; i <= 10; i += 1) body.push([i, `M${i}`, `Môn ${i}`, "", "", "", "", "", ["Chuyên đề", "Năng khiếu", "HĐTN", "hdtn", ""][i % 5], i === 2 ? 1 : i === 3 ? 5 : ""]);
    const { items } = await readSubjects(await sheet(templateRows(["STT", "Mã môn"], body)), project());
    expect(items[0]).toMatchObject({ code: "KHOA H", shortName: "Khoa học tự nhiên", category: "lua_chon", difficulty: 3 });
    expect(items.slice(1, 6).map((s) => s.category)).toEqual(["hdtn", "hdtn", "bat_buoc", "chuyen_de", "nang_khieu"]);
    expect(items.slice(1, 3).map((s) => s.difficulty)).toEqual([1, 2]);
    expect(items.map((s) => s.color)).toEqual([...SUBJECT_IMPORT_COLORS, SUBJECT_IMPORT_COLORS[0]]);
  });

  it("a subject the project holds keeps its colour", async () => {
    const { items } = await readSubjects(await sheet(templateRows(["STT"], [[1, "toan", "Toán mới"], [2, "", "Vật lý"]])), smallSchool());
    expect(items.map((s) => s.color)).toEqual(["#111111", "#222222"]);
  });

  it("grades: the STT cell stands in for an empty grade cell; out of range is reported", async () => {
    const rows = templateRows(["STT", "Khối học"], [[3, "", "Chiều"], [4, "Khối 13"], [5, "abc"], [6, "Khối 9", "Cả 3 buổi", "ghi chú"]]);
    const result = await readGrades(await sheet(rows), project());
    expect(result.items.map((g) => [g.id, g.gradeNumber, g.name, g.defaultSessionMode, g.note])).toEqual([
      [0, 3, "Khối 3", "afternoon", ""],
      [0, 9, "Khối 9", "all", "ghi chú"],
    ]);
    expect(result.skipped).toBe(2);
    expect(result.issues.map((i) => [i.row, i.column, i.severity])).toEqual([
      [5, "B (Khối học)", "error"],
      [6, "B (Khối học)", "error"],
    ]);
    expect(result.issues[0].message).toBe('Không đọc được khối học (1–12) từ "Khối 13". Dòng này bị bỏ qua.');
  });

  it("rooms: capacity default, room kind, group and site matched, unknown names reported", async () => {
    const rows = templateRows(["STT", "Mã phòng"], [
      [1, "P9", "Phòng 9", "phòng thí nghiệm", "cs1", "", "Phòng học thường"],
      [2, "P8", "", "Nhóm lạ", "Nơi lạ", -3, ""],
      [3, "", "", "", "", "", "", "chỉ có ghi chú"],
    ]);
    const result = await readRooms(await sheet(rows), smallSchool());
    expect(result.items.map((r) => [r.code, r.name, r.groupId, r.locationId, r.capacity, r.isSubjectRoom])).toEqual([["P9", "Phòng 9", 1, 1, 45, false]]);
    // A capacity of -3 is refused rather than read as 45.
    expect(result.issues.map((i) => [i.row, i.column, i.severity])).toEqual([
      [5, "D (Nhóm phòng)", "warning"],
      [5, "E (Địa điểm)", "warning"],
      [5, "F (Sức chứa)", "error"],
      [6, "B (Mã phòng)", "error"],
    ]);
    expect(result.skipped).toBe(2);
  });

  it("classes: repeated name, unmatched homeroom, site and room warnings; grade 10 by default", async () => {
    const rows = templateRows(["STT", "Tên lớp"], [
      [1, "8A", "", "Chiều", "Nhóm X", "Cô Lan", "Nơi lạ", "", "P404"],
      [2, "8a", "Khối 8", "", "", "gv01", "", "", "Phòng 101"],
      [3, "", "Khối 8"],
    ]);
    const result = await readClasses(await sheet(rows), smallSchool());
    expect(result.items.map((c) => [c.code, c.name, c.grade, c.sessionMode, c.homeroomTeacherId, c.defaultRoomId])).toEqual([
      ["8A", "8A", 10, "afternoon", null, null],
      ["8a", "8a", 8, "morning", 1, 1],
    ]);
    expect(result.issues.map((i) => [i.row, i.column, i.message])).toEqual([
      [4, "E (Nhóm lớp)", 'Không tìm thấy nhóm lớp "Nhóm X".'],
      [4, "F (GVCN)", 'Không khớp tên/mã GVCN "Cô Lan".'],
      [4, "G (Địa điểm)", 'Không tìm thấy địa điểm "Nơi lạ".'],
      [4, "I (Phòng chính)", 'Không tìm thấy phòng học "P404".'],
      [5, "B (Tên lớp)", 'Trùng tên lớp "8a" trong tệp Excel.'],
      [6, "B (Tên lớp)", "Thiếu tên lớp. Dòng này bị bỏ qua."],
    ]);
  });

  it("exceptions: scopes, days, sessions, periods held to 0-5 and the counted flag", async () => {
    const rows = templateRows(["STT", "Tên ngoại lệ"], [
      [1, "Họp", "Nhóm lớp", "Khối 6", "Thứ 3", "Chiều", 9, "Không"],
      [2, "SHL", "Lớp học", "6A2", "thứ 7", "tối", "Tiết 2", ""],
      [3, "Họp tổ", "Tổ chuyên môn", "tổ toán", "", "", "", ""],
      [4, "Trực", "GV", "GV02", "Thứ 9", "afternoon", "x", "có"],
      [5, "Chào cờ", "", "", "", "", "", ""],
      [6, "Lạ", "Lớp học", "9Z"],
    ]);
    const school = smallSchool();
    const result = await readExceptions(await sheet(rows), { ...school, schoolInfo: { ...school.schoolInfo, daysPerWeek: 6 } });
    expect(result.items.map((e) => [e.targetType, e.targetId, e.day, e.session, e.period, e.countsAsPeriod])).toEqual([
      ["class_group", 1, 1, 1, 5, false],
      ["class", 2, 5, 2, 1, true],
      ["teacher_group", 1, 0, 0, 0, true],
      ["school", null, 0, 0, 0, true],
      ["class", null, 0, 0, 0, true],
    ]);
    // "Thứ 9" names no day: the row is reported, never read as Monday.
    expect(result.issues.map((i) => [i.row, i.column, i.severity])).toEqual([
      [7, "E (Thứ)", "error"],
      [9, "D (Đối tượng cụ thể)", "warning"],
    ]);
  });

  it("teaching assignments: skipped rows with their reasons, teacher and room warnings, periods out of range", async () => {
    const rows = templateRows(["STT", "Lớp học"], [
      [1, "6A1", "TOAN", "GV01", 5, "Sáng", "", ""],
      [2, "9Z", "XYZ", "", 2],
      [3, "6A2", "Lý", "Cô Hoa", "ba", "", "P999"],
      [4, "L7A1", "Thể dục", "Trần Minh", 30, "2 buổi"],
      [5, "", "", "GV01", 2],
    ]);
    const result = await readAssignments(await sheet(rows), smallSchool());
    expect(result.items.map((a) => [a.id, a.classId, a.subjectId, a.teacherId, a.periodsPerWeek, a.sessionPref, a.roomId])).toEqual([[1, 1, 1, 1, 5, "morning", 1]]);
    // A refused count sends nothing for its row.
    expect(result.skipped).toBe(4);
    expect(result.issues.map((i) => [i.row, i.column, i.severity, i.message])).toEqual([
      [5, "B (Lớp)", "error", 'Không tìm thấy lớp "9Z". Dòng này bị bỏ qua.'],
      [5, "C (Môn học)", "error", 'Không tìm thấy môn học "XYZ". Dòng này bị bỏ qua.'],
      [6, "E (Số tiết)", "error", 'Số tiết "ba" không hợp lệ ở lớp 6A2 - Vật lý: phải là số nguyên từ 1 đến 25. Dòng này bị bỏ qua.'],
      [7, "E (Số tiết)", "error", 'Số tiết "30" không hợp lệ ở lớp 7A1 - Thể dục: phải là số nguyên từ 1 đến 25. Dòng này bị bỏ qua.'],
      [8, "B (Lớp)", "error", "Thiếu lớp và môn học. Dòng này bị bỏ qua."],
    ]);
  });

  // A row of 0 over a placed assignment is named and skipped: the
  // assignment keeps its periods and its placed lessons, as the form (which
  // refuses 0) would leave them, and the rest of the sheet is imported.
  it("teaching assignments: a row of 0 periods over a placed assignment is skipped, naming why", async () => {
    const school = smallSchool();
    const placedSchool = { ...school, scheduleSlots: [0, 1, 2].map((period) => ({ id: period + 1, scenarioId: 1, assignmentId: 1, combinedId: null, day: 0, session: 0, period, roomId: null, isLocked: false, colorTag: null })) };
    const rows = templateRows(["STT", "Lớp học"], [
      [1, "6A1", "TOAN", "GV01", 0, "Sáng"],
      [2, "6A1", "TOAN", "GV02", ""],
      [3, "7A1", "TOAN", "GV02", 2],
    ]);
    const result = await readAssignments(await sheet(rows), placedSchool);
    expect(result.items.map((a) => [a.classId, a.subjectId, a.teacherId, a.periodsPerWeek])).toEqual([[3, 1, 2, 2]]);
    expect(result.skipped).toBe(2);
    expect(result.issues.filter((i) => i.severity === "error").map((i) => [i.row, i.message])).toEqual([
      [4, 'Số tiết "0" không hợp lệ ở lớp 6A1 - Toán: phân công phải có ít nhất 1 tiết (muốn bỏ phân công này, hãy xóa nó ở trang Phân công giảng dạy). Dòng này bị bỏ qua.'],
      [5, 'Số tiết "(trống)" không hợp lệ ở lớp 6A1 - Toán: phải là số nguyên từ 1 đến 25. Dòng này bị bỏ qua.'],
    ]);
  });

  it("teaching assignments on a plain sheet without a number column", async () => {
    const rows: Cell[][] = [["Lớp", "Môn", "GV", "Tiết"], ["6A1", "TOAN", "", 3], ["7A1", "XX"]];
    const result = await readAssignments(await sheet(rows), smallSchool());
    expect(result.items.map((a) => [a.classId, a.subjectId, a.periodsPerWeek])).toEqual([[1, 1, 3]]);
    // The row without teacher takes over the class's existing assignment of
    // that subject (reported), instead of adding a second one beside it.
    expect(result.items.map((a) => a.id)).toEqual([1]);
    expect(result.issues.map((i) => i.column)).toEqual(["C (Giáo viên)", "B (Môn học)"]);
  });

  it("combined: a teacher code for every class, unmatched class tokens reported, kind words", async () => {
    const rows = templateRows(["STT", "Tên nhóm ghép"], [
      [1, "Ghép mới", "Ghép lớp", "6A1, 6a2 , 9Z", "TD", "GV01", "", "Sáng"],
      [2, "Chia", "Chia nhóm", "7A1,7A1", "Toán", "GV01, GV02", 3],
      [3, "Không môn", "", "6A1", "Hóa"],
    ]);
    const result = await readCombined(await sheet(rows), smallSchool());
    expect(result.items.map((c) => [c.id, c.kind, c.periodsPerWeek, c.sessionPref, c.items.map((i) => [i.classId, i.teacherId])])).toEqual([
      [0, "merge_classes", 2, "morning", [[1, 1], [2, 1]]],
      [0, "split_groups", 3, "any", [[3, 1], [3, 2]]],
    ]);
    expect(result.issues.map((i) => [i.row, i.column, i.severity])).toEqual([
      [4, "D (Các lớp học)", "warning"],
      [6, "E (Môn học)", "error"],
    ]);
  });

  it("standards, long layout: set, clear and note per grade on one copy per subject", async () => {
    const rows = templateRows(["STT", "Khối học", "Mã môn", "Môn học", "Số tiết/1 tuần", "Giới hạn số tiết/1 buổi", "Ghi chú"], [
      [1, "Khối 6", "TOAN", "", 5, "", ""],
      [2, "Khối 8", "", "lý", 2, 1, "Phòng Lý"],
      [3, "Khối 7", "TOAN", "", "", "x", "ôn thi"],
      [4, "", "TOAN", "", 3],
      [5, "Khối 6", "HOA", "", 3],
    ]);
    const result = await readStandards(await sheet(rows), smallSchool());
    expect(result.items.map((s) => [s.code, s.standardPeriods, s.maxPeriodsPerSessionByGrade, s.standardNotesByGrade])).toEqual([
      ["TOAN", { "6": 5 }, {}, { "7": "ôn thi" }],
      ["LY", { "8": 2 }, { "8": 1 }, { "8": "Phòng Lý" }],
    ]);
    expect(result.issues.map((i) => [i.row, i.column])).toEqual([
      [6, "F (Giới hạn số tiết/1 buổi)"],
      [7, "B (Khối học)"],
      [8, "C (Mã môn)"],
    ]);
  });

  it("standards, wide layout: one grade column per header with digits", async () => {
    const rows: Cell[][] = [["Mã môn", "Tên môn", "Lớp 6", "Khối 7", "Ghi chú"], ["TOAN", "", 5, "", "x"], ["", "Thể dục", 2, 2]];
    const result = await readStandards(await sheet(rows), smallSchool());
    expect(result.items.map((s) => [s.code, s.standardPeriods])).toEqual([
      ["TOAN", { "6": 5 }],
      ["TD", { "6": 2, "7": 2 }],
    ]);
  });

  it("students: missing name or code and repeated codes are errors; an unknown class is reported and skipped", async () => {
    const rows = templateRows(["STT", "Mã HS", "Họ và tên", "Lớp", "Email (HS/PH)", "SĐT", "Ngày sinh", "Môn lựa chọn", "Chuyên đề", "Ghi chú"], [
      [1, "hs1", "An", "6A1", "a@x", "09", "2013-01-01", "LY; toán / Hóa, LY", "TD", "n"],
      [2, "", "Bình", "6A1"],
      [3, "HS1", "Chi", "6A2"],
      [4, "HS4", "", "6A2"],
      [5, "HS5", "Dũng", "9Z"],
    ]);
    const result = await readGdptStudents(await sheet(rows), smallSchool(), 6);
    expect(result.items).toEqual([
      { id: 0, code: "hs1", fullName: "An", classId: 1, email: "a@x", phone: "09", birthDate: "2013-01-01", electiveSubjectIds: [2, 1], topicSubjectIds: [3], note: "n" },
    ]);
    expect(result.errors).toEqual([
      "Dòng 5 (Bình): Thiếu Mã HS (bắt buộc).",
      'Dòng 6: Trùng Mã HS "HS1" với dòng 4 trong tệp tải lên.',
      "Dòng 7: Thiếu Họ và tên học sinh.",
    ]);
    expect(result.skipped).toBe(1);
    expect(result.issues.map((i) => [i.row, i.column])).toEqual([[8, "D (Lớp hành chính)"]]);
  });

  it("a birth date typed as a date reads as its day", async () => {
    const rows: Cell[][] = [["STT", "Mã HS", "Họ tên", "Lớp", "Email", "SĐT", "Ngày sinh"], [1, "S1", "Hà", "6A1", "", "", null]];
    const bytes = await sheet(rows);
    const book = new ExcelJS.Workbook();
    await book.xlsx.load(bytes.buffer as ArrayBuffer);
    book.worksheets[0].getCell("G2").value = new Date(Date.UTC(2010, 4, 15));
    const result = await readGdptStudents(new Uint8Array(await book.xlsx.writeBuffer()), smallSchool(), 6);
    expect(result.items[0].birthDate).toBe("2010-05-15");
  });

  it("students, short layout without contact columns", async () => {
    const rows: Cell[][] = [["Mã HS", "Họ tên", "Lớp", "Môn", "Ghi chú"], ["S1", "Hà", "6A1", "LY", "ghi"]];
    const result = await readGdptStudents(await sheet(rows), smallSchool(), 6);
    expect(result.items[0]).toMatchObject({ code: "S1", email: "", electiveSubjectIds: [2], topicSubjectIds: [], note: "ghi" });
  });

  it("only the first sheet is read", async () => {
    const result = await readRooms(await sheet([["STT", "Mã"], [1, "P1"]], true), project());
    expect(result.items.map((r) => r.code)).toEqual(["P1"]);
  });
});

describe("a refused value is a reported row, and the other rows are imported", () => {
  const teacher = (quota: Cell, duty: Cell = "") => [1, "GV09", "Hoàng Văn", "Tú", "", "", "", "", quota, "", duty, "Cơ hữu"];
  const assignment = (periods: Cell) => [1, "6A2", "LY", "", periods];
  const exception = (day: Cell) => [1, "Họp", "Toàn trường", "", day, "Sáng", "Tiết 1", "Có"];
  const aClass = (session: Cell) => [1, "9A", "Khối 9", session];
  const good = { rooms: [2, "P10", "Phòng 10"], teachers: [2, "GV10", "Lê", "Hà", "", "", "", "", 19, "", 0, "Cơ hữu"], assignments: [2, "6A1", "TOAN", "GV01", 4], exceptions: [2, "Chào cờ", "Toàn trường", "", "Thứ 2"], classes: [2, "9B", "Khối 9", "Sáng"] };
  const readers = { rooms: readRooms, teachers: readTeachers, assignments: readAssignments, exceptions: readExceptions, classes: readClasses };

  // kind, the row under test, what that row reads as (null: reported and left out), the column of its issue
  it.each<[keyof typeof readers, Cell[], Record<string, unknown> | null, string | null]>([
    ["teachers", teacher(99999), null, "I (Định mức tiết)"],
    ["teachers", teacher(-5), null, "I (Định mức tiết)"],
    ["teachers", teacher(2.5), null, "I (Định mức tiết)"],
    ["teachers", teacher(0), { quotaPeriods: 0 }, null],
    ["teachers", teacher(18, 300), null, "K (Tiết kiêm nhiệm)"],
    ["assignments", assignment(2.5), null, "E (Số tiết)"],
    ["assignments", assignment(-3), null, "E (Số tiết)"],
    ["assignments", assignment(99999), null, "E (Số tiết)"],
    // An assignment holds at least one period, on every path.
    ["assignments", assignment(0), null, "E (Số tiết)"],
    ["exceptions", exception("thứ hai"), { day: 0 }, null],
    ["exceptions", exception("Thứ sáu"), { day: 4 }, null],
    // The test school works five days: Saturday and Sunday are outside its week.
    ["exceptions", exception("CN"), null, "E (Thứ)"],
    ["exceptions", exception("Thứ 7"), null, "E (Thứ)"],
    ["classes", aClass("Sáng + Chiều"), { sessionMode: "both" }, null],
    ["classes", aClass("Cả 3 buổi"), { sessionMode: "all" }, null],
    ["classes", aClass("Buổi trưa"), null, "D (Buổi học)"],
    ["classes", [1, "9A", "Khối 99999", "Sáng"], null, "C (Khối học)"],
    ["rooms", [1, "P9", "Phòng 9", "", "", 99999], null, "F (Sức chứa)"],
    ["rooms", [1, "P9", "Phòng 9", "", "", 2.5], null, "F (Sức chứa)"],
    ["rooms", [1, "P9", "Phòng 9", "", "", 40], { capacity: 40 }, null],
  ])("%s: %j", async (kind, row, read, column) => {
    const result = (await readers[kind](await sheet(templateRows(["STT", "Tên"], [row, good[kind]])), smallSchool())) as unknown as ReadResult<Record<string, unknown>>;
    expect(result.items.length).toBe(read ? 2 : 1);
    if (read) expect(result.items[0]).toMatchObject(read);
    expect(result.issues.map((i) => [i.row, i.column, i.severity])).toEqual(column ? [[4, column, "error"]] : []);
    expect(result.skipped).toBe(read ? 0 : 1);
  });

  it("a refused quota names the field and its range", async () => {
    const result = await readTeachers(await sheet(templateRows(["STT", "Mã GV"], [teacher(99999)])), smallSchool());
    expect(result.issues[0].message).toBe('Định mức tiết "99999" không hợp lệ: phải là số nguyên từ 0 đến 40. Dòng này bị bỏ qua.');
  });

  it("combined lessons and standards refuse a count that is not a whole number", async () => {
    const combined = await readCombined(await sheet(templateRows(["STT", "Tên nhóm ghép"], [[1, "Ghép", "Ghép lớp", "6A1, 6A2", "Toán", "GV01", 2.5], [2, "Ghép 2", "Ghép lớp", "6A1, 6A2", "Toán", "GV01", 3]])), smallSchool());
    expect(combined.items.map((c) => [c.name, c.periodsPerWeek])).toEqual([["Ghép 2", 3]]);
    expect(combined.issues.map((i) => [i.row, i.column, i.severity])).toEqual([[4, "G (Số tiết/tuần)", "error"]]);
    const standards = await readStandards(await sheet(templateRows(["STT", "Khối học", "Mã môn", "Môn học", "Số tiết/1 tuần"], [[1, "Khối 6", "TOAN", "", 2.5]])), smallSchool());
    expect(standards.items[0].standardPeriods).toEqual(smallSchool().subjects.find((s) => s.code === "TOAN")!.standardPeriods);
    expect(standards.issues.map((i) => [i.row, i.column])).toEqual([[4, "E (Số tiết/1 tuần)"]]);
  });
});

describe("imports never change data silently", () => {
  const teacherRow = (code: string, last: string, first: string, phone: Cell = "") => [1, code, last, first, "", "", "", phone, 17, "", 0, "Cơ hữu"];

  it.each<[string, Cell[], { items: number; updates: number; skipped: number; issue?: string }]>([
    ["a new person under an existing code is refused", teacherRow("GV01", "Hoàng Văn", "Tú"), { items: 0, updates: 0, skipped: 1, issue: 'Mã GV "GV01" đã thuộc giáo viên Nguyễn Thị Lan' }],
    ["the same code in another case is the same code", teacherRow("gv02", "Lê", "Hải"), { items: 0, updates: 0, skipped: 1, issue: 'Mã GV "gv02" đã thuộc giáo viên Trần Minh' }],
    ["the teacher's own row with a new e-mail is an update", [1, "GV01", "Nguyễn Thị", "Lan", "", "Tổ Toán", "moi@truong.vn", "", 19, "", 0, "Cơ hữu"], { items: 0, updates: 1, skipped: 0 }],
    ["a new code is a new teacher", teacherRow("GV09", "Hoàng Văn", "Tú"), { items: 1, updates: 0, skipped: 0 }],
  ])("teachers: %s", async (_name, row, expected) => {
    const result = await readTeachers(await sheet(templateRows(["STT", "Mã GV"], [row])), smallSchool());
    expect({ items: result.items.length, updates: result.updates.length, skipped: result.skipped }).toEqual({ items: expected.items, updates: expected.updates, skipped: expected.skipped });
    if (expected.issue) expect(result.issues[0]).toMatchObject({ severity: "error", column: "B (Mã GV)" });
    if (expected.issue) expect(result.issues[0].message).toContain(expected.issue);
  });

  it.each<[string, Cell, string]>([
    ["a phone typed into a general cell gets its leading 0 back", 912345678, "0912345678"],
    ["a phone kept as text stays as typed", "0912345678", "0912345678"],
    ["a short number is not touched", 1234, "1234"],
  ])("teachers: %s", async (_name, phone, read) => {
    const { items } = await readTeachers(await sheet(templateRows(["STT", "Mã GV"], [teacherRow("GV09", "Hoàng Văn", "Tú", phone)])), smallSchool());
    expect(items[0].phone).toBe(read);
  });

  it.each<[string, string, Cell, { category: string | null; difficulty: number | null; warnings: string[] }]>([
    ["back to Bắt buộc and difficulty 2", "Bắt buộc", 2, { category: "bat_buoc", difficulty: 2, warnings: [] }],
    ["empty cells choose nothing", "", "", { category: null, difficulty: null, warnings: [] }],
    ["an unknown category and difficulty 5 are reported", "Tự chọn?", 5, { category: null, difficulty: null, warnings: ["I (Loại môn)", "J (Độ khó)"] }],
  ])("subjects: %s", async (_name, category, difficulty, expected) => {
    // LY is stored as "lua_chon", difficulty 2; TOAN as difficulty 3.
    const result = await readSubjects(await sheet(templateRows(["STT", "Mã môn"], [[1, "LY", "Vật lý", "Lý", "", "", "", "", category, difficulty]])), smallSchool());
    expect(result.chosen).toEqual([{ code: "LY", name: "Vật lý", category: expected.category, difficulty: expected.difficulty }]);
    expect(result.issues.map((i) => i.column)).toEqual(expected.warnings);
    // The record keeps the stored values where the sheet chose nothing.
    expect(result.items[0]).toMatchObject({ category: expected.category ?? "lua_chon", difficulty: expected.difficulty ?? 2 });
  });

  it("subjects: what the bulk import kept against the sheet is saved afterwards", () => {
    const school = smallSchool();
    const fixes = subjectCorrections(school, [
      { code: "LY", name: "Vật lý", category: "bat_buoc", difficulty: null },
      { code: "TOAN", name: "Toán", category: null, difficulty: 3 },
      { code: "TD", name: "Thể dục", category: null, difficulty: 2 },
    ]);
    expect(fixes.map((s) => [s.code, s.category, s.difficulty])).toEqual([
      ["LY", "bat_buoc", 2],
      ["TD", "bat_buoc", 2],
    ]);
  });

  it.each<[string, number | null]>([
    ["Thứ 3", 1],
    ["chủ nhật", 6],
    ["CN", 6],
    ["T5", 3],
    ["7", 5],
    ["Thứ 9", null],
    ["Thứ hai", 0],
    ["thứ bảy", 5],
    ["Thứ tám", null],
    ["8", null],
  ])("exceptions: the day %j reads as %j", (text, day) => {
    expect(dayOf(text)).toBe(day);
  });

  it("teaching assignment: another teacher typed over a pre-filled row changes that assignment", async () => {
    const rows = templateRows(["STT", "Lớp"], [[1, "6A1", "TOAN", "GV02", 4, "Sáng"]]);
    const result = await readAssignments(await sheet(rows), smallSchool());
    expect(result.items.map((a) => [a.id, a.teacherId, a.periodsPerWeek])).toEqual([[1, 2, 4]]);
    expect(result.issues.map((i) => [i.severity, i.message])).toEqual([["warning", "Đổi giáo viên của PCGD lớp 6A1 - Toán: GV01 → GV02 (cập nhật phân công cũ, không thêm tiết)."]]);
  });

  it.each<[string, number, string]>([
    ["where the new teacher is free, nothing more is said", 1, ""],
    ["where he already teaches, the warning says the lesson now clashes", 0, " GV GV02 đã có tiết khác cùng giờ: 1 tiết đã xếp sẽ bị trùng lịch, cần xếp lại."],
  ])("teaching assignment: another teacher typed over a placed lesson — %s", async (_name, otherPeriod, tail) => {
    const school = smallSchool();
    const slot = (id: number, assignmentId: number, period: number) => ({ id, scenarioId: 1, assignmentId, combinedId: null, day: 0, session: 0, period, roomId: null, isLocked: false, colorTag: null });
    const placedSchool = {
      ...school,
      assignments: [...school.assignments, { ...school.assignments[0], id: 3, classId: 2, teacherId: 2 }],
      scheduleSlots: [slot(1, 1, 0), slot(2, 3, otherPeriod)],
    };
    const result = await readAssignments(await sheet(templateRows(["STT", "Lớp"], [[1, "6A1", "TOAN", "GV02", 4, "Sáng"]])), placedSchool);
    expect(result.issues.map((i) => i.message)).toEqual([`Đổi giáo viên của PCGD lớp 6A1 - Toán: GV01 → GV02 (cập nhật phân công cũ, không thêm tiết).${tail}`]);
  });

  it("teaching assignment: a second teacher beside a row the sheet keeps is a new assignment", async () => {
    const rows = templateRows(["STT", "Lớp"], [
      [1, "6A1", "TOAN", "GV01", 2],
      [2, "6A1", "TOAN", "GV02", 2],
    ]);
    const result = await readAssignments(await sheet(rows), smallSchool());
    expect(result.items.map((a) => [a.id, a.teacherId])).toEqual([
      [1, 1],
      [0, 2],
    ]);
    expect(result.issues).toEqual([]);
  });

  it("teaching assignment: a misspelt teacher keeps the assignment's teacher", async () => {
    const result = await readAssignments(await sheet(templateRows(["STT", "Lớp"], [[1, "6A1", "TOAN", "GV0l", 4]])), smallSchool());
    expect(result.items.map((a) => [a.id, a.teacherId])).toEqual([[1, 1]]);
    expect(result.issues[0].message).toContain("Giữ GV GV01");
  });

  it("a file that is not a workbook is refused in Vietnamese", async () => {
    await expect(readRooms(new TextEncoder().encode("STT;Mã phòng\n1;P1\n"), project())).rejects.toThrow(NOT_A_WORKBOOK);
  });

  it("phone and code columns of the templates are typed as text", async () => {
    const book = new ExcelJS.Workbook();
    await book.xlsx.load((await templateBytes(buildTemplate("teachers", smallSchool()))).buffer as ArrayBuffer);
    const data = book.worksheets[0];
    expect([data.getCell(30, 2).numFmt, data.getCell(30, 8).numFmt, data.getCell(30, 3).numFmt ?? ""]).toEqual(["@", "@", ""]);
  });
});

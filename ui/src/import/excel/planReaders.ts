// Readers of the planning data: standard periods per grade, exceptions,
// the teaching assignment, combined lessons and the students of the
// elective blocks.  Records that the project already holds keep their id
// (the bulk commands of these kinds update by id), so reading a pre-filled
// template back changes nothing and adds no second copy.
import type { Assignment, CombinedAssignment, CombinedAssignmentItem, ExceptionItem, GdptStudent, ProjectData, Subject } from "../../commands/generated";
import { cellKey } from "../../lib/cellKey";
import { TEMPLATE_DAYS } from "./templateLabels";
import {
  dataRows,
  emptyResult,
  findBy,
  findByAny,
  findByEach,
  findTeacherByReference,
  firstDataRow,
  firstDigits,
  loadFirstSheet,
  lowerKey,
  orBlank,
  sessionPrefOf,
  SKIPPED,
  teacherNameText,
  teacherRefText,
  type ReadResult,
  type RowIssue,
  type SheetRow,
  type WorkbookInput,
  wholeIn,
} from "./sheetReading";
import { MAX_WEEKLY_PERIODS } from "../../lib/weeklyPeriods";

// ----- standard periods ---------------------------------------------------

// Empty removes the grade's entry, a whole number above 0 sets it, 0
// removes it; anything else (2.5, -1, a word) is refused and named, and
// the entry stays as it was.
const MAX_STANDARD = MAX_WEEKLY_PERIODS;

function applyCount(map: Record<string, number>, key: string, row: SheetRow, column: number, field: string, issues: RowIssue[]): void {
  const value = wholeIn(row, column, 0, MAX_STANDARD);
  if (value === "bad") {
    issues.push({ row: row.number, column: `${String.fromCharCode(64 + column)} (${field})`, severity: "error", message: `${field} "${row.text(column)}" không hợp lệ: phải là số nguyên từ 0 đến ${MAX_STANDARD}; giữ giá trị hiện có.` });
    return;
  }
  if (value !== null && value > 0) map[key] = value;
  else delete map[key];
}

function isLongHeader(texts: string[]): boolean {
  return texts.some((t) => t.includes("buổi") || t.includes("giới hạn") || t.includes("1 tuần") || t === "khối học" || t === "khối");
}

export async function readStandards(input: WorkbookInput, project: ProjectData): Promise<ReadResult<Subject>> {
  const result = emptyResult<Subject>();
  const sheet = await loadFirstSheet(input);
  if (!sheet) return result;
  const start = firstDataRow(sheet);
  const header = sheet.getRow(start - 1);
  const headerTexts: string[] = [];
  for (let c = 1; c <= Math.max(header.cellCount, 1); c += 1) headerTexts.push(header.getCell(c).text.trim().toLowerCase());
  const rows = dataRows(sheet, start);
  const findSubject = (code: string, name: string) =>
    findBy(project.subjects, code, (s) => s.code) ?? findByAny(project.subjects, name, (s) => s.name, (s) => s.shortName);
  const notFound = (row: SheetRow, column: string, code: string, name: string) => {
    result.skipped += 1;
    result.issues.push({ row: row.number, column, severity: "error", message: `Không tìm thấy môn học "${orBlank(code || name)}". ${SKIPPED}` });
  };

  if (isLongHeader(headerTexts)) {
    const a = headerTexts[0] ?? "";
    const shift = a.includes("stt") || a === "tt" ? 1 : 0;
    const copies = new Map<number, Subject>();
    for (const row of rows) {
      const grade = firstDigits(row.text(1 + shift));
      const code = row.text(2 + shift);
      const name = row.text(3 + shift);
      if (grade === null) {
        result.skipped += 1;
        result.issues.push({ row: row.number, column: shift ? "B (Khối học)" : "A (Khối học)", severity: "error", message: `Không đọc được khối học từ "${orBlank(row.text(1 + shift))}". ${SKIPPED}` });
        continue;
      }
      if (!code && !name) {
        result.skipped += 1;
        result.issues.push({ row: row.number, column: shift ? "C (Mã môn)" : "B (Mã môn)", severity: "error", message: `Thiếu mã môn và tên môn học. ${SKIPPED}` });
        continue;
      }
      const subject = findSubject(code, name);
      if (!subject) {
        notFound(row, shift ? "C (Mã môn)" : "B (Mã môn)", code, name);
        continue;
      }
      let copy = copies.get(subject.id);
      if (!copy) {
        copy = {
          ...subject,
          standardPeriods: { ...subject.standardPeriods },
          maxPeriodsPerSessionByGrade: { ...(subject.maxPeriodsPerSessionByGrade ?? {}) },
          standardNotesByGrade: { ...(subject.standardNotesByGrade ?? {}) },
        };
        copies.set(subject.id, copy);
        result.items.push(copy);
      }
      const key = String(grade);
      applyCount(copy.standardPeriods, key, row, 4 + shift, "Số tiết/1 tuần", result.issues);
      applyCount(copy.maxPeriodsPerSessionByGrade!, key, row, 5 + shift, "Giới hạn số tiết/1 buổi", result.issues);
      const note = row.text(6 + shift);
      if (note) copy.standardNotesByGrade![key] = note;
      else delete copy.standardNotesByGrade![key];
    }
    return result;
  }

  const gradeColumns: [number, string][] = [];
  headerTexts.forEach((text, i) => {
    const grade = firstDigits(text);
    if (i >= 2 && grade !== null) gradeColumns.push([i + 1, String(grade)]);
  });
  for (const row of rows) {
    const code = row.text(1);
    const name = row.text(2);
    if (!code && !name) {
      result.skipped += 1;
      result.issues.push({ row: row.number, column: "A (Mã môn)", severity: "error", message: `Thiếu mã môn và tên môn học. ${SKIPPED}` });
      continue;
    }
    const subject = findBy(project.subjects, code, (s) => s.code) ?? findBy(project.subjects, name, (s) => s.name);
    if (!subject) {
      notFound(row, "A (Mã môn)", code, name);
      continue;
    }
    const standardPeriods = { ...subject.standardPeriods };
    for (const [column, key] of gradeColumns) applyCount(standardPeriods, key, row, column, `Khối ${key}`, result.issues);
    result.items.push({ ...subject, standardPeriods });
  }
  return result;
}

// ----- exceptions ---------------------------------------------------------

function sessionNumberOf(text: string): number {
  const t = text.toLowerCase();
  if (t.includes("tối") || t === "toi" || t === "evening") return 2;
  if (t.includes("chiều") || t === "chieu" || t === "afternoon") return 1;
  return 0;
}

// The day a cell names: "Thứ 2" … "Chủ nhật" (any case), the written-out
// "thứ hai" … "thứ bảy", also "T2" or "2" … "7" and "CN"; null for
// anything else, which must not quietly become Monday.
const DAY_WORDS = ["hai", "ba", "tư", "năm", "sáu", "bảy"];

export function dayOf(text: string): number | null {
  const t = text.trim().toLowerCase().replace(/\s+/g, " ");
  const named = TEMPLATE_DAYS.findIndex((d) => d.toLowerCase() === t);
  if (named >= 0) return named;
  if (t === "cn" || t === "chu nhat") return 6;
  const word = /^thứ (.+)$/.exec(t);
  if (word && DAY_WORDS.includes(word[1])) return DAY_WORDS.indexOf(word[1]);
  const number = /^(?:thứ |thu |t)?([2-7])$/.exec(t);
  return number ? Number(number[1]) - 2 : null;
}

export async function readExceptions(input: WorkbookInput, project: ProjectData): Promise<ReadResult<ExceptionItem>> {
  const result = emptyResult<ExceptionItem>();
  const sheet = await loadFirstSheet(input);
  if (!sheet) return result;
  const days = Math.min(7, Math.max(1, project.schoolInfo.daysPerWeek || 7));
  for (const row of dataRows(sheet, firstDataRow(sheet))) {
    const name = row.text(2);
    if (!name) {
      result.skipped += 1;
      result.issues.push({ row: row.number, column: "B (Tên ngoại lệ)", severity: "error", message: `Thiếu tên ngoại lệ. ${SKIPPED}` });
      continue;
    }
    const scope = (row.text(3) || "Toàn trường").toLowerCase();
    const targetText = row.text(4);
    let targetType = "school";
    let targetId: number | null = null;
    if (scope.includes("nhóm lớp")) {
      targetType = "class_group";
      targetId = findBy(project.classGroups, targetText, (g) => g.name)?.id ?? null;
    } else if (scope.includes("lớp")) {
      targetType = "class";
      targetId = findBy(project.classes, targetText, (c) => c.name)?.id ?? null;
    } else if (scope.includes("tổ")) {
      targetType = "teacher_group";
      targetId = findBy(project.teacherGroups, targetText, (g) => g.name)?.id ?? null;
    } else if (scope.includes("giáo viên") || scope.includes("gv")) {
      targetType = "teacher";
      targetId = findTeacherByReference(project.teachers, targetText)?.id ?? null;
    }
    if (targetType !== "school" && targetId === null) {
      result.issues.push({ row: row.number, column: "D (Đối tượng cụ thể)", severity: "warning", message: `Không tìm thấy đối tượng "${orBlank(targetText)}" của phạm vi "${row.text(3)}".` });
    }
    const day = dayOf(row.text(5) || "Thứ 2");
    if (day === null) {
      result.skipped += 1;
      result.issues.push({ row: row.number, column: "E (Thứ)", severity: "error", message: `Không hiểu thứ "${row.text(5)}" (Thứ 2 … Thứ 7, Chủ nhật). ${SKIPPED}` });
      continue;
    }
    if (day >= days) {
      result.skipped += 1;
      result.issues.push({ row: row.number, column: "E (Thứ)", severity: "error", message: `"${row.text(5)}" nằm ngoài tuần học của trường (${days} ngày, đến ${TEMPLATE_DAYS[days - 1]}). ${SKIPPED}` });
      continue;
    }
    const periodDigits = firstDigits(row.text(7) || "Tiết 1");
    const period = periodDigits === null ? 0 : Math.min(5, Math.max(0, periodDigits - 1));
    const record: ExceptionItem = {
      id: 0,
      name,
      targetType,
      targetId,
      day,
      session: sessionNumberOf(row.text(6) || "Sáng"),
      period,
      countsAsPeriod: !(row.text(8) || "Có").toLowerCase().includes("không"),
      note: row.text(9),
    };
    // The same exception at the same cell is this row's record: update it.
    const existing = project.exceptions.find(
      (e) =>
        lowerKey(e.name) === lowerKey(name) &&
        e.targetType === targetType &&
        (e.targetId ?? null) === targetId &&
        e.day === record.day &&
        e.session === record.session &&
        e.period === record.period,
    );
    if (existing) record.id = existing.id;
    result.items.push(record);
  }
  return result;
}

// ----- teaching assignment ------------------------------------------------

// The placed lessons of an assignment that fall in cells where its new
// teacher already teaches something else: the lessons stay where they are,
// so the change makes that many clashes.
function clashTail(project: ProjectData, assignmentId: number, teacherId: number | null, code: string | undefined): string {
  if (teacherId === null) return "";
  const teaches = new Set(project.assignments.filter((a) => a.teacherId === teacherId && a.id !== assignmentId).map((a) => a.id));
  const combined = new Set(project.combinedAssignments.filter((c) => c.items.some((item) => item.teacherId === teacherId)).map((c) => c.id));
  const busy = new Set<string>();
  for (const slot of project.scheduleSlots) {
    if ((slot.assignmentId != null && teaches.has(slot.assignmentId)) || (slot.combinedId != null && combined.has(slot.combinedId))) busy.add(cellKey(slot.day, slot.session, slot.period));
  }
  const clashes = project.scheduleSlots.filter((slot) => slot.assignmentId === assignmentId && busy.has(cellKey(slot.day, slot.session, slot.period))).length;
  return clashes > 0 ? ` GV ${code ?? ""} đã có tiết khác cùng giờ: ${clashes} tiết đã xếp sẽ bị trùng lịch, cần xếp lại.` : "";
}

const assignmentKey = (classId: number, subjectId: number, teacherId: number | null) => `${classId}:${subjectId}:${teacherId ?? ""}`;

function findAssignmentTeacher(project: ProjectData, text: string) {
  return findBy(project.teachers, text, (t) => t.code) ?? findByAny(project.teachers, text, teacherRefText, teacherNameText, (t) => t.shortName);
}

// The class, subject and teacher a row names, when class and subject match.
function assignmentLine(row: SheetRow, start: number, project: ProjectData) {
  const s = start === 4 || (/^\d+$/.test(row.text(1)) && row.text(2) !== "") ? 1 : 0;
  const schoolClass = findByEach(project.classes, row.text(1 + s), (c) => c.code, (c) => c.name);
  const subject = findByEach(project.subjects, row.text(2 + s), (x) => x.code, (x) => x.shortName, (x) => x.name);
  if (!schoolClass || !subject) return null;
  const teacherText = row.text(3 + s);
  return { classId: schoolClass.id, subjectId: subject.id, teacherId: teacherText ? (findAssignmentTeacher(project, teacherText)?.id ?? null) : null };
}

export async function readAssignments(input: WorkbookInput, project: ProjectData): Promise<ReadResult<Assignment>> {
  const result = emptyResult<Assignment>();
  const sheet = await loadFirstSheet(input);
  if (!sheet) return result;
  const start = firstDataRow(sheet);
  const rows = dataRows(sheet, start);
  // The (class, subject, teacher) triples the sheet names, so that an
  // assignment still named by some row is never taken over by another.
  const named = new Set<string>();
  const claimed = new Set<number>();
  for (const row of rows) {
    const line = assignmentLine(row, start, project);
    if (line) named.add(assignmentKey(line.classId, line.subjectId, line.teacherId));
  }
  for (const row of rows) {
    const numbered = start === 4 || (/^\d+$/.test(row.text(1)) && row.text(2) !== "");
    const s = numbered ? 1 : 0;
    const letter = (i: number) => String.fromCharCode(65 + i + s);
    const classText = row.text(1 + s);
    const subjectText = row.text(2 + s);
    const teacherText = row.text(3 + s);
    if (!classText && !subjectText) {
      result.skipped += 1;
      result.issues.push({ row: row.number, column: `${letter(0)} (Lớp)`, severity: "error", message: `Thiếu lớp và môn học. ${SKIPPED}` });
      continue;
    }
    const schoolClass = findByEach(project.classes, classText, (c) => c.code, (c) => c.name);
    const subject = findByEach(project.subjects, subjectText, (x) => x.code, (x) => x.shortName, (x) => x.name);
    if (!schoolClass || !subject) {
      result.skipped += 1;
      if (!schoolClass) result.issues.push({ row: row.number, column: `${letter(0)} (Lớp)`, severity: "error", message: `Không tìm thấy lớp "${orBlank(classText)}". ${SKIPPED}` });
      if (!subject) result.issues.push({ row: row.number, column: `${letter(1)} (Môn học)`, severity: "error", message: `Không tìm thấy môn học "${orBlank(subjectText)}". ${SKIPPED}` });
      continue;
    }
    const pair = `lớp ${schoolClass.name} - ${subject.name}`;
    // A refused count sends nothing for the row: the assignment keeps its
    // periods (and its placed lessons) as they were.  An assignment holds at
    // least one period, as the form and the back end require: a row of 0
    // is named and skipped rather than failing the whole import.
    const periodsText = row.text(4 + s);
    const periods = wholeIn(row, 4 + s, 1, MAX_WEEKLY_PERIODS);
    if (periods === "bad" || periods === null) {
      result.skipped += 1;
      const why =
        periodsText.trim() === "0"
          ? "phân công phải có ít nhất 1 tiết (muốn bỏ phân công này, hãy xóa nó ở trang Phân công giảng dạy)"
          : `phải là số nguyên từ 1 đến ${MAX_WEEKLY_PERIODS}`;
      result.issues.push({ row: row.number, column: `${letter(3)} (Số tiết)`, severity: "error", message: `Số tiết "${orBlank(periodsText)}" không hợp lệ ở ${pair}: ${why}. ${SKIPPED}` });
      continue;
    }
    let teacherId: number | null = null;
    if (teacherText) {
      const teacher = findAssignmentTeacher(project, teacherText);
      if (teacher) teacherId = teacher.id;
      else result.issues.push({ row: row.number, column: `${letter(2)} (Giáo viên)`, severity: "warning", message: `Sai chính tả hoặc không tìm thấy GV "${teacherText}" (${pair}). Tạm để trống GV.` });
    }
    const roomText = row.text(6 + s);
    const room = roomText ? findByEach(project.rooms, roomText, (r) => r.code, (r) => r.name) : undefined;
    if (roomText && !room) result.issues.push({ row: row.number, column: `${letter(5)} (Phòng học)`, severity: "warning", message: `Không tìm thấy phòng học "${roomText}" (${pair}).` });
    let existing = project.assignments.find((a) => a.classId === schoolClass.id && a.subjectId === subject.id && (a.teacherId ?? null) === teacherId);
    // Another teacher typed over the teacher of a pre-filled row: that
    // assignment changes hands instead of a second one doubling the
    // lesson.  An assignment of the pair that some row of the sheet still
    // names is kept as it is (a second teacher added on purpose).
    if (!existing) {
      existing = project.assignments.find(
        (a) => a.classId === schoolClass.id && a.subjectId === subject.id && !named.has(assignmentKey(a.classId, a.subjectId, a.teacherId ?? null)) && !claimed.has(a.id),
      );
      if (existing && teacherText && teacherId === null) {
        // A misspelt teacher keeps the one the assignment has.
        teacherId = existing.teacherId ?? null;
        const kept = project.teachers.find((t) => t.id === teacherId);
        result.issues[result.issues.length - 1].message = `Sai chính tả hoặc không tìm thấy GV "${teacherText}" (${pair}). Giữ GV ${kept?.code ?? "Chưa gán"} của phân công hiện có.`;
      } else if (existing) {
        const before = project.teachers.find((t) => t.id === existing!.teacherId);
        const after = project.teachers.find((t) => t.id === teacherId);
        result.issues.push({
          row: row.number,
          column: `${letter(2)} (Giáo viên)`,
          severity: "warning",
          message: `Đổi giáo viên của PCGD ${pair}: ${before?.code ?? "Chưa gán"} → ${after?.code ?? "Chưa gán"} (cập nhật phân công cũ, không thêm tiết).${clashTail(project, existing.id, teacherId, after?.code)}`,
        });
      }
    }

    if (existing) claimed.add(existing.id);
    result.items.push({
      id: existing?.id ?? 0,
      classId: schoolClass.id,
      subjectId: subject.id,
      teacherId,
      periodsPerWeek: periods,
      sessionPref: sessionPrefOf(row.text(5 + s) || "Cả hai"),
      roomId: room?.id ?? existing?.roomId ?? null,
      note: row.text(7 + s),
    });
  }
  return result;
}

// ----- combined lessons ---------------------------------------------------

const tokens = (text: string) =>
  text
    .split(",")
    .map((t) => t.trim().toLowerCase())
    .filter((t) => t !== "");

export async function readCombined(input: WorkbookInput, project: ProjectData): Promise<ReadResult<CombinedAssignment>> {
  const result = emptyResult<CombinedAssignment>();
  const sheet = await loadFirstSheet(input);
  if (!sheet) return result;
  for (const row of dataRows(sheet, firstDataRow(sheet))) {
    const name = row.text(2);
    const skip = (column: string, message: string) => {
      result.skipped += 1;
      result.issues.push({ row: row.number, column, severity: "error", message: `${message} ${SKIPPED}` });
    };
    if (!name) {
      skip("B (Tên nhóm ghép)", "Thiếu tên nhóm ghép.");
      continue;
    }
    const subjectText = row.text(5);
    const subject = findByAny(project.subjects, subjectText, (s) => s.name, (s) => s.code, (s) => s.shortName);
    const classTokens = tokens(row.text(4));
    if (!subject) {
      skip("E (Môn học)", `Không tìm thấy môn học "${orBlank(subjectText)}".`);
      continue;
    }
    if (classTokens.length === 0) {
      skip("D (Các lớp học)", "Chưa nhập lớp học nào.");
      continue;
    }
    const teacherTokens = tokens(row.text(6));
    const existing = project.combinedAssignments.find((c) => lowerKey(c.name) === lowerKey(name));
    const items: CombinedAssignmentItem[] = [];
    classTokens.forEach((token, i) => {
      const schoolClass = findByAny(project.classes, token, (c) => c.name, (c) => c.code);
      if (!schoolClass) {
        result.issues.push({ row: row.number, column: "D (Các lớp học)", severity: "warning", message: `Không tìm thấy lớp "${token}"; lớp này bị bỏ qua.` });
        return;
      }
      const teacherToken = teacherTokens[i] ?? teacherTokens[0];
      const teacher = teacherToken ? findByAny(project.teachers, teacherToken, (t) => t.code, (t) => t.shortName) : undefined;
      if (teacherToken && !teacher) result.issues.push({ row: row.number, column: "F (Mã GV)", severity: "warning", message: `Không tìm thấy GV "${teacherToken}" (lớp ${schoolClass.name}).` });
      const kept = existing?.items.find((item) => item.classId === schoolClass.id && item.subjectId === subject.id);
      items.push({ id: 0, combinedId: 0, classId: schoolClass.id, subjectId: subject.id, teacherId: teacher?.id ?? null, roomId: kept?.roomId ?? null });
    });
    if (items.length === 0) {
      skip("D (Các lớp học)", "Không có lớp học nào khớp.");
      continue;
    }
    const periods = wholeIn(row, 7, 1, MAX_WEEKLY_PERIODS);
    if (periods === "bad") {
      skip("G (Số tiết/tuần)", `Số tiết/tuần "${row.text(7)}" không hợp lệ: phải là số nguyên từ 1 đến ${MAX_WEEKLY_PERIODS}.`);
      continue;
    }
    const record: CombinedAssignment = {
      id: 0,
      name,
      kind: row.text(3).toLowerCase().includes("chia") ? "split_groups" : "merge_classes",
      periodsPerWeek: periods ?? 2,
      sessionPref: sessionPrefOf(row.text(8) || "Cả hai"),
      roomId: null,
      note: row.text(9),
      items,
    };
    // The combined lesson of the same name is updated in place; what the
    // sheet does not show (block, double sessions, room) stays as it was.
    if (existing) {
      Object.assign(record, {
        id: existing.id,
        roomId: existing.roomId ?? null,
        blockCode: existing.blockCode,
        blockColor: existing.blockColor,
        doubleSessions: existing.doubleSessions,
      });
    }
    result.items.push(record);
  }
  return result;
}

// ----- students of the elective blocks ------------------------------------

// `errors` refuse the whole file (missing or repeated student codes);
// `issues` are rows left out without refusing it.
export interface StudentReadResult extends ReadResult<GdptStudent> {
  errors: string[];
}

function subjectIds(project: ProjectData, text: string): number[] {
  const ids: number[] = [];
  for (const token of text.split(/[,;/]/)) {
    const subject = findByAny(project.subjects, token, (s) => s.code, (s) => s.shortName, (s) => s.name);
    if (subject && !ids.includes(subject.id)) ids.push(subject.id);
  }
  return ids;
}

export async function readGdptStudents(input: WorkbookInput, project: ProjectData, _grade: number): Promise<StudentReadResult> {
  const result: StudentReadResult = { ...emptyResult<GdptStudent>(), errors: [] };
  const sheet = await loadFirstSheet(input);
  if (!sheet) return result;
  const start = firstDataRow(sheet);
  const header = sheet.getRow(start === 4 ? 3 : 1);
  const headerTexts: string[] = [];
  for (let c = 1; c <= header.cellCount; c += 1) headerTexts.push(header.getCell(c).text.trim().toLowerCase());
  const a = headerTexts[0] ?? "";
  const s = a === "stt" || a.startsWith("stt") ? 1 : 0;
  const extended = headerTexts.some((t) => t.includes("email") || t.includes("zalo") || t.includes("ngày sinh"));
  const firstRowOfCode = new Map<string, number>();
  for (const row of dataRows(sheet, start)) {
    const code = row.text(1 + s);
    const fullName = row.text(2 + s);
    const classText = row.text(3 + s);
    if (!code && !fullName && !classText) continue;
    if (!fullName) {
      result.errors.push(`Dòng ${row.number}: Thiếu Họ và tên học sinh.`);
      continue;
    }
    if (!code) {
      result.errors.push(`Dòng ${row.number} (${fullName}): Thiếu Mã HS (bắt buộc).`);
      continue;
    }
    const first = firstRowOfCode.get(code.toUpperCase());
    if (first !== undefined) {
      result.errors.push(`Dòng ${row.number}: Trùng Mã HS "${code}" với dòng ${first} trong tệp tải lên.`);
      continue;
    }
    firstRowOfCode.set(code.toUpperCase(), row.number);
    const schoolClass = findByAny(project.classes, classText, (c) => c.name, (c) => c.code);
    if (!schoolClass) {
      result.skipped += 1;
      result.issues.push({ row: row.number, column: `${String.fromCharCode(67 + s)} (Lớp hành chính)`, severity: "error", message: `Không tìm thấy lớp "${orBlank(classText)}". ${SKIPPED}` });
      continue;
    }
    const c = (i: number) => row.text(4 + s + i);
    result.items.push({
      id: 0,
      code,
      fullName,
      classId: schoolClass.id,
      email: extended ? c(0) : "",
      phone: extended ? row.phone(5 + s) : "",
      birthDate: extended ? c(2) : "",
      electiveSubjectIds: subjectIds(project, extended ? c(3) : c(0)),
      topicSubjectIds: extended ? subjectIds(project, c(4)) : [],
      note: extended ? c(5) : c(1),
    });
  }
  return result;
}

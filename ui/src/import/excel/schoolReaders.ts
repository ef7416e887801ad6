// Readers of the basic school data: grades, rooms, classes, teachers and
// subjects.  Each turns the first sheet of a workbook into records of the
// open project's types; names are matched against the project, never
// created, and nothing is sent from here.
//
// Re-reading a pre-filled template must give back the project unchanged:
// a grade keeps the fields the sheet does not show, a class keeps its code,
// a subject keeps its colour, and a teacher (whose bulk import always adds)
// is either left out when unchanged or sent as an update of its own row.
import type { GradeInfo, ProjectData, Room, SchoolClass, Subject, Teacher } from "../../commands/generated";
import { teacherRowTexts } from "./schoolTemplates";
import {
  dataRows,
  emptyResult,
  findBy,
  findByAny,
  findTeacherByReference,
  firstDataRow,
  firstDigits,
  loadFirstSheet,
  lowerKey,
  orBlank,
  badNumber,
  sessionModeOf,
  SKIPPED,
  splitFullName,
  type ReadResult,
  type SheetRow,
  type WorkbookInput,
  wholeIn,
} from "./sheetReading";
import { personFullName } from "../../lib/labels";

const unreadableSession = (text: string) => `Không hiểu buổi học "${text}" (Sáng, Chiều, Tối, Sáng + Chiều, Cả 3 buổi). ${SKIPPED}`;

async function rowsOf(input: WorkbookInput, numberOnlyIsEmpty = true): Promise<SheetRow[] | null> {
  const sheet = await loadFirstSheet(input);
  if (!sheet) return null;
  return dataRows(sheet, firstDataRow(sheet), numberOnlyIsEmpty);
}

export async function readGrades(input: WorkbookInput, project: ProjectData): Promise<ReadResult<GradeInfo>> {
  const result = emptyResult<GradeInfo>();
  const rows = await rowsOf(input, false);
  if (!rows) return result;
  for (const row of rows) {
    const gradeText = row.text(2) || row.text(1);
    const gradeNumber = firstDigits(gradeText);
    if (gradeNumber === null || gradeNumber < 1 || gradeNumber > 12) {
      result.skipped += 1;
      result.issues.push({ row: row.number, column: "B (Khối học)", severity: "error", message: `Không đọc được khối học (1–12) từ "${orBlank(gradeText)}". ${SKIPPED}` });
      continue;
    }
    const defaultSessionMode = sessionModeOf(row.text(3));
    if (defaultSessionMode === null) {
      result.skipped += 1;
      result.issues.push({ row: row.number, column: "C (Buổi học mặc định)", severity: "error", message: unreadableSession(row.text(3)) });
      continue;
    }
    const existing = project.grades.find((g) => g.gradeNumber === gradeNumber);
    const fields = { gradeNumber, name: `Khối ${gradeNumber}`, defaultSessionMode, note: row.text(4) };
    result.items.push(existing ? { ...existing, ...fields } : { id: 0, ...fields });
  }
  return result;
}

// The largest number of seats a room record holds.
const MAX_CAPACITY = 65535;

export async function readRooms(input: WorkbookInput, project: ProjectData): Promise<ReadResult<Room>> {
  const result = emptyResult<Room>();
  const rows = await rowsOf(input);
  if (!rows) return result;
  for (const row of rows) {
    const code = row.text(2);
    const name = row.text(3) || code;
    if (!name) {
      result.skipped += 1;
      result.issues.push({ row: row.number, column: "B (Mã phòng)", severity: "error", message: `Thiếu mã phòng và tên phòng học. ${SKIPPED}` });
      continue;
    }
    const groupText = row.text(4);
    const group = findBy(project.roomGroups, groupText, (g) => g.name);
    if (groupText && !group) result.issues.push({ row: row.number, column: "D (Nhóm phòng)", severity: "warning", message: `Không tìm thấy nhóm phòng "${groupText}".` });
    const locationText = row.text(5);
    const location = findByAny(project.locations, locationText, (l) => l.name, (l) => l.code);
    if (locationText && !location) result.issues.push({ row: row.number, column: "E (Địa điểm)", severity: "warning", message: `Không tìm thấy địa điểm "${locationText}".` });
    const capacity = wholeIn(row, 6, 1, MAX_CAPACITY);
    if (capacity === "bad") {
      result.skipped += 1;
      result.issues.push({ row: row.number, column: "F (Sức chứa)", severity: "error", message: badNumber("Sức chứa", row.text(6), 1, MAX_CAPACITY) });
      continue;
    }
    result.items.push({
      id: 0,
      code: code || name,
      name,
      groupId: group?.id ?? null,
      locationId: location?.id ?? null,
      capacity: capacity ?? 45,
      isSubjectRoom: !row.text(7).toLowerCase().includes("thường"),
      note: row.text(8),
    });
  }
  return result;
}

export async function readClasses(input: WorkbookInput, project: ProjectData): Promise<ReadResult<SchoolClass>> {
  const result = emptyResult<SchoolClass>();
  const rows = await rowsOf(input);
  if (!rows) return result;
  const seen = new Set<string>();
  for (const row of rows) {
    const name = row.text(2);
    if (!name) {
      result.skipped += 1;
      result.issues.push({ row: row.number, column: "B (Tên lớp)", severity: "error", message: `Thiếu tên lớp. ${SKIPPED}` });
      continue;
    }
    const sessionMode = sessionModeOf(row.text(4));
    if (sessionMode === null) {
      result.skipped += 1;
      result.issues.push({ row: row.number, column: "D (Buổi học)", severity: "error", message: unreadableSession(row.text(4)) });
      continue;
    }
    // A grade the sheet names must be one a class can have; an empty cell
    // still reads as grade 10.
    const grade = firstDigits(row.text(3));
    if (grade !== null && (grade < 1 || grade > 12)) {
      result.skipped += 1;
      result.issues.push({ row: row.number, column: "C (Khối học)", severity: "error", message: `Khối học "${row.text(3)}" không hợp lệ: phải là khối từ 1 đến 12. ${SKIPPED}` });
      continue;
    }
    const warn = (column: string, message: string) => result.issues.push({ row: row.number, column, severity: "warning", message });
    if (seen.has(lowerKey(name))) warn("B (Tên lớp)", `Trùng tên lớp "${name}" trong tệp Excel.`);
    seen.add(lowerKey(name));

    const groupText = row.text(5);
    const group = findBy(project.classGroups, groupText, (g) => g.name);
    if (groupText && !group) warn("E (Nhóm lớp)", `Không tìm thấy nhóm lớp "${groupText}".`);
    const teacherText = row.text(6);
    const homeroom = findTeacherByReference(project.teachers, teacherText);
    if (teacherText && !homeroom) warn("F (GVCN)", `Không khớp tên/mã GVCN "${teacherText}".`);
    const locationText = row.text(7);
    const location = findByAny(project.locations, locationText, (l) => l.name, (l) => l.code);
    if (locationText && !location) warn("G (Địa điểm)", `Không tìm thấy địa điểm "${locationText}".`);
    const roomText = row.text(9);
    const room = findByAny(project.rooms, roomText, (r) => r.name, (r) => r.code);
    if (roomText && !room) warn("I (Phòng chính)", `Không tìm thấy phòng học "${roomText}".`);

    // A class the project holds under this name keeps its code, so that
    // reading the template back does not rename codes.
    const existing = findBy(project.classes, name, (c) => c.name);
    result.items.push({
      id: 0,
      code: existing?.code || name,
      name,
      grade: grade ?? 10,
      groupId: group?.id ?? null,
      sessionMode,
      homeroomTeacherId: homeroom?.id ?? null,
      locationId: location?.id ?? null,
      defaultRoomId: room?.id ?? null,
      note: row.text(8),
    });
  }
  return result;
}

// Teachers: `items` are new teachers for the bulk import; `updates` are
// edited rows of teachers the project holds (same code), to be saved one
// by one under their own id.
export interface TeacherReadResult extends ReadResult<Teacher> {
  updates: Teacher[];
}

function employmentOf(text: string): string {
  const t = text.toLowerCase();
  if (t.includes("liên") || t === "lien_truong") return "lien_truong";
  if (t.includes("thỉnh") || t === "thinh_giang") return "thinh_giang";
  return "co_huu";
}

// The teacher form's ranges: a quota of 0 to 40 periods, 0 to 20 periods
// of concurrent duties.
const MAX_QUOTA = 40;
const MAX_DUTY = 20;

export async function readTeachers(input: WorkbookInput, project: ProjectData): Promise<TeacherReadResult> {
  const result: TeacherReadResult = { ...emptyResult<Teacher>(), updates: [] };
  const rows = await rowsOf(input);
  if (!rows) return result;
  for (const row of rows) {
    const code = row.text(2);
    let lastName = row.text(3);
    let firstName = row.text(4);
    let shortName = row.text(5);
    if (!code && !lastName && !firstName) {
      result.skipped += 1;
      result.issues.push({ row: row.number, column: "C (Họ đệm)", severity: "error", message: `Thiếu mã GV, họ đệm và tên giáo viên. ${SKIPPED}` });
      continue;
    }
    if (lastName && !firstName) {
      const split = splitFullName(lastName);
      lastName = split.lastName;
      firstName = split.firstName;
      if (!shortName) shortName = split.shortName;
    }
    if (!shortName) shortName = firstName || code;
    const groupText = row.text(6);
    const group = findBy(project.teacherGroups, groupText, (g) => g.name);
    if (groupText && !group) result.issues.push({ row: row.number, column: "F (Tổ chuyên môn)", severity: "warning", message: `Không tìm thấy tổ chuyên môn "${groupText}".` });
    const quota = wholeIn(row, 9, 0, MAX_QUOTA);
    const duty = wholeIn(row, 11, 0, MAX_DUTY);
    if (quota === "bad" || duty === "bad") {
      result.skipped += 1;
      if (quota === "bad") result.issues.push({ row: row.number, column: "I (Định mức tiết)", severity: "error", message: badNumber("Định mức tiết", row.text(9), 0, MAX_QUOTA) });
      if (duty === "bad") result.issues.push({ row: row.number, column: "K (Tiết kiêm nhiệm)", severity: "error", message: badNumber("Tiết kiêm nhiệm", row.text(11), 0, MAX_DUTY) });
      continue;
    }
    const record: Teacher = {
      id: 0,
      code,
      lastName,
      firstName,
      shortName,
      groupId: group?.id ?? null,
      email: row.text(7),
      phone: row.phone(8),
      zaloId: "",
      quotaPeriods: quota ?? 17,
      concurrentDutyPeriods: duty ?? 0,
      employmentType: employmentOf(row.text(12)),
      note: row.text(10),
    };

    const index = code ? project.teachers.findIndex((t) => lowerKey(t.code) === lowerKey(code)) : -1;
    if (index < 0) {
      result.items.push(record);
      continue;
    }
    const existing = project.teachers[index];
    // A row under an existing teacher's code but with another person's name
    // is a new teacher who reused the code: saving it would rename that
    // teacher and hand him the other's lessons.  The row is refused.
    if (lowerKey(`${lastName} ${firstName}`) !== lowerKey(personFullName(existing))) {
      result.skipped += 1;
      result.issues.push({
        row: row.number,
        column: "B (Mã GV)",
        severity: "error",
        message: `Mã GV "${code}" đã thuộc giáo viên ${personFullName(existing)}; dòng "${`${lastName} ${firstName}`.trim()}" không được ghi đè lên giáo viên này. Hãy đặt mã khác (hoặc để trống mã để tự sinh). ${SKIPPED}`,
      });
      continue;
    }
    const expected = teacherRowTexts(project, index).map((v) => String(v).trim());
    const same = expected.every((text, c) => c === 0 || row.text(c + 1) === text);
    if (same) {
      result.unchanged += 1;
      continue;
    }
    // A quota cell left as the project had it keeps the stored value, even
    // where a fresh row would read it as the default.
    const keptQuota = row.text(9) === String(existing.quotaPeriods) ? existing.quotaPeriods : record.quotaPeriods;
    result.updates.push({ ...record, id: existing.id, code: existing.code, zaloId: existing.zaloId, quotaPeriods: keptQuota });
  }
  return result;
}

export const SUBJECT_IMPORT_COLORS = ["#dc2626", "#2563eb", "#7c3aed", "#059669", "#0891b2", "#ea580c", "#db2777", "#ca8a04", "#4f46e5"];

// The category a cell names, or null when it names none of them.
function categoryOf(text: string): string | null {
  const t = text.toLowerCase();
  if (t.includes("lựa") || t === "lua_chon") return "lua_chon";
  if (t.includes("chuyên") || t === "chuyen_de") return "chuyen_de";
  if (t.includes("năng") || t === "nang_khieu") return "nang_khieu";
  if (t.includes("hđtn") || t.includes("hdtn")) return "hdtn";
  if (t.includes("bắt") || t.includes("bat buoc") || t === "bat_buoc") return "bat_buoc";
  return null;
}

// What a subject row set explicitly: the bulk import keeps a matched
// subject's category and difficulty where the record holds the defaults
// ("Bắt buộc", 2), because a sheet without those columns reads so.  A
// planner who typed them is answered by a follow-up save of the subject.
export interface SubjectChoice {
  code: string;
  name: string;
  category: string | null;
  difficulty: number | null;
}

export interface SubjectReadResult extends ReadResult<Subject> {
  chosen: SubjectChoice[];
}

// The subjects of the project returned by the bulk import whose category
// or difficulty is not what the sheet asked, with the asked values.
export function subjectCorrections(project: ProjectData, chosen: readonly SubjectChoice[]): Subject[] {
  const fixes = new Map<number, Subject>();
  for (const choice of chosen) {
    const subject = matchSubject(project.subjects, choice.code, choice.name);
    if (!subject) continue;
    const base = fixes.get(subject.id) ?? subject;
    const category = choice.category ?? base.category;
    const difficulty = choice.difficulty ?? base.difficulty;
    if (category !== subject.category || difficulty !== subject.difficulty) fixes.set(subject.id, { ...subject, category, difficulty });
  }
  return [...fixes.values()];
}

export async function readSubjects(input: WorkbookInput, project: ProjectData): Promise<SubjectReadResult> {
  const result: SubjectReadResult = { ...emptyResult<Subject>(), chosen: [] };
  const rows = await rowsOf(input);
  if (!rows) return result;
  for (const row of rows) {
    const codeText = row.text(2);
    const name = row.text(3) || codeText;
    if (!name) {
      result.skipped += 1;
      result.issues.push({ row: row.number, column: "B (Mã môn)", severity: "error", message: `Thiếu mã môn và tên môn học. ${SKIPPED}` });
      continue;
    }
    const code = codeText || name.slice(0, 6).toUpperCase();
    const groupText = row.text(5);
    const group = findBy(project.subjectGroups, groupText, (g) => g.name);
    if (groupText && !group) result.issues.push({ row: row.number, column: "E (Nhóm môn học)", severity: "warning", message: `Không tìm thấy nhóm môn "${groupText}".` });
    const roomText = row.text(6);
    const room = findByAny(project.rooms, roomText, (r) => r.name, (r) => r.code);
    if (roomText && !room) result.issues.push({ row: row.number, column: "F (Phòng bộ môn)", severity: "warning", message: `Không tìm thấy phòng học "${roomText}".` });
    const roomGroupText = row.text(7);
    const roomGroup = findBy(project.roomGroups, roomGroupText, (g) => g.name);
    if (roomGroupText && !roomGroup) result.issues.push({ row: row.number, column: "G (Nhóm phòng)", severity: "warning", message: `Không tìm thấy nhóm phòng "${roomGroupText}".` });
    const categoryText = row.text(9);
    const category = categoryText ? categoryOf(categoryText) : null;
    if (categoryText && !category) {
      result.issues.push({ row: row.number, column: "I (Loại môn)", severity: "warning", message: `Không hiểu loại môn "${categoryText}" (Bắt buộc, Lựa chọn, Chuyên đề, Năng khiếu, HĐTN); giữ loại môn hiện có.` });
    }
    const difficultyText = row.text(10);
    const difficultyValue = row.num(10);
    const difficulty = difficultyValue === 1 || difficultyValue === 2 || difficultyValue === 3 ? difficultyValue : null;
    if (difficultyText && difficulty === null) {
      result.issues.push({ row: row.number, column: "J (Độ khó)", severity: "warning", message: `Độ khó "${difficultyText}" không hợp lệ (chỉ nhận 1, 2 hoặc 3); giữ độ khó hiện có.` });
    }
    result.chosen.push({ code, name, category, difficulty });
    // A subject the project already holds (same code or name, as the bulk
    // import matches) keeps its colour; a new one takes the next of the
    // palette.
    const existing = matchSubject(project.subjects, code, name);
    result.items.push({
      id: 0,
      code,
      name,
      shortName: row.text(4) || name,
      groupId: group?.id ?? null,
      color: existing?.color || SUBJECT_IMPORT_COLORS[result.items.length % SUBJECT_IMPORT_COLORS.length],
      requiresRoomId: room?.id ?? null,
      requiresRoomGroupId: roomGroup?.id ?? null,
      category: category ?? existing?.category ?? "bat_buoc",
      difficulty: difficulty ?? existing?.difficulty ?? 2,
      standardPeriods: {},
      maxPeriodsPerSessionByGrade: {},
      standardNotesByGrade: {},
      note: row.text(8),
    });
  }
  return result;
}

function matchSubject(subjects: readonly Subject[], code: string, name: string): Subject | undefined {
  const codeKey = lowerKey(code);
  const nameKey = lowerKey(name);
  return subjects.find((s) => (codeKey !== "" && lowerKey(s.code) === codeKey) || (nameKey !== "" && lowerKey(s.name) === nameKey));
}

// The 14-column upload workbook of the FSP school system (layout mau7_fsp)
// and the list of students without contact data.  Both are plain tables
// with no styling: other programs read them, people rarely do.
import ExcelJS from "exceljs";
import type { GdptStudent, ProjectData } from "../../commands/generated";
import { exceptionAt, lessonDate, parseSchoolDate, sessionLength } from "../../lib/calendar";
import { indexProject, lessonView, type LessonView } from "../../lib/lessonView";
import { LEVELS, levelOfClassGrade, parseIsoDate, type FspLevel, type FspRequest } from "./fspChoices";

export {
  defaultFspTerm,
  isMonday,
  levelOfClassGrade,
  NOT_MONDAY_WARNING,
  proposedMonday,
  type FspLevel,
  type FspRequest,
  type FspSheetMode,
} from "./fspChoices";

export interface NamedWorkbook {
  fileName: string;
  workbook: ExcelJS.Workbook;
}

const FSP_HEADINGS = [
  "Multi-campus",
  "term",
  "Academic Start Year",
  "Academic End Year",
  "Day",
  "Month",
  "Year",
  "Slot",
  "Room",
  "Teacher",
  "subjectcode",
  "classname",
  "style",
  "Có trả phí",
];
function academicYears(schoolYear: string, monday: Date): [number, number] {
  const match = /^\D*(\d{4})\D+(\d{4})\D*$/.exec(schoolYear);
  if (match) return [Number(match[1]), Number(match[2])];
  return [monday.getFullYear(), monday.getFullYear() + 1];
}

interface FspSlot {
  number: number;
  session: number;
  period: number;
}

export function fspSlots(info: ProjectData["schoolInfo"]): FspSlot[] {
  const slots: FspSlot[] = [];
  const morning = sessionLength(info, 0);
  for (let p = 0; p < morning; p++) slots.push({ number: slots.length + 1, session: 0, period: p });
  const afternoon = sessionLength(info, 1);
  for (let p = 0; p < afternoon; p++) slots.push({ number: slots.length + 1, session: 1, period: p });
  if (slots.length > 0) return slots;
  for (let p = 0; p < 4; p++) slots.push({ number: p + 1, session: 0, period: p });
  for (let p = 0; p < 4; p++) slots.push({ number: p + 5, session: 1, period: p });
  return slots;
}

// The room a class's row names: for a running block, whose groups sit in
// rooms of their own, the one room all of the class's groups share, else
// none (no single group's room stands for the whole class).
function classRoomCode(lesson: LessonView, classId: number): string {
  if (lesson.combinedKind !== "split_groups" || !lesson.subClasses) return lesson.roomCode;
  const rooms = new Set(lesson.subClasses.filter((sub) => sub.classIds.includes(classId)).map((sub) => sub.roomCode || sub.roomName));
  return rooms.size === 1 ? [...rooms][0] : "";
}

function addFspSheet(
  workbook: ExcelJS.Workbook,
  name: string,
  project: ProjectData,
  classes: ProjectData["classes"],
  lessons: LessonView[],
  request: FspRequest,
): void {
  const sheet = workbook.addWorksheet(name);
  sheet.addRow(FSP_HEADINGS);
  const monday = parseIsoDate(request.mondayDate) ?? new Date();
  const effective = parseSchoolDate(project.schoolInfo.effectiveDate);
  const [startYear, endYear] = academicYears(project.schoolInfo.schoolYear, monday);
  const days = Math.min(7, Math.max(5, project.schoolInfo.daysPerWeek || 5));
  const slots = fspSlots(project.schoolInfo);
  // Days in date order, so the rows of a week begin on the effective date.
  const dated = Array.from({ length: days }, (_, day) => ({ day, date: lessonDate(monday, day, effective) })).sort(
    (a, b) => a.date.getTime() - b.date.getTime(),
  );
  for (const schoolClass of classes)
    for (const { day, date } of dated) {
      for (const slot of slots) {
        // Under an exception the class is not in that lesson: the row is
        // left empty, as the class's printed timetable shows the exception.
        const excepted = exceptionAt(project, "class", schoolClass.id, day, slot.session, slot.period) !== undefined;
        const lesson = excepted
          ? undefined
          : lessons.find(
              (l) =>
                l.slot.day === day && l.slot.session === slot.session && l.slot.period === slot.period && l.classIds.includes(schoolClass.id),
            );
        sheet.addRow([
          "",
          request.term,
          startYear,
          endYear,
          date.getDate(),
          date.getMonth() + 1,
          date.getFullYear(),
          slot.number,
          lesson ? classRoomCode(lesson, schoolClass.id) : "",
          lesson && lesson.teacherIds.length > 0 ? lesson.teacherCode.replace(/^\?$/, "") : "",
          lesson ? lesson.subjectCode.replace(/^\?$/, "") : "",
          schoolClass.name,
          "",
          "",
        ]);
      }
    }
}

export function levelNotFoundError(level: string): string {
  return `Không có lớp nào thuộc cấp ${level} để xuất tệp FSP.`;
}

export function buildFspWorkbooks(project: ProjectData, request: FspRequest): NamedWorkbook[] {
  const index = indexProject(project);
  const lessons = project.scheduleSlots.map((slot) => lessonView(slot, index));
  const year = project.schoolInfo.schoolYear;
  const byLevel = (level: FspLevel) => project.classes.filter((c) => levelOfClassGrade(c.grade) === level);
  const one = (level: FspLevel): NamedWorkbook => {
    const workbook = new ExcelJS.Workbook();
    addFspSheet(workbook, level, project, byLevel(level), lessons, request);
    return { fileName: `TKB_FSP_${level}_HK${request.term}_${year}.xlsx`, workbook };
  };

  if (request.sheetMode === "three_files") return LEVELS.filter((l) => byLevel(l).length > 0).map(one);
  if (request.sheetMode === "one_file_by_level") {
    const workbook = new ExcelJS.Workbook();
    const levels = LEVELS.filter((l) => byLevel(l).length > 0);
    if (levels.length === 0) addFspSheet(workbook, "TH", project, project.classes, lessons, request);
    for (const level of levels) addFspSheet(workbook, level, project, byLevel(level), lessons, request);
    return [{ fileName: `TKB_FSP_3Cap_HK${request.term}_${year}.xlsx`, workbook }];
  }
  if (byLevel(request.selectedLevel).length === 0) throw new Error(levelNotFoundError(request.selectedLevel));
  return [one(request.selectedLevel)];
}

export function buildMissingContactsWorkbook(project: ProjectData, students: readonly GdptStudent[]): NamedWorkbook {
  const workbook = new ExcelJS.Workbook();
  const sheet = workbook.addWorksheet("Thieu_LienHe");
  sheet.addRow(["STT", "Mã HS", "Họ và tên", "Lớp hành chính", "Email", "SĐT / Zalo", "Tình trạng"]);
  const classes = new Map(project.classes.map((c) => [c.id, c.name]));
  students.forEach((s, i) => {
    const missing: string[] = [];
    if (!(s.email ?? "").trim()) missing.push("Thiếu Email");
    if (!(s.phone ?? "").trim()) missing.push("Thiếu SĐT/Zalo");
    sheet.addRow([i + 1, s.code, s.fullName, classes.get(s.classId) ?? "", s.email ?? "", s.phone ?? "", missing.join(", ")]);
  });
  return { fileName: `DanhSach_HS_ThieuLienHe_${project.schoolInfo.schoolYear}.xlsx`, workbook };
}

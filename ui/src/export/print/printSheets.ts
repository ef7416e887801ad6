// What the print page prints, as plain data: one sheet per class, teacher,
// room or site (or the one chosen), the whole-school matrix, and the two
// teaching-assignment tables.  The page draws these; keeping them apart
// lets the rules (titles, meta lines, which sessions, what a cell reads) be
// checked without a browser.
import type { ProjectData, Room } from "../../commands/generated";
import { exceptionAt, lessonHeld, sessionsInUse, type SessionInUse } from "../../lib/calendar";
import { indexProject, lessonView, type LessonView } from "../../lib/lessonView";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";
import { cellLabel, type CellDisplayOptions, type CellLabel, type CellView } from "../cellLabel";
import { electiveLegendLines, type LegendLine } from "../electiveLegend";
import { effectiveDateText } from "../excel/effectiveDate";
import { teacherSummaryRows, type TeacherSummaryRow } from "../excel/teacherSummaryRows";
import { personFullName } from "../../lib/labels";

export type PrintView = "class" | "teacher" | "room" | "location" | "school_all" | "pcgd_summary" | "pcgd_matrix";
export type SessionChoice = "all" | "morning" | "afternoon" | "evening";

export const PRINT_VIEWS: { id: PrintView; label: string }[] = [
  { id: "class", label: "In theo Lớp học" },
  { id: "teacher", label: "In theo Giáo viên" },
  { id: "room", label: "In theo Phòng học" },
  { id: "location", label: "In theo Địa điểm / Cơ sở" },
  { id: "school_all", label: "In TKB Tổng toàn trường (Ma trận lớp)" },
  { id: "pcgd_summary", label: "In Bảng PCGD (Mẫu tổng hợp GV)" },
  { id: "pcgd_matrix", label: "In Bảng PCGD (Ma trận Lớp × Môn)" },
];

export const ENTITY_VIEWS: readonly PrintView[] = ["class", "teacher", "room", "location"];
// Views an image can be drawn of.
export const IMAGE_VIEWS: readonly PrintView[] = ["class", "teacher", "room"];
// Views whose cells follow the display switches.
export function viewHasDisplaySwitches(view: PrintView): boolean {
  return view !== "location" && view !== "pcgd_summary" && view !== "pcgd_matrix";
}

export function sessionChoices(project: ProjectData): { id: SessionChoice; label: string }[] {
  const choices: { id: SessionChoice; label: string }[] = [
    { id: "all", label: "Tất cả các buổi" },
    { id: "morning", label: "Chỉ buổi Sáng" },
    { id: "afternoon", label: "Chỉ buổi Chiều" },
  ];
  if (project.schoolInfo.hasEvening) choices.push({ id: "evening", label: "Chỉ buổi Tối" });
  return choices;
}

const SESSION_OF_CHOICE: Record<string, number> = { morning: 0, afternoon: 1, evening: 2 };

export function keptSessions(project: ProjectData, choice: SessionChoice | string): SessionInUse[] {
  const wanted = SESSION_OF_CHOICE[choice];
  return sessionsInUse(project.schoolInfo).filter((s) => wanted === undefined || s.session === wanted);
}

// The room as the printed pages name it: the code alone when the name adds
// nothing (empty, the same as the code, or a class's name or code, as a
// homeroom named after its class is), else code and name.
export function roomDisplayName(project: ProjectData, room: Room): string {
  const code = room.code.trim();
  const name = room.name.trim();
  if (!code) return name || "—";
  const same = (a: string, b: string) => a.toLocaleLowerCase("vi") === b.toLocaleLowerCase("vi");
  if (!name || same(name, code)) return code;
  if (project.classes.some((c) => same(c.name.trim(), name) || same(c.code.trim(), name))) return code;
  return `${code} — ${name}`;
}

export interface PrintEntity {
  id: number;
  title: string;
  meta: string;
}

// The lessons the teacher's timetable shows, over the whole week: those
// that list him and are held (a lesson whose classes are all at an
// exception is not), so the total above a sheet counts its cells.
export function teacherLessonCount(project: ProjectData, lessons: readonly LessonView[], teacherId: number): number {
  return lessons.filter((l) => l.teacherIds.includes(teacherId) && lessonHeld(project, l)).length;
}

export function printEntities(project: ProjectData, view: PrintView, lessons: readonly LessonView[]): PrintEntity[] {
  const teachers = new Map(project.teachers.map((t) => [t.id, t]));
  const rooms = new Map(project.rooms.map((r) => [r.id, r]));
  const groups = new Map(project.teacherGroups.map((g) => [g.id, g]));
  const joinMeta = (parts: string[]) => parts.filter(Boolean).join("  •  ");
  if (view === "class")
    return project.classes.map((c) => {
      const homeroom = c.homeroomTeacherId != null ? teachers.get(c.homeroomTeacherId) : undefined;
      const room = c.defaultRoomId != null ? rooms.get(c.defaultRoomId) : undefined;
      return {
        id: c.id,
        title: `LỚP ${c.name}`,
        meta: joinMeta([
          homeroom ? `GVCN: ${personFullName(homeroom)} (${homeroom.code})` : "",
          room ? `Phòng học: ${roomDisplayName(project, room)}` : "",
        ]),
      };
    });
  if (view === "teacher")
    return project.teachers.map((t) => {
      const group = t.groupId != null ? groups.get(t.groupId) : undefined;
      return {
        id: t.id,
        title: `GIÁO VIÊN: ${personFullName(t)} (${t.code})`,
        meta: joinMeta([group ? `Tổ chuyên môn: ${group.name}` : "", `Tổng số tiết dạy: ${teacherLessonCount(project, lessons, t.id)} tiết/tuần`]),
      };
    });
  if (view === "room")
    return project.rooms.map((r) => ({
      id: r.id,
      title: `PHÒNG HỌC: ${roomDisplayName(project, r)}`,
      meta: r.code.trim() ? `Mã phòng: ${r.code.trim()}` : "",
    }));
  if (view === "location")
    return project.locations.map((l) => ({ id: l.id, title: `ĐỊA ĐIỂM: ${l.name}`, meta: l.address.trim() }));
  return [];
}

export interface WeekRow {
  period: number;
  cells: CellLabel[];
}

export interface WeekSession {
  session: number;
  name: string;
  // The separator row before this session, already in capitals.
  separatorBefore?: string;
  rows: WeekRow[];
}

export interface WeekTable {
  days: string[];
  sessions: WeekSession[];
}

export function separatorText(session: number): string {
  return (session === 2 ? "— Chuyển ca tối —" : "— Nghỉ trưa —").toLocaleUpperCase("vi");
}

function weekTable(
  project: ProjectData,
  lessons: readonly LessonView[],
  view: CellView,
  entityId: number,
  sessions: SessionInUse[],
  options: CellDisplayOptions,
): WeekTable {
  const days = project.schoolInfo.daysPerWeek;
  return {
    days: Array.from({ length: days }, (_, d) => DAY_LABELS[d] ?? `Thứ ${d + 2}`),
    sessions: sessions.map(({ session, periods }, i) => ({
      session,
      name: SESSION_LABELS[session],
      separatorBefore: i > 0 ? separatorText(session) : undefined,
      rows: Array.from({ length: periods }, (_, period) => ({
        period,
        cells: Array.from({ length: days }, (_, day) => cellLabel(project, lessons, view, entityId, day, session, period, options, false)),
      })),
    })),
  };
}

export interface EntitySheet {
  key: string;
  title: string;
  meta: string;
  table?: WeekTable;
  // A site lists the classes taught there instead of a table.
  classesHere?: string[];
  legend: LegendLine[];
}

export interface SheetHead {
  school: string;
  semester: string;
  yearLine: string;
  number: string;
  dateLine: string;
  footer: string;
}

export function sheetHead(project: ProjectData): SheetHead {
  const info = project.schoolInfo;
  return {
    school: info.name,
    semester: info.semester,
    yearLine: `Năm học ${info.schoolYear}`,
    number: info.timetableNumber?.trim() || "1",
    dateLine: `Thực hiện từ ${effectiveDateText(info.effectiveDate)}`,
    footer: `${info.name} — Năm học ${info.schoolYear}`,
  };
}

export function projectLessons(project: ProjectData): LessonView[] {
  const index = indexProject(project);
  return project.scheduleSlots.map((slot) => lessonView(slot, index));
}

export function entitySheets(
  project: ProjectData,
  view: PrintView,
  entity: "all" | number,
  sessionChoice: SessionChoice | string,
  options: CellDisplayOptions,
  lessons: readonly LessonView[] = projectLessons(project),
): EntitySheet[] {
  if (!ENTITY_VIEWS.includes(view)) return [];
  const sessions = keptSessions(project, sessionChoice);
  const chosen = printEntities(project, view, lessons).filter((e) => entity === "all" || e.id === entity);
  return chosen.map((e) => {
    const key = `${view}-${e.id}`;
    if (view === "location") {
      const classesHere = project.classes.filter((c) => c.locationId === e.id).map((c) => c.name);
      return { key, title: e.title, meta: e.meta, classesHere, legend: [] };
    }
    return {
      key,
      title: e.title,
      meta: e.meta,
      table: weekTable(project, lessons, view as CellView, e.id, sessions, options),
      legend: view === "class" ? electiveLegendLines(project, lessons, e.id) : [],
    };
  });
}

export interface SchoolMatrixRow {
  day: string;
  session: string;
  period: number;
  // Whether this row starts its day or its session (for the merged look).
  firstOfDay: boolean;
  firstOfSession: boolean;
  cells: { main: string; teacher: string; isException: boolean }[];
}

export interface SchoolMatrix {
  title: string;
  dateLine: string;
  classNames: string[];
  rows: SchoolMatrixRow[];
}

export function schoolMatrix(
  project: ProjectData,
  sessionChoice: SessionChoice | string,
  options: CellDisplayOptions,
  lessons: readonly LessonView[] = projectLessons(project),
): SchoolMatrix {
  const info = project.schoolInfo;
  const head = sheetHead(project);
  const sessions = keptSessions(project, sessionChoice);
  const rows: SchoolMatrixRow[] = [];
  for (let day = 0; day < info.daysPerWeek; day++) {
    sessions.forEach(({ session, periods }, si) => {
      for (let period = 0; period < periods; period++) {
        rows.push({
          day: DAY_LABELS[day] ?? `Thứ ${day + 2}`,
          session: SESSION_LABELS[session],
          period: period + 1,
          firstOfDay: si === 0 && period === 0,
          firstOfSession: period === 0,
          cells: project.classes.map((c) => {
            const exception = exceptionAt(project, "class", c.id, day, session, period);
            if (exception) return { main: exception.name, teacher: "", isException: true };
            const lesson = lessons.find(
              (l) => l.slot.day === day && l.slot.session === session && l.slot.period === period && l.classIds.includes(c.id),
            );
            if (!lesson) return { main: "", teacher: "", isException: false };
            const main = options.subjectLabelMode === "name" ? lesson.subjectName : lesson.subjectCode;
            return { main, teacher: options.showTeacher ? lesson.teacherCode : "", isException: false };
          }),
        });
      }
    });
  }
  return {
    title: `THỜI KHÓA BIỂU TỔNG TOÀN TRƯỜNG — SỐ ${head.number} (${info.semester}, ${info.schoolYear})`,
    dateLine: head.dateLine,
    classNames: project.classes.map((c) => c.name),
    rows,
  };
}

export function assignmentSummary(project: ProjectData): TeacherSummaryRow[] {
  return teacherSummaryRows(project);
}

export interface AssignmentMatrix {
  title: string;
  subjectCodes: string[];
  rows: { className: string; cells: string[]; total: number }[];
}

// One row per class, one column per subject: the teacher's code ("?"
// without one) and the periods; a class's total sums its assignments.
export function assignmentMatrix(project: ProjectData): AssignmentMatrix {
  const info = project.schoolInfo;
  const teachers = new Map(project.teachers.map((t) => [t.id, t]));
  return {
    title: `BẢNG PHÂN CÔNG GIẢNG DẠY — ${info.semester} (${info.schoolYear})`,
    subjectCodes: project.subjects.map((s) => s.code),
    rows: project.classes.map((c) => {
      const own = project.assignments.filter((a) => a.classId === c.id);
      return {
        className: c.name,
        cells: project.subjects.map((s) =>
          own
            .filter((a) => a.subjectId === s.id)
            .map((a) => `${(a.teacherId != null && teachers.get(a.teacherId)?.code) || "?"} (${a.periodsPerWeek})`)
            .join(", "),
        ),
        total: own.reduce((sum, a) => sum + a.periodsPerWeek, 0),
      };
    }),
  };
}

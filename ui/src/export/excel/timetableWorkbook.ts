// The whole-school timetable workbooks: which sheets a kind and sheet mode
// give, their names and titles, and the layout that draws them.  Built in
// memory with exceljs and handed to the back end as bytes.
import ExcelJS from "exceljs";
import type { ProjectData } from "../../commands/generated";
import { sessionsInUse, type SessionInUse } from "../../lib/calendar";
import { indexProject, lessonView } from "../../lib/lessonView";
import { classSessions } from "../../lib/schoolFacts";
import { SESSION_LABELS } from "../../lib/vocabulary";
import { cellLabel, DEFAULT_CELL_OPTIONS, type CellDisplayOptions, type CellView } from "../cellLabel";
import { effectiveDateText } from "./effectiveDate";
import { layoutOf } from "../fileNames";
import { LAYOUTS, type SheetEntity, type SheetPlan } from "./layouts";

export { layoutOf, timetableWorkbookName } from "../fileNames";
import { uniqueSheetName } from "./sheetNames";
import { prefixedName } from "../../lib/text";
import { personFullName } from "../../lib/labels";

export type WorkbookKind = "school_class" | "school_teacher" | "school_room" | "by_location" | "by_teacher_group";
export type SheetMode = "three_sheets" | "all" | "morning" | "afternoon" | "evening";

export const NO_SESSION_ERROR = "Không có buổi học nào phù hợp với chế độ xuất đã chọn.";
export const NO_LOCATION_ERROR = "Chưa có lớp học nào được gắn cơ sở (địa điểm) để xuất theo cơ sở.";
export const NO_TEACHER_GROUP_ERROR = "Chưa có giáo viên nào được gắn tổ chuyên môn để xuất theo tổ.";
export const NO_DATA_ERROR = "Không có dữ liệu phù hợp để xuất tệp Excel.";

interface SessionSet {
  tag: string;
  title: string;
  sessions: SessionInUse[];
}

const initial = (session: number) => SESSION_LABELS[session].charAt(0);

export function sessionSets(project: ProjectData, mode: string): SessionSet[] {
  const inUse = sessionsInUse(project.schoolInfo);
  const all: SessionSet = {
    tag: inUse.length > 0 ? inUse.map((s) => initial(s.session)).join("") : "ALL",
    title: inUse.length > 0 ? inUse.map((s) => SESSION_LABELS[s.session]).join(" & ") : "Toàn trường",
    sessions: inUse,
  };
  const single = (session: number): SessionSet => ({
    tag: initial(session),
    title: `Buổi ${SESSION_LABELS[session]}`,
    sessions: inUse.filter((s) => s.session === session),
  });
  let sets: SessionSet[];
  if (mode === "three_sheets") sets = [all, ...inUse.map((s) => single(s.session))];
  else if (mode === "morning") sets = [single(0)];
  else if (mode === "afternoon") sets = [single(1)];
  else if (mode === "evening") sets = [single(2)];
  else sets = [all];
  return sets.filter((set) => set.sessions.length > 0);
}

function classEntities(project: ProjectData, classes: ProjectData["classes"]): SheetEntity[] {
  const teachers = new Map(project.teachers.map((t) => [t.id, t]));
  return classes.map((c) => {
    const homeroom = c.homeroomTeacherId != null ? teachers.get(c.homeroomTeacherId) : undefined;
    return { id: c.id, name: c.name, homeroomCode: homeroom ? homeroom.code || homeroom.shortName : "", attends: classSessions(project, c.id).map((s) => s.session) };
  });
}

function teacherEntities(teachers: ProjectData["teachers"]): SheetEntity[] {
  return teachers.map((t) => ({
    id: t.id,
    name: `${t.code} - ${personFullName(t)}`.trim(),
    homeroomCode: "",
    attends: [],
  }));
}

// The sheets of one workbook, in order, with unique names.
export function planSheets(project: ProjectData, kind: string, mode: string): SheetPlan[] {
  const sets = sessionSets(project, mode);
  if (sets.length === 0) throw new Error(NO_SESSION_ERROR);
  const taken = new Set<string>();
  const plans: SheetPlan[] = [];
  const add = (name: string, title: string, entities: SheetEntity[], sessions: SessionInUse[], view: CellView, heading: string) =>
    plans.push({ name: uniqueSheetName(name, taken), title, entities, sessions, view, entityHeading: heading });

  if (kind === "by_location") {
    for (const location of project.locations) {
      const classes = project.classes.filter((c) => c.locationId === location.id);
      if (classes.length === 0) continue;
      add(`CS_${location.code}`, location.name, classEntities(project, classes), sets[0].sessions, "class", "LỚP HỌC");
    }
    if (plans.length === 0) throw new Error(NO_LOCATION_ERROR);
    return plans;
  }
  if (kind === "by_teacher_group") {
    for (const group of project.teacherGroups) {
      const teachers = project.teachers.filter((t) => t.groupId === group.id);
      if (teachers.length === 0) continue;
      add(group.name, prefixedName("Tổ", group.name), teacherEntities(teachers), sets[0].sessions, "teacher", "GIÁO VIÊN");
    }
    if (plans.length === 0) throw new Error(NO_TEACHER_GROUP_ERROR);
    return plans;
  }
  for (const set of sets) {
    if (kind === "school_teacher")
      add(`TKB_GV_${set.tag}`, set.title, teacherEntities(project.teachers), set.sessions, "teacher", "GIÁO VIÊN");
    else if (kind === "school_room")
      add(
        `TKB_Phong_${set.tag}`,
        set.title,
        project.rooms.map((r) => ({ id: r.id, name: r.name, homeroomCode: "", attends: [] })),
        set.sessions,
        "room",
        "PHÒNG HỌC",
      );
    else add(`TKB_${set.tag}`, set.title, classEntities(project, project.classes), set.sessions, "class", "LỚP HỌC");
  }
  if (plans.length === 0) throw new Error(NO_DATA_ERROR);
  return plans;
}

export function buildTimetableWorkbook(
  project: ProjectData,
  kind: WorkbookKind | string,
  sheetMode: SheetMode | string,
  layout = "mau1",
  options: CellDisplayOptions = DEFAULT_CELL_OPTIONS,
): ExcelJS.Workbook {
  const plans = planSheets(project, kind, sheetMode);
  const index = indexProject(project);
  const lessons = project.scheduleSlots.map((slot) => lessonView(slot, index));
  const info = project.schoolInfo;
  const number = info.timetableNumber?.trim() || "1";
  const dateText = effectiveDateText(info.effectiveDate);
  const draw = LAYOUTS[layoutOf(layout)];
  const workbook = new ExcelJS.Workbook();
  workbook.creator = "Kestrova";
  for (const plan of plans) {
    const sheet = workbook.addWorksheet(plan.name);
    draw(sheet, {
      plan,
      days: info.daysPerWeek,
      titleText: `${info.name.toUpperCase()} — THỜI KHÓA BIỂU SỐ ${number} (${plan.title})`,
      subtitleText: `${info.semester} • Năm học ${info.schoolYear} • Thực hiện từ ${dateText}`,
      schoolName: info.name,
      schoolYear: info.schoolYear,
      semester: info.semester,
      timetableNumber: number,
      dateText,
      label: (entityId, day, session, period) =>
        cellLabel(project, lessons, plan.view, entityId, day, session, period, options, true).primary,
    });
  }
  return workbook;
}

export async function workbookBytes(workbook: ExcelJS.Workbook): Promise<Uint8Array> {
  return new Uint8Array(await workbook.xlsx.writeBuffer());
}

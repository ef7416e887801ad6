// The school as a FET data file (format 6.25.0), so that a school can go on
// in that program: calendar, subjects, teachers, classes by grade, rooms,
// one activity per taught period, the teachers' blocked periods and each
// lesson's spread over the days as FET's own wish.
// A combined lesson is FET's own form of it: one activity per period with
// several student sets (its classes) and its teachers; a running block of
// split groups, whose groups sit at once, becomes one such activity under a
// subject named after the block.  What has no faithful FET form here (the
// other constraints, fixed cells, rooms of lessons, the timetable itself)
// is left out, and `fetLeftOut` names it for the notice.
//
// The text is built line by line in a fixed order (no XML library): FET
// reads the elements in this order, and a plain builder keeps the output
// byte-for-byte predictable for the tests.

import type { ProjectData, SchoolInfo } from "../commands/generated";
import { sessionsInUse } from "../lib/calendar";
import { DAY_LABELS, SESSION_LABELS } from "../lib/vocabulary";
import { personFullName } from "../lib/labels";

export type FetProject = Pick<
  ProjectData,
  "schoolInfo" | "subjects" | "teachers" | "classes" | "rooms" | "assignments" | "blockedSlots"
> &
  Partial<
    Pick<
      ProjectData,
      | "combinedAssignments"
      | "exceptions"
      | "teacherConstraints"
      | "subjectConstraints"
      | "subjectGroupConstraints"
      | "concurrentLimits"
      | "scheduleSlots"
    >
  >;

// The name of the subject a running block's activities carry.
function blockSubjectName(c: { blockCode?: string | null; name: string }): string {
  return `Kíp ${(c.blockCode ?? "").trim() || c.name}`;
}

// A combined lesson FET can hold: periods, and at least one class and
// subject that exist.
function exportedCombined(project: FetProject) {
  const classIds = new Set(project.classes.map((c) => c.id));
  const subjectIds = new Set(project.subjects.map((s) => s.id));
  return (project.combinedAssignments ?? []).filter(
    (c) => c.periodsPerWeek > 0 && c.items.some((i) => classIds.has(i.classId)) && c.items.some((i) => subjectIds.has(i.subjectId)),
  );
}

// What the file does not carry, one phrase per kind present in the school,
// for the notice shown after the export.
export function fetLeftOut(project: FetProject): string[] {
  const out: string[] = [];
  const count = (n: number, what: string) => {
    if (n > 0) out.push(`${n} ${what}`);
  };
  count(project.blockedSlots.filter((b) => b.targetType !== "teacher").length, "tiết nghỉ cố định của lớp, phòng hoặc môn");
  count((project.exceptions ?? []).length, "ngoại lệ (chào cờ, sinh hoạt, họp...)");
  count((project.teacherConstraints ?? []).length, "yêu cầu của giáo viên");
  count((project.subjectConstraints ?? []).length, "ràng buộc môn học");
  count((project.subjectGroupConstraints ?? []).length, "ràng buộc nhóm môn");
  count((project.concurrentLimits ?? []).length, "giới hạn đồng thời");
  const combined = exportedCombined(project);
  count(combined.filter((c) => (c.fixedSlots ?? []).length > 0).length, "khung tiết cố định của tiết ghép/kíp");
  const roomed =
    project.assignments.filter((a) => a.periodsPerWeek > 0 && a.roomId != null).length +
    combined.filter((c) => c.roomId != null || c.items.some((i) => i.roomId != null)).length;
  count(roomed, "phòng học gán cho phân công");
  count((project.combinedAssignments ?? []).length - combined.length, "tiết ghép không có tiết, lớp hoặc môn hợp lệ");
  if ((project.scheduleSlots ?? []).length > 0) out.push("thời khóa biểu đã xếp (FET sẽ xếp lại)");
  return out;
}

const STUDENTS_PER_CLASS = 40;

export function fetDayName(day: number): string {
  return DAY_LABELS[day] ?? `Thứ ${day + 2}`;
}

export function escapeXmlText(text: string): string {
  return text
    .replace(/&/g, "&amp;")
    .replace(/</g, "&lt;")
    .replace(/>/g, "&gt;")
    .replace(/"/g, "&quot;")
    .replace(/'/g, "&apos;");
}

interface FetHour {
  session: number;
  period: number;
  name: string;
}

export function fetHours(info: SchoolInfo): FetHour[] {
  const hours: FetHour[] = [];
  for (const { session, periods } of sessionsInUse(info))
    for (let period = 0; period < periods; period++)
      hours.push({ session, period, name: `${SESSION_LABELS[session]} T${period + 1}` });
  return hours;
}

function plainTeacherName(t: { lastName: string; firstName: string; code: string }): string {
  const joined = personFullName(t);
  return joined || t.code;
}

// FET knows a teacher by his name and drops a second teacher of the same
// name ("Duplicate teacher … found - ignoring"), so namesakes are told
// apart by their code, or by a number where they have none.  Teachers are
// taken in id order, so the first of two namesakes keeps the plain name in
// every export and the mapping stays stable while the school's list is
// edited elsewhere.
export function fetTeacherNames(teachers: readonly { id: number; lastName: string; firstName: string; code: string }[]): Map<number, string> {
  const names = new Map<number, string>();
  const used = new Set<string>();
  for (const t of [...teachers].sort((a, b) => a.id - b.id)) {
    const plain = plainTeacherName(t);
    const code = t.code.trim();
    const marked = (n: number) => (code ? `${plain} (${code}${n > 1 ? ` ${n}` : ""})` : `${plain} (${n})`);
    let name = plain;
    for (let n = code ? 1 : 2; used.has(name); n++) name = marked(n);
    used.add(name);
    names.set(t.id, name);
  }
  return names;
}

export function buildFetXml(project: FetProject): string {
  const info = project.schoolInfo;
  const lines: string[] = [];
  const line = (depth: number, text: string) => lines.push("  ".repeat(depth) + text);
  const el = (tag: string, value: string | number | boolean) =>
    `<${tag}>${escapeXmlText(String(value))}</${tag}>`;

  line(0, '<?xml version="1.0" encoding="UTF-8"?>');
  line(0, '<fet version="6.25.0">');
  line(1, el("Mode", "Official"));
  line(1, el("Institution_Name", info.name));
  line(1, el("Comments", `Exported from Kestrova (${info.schoolYear} - ${info.semester})`));

  line(1, "<Days_List>");
  line(2, el("Number_of_Days", info.daysPerWeek));
  for (let day = 0; day < info.daysPerWeek; day++) line(2, `<Day>${el("Name", fetDayName(day))}</Day>`);
  line(1, "</Days_List>");

  const hours = fetHours(info);
  line(1, "<Hours_List>");
  line(2, el("Number_of_Hours", hours.length));
  for (const hour of hours) line(2, `<Hour>${el("Name", hour.name)}</Hour>`);
  line(1, "</Hours_List>");

  const combined = exportedCombined(project);
  const subjectById = new Map(project.subjects.map((s) => [s.id, s]));
  const blockSubjects = new Map<string, string>();
  for (const c of combined) {
    if (c.kind !== "split_groups") continue;
    const name = blockSubjectName(c);
    const parts = [...new Set(c.items.flatMap((i) => subjectById.get(i.subjectId)?.name ?? []))];
    if (!blockSubjects.has(name)) blockSubjects.set(name, parts.join(" / "));
  }
  line(1, "<Subjects_List>");
  for (const s of project.subjects)
    line(2, `<Subject>${el("Name", s.name)}${el("Long_Name", s.name)}${el("Code", s.code)}</Subject>`);
  for (const [name, parts] of blockSubjects)
    if (!project.subjects.some((s) => s.name === name)) line(2, `<Subject>${el("Name", name)}${el("Long_Name", parts)}</Subject>`);
  line(1, "</Subjects_List>");

  const teacherNames = fetTeacherNames(project.teachers);
  const teacherName = (t: { id: number }) => teacherNames.get(t.id)!;
  line(1, "<Teachers_List>");
  for (const t of project.teachers)
    line(
      2,
      `<Teacher>${el("Name", teacherName(t))}${el("Code", t.code)}${el("Target_Number_of_Hours", t.quotaPeriods)}</Teacher>`,
    );
  line(1, "</Teachers_List>");

  const grades = [...new Set(project.classes.map((c) => c.grade))].sort((a, b) => a - b);
  line(1, "<Students_List>");
  for (const grade of grades) {
    const classes = project.classes.filter((c) => c.grade === grade);
    line(2, "<Year>");
    line(3, el("Name", `Khối ${grade}`));
    line(3, el("Number_of_Students", STUDENTS_PER_CLASS * classes.length));
    for (const c of classes)
      line(3, `<Group>${el("Name", c.name)}${el("Number_of_Students", STUDENTS_PER_CLASS)}</Group>`);
    line(2, "</Year>");
  }
  line(1, "</Students_List>");

  line(1, "<Space_Constraints_List>");
  line(
    2,
    `<ConstraintBasicCompulsorySpace>${el("Weight_Percentage", 100)}${el("Active", true)}</ConstraintBasicCompulsorySpace>`,
  );
  line(1, "</Space_Constraints_List>");

  line(1, "<Rooms_List>");
  for (const r of project.rooms)
    line(2, `<Room>${el("Name", r.name)}${el("Code", r.code)}${el("Capacity", r.capacity)}</Room>`);
  line(1, "</Rooms_List>");

  const classById = new Map(project.classes.map((c) => [c.id, c]));
  const teacherById = new Map(project.teachers.map((t) => [t.id, t]));
  let nextId = 1;
  // The activities of each assignment, for its spread below.
  const spreads: number[][] = [];
  line(1, "<Activities_List>");
  for (const a of project.assignments) {
    const schoolClass = classById.get(a.classId);
    const subject = subjectById.get(a.subjectId);
    if (a.periodsPerWeek <= 0 || !schoolClass || !subject) continue;
    const teacher = a.teacherId != null ? teacherById.get(a.teacherId) : undefined;
    const groupId = nextId;
    if (a.periodsPerWeek >= 2 && a.periodsPerWeek <= info.daysPerWeek) spreads.push(Array.from({ length: a.periodsPerWeek }, (_, k) => groupId + k));
    for (let k = 0; k < a.periodsPerWeek; k++) {
      line(2, "<Activity>");
      if (teacher) line(3, el("Teacher", teacherName(teacher)));
      line(3, el("Subject", subject.name));
      line(3, el("Students", schoolClass.name));
      line(3, el("Duration", 1));
      line(3, el("Total_Duration", a.periodsPerWeek));
      line(3, el("Id", nextId++));
      line(3, el("Activity_Group_Id", groupId));
      line(3, el("Active", true));
      line(2, "</Activity>");
    }
  }
  // A combined lesson: each period one activity of all its classes and
  // teachers, which FET places at one time as the timetable does.
  for (const c of combined) {
    const classes = [...new Set(c.items.map((i) => i.classId))].flatMap((id) => classById.get(id) ?? []);
    const teachers = [...new Set(c.items.flatMap((i) => (i.teacherId != null ? [i.teacherId] : [])))].flatMap((id) => teacherById.get(id) ?? []);
    const first = c.items.map((i) => subjectById.get(i.subjectId)).find((x) => x !== undefined)!;
    const subjectName = c.kind === "split_groups" ? blockSubjectName(c) : first.name;
    const groupId = nextId;
    for (let k = 0; k < c.periodsPerWeek; k++) {
      line(2, "<Activity>");
      for (const teacher of teachers) line(3, el("Teacher", teacherName(teacher)));
      line(3, el("Subject", subjectName));
      for (const schoolClass of classes) line(3, el("Students", schoolClass.name));
      line(3, el("Duration", 1));
      line(3, el("Total_Duration", c.periodsPerWeek));
      line(3, el("Id", nextId++));
      line(3, el("Activity_Group_Id", groupId));
      line(3, el("Active", true));
      line(2, "</Activity>");
    }
  }
  line(1, "</Activities_List>");

  line(1, "<Time_Constraints_List>");
  line(
    2,
    `<ConstraintBasicCompulsoryTime>${el("Weight_Percentage", 100)}${el("Active", true)}</ConstraintBasicCompulsoryTime>`,
  );
  const hourName = new Map(hours.map((h) => [`${h.session}_${h.period}`, h.name]));
  const blockedByTeacher = new Map<number, { day: number; hour: string }[]>();
  for (const b of project.blockedSlots) {
    if (b.targetType !== "teacher") continue;
    if (!blockedByTeacher.has(b.targetId)) blockedByTeacher.set(b.targetId, []);
    const hour = hourName.get(`${b.session}_${b.period}`);
    if (hour !== undefined) blockedByTeacher.get(b.targetId)!.push({ day: b.day, hour });
  }
  for (const [teacherId, times] of blockedByTeacher) {
    const teacher = teacherById.get(teacherId);
    if (!teacher || times.length === 0) continue;
    line(2, "<ConstraintTeacherNotAvailableTimes>");
    line(3, el("Weight_Percentage", 100));
    line(3, el("Teacher", teacherName(teacher)));
    line(3, el("Number_of_Not_Available_Times", times.length));
    for (const t of times)
      line(3, `<Not_Available_Time>${el("Day", fetDayName(t.day))}${el("Hour", t.hour)}</Not_Available_Time>`);
    line(3, el("Active", true));
    line(2, "</ConstraintTeacherNotAvailableTimes>");
  }
  // The spread of a lesson here, one period a day while the week's days
  // hold them, as FET writes it for an activity split over the week: a
  // wish of 95 %, which FET keeps where it can and an import reads back as
  // this program's own spread.
  for (const ids of spreads) {
    line(2, "<ConstraintMinDaysBetweenActivities>");
    line(3, el("Weight_Percentage", 95));
    line(3, el("Consecutive_If_Same_Day", true));
    line(3, el("Number_of_Activities", ids.length));
    for (const id of ids) line(3, el("Activity_Id", id));
    line(3, el("MinDays", 1));
    line(3, el("Active", true));
    line(2, "</ConstraintMinDaysBetweenActivities>");
  }
  line(1, "</Time_Constraints_List>");
  line(0, "</fet>");
  return lines.join("\n");
}

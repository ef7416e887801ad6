// The FET import: rooms, subjects, teachers and classes sent to their bulk
// imports in that order, then the activities summed into teaching
// assignments against the project those imports returned.  The commands
// are passed in, so the same code runs in the window and in a script.
//
// A teacher already in the project under the same code and full name is
// not sent again: the teachers' bulk import always adds, and a second
// import of one file would otherwise double every teacher.
import type { Assignment, GeneratedCommands, ProjectData, Teacher } from "../../commands/generated";
import { FET_NOTE, readFetText, type FetData, type FetRawEntry, type XmlParser } from "./fetRead";
import { personFullName } from "../../lib/labels";

export type FetCommands = Pick<
  GeneratedCommands,
  "getProjectData" | "bulkImportRooms" | "bulkImportSubjects" | "bulkImportTeachers" | "bulkImportClasses" | "bulkImportAssignments"
>;

export type FetImportResult = { ok: true; project: ProjectData; summary: string } | { ok: false; error: string };

const key = (text: string | null | undefined) => (text ?? "").trim().toLowerCase();

function alreadyThere(teacher: Teacher, project: ProjectData): boolean {
  return project.teachers.some((t) => key(t.code) === key(teacher.code) && key(personFullName(t)) === key(personFullName(teacher)));
}

// Sums the entries per (class, subject, teacher or none) and keeps, for a
// pair the project already teaches, that assignment's id, session, room
// and note.  `lostActivities` are the activities of which some entry found
// no class or subject.
export function resolveEntries(entries: readonly FetRawEntry[], project: ProjectData): { assignments: Assignment[]; lostActivities: Set<number> } {
  const findClass = (name: string) => project.classes.find((c) => key(c.name) === key(name) || key(c.code) === key(name));
  const findSubject = (name: string) => project.subjects.find((s) => key(s.name) === key(name) || key(s.code) === key(name));
  const findTeacher = (name: string) => project.teachers.find((t) => key(personFullName(t)) === key(name) || key(t.code) === key(name));
  const sums = new Map<string, { classId: number; subjectId: number; teacherId: number | null; periods: number }>();
  const lostActivities = new Set<number>();
  for (const entry of entries) {
    const schoolClass = findClass(entry.students);
    const subject = findSubject(entry.subject);
    if (!schoolClass || !subject) {
      lostActivities.add(entry.activity);
      continue;
    }
    const teacherId = entry.teacher ? (findTeacher(entry.teacher)?.id ?? null) : null;
    const id = `${schoolClass.id}:${subject.id}:${teacherId ?? ""}`;
    const sum = sums.get(id);
    if (sum) sum.periods += entry.duration;
    else sums.set(id, { classId: schoolClass.id, subjectId: subject.id, teacherId, periods: entry.duration });
  }
  const assignments = [...sums.values()].map(({ classId, subjectId, teacherId, periods }) => {
    const existing = project.assignments.find((a) => a.classId === classId && a.subjectId === subjectId && (a.teacherId ?? null) === teacherId);
    return {
      id: existing?.id ?? 0,
      classId,
      subjectId,
      teacherId,
      periodsPerWeek: periods,
      sessionPref: existing?.sessionPref ?? "any",
      roomId: existing?.roomId ?? null,
      note: existing?.note || FET_NOTE,
    };
  });
  return { assignments, lostActivities };
}

export function assignmentsFromEntries(entries: readonly FetRawEntry[], project: ProjectData): Assignment[] {
  return resolveEntries(entries, project).assignments;
}

// The tail of the summary naming every activity that did not become
// (all of) a teaching assignment, by reason; empty when all were taken.
export function notTakenText(data: Pick<FetData, "inactiveActivities" | "incompleteActivities">, unmatched: number): string {
  const total = data.inactiveActivities + data.incompleteActivities + unmatched;
  if (total === 0) return "";
  const reasons = [
    data.inactiveActivities > 0 ? `${data.inactiveActivities} đang tắt` : "",
    data.incompleteActivities > 0 ? `${data.incompleteActivities} thiếu môn hoặc lớp/nhóm` : "",
    unmatched > 0 ? `${unmatched} có lớp/nhóm hoặc môn không khớp (nhóm con, tên lạ)` : "",
  ].filter((r) => r !== "");
  return ` Không nhập được ${total} hoạt động: ${reasons.join(", ")}.`;
}

export async function importFetText(text: string, parser: XmlParser, commands: FetCommands): Promise<FetImportResult> {
  const read = readFetText(text, parser);
  if (!read.ok) return read;
  const data = read.data;
  try {
    let project = await commands.getProjectData();
    const teachers = data.teachers.filter((t) => !alreadyThere(t, project));
    if (data.rooms.length > 0) project = await commands.bulkImportRooms(data.rooms);
    if (data.subjects.length > 0) project = await commands.bulkImportSubjects(data.subjects);
    if (teachers.length > 0) project = await commands.bulkImportTeachers(teachers);
    if (data.classes.length > 0) project = await commands.bulkImportClasses(data.classes);
    const { assignments, lostActivities } = resolveEntries(data.entries, project);
    if (assignments.length > 0) project = await commands.bulkImportAssignments(assignments);
    const summary =
      `Đã nhập từ FET XML: ${data.classes.length} lớp, ${data.teachers.length} GV, ${data.subjects.length} môn, ${data.rooms.length} phòng, ${assignments.length} PCGD.` +
      notTakenText(data, lostActivities.size);
    return { ok: true, project, summary };
  } catch (error) {
    return { ok: false, error: error instanceof Error ? error.message : String(error) };
  }
}

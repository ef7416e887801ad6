// The teaching assignment summarised per teacher: duties, homeroom classes,
// what each teaches to which classes, and the periods.  A combined lesson
// counts once for its teacher, however many of its items he teaches.  The
// rows feed both the workbook and the printed summary, which must not load
// the spreadsheet library.
import type { ProjectData } from "../../commands/generated";
import { personFullName } from "../../lib/labels";

export interface TeacherSummaryRow {
  name: string;
  duties: string;
  homeroom: string;
  teaching: string;
  total: number;
  // Placed periods of his that no class attends, every class of the lesson
  // being at its own exception there: the timetable sheets leave them out
  // of what he teaches, so the summary says so beside its total.
  displaced: number;
}

// The mark beside the total of a teacher with displaced periods.
export function displacedMark(row: Pick<TeacherSummaryRow, "total" | "displaced">): string {
  return row.displaced > 0 ? `${row.displaced} tiết đã xếp trùng ngoại lệ của lớp (thực dạy ${row.total - row.displaced} tiết)` : "";
}

export type TeacherSummaryData = Pick<ProjectData, "teachers" | "teacherGroups" | "classes" | "subjects" | "assignments" | "combinedAssignments"> &
  Partial<Pick<ProjectData, "scheduleSlots" | "exceptions">>;

// A class at an exception of its own (its, its group's or the school's) at the cell.
function classAway(p: TeacherSummaryData, classId: number, day: number, session: number, period: number): boolean {
  const groupId = p.classes.find((c) => c.id === classId)?.groupId;
  return (p.exceptions ?? []).some(
    (e) =>
      e.day === day &&
      e.session === session &&
      e.period === period &&
      (e.targetType === "school" || (e.targetType === "class" && e.targetId === classId) || (e.targetType === "class_group" && groupId != null && e.targetId === groupId)),
  );
}

// Per teacher, the placed periods whose classes are all away.
function displacedPeriods(p: TeacherSummaryData): Map<number, number> {
  const counts = new Map<number, number>();
  for (const slot of p.scheduleSlots ?? []) {
    let classIds: number[] = [];
    let teacherIds: number[] = [];
    if (slot.assignmentId != null) {
      const a = p.assignments.find((x) => x.id === slot.assignmentId);
      if (a) [classIds, teacherIds] = [[a.classId], a.teacherId != null ? [a.teacherId] : []];
    } else if (slot.combinedId != null) {
      const c = p.combinedAssignments.find((x) => x.id === slot.combinedId);
      if (c) [classIds, teacherIds] = [[...new Set(c.items.map((i) => i.classId))], [...new Set(c.items.flatMap((i) => (i.teacherId != null ? [i.teacherId] : [])))]];
    }
    if (classIds.length === 0 || !classIds.every((id) => classAway(p, id, slot.day, slot.session, slot.period))) continue;
    for (const id of teacherIds) counts.set(id, (counts.get(id) ?? 0) + 1);
  }
  return counts;
}

export function teacherSummaryRows(p: TeacherSummaryData): TeacherSummaryRow[] {
  const subjectKey = (id: number) => {
    const s = p.subjects.find((x) => x.id === id);
    return s ? s.code || s.shortName || s.name : "?";
  };
  const className = (id: number) => p.classes.find((c) => c.id === id)?.name ?? "?";
  const displaced = displacedPeriods(p);
  return p.teachers.map((t) => {
    const bySubject = new Map<string, string[]>();
    const record = (subjectId: number, classId: number) => {
      const key = subjectKey(subjectId);
      const list = bySubject.get(key) ?? [];
      const name = className(classId);
      if (!list.includes(name)) list.push(name);
      bySubject.set(key, list);
    };
    let total = 0;
    for (const a of p.assignments) {
      if (a.teacherId !== t.id || a.periodsPerWeek <= 0) continue;
      total += a.periodsPerWeek;
      record(a.subjectId, a.classId);
    }
    for (const c of p.combinedAssignments) {
      const own = c.items.filter((item) => item.teacherId === t.id);
      if (c.periodsPerWeek <= 0 || own.length === 0) continue;
      total += c.periodsPerWeek;
      for (const item of own) record(item.subjectId, item.classId);
    }
    const duties = [...p.teacherGroups.filter((g) => g.leaderTeacherId === t.id).map((g) => `TT ${g.name}`), ...(t.note.trim() ? [t.note.trim()] : [])];
    return {
      name: personFullName(t) || t.code,
      duties: duties.join("; "),
      homeroom: p.classes
        .filter((c) => c.homeroomTeacherId === t.id)
        .map((c) => c.name)
        .join(", "),
      teaching: [...bySubject].map(([key, classes]) => `${key} (${classes.join(", ")})`).join(" + "),
      total,
      displaced: displaced.get(t.id) ?? 0,
    };
  });
}

// Taller rows for long teaching texts: about 92 characters a line.
export function summaryRowHeight(teaching: string): number {
  const lines = Math.max(1, Math.ceil(teaching.length / 92));
  return Math.max(24, 18 * lines + 8);
}

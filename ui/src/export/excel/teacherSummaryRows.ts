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
}

export type TeacherSummaryData = Pick<ProjectData, "teachers" | "teacherGroups" | "classes" | "subjects" | "assignments" | "combinedAssignments">;

export function teacherSummaryRows(p: TeacherSummaryData): TeacherSummaryRow[] {
  const subjectKey = (id: number) => {
    const s = p.subjects.find((x) => x.id === id);
    return s ? s.code || s.shortName || s.name : "?";
  };
  const className = (id: number) => p.classes.find((c) => c.id === id)?.name ?? "?";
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
    };
  });
}

// Taller rows for long teaching texts: about 92 characters a line.
export function summaryRowHeight(teaching: string): number {
  const lines = Math.max(1, Math.ceil(teaching.length / 92));
  return Math.max(24, 18 * lines + 8);
}

// The dashboard's figures, computed from the open project: loads and
// capacities, the teaching-assignment warnings, and what the placed
// lessons show (gaps, single-lesson sessions, cross-shift days, location
// changes, subjects over their per-session limit).  No React here.
import type { ProjectData, Scenario, SchoolClass, Teacher } from "../../commands/generated";
import { sessionKey, sessionOfKey } from "../../lib/cellKey";
import { indexProject, lessonView } from "../../lib/lessonView";
import { dayLabel, sessionLabel } from "../../lib/vocabulary";
import { maxPeriodsPerSessionFor } from "../../lib/subjectConstraint";
import { personFullName } from "../../lib/labels";
import { classLoad, teacherFacts } from "../../lib/schoolFacts";
import { sessionLength } from "../../lib/calendar";

export function teacherDisplayName(teacher: Teacher): string {
  return personFullName(teacher) || teacher.code;
}

export function totalAssignedPeriods(project: ProjectData): number {
  let total = 0;
  for (const a of project.assignments) total += a.periodsPerWeek;
  for (const c of project.combinedAssignments) total += c.periodsPerWeek;
  return total;
}

// A combined lesson counts once for each class it names.
export function classLoads(project: ProjectData): Map<number, number> {
  const loads = new Map<number, number>();
  const add = (id: number, periods: number) => loads.set(id, (loads.get(id) ?? 0) + periods);
  for (const a of project.assignments) if (a.periodsPerWeek > 0) add(a.classId, a.periodsPerWeek);
  for (const c of project.combinedAssignments) {
    if (c.periodsPerWeek <= 0) continue;
    for (const id of new Set((c.items ?? []).map((item) => item.classId))) add(id, c.periodsPerWeek);
  }
  return loads;
}

export interface OverQuota {
  teacherId: number;
  code: string;
  name: string;
  load: number;
  quota: number;
  excess: number;
}

// Over quota: a load above the effective quota (quota less concurrent
// duty), by as little as one period.  Load, quota and excess are the back
// end's published facts: the assigned and combined periods plus the
// distinct cells of the school's week in which an exception that counts as
// a period names the teacher or the teacher's group, as the assignment
// check counts it.
export function overQuotaTeachers(project: ProjectData): OverQuota[] {
  const list: OverQuota[] = [];
  for (const t of project.teachers) {
    const { load, effectiveQuota, excess } = teacherFacts(project, t.id);
    if (excess > 0) list.push({ teacherId: t.id, code: t.code, name: teacherDisplayName(t), load, quota: effectiveQuota, excess });
  }
  return list.sort((a, b) => b.excess - a.excess);
}

export interface UnassignedTeacher {
  assignmentId: number;
  className: string;
  subjectCode: string;
  subjectName: string;
  periods: number;
}

export function assignmentsWithoutTeacher(project: ProjectData): UnassignedTeacher[] {
  const classes = new Map(project.classes.map((c) => [c.id, c]));
  const subjects = new Map(project.subjects.map((s) => [s.id, s]));
  return project.assignments
    .filter((a) => a.periodsPerWeek > 0 && a.teacherId == null)
    .map((a) => ({
      assignmentId: a.id,
      className: classes.get(a.classId)?.name ?? "?",
      subjectCode: subjects.get(a.subjectId)?.code ?? "?",
      subjectName: subjects.get(a.subjectId)?.name ?? "?",
      periods: a.periodsPerWeek,
    }));
}

export interface ClassCapacity {
  capacity: number;
  load: number;
}

// The class's weekly load and the cells of its week it can use, as the
// back end publishes them (the assignment check's own count: blocked
// periods and exceptions that do not count as a period close cells, the
// counted ones are part of the load).
export function classCapacity(project: ProjectData, schoolClass: SchoolClass): ClassCapacity {
  return classLoad(project, schoolClass.id);
}

export interface OverCapacity {
  classId: number;
  className: string;
  load: number; // assigned periods plus counted exceptions
  capacity: number;
}

export function classesOverCapacity(project: ProjectData): OverCapacity[] {
  const list: OverCapacity[] = [];
  for (const c of project.classes) {
    const { capacity, load } = classCapacity(project, c);
    if (load > capacity) list.push({ classId: c.id, className: c.name, load, capacity });
  }
  return list;
}

export function classesWithoutAssignment(project: ProjectData, loads = classLoads(project)): SchoolClass[] {
  return project.classes.filter((c) => (loads.get(c.id) ?? 0) === 0);
}

export function activeScenario(project: ProjectData): Scenario | undefined {
  return project.scenarios.find((s) => s.id === project.activeScenarioId) ?? project.scenarios[0];
}

export function isEmptyProject(project: ProjectData): boolean {
  return project.classes.length === 0 && project.teachers.length === 0 && project.subjects.length === 0;
}

export interface UnplacedLesson {
  key: string;
  classes: string;
  subject: string;
  teacher: string;
  missing: number;
  total: number;
}

export function unplacedLessons(project: ProjectData): UnplacedLesson[] {
  const placedByAssignment = new Map<number, number>();
  const placedByCombined = new Map<number, number>();
  for (const slot of project.scheduleSlots) {
    if (slot.assignmentId != null) placedByAssignment.set(slot.assignmentId, (placedByAssignment.get(slot.assignmentId) ?? 0) + 1);
    else if (slot.combinedId != null) placedByCombined.set(slot.combinedId, (placedByCombined.get(slot.combinedId) ?? 0) + 1);
  }
  const classes = new Map(project.classes.map((c) => [c.id, c]));
  const subjects = new Map(project.subjects.map((s) => [s.id, s]));
  const teachers = new Map(project.teachers.map((t) => [t.id, t]));
  const list: UnplacedLesson[] = [];
  for (const a of project.assignments) {
    if (a.periodsPerWeek <= 0) continue;
    const placed = placedByAssignment.get(a.id) ?? 0;
    if (placed >= a.periodsPerWeek) continue;
    const subject = subjects.get(a.subjectId);
    const teacher = a.teacherId != null ? teachers.get(a.teacherId) : undefined;
    list.push({
      key: `a${a.id}`,
      classes: classes.get(a.classId)?.name ?? "?",
      subject: `${subject?.code ?? "?"} — ${subject?.name ?? "?"}`,
      teacher: teacher ? `${personFullName(teacher)} (${teacher.code})`.trim() : "Chưa gán",
      missing: a.periodsPerWeek - placed,
      total: a.periodsPerWeek,
    });
  }
  for (const c of project.combinedAssignments) {
    if (c.periodsPerWeek <= 0) continue;
    const placed = placedByCombined.get(c.id) ?? 0;
    if (placed >= c.periodsPerWeek) continue;
    const items = c.items ?? [];
    const classNames = [...new Set(items.map((i) => i.classId))].map((id) => classes.get(id)?.name ?? "?");
    const teacherCodes = [...new Set(items.flatMap((i) => (i.teacherId != null ? [i.teacherId] : [])))].map(
      (id) => teachers.get(id)?.code ?? "?",
    );
    list.push({
      key: `c${c.id}`,
      classes: classNames.join(", ") || "Lớp ghép",
      subject: c.name || c.blockCode || "Lớp ghép / Tổ hợp",
      teacher: teacherCodes.join(", ") || "Chưa gán",
      missing: c.periodsPerWeek - placed,
      total: c.periodsPerWeek,
    });
  }
  return list;
}

export interface TeacherGaps {
  teacherId: number;
  code: string;
  name: string;
  gaps: number;
  gapSessions: number;
}

export interface TeacherSingles {
  teacherId: number;
  code: string;
  name: string;
  count: number;
  sessions: string;
}

export interface TeacherDays {
  teacherId: number;
  code: string;
  name: string;
  count: number;
  days: string;
}

export interface SubjectOverLimit {
  className: string;
  subjectCode: string;
  session: string;
  count: number;
  limit: number;
}

export interface PlacedFigures {
  teacherGaps: TeacherGaps[];
  singleSessions: TeacherSingles[];
  crossShift: TeacherDays[];
  crossShiftAnalysed: boolean;
  locationChanges: TeacherDays[];
  overLimit: SubjectOverLimit[];
}

function limitFor(project: ProjectData, schoolClass: SchoolClass | undefined, subjectId: number): number | null {
  return maxPeriodsPerSessionFor(project, schoolClass, subjectId);
}

export function placedFigures(project: ProjectData): PlacedFigures {
  const index = indexProject(project);
  const teacherPeriods = new Map<number, Map<string, Set<number>>>();
  const teacherLocations = new Map<number, Map<string, Set<number>>>();
  const subjectCounts = new Map<string, number>();

  for (const slot of project.scheduleSlots) {
    const lesson = lessonView(slot, index);
    let locations = lesson.roomIds.flatMap((id) => {
      const location = index.rooms.get(id)?.locationId;
      return location != null ? [location] : [];
    });
    if (locations.length === 0 && lesson.classIds.length > 0) {
      const location = index.classes.get(lesson.classIds[0])?.locationId;
      if (location != null) locations = [location];
    }
    const key = sessionKey(slot.day, slot.session);
    for (const teacherId of lesson.teacherIds) {
      const periods = teacherPeriods.get(teacherId) ?? new Map<string, Set<number>>();
      teacherPeriods.set(teacherId, periods);
      (periods.get(key) ?? periods.set(key, new Set()).get(key)!).add(slot.period);
      const places = teacherLocations.get(teacherId) ?? new Map<string, Set<number>>();
      teacherLocations.set(teacherId, places);
      const set = places.get(key) ?? places.set(key, new Set()).get(key)!;
      for (const location of locations) set.add(location);
    }
    for (const classId of lesson.classIds) {
      for (const subjectId of lesson.subjectIds) {
        const countKey = `${classId}|${subjectId}|${slot.day}|${slot.session}`;
        subjectCounts.set(countKey, (subjectCounts.get(countKey) ?? 0) + 1);
      }
    }
  }

  const info = project.schoolInfo;
  const crossShiftAnalysed = sessionLength(info, 0) > 0 && sessionLength(info, 1) > 0;
  const lastMorning = Math.max(0, sessionLength(info, 0) - 1);
  const sessionText = (key: string) => {
    const { day, session } = sessionOfKey(key);
    return `${dayLabel(day)} ${sessionLabel(session)}`;
  };
  const sortedCells = (cells: Map<string, Set<number>>) =>
    [...cells.entries()].sort(([a], [b]) => {
      const x = sessionOfKey(a);
      const y = sessionOfKey(b);
      return x.day - y.day || x.session - y.session;
    });

  const teacherGaps: TeacherGaps[] = [];
  const singleSessions: TeacherSingles[] = [];
  const crossShift: TeacherDays[] = [];
  const locationChanges: TeacherDays[] = [];
  for (const [teacherId, cells] of teacherPeriods) {
    const teacher = index.teachers.get(teacherId);
    if (!teacher) continue;
    const who = { teacherId, code: teacher.code, name: teacherDisplayName(teacher) };
    let gaps = 0;
    let gapSessions = 0;
    const singles: string[] = [];
    for (const [key, set] of sortedCells(cells)) {
      const periods = [...set].sort((a, b) => a - b);
      if (periods.length === 1) singles.push(sessionText(key));
      else {
        const holes = periods[periods.length - 1] - periods[0] + 1 - periods.length;
        if (holes > 0) {
          gaps += holes;
          gapSessions++;
        }
      }
    }
    if (gaps > 0) teacherGaps.push({ ...who, gaps, gapSessions });
    if (singles.length > 0) {
      const shown = singles.slice(0, 4).join(", ") + (singles.length > 4 ? ` (+${singles.length - 4})` : "");
      singleSessions.push({ ...who, count: singles.length, sessions: shown });
    }
    if (crossShiftAnalysed) {
      const days: string[] = [];
      for (let day = 0; day < 7; day++) {
        if (cells.get(sessionKey(day, 0))?.has(lastMorning) && cells.get(sessionKey(day, 1))?.has(0)) days.push(dayLabel(day));
      }
      if (days.length > 0) crossShift.push({ ...who, count: days.length, days: days.join(", ") });
    }
    const moves: string[] = [];
    for (const [key, set] of teacherLocations.get(teacherId) ?? new Map<string, Set<number>>()) {
      if (set.size > 1) moves.push(sessionText(key));
    }
    if (moves.length > 0) locationChanges.push({ ...who, count: moves.length, days: moves.join(", ") });
  }
  teacherGaps.sort((a, b) => b.gaps - a.gaps);
  singleSessions.sort((a, b) => b.count - a.count);
  crossShift.sort((a, b) => b.count - a.count);

  const overLimit: SubjectOverLimit[] = [];
  for (const [key, count] of subjectCounts) {
    const [classId, subjectId, day, session] = key.split("|").map(Number);
    const schoolClass = index.classes.get(classId);
    const limit = limitFor(project, schoolClass, subjectId);
    if (!limit || count <= limit) continue;
    overLimit.push({
      className: schoolClass?.name ?? "?",
      subjectCode: index.subjects.get(subjectId)?.code ?? "?",
      session: `${dayLabel(day)} • ${sessionLabel(session)}`,
      count,
      limit,
    });
  }
  return { teacherGaps, singleSessions, crossShift, crossShiftAnalysed, locationChanges, overLimit };
}

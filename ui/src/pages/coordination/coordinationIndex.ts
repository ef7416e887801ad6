// The coordination page's view of the open timetable: every placed lesson
// as one cell per class and teacher, each teacher's week, his busy marks
// and the subjects he can stand in for, rebuilt whenever the project
// changes.  The searches for substitutes and exchanges are linear scans
// over this index, so it holds ready look-ups keyed by text.
import type { ProjectData, SchoolInfo } from "../../commands/generated";
import { exceptionAt, sessionLength, timeOverlap } from "../../lib/calendar";
import { cellKey, cellOfKey } from "../../lib/cellKey";
import { indexProject, lessonView } from "../../lib/lessonView";
import { classAttends } from "../../lib/schoolFacts";
import { foldAccents } from "../../lib/text";
import { DAY_LABELS } from "../../lib/vocabulary";
import { personFullName } from "../../lib/labels";

export interface CoordLessonCell {
  slotId: number;
  teacherId: number;
  teacherCode: string;
  teacherFull: string;
  subjectId: number;
  subjectCode: string;
  subjectName: string;
  classId: number;
  className: string;
  grade: number;
  day: number;
  session: number;
  period: number;
  // The stored room of the period, kept by an exchange or a moved lesson.
  roomId: number | null;
  isCombined: boolean;
}

export type Level = "TH" | "TR";

export interface CoordTeacher {
  id: number;
  key: string;
  full: string;
  groupId: number | null;
  subjects: Set<string>;
  classes: Set<string>;
  lessons: Map<string, CoordLessonCell[]>;
  lessonCount: number;
  levelsBySubject: Map<string, Set<Level>>;
  levels: Set<Level>;
}

export interface PeriodCounts {
  morning: number;
  afternoon: number;
  evening: number;
}

export interface CoordinationIndex {
  project: ProjectData;
  counts: PeriodCounts;
  cells: CoordLessonCell[];
  teachers: CoordTeacher[];
  teacherByKey: Map<string, CoordTeacher>;
  teacherById: Map<number, CoordTeacher>;
  classCells: Set<string>;
  comboNames: Set<string>;
  classNames: Set<string>;
  fixedBusy: Set<string>;
  coordBusy: Set<string>;
  extraSubjects: Map<string, Set<string>>;
  weekdays: number[];
  subjects: ProjectData["subjects"];
}

export const SESSION_WORDS = ["sáng", "chiều", "tối"];

export const teacherCellKey = (key: string, day: number, session: number, period: number) =>
  `${key}|${cellKey(day, session, period)}`;
export const classCellKey = (className: string, day: number, session: number, period: number) =>
  `${className}|${cellKey(day, session, period)}`;

export function periodCounts(info: SchoolInfo): PeriodCounts {
  return {
    morning: sessionLength(info, 0),
    afternoon: sessionLength(info, 1),
    evening: sessionLength(info, 2),
  };
}

export function sessionPeriods(counts: PeriodCounts, session: number): number {
  return session === 0 ? counts.morning : session === 1 ? counts.afternoon : counts.evening;
}

// Periods numbered through the day: morning 1…M, afternoon M+1…, evening after.
export function dayPeriodNumber(counts: PeriodCounts, session: number, period: number): number {
  if (session === 0) return period + 1;
  if (session === 1) return counts.morning + period + 1;
  return counts.morning + counts.afternoon + period + 1;
}

export function cellLabel(counts: PeriodCounts, day: number, session: number, period: number): string {
  return `${DAY_LABELS[day] ?? `Ngày ${day + 1}`}, tiết ${dayPeriodNumber(counts, session, period)} (${SESSION_WORDS[session] ?? ""})`;
}

export function leadingNumber(name: string): number | null {
  const match = /^\s*(\d+)/.exec(name);
  return match ? Number(match[1]) : null;
}

// Primary (grades 1–5) or secondary (6–12); the grade, else the number a
// class name starts with.
export function levelOf(grade: number | null | undefined, className: string): Level | null {
  const number = grade && grade > 0 ? grade : leadingNumber(className);
  if (number === null) return null;
  if (number >= 1 && number <= 5) return "TH";
  if (number >= 6 && number <= 12) return "TR";
  return null;
}

export function clampedDays(daysPerWeek: number | undefined): number {
  return Math.min(7, Math.max(5, daysPerWeek || 5));
}

const COMBO_PREFIXES = ["kíp", "kip", "tổ hợp", "to hop", "ghép", "ghep"];
const CLASS_NAME_SHAPES = [/^\d+\p{L}+\d*$/u, /^\d+\/\d+$/];

export function buildCoordinationIndex(project: ProjectData): CoordinationIndex {
  const info = project.schoolInfo;
  const counts = periodCounts(info);
  const lookups = indexProject(project);

  const keyById = new Map<number, string>();
  const taken = new Set<string>();
  for (const t of project.teachers) {
    const code = t.code.trim();
    let key = code || `GV#${t.id}`;
    if (taken.has(key)) key = `${code}#${t.id}`;
    taken.add(key);
    keyById.set(t.id, key);
  }
  const teachers: CoordTeacher[] = project.teachers.map((t) => ({
    id: t.id,
    key: keyById.get(t.id)!,
    full: personFullName(t),
    groupId: t.groupId ?? null,
    subjects: new Set(),
    classes: new Set(),
    lessons: new Map(),
    lessonCount: 0,
    levelsBySubject: new Map(),
    levels: new Set(),
  }));
  const teacherById = new Map(teachers.map((t) => [t.id, t]));

  const cells: CoordLessonCell[] = [];
  const classCells = new Set<string>();
  const comboNames = new Set<string>();
  for (const c of project.combinedAssignments) {
    if (c.name.trim()) comboNames.add(c.name.trim());
    if (c.blockCode?.trim()) comboNames.add(c.blockCode.trim());
  }
  const clean = (text: string) => (text === "?" ? "" : text);

  for (const slot of project.scheduleSlots) {
    const view = lessonView(slot, lookups);
    const made: CoordLessonCell[] = [];
    const base = { slotId: slot.id, day: slot.day, session: slot.session, period: slot.period, roomId: slot.roomId ?? null, isCombined: view.isCombined };
    if (!view.isCombined) {
      const classId = view.classIds[0];
      const teacherId = view.teacherIds[0];
      if (classId === undefined || teacherId === undefined) continue;
      const schoolClass = lookups.classes.get(classId);
      made.push({
        ...base,
        teacherId,
        teacherCode: keyById.get(teacherId) ?? "?",
        teacherFull: view.teacherFull,
        subjectId: view.subjectIds[0] ?? 0,
        subjectCode: clean(view.subjectCode),
        subjectName: clean(view.subjectName),
        classId,
        className: schoolClass?.name || `Lớp#${classId}`,
        grade: schoolClass?.grade ?? 0,
      });
    } else {
      if (view.classIds.length > 1) comboNames.add(view.classNames);
      for (const sub of view.subClasses ?? []) {
        if (sub.teacherId === null) continue;
        const firstClass = lookups.classes.get(sub.classIds[0]);
        made.push({
          ...base,
          teacherId: sub.teacherId,
          teacherCode: keyById.get(sub.teacherId) ?? "?",
          teacherFull: sub.teacherFull,
          subjectId: sub.subjectId,
          subjectCode: clean(sub.subjectCode),
          subjectName: clean(sub.subjectName),
          classId: sub.classIds[0] ?? 0,
          className: sub.classNames || firstClass?.name || `Kíp#${slot.combinedId}`,
          grade: firstClass?.grade ?? 0,
        });
      }
    }
    const kept = made.filter((cell) => cell.teacherCode !== "?" && teacherById.has(cell.teacherId));
    if (kept.length === 0) continue;
    classCells.add(classCellKey(kept[0].className, slot.day, slot.session, slot.period));
    if (view.isCombined)
      for (const id of view.classIds) {
        const name = lookups.classes.get(id)?.name;
        if (name) classCells.add(classCellKey(name, slot.day, slot.session, slot.period));
      }
    for (const cell of kept) {
      cells.push(cell);
      const teacher = teacherById.get(cell.teacherId)!;
      const at = cellKey(cell.day, cell.session, cell.period);
      teacher.lessons.set(at, [...(teacher.lessons.get(at) ?? []), cell]);
      teacher.lessonCount++;
      teacher.classes.add(cell.className);
      if (cell.subjectCode) teacher.subjects.add(cell.subjectCode);
      const level = levelOf(cell.grade, cell.className);
      if (level) {
        teacher.levels.add(level);
        if (cell.subjectCode) {
          const levels = teacher.levelsBySubject.get(cell.subjectCode) ?? new Set<Level>();
          levels.add(level);
          teacher.levelsBySubject.set(cell.subjectCode, levels);
        }
      }
    }
  }

  const fixedBusy = new Set<string>();
  for (const b of project.blockedSlots)
    if (b.targetType === "teacher" && keyById.has(b.targetId)) fixedBusy.add(teacherCellKey(keyById.get(b.targetId)!, b.day, b.session, b.period));
  for (const e of project.exceptions) {
    const hit = (id: number) => keyById.has(id) && fixedBusy.add(teacherCellKey(keyById.get(id)!, e.day, e.session, e.period));
    if (e.targetType === "school") project.teachers.forEach((t) => hit(t.id));
    else if (e.targetType === "teacher" && e.targetId != null) hit(e.targetId);
    else if (e.targetType === "teacher_group" && e.targetId != null)
      project.teachers.filter((t) => t.groupId === e.targetId).forEach((t) => hit(t.id));
  }
  const coordBusy = new Set<string>();
  for (const b of project.coordTeacherBusy)
    if (keyById.has(b.teacherId)) coordBusy.add(teacherCellKey(keyById.get(b.teacherId)!, b.day, b.session, b.period));

  const subjectCode = new Map(project.subjects.map((s) => [s.id, s.code]));
  const extraSubjects = new Map<string, Set<string>>();
  for (const e of project.coordSubjectExceptions) {
    const key = keyById.get(e.teacherId);
    const code = subjectCode.get(e.subjectId);
    if (!key || !code) continue;
    extraSubjects.set(key, (extraSubjects.get(key) ?? new Set()).add(code));
  }

  const days = new Set(cells.map((c) => c.day));
  for (let d = 0; d < clampedDays(info.daysPerWeek); d++) days.add(d);

  teachers.sort((a, b) => a.key.localeCompare(b.key));
  return {
    project,
    counts,
    cells,
    teachers,
    teacherByKey: new Map(teachers.map((t) => [t.key, t])),
    teacherById,
    classCells,
    comboNames,
    classNames: new Set(project.classes.map((c) => c.name)),
    fixedBusy,
    coordBusy,
    extraSubjects,
    weekdays: [...days].sort((a, b) => a - b),
    subjects: [...project.subjects].sort((a, b) => a.code.localeCompare(b.code)),
  };
}

// A combined lesson's name, a block code, or anything that does not read
// like a class ("10A1", "6/2"): such a class cannot simply swap periods.
export function isComboName(index: CoordinationIndex, name: string): boolean {
  if (index.comboNames.has(name)) return true;
  if (index.classNames.has(name)) return false;
  if (name.includes(",") || name.includes("+")) return true;
  const lower = name.trim().toLowerCase();
  if (COMBO_PREFIXES.some((p) => lower.startsWith(p) || foldAccents(lower).startsWith(foldAccents(p)))) return true;
  return !CLASS_NAME_SHAPES.some((shape) => shape.test(name.trim()));
}

export function isBusy(index: CoordinationIndex, key: string, day: number, session: number, period: number): boolean {
  const at = teacherCellKey(key, day, session, period);
  return index.fixedBusy.has(at) || index.coordBusy.has(at);
}

// Free at a cell: no lesson, no busy mark, and with a grade, no lesson of
// his that day overlapping it in clock time.
export function teacherFree(index: CoordinationIndex, key: string, day: number, session: number, period: number, grade = 0): boolean {
  const teacher = index.teacherByKey.get(key);
  if (!teacher) return false;
  if (teacher.lessons.has(cellKey(day, session, period))) return false;
  if (isBusy(index, key, day, session, period)) return false;
  if (grade <= 0) return true;
  const gradeInfo = (n: number) => index.project.grades.find((g) => g.gradeNumber === n);
  for (const [at, lessons] of teacher.lessons) {
    const { day: d, session: s, period: p } = cellOfKey(at);
    if (d !== day) continue;
    for (const lesson of lessons) {
      const overlap = timeOverlap(
        index.project.schoolInfo,
        { grade: gradeInfo(grade), session, period },
        { grade: gradeInfo(lesson.grade), session: s, period: p },
      );
      if (overlap.overlaps) return false;
    }
  }
  return true;
}

export function sessionFree(index: CoordinationIndex, key: string, day: number, session: number): boolean {
  const periods = sessionPeriods(index.counts, session);
  if (periods === 0) return false;
  for (let p = 0; p < periods; p++) if (!teacherFree(index, key, day, session, p)) return false;
  return true;
}

export function periodsFree(index: CoordinationIndex, key: string, day: number, session: number, periods: number[]): boolean {
  return periods.length > 0 && periods.every((p) => teacherFree(index, key, day, session, p));
}

export function classFree(index: CoordinationIndex, className: string, classId: number, day: number, session: number, period: number): boolean {
  if (index.classCells.has(classCellKey(className, day, session, period))) return false;
  const schoolClass = index.project.classes.find((c) => c.id === classId);
  // A saved class is free only in a session it attends (the back end's
  // facts); a class the project does not hold is not confined.
  if (schoolClass && !classAttends(index.project, classId, session)) return false;
  if (schoolClass && exceptionAt(index.project, "class", classId, day, session, period)) return false;
  return !index.project.blockedSlots.some(
    (b) => b.targetType === "class" && b.targetId === classId && b.day === day && b.session === session && b.period === period,
  );
}

export function canTeach(index: CoordinationIndex, key: string, subjectCode: string): boolean {
  const teacher = index.teacherByKey.get(key);
  if (!teacher || !subjectCode) return false;
  return teacher.subjects.has(subjectCode) || (index.extraSubjects.get(key)?.has(subjectCode) ?? false);
}

export function levelFits(index: CoordinationIndex, key: string, subjectCode: string, level: Level | null): boolean {
  if (level === null) return true;
  const teacher = index.teacherByKey.get(key);
  if (!teacher) return false;
  if (teacher.subjects.has(subjectCode)) return teacher.levelsBySubject.get(subjectCode)?.has(level) ?? false;
  return teacher.levels.has(level);
}

export const cellLevel = (cell: Pick<CoordLessonCell, "grade" | "className">) => levelOf(cell.grade, cell.className);

export interface WeekDistance {
  distance: number;
  nextWeek: boolean;
}

export function weekDistance(from: number, to: number): WeekDistance {
  return to >= from ? { distance: to - from, nextWeek: false } : { distance: 7 - (from - to), nextWeek: true };
}

export type SortKey = (number | string)[];

export function compareSortKeys(a: SortKey, b: SortKey): number {
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    const x = a[i];
    const y = b[i];
    if (x === y) continue;
    if (x === undefined) return -1;
    if (y === undefined) return 1;
    if (typeof x === "number" && typeof y === "number") return x - y;
    const order = String(x).localeCompare(String(y));
    if (order !== 0) return order;
  }
  return 0;
}

// A teacher's lessons of one day, in day-period order.
export function lessonsOfDay(index: CoordinationIndex, key: string, day: number): CoordLessonCell[] {
  return index.cells
    .filter((c) => c.teacherCode === key && c.day === day)
    .sort((a, b) => dayPeriodNumber(index.counts, a.session, a.period) - dayPeriodNumber(index.counts, b.session, b.period) || a.className.localeCompare(b.className));
}

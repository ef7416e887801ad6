// Who could stand in at one moment: the free teachers and rooms of a cell,
// and the ranking of free teachers as substitutes.
//
// A teacher is free when nothing of his own holds the cell: no lesson, no
// exception of his or of his department, no blocked period.  Grades of one
// school may keep different clocks (primary periods are shorter), so when
// the cell's lessons belong to graded classes a teacher who teaches another
// grade at an overlapping clock time the same day is busy too, although his
// lesson sits in another period row.
import type { ProjectData, Room, SubstitutionLog, Teacher } from "../../commands/generated";
import { exceptionAt, timeOverlap } from "../calendar";
import type { LessonView } from "../lessonView";
import type { CellFigure } from "./cellFigures";

interface TimedPeriod {
  gradeNumber: number | undefined;
  session: number;
  period: number;
}

// Same session and period, or both with clock times that overlap.
export function periodsOverlap(project: ProjectData, a: TimedPeriod, b: TimedPeriod): boolean {
  const timed = (at: TimedPeriod) => ({
    grade: at.gradeNumber !== undefined ? project.grades.find((g) => g.gradeNumber === at.gradeNumber) : undefined,
    gradeNumber: at.gradeNumber,
    session: at.session,
    period: at.period,
  });
  return timeOverlap(project.schoolInfo, timed(a), timed(b)).overlaps;
}

function classGrades(project: ProjectData, classIds: Iterable<number>): number[] {
  const grades = new Set<number>();
  for (const id of classIds) {
    const grade = project.classes.find((c) => c.id === id)?.grade;
    if (grade !== undefined) grades.add(grade);
  }
  return [...grades];
}

function isBlocked(project: ProjectData, teacherId: number, cell: CellFigure): boolean {
  return project.blockedSlots.some(
    (b) => b.targetType === "teacher" && b.targetId === teacherId && b.day === cell.day && b.session === cell.session && b.period === cell.period,
  );
}

// Free teachers of the cell, in list order.
export function freeTeachers(project: ProjectData, lessons: LessonView[], cell: CellFigure): Teacher[] {
  const cellGrades = classGrades(project, cell.classIds).filter((g) => g > 0);
  const sameDay = lessons.filter((l) => l.slot.day === cell.day);
  const clashesInTime = (teacherId: number) => {
    if (cellGrades.length === 0) return false;
    for (const lesson of sameDay) {
      if (!lesson.teacherIds.includes(teacherId)) continue;
      const otherGrades: (number | undefined)[] = classGrades(project, lesson.classIds);
      if (otherGrades.length === 0) otherGrades.push(undefined);
      for (const mine of cellGrades) {
        for (const theirs of otherGrades) {
          const a = { gradeNumber: mine, session: cell.session, period: cell.period };
          const b = { gradeNumber: theirs, session: lesson.slot.session, period: lesson.slot.period };
          if (periodsOverlap(project, a, b)) return true;
        }
      }
    }
    return false;
  };
  return project.teachers.filter(
    (t) =>
      !cell.teacherIds.has(t.id) &&
      !exceptionAt(project, "teacher", t.id, cell.day, cell.session, cell.period) &&
      !isBlocked(project, t.id, cell) &&
      !clashesInTime(t.id),
  );
}

export function freeRooms(project: ProjectData, cell: CellFigure): Room[] {
  return project.rooms.filter((r) => !cell.roomIds.has(r.id));
}

export interface RankedTeacher {
  teacher: Teacher;
  score: number;
  atSchool: boolean;
  monthCount: number;
}

// "2026-12" of the moment given, in UTC: the month whose substitutions
// count against a teacher.
export function currentMonthPrefix(now: Date): string {
  return `${now.getUTCFullYear()}-${String(now.getUTCMonth() + 1).padStart(2, "0")}`;
}

// Teachers already at school that session rank first (30 points); each
// substitution this month costs 5 of the 20 points for a light load.  Ties
// go to whoever stood in less often, then keep list order.
export function rankSubstitutes(
  free: Teacher[],
  lessons: LessonView[],
  logs: SubstitutionLog[],
  cell: Pick<CellFigure, "day" | "session">,
  now: Date,
): RankedTeacher[] {
  const month = currentMonthPrefix(now);
  const ranked = free.map((teacher) => {
    const atSchool = lessons.some((l) => l.slot.day === cell.day && l.slot.session === cell.session && l.teacherIds.includes(teacher.id));
    const monthCount = logs.filter((log) => log.kind === "substitute" && log.substituteTeacherId === teacher.id && log.date.startsWith(month)).length;
    return { teacher, atSchool, monthCount, score: (atSchool ? 30 : 0) + Math.max(0, 20 - 5 * monthCount) };
  });
  return ranked
    .map((entry, order) => ({ entry, order }))
    .sort((a, b) => b.entry.score - a.entry.score || a.entry.monthCount - b.entry.monthCount || a.order - b.order)
    .map(({ entry }) => entry);
}

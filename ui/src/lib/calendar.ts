// The school's calendar as the pages read it: the sessions in use, the
// clock times of periods, exceptions at a cell and the grade's level.
import type { ExceptionItem, GradeInfo, PeriodTimeRange, ProjectData, SchoolInfo } from "../commands/generated";

// The part of the school's settings that gives its sessions' lengths.
export type SessionCounts = Pick<SchoolInfo, "hasMorning" | "hasAfternoon" | "hasEvening" | "morningPeriods" | "afternoonPeriods" | "eveningPeriods">;

export interface SessionInUse {
  session: number;
  periods: number;
}

// Morning, afternoon and evening, each when the school teaches it and it
// has periods (an unset evening count means 3).
export function sessionsInUse(info: SchoolInfo): SessionInUse[] {
  const sessions: SessionInUse[] = [];
  if (info.hasMorning && info.morningPeriods > 0) sessions.push({ session: 0, periods: info.morningPeriods });
  if (info.hasAfternoon && info.afternoonPeriods > 0) sessions.push({ session: 1, periods: info.afternoonPeriods });
  const evening = info.eveningPeriods ?? 3;
  if (info.hasEvening && evening > 0) sessions.push({ session: 2, periods: evening });
  return sessions;
}

// The number of periods a session has for a class of `grade`: the grade's
// own count when it sets one, else the school's; none when the school does
// not teach that session.  The one rule every view and check uses, so a
// grade with a shorter morning is judged by its own length everywhere.
export function sessionLength(info: SessionCounts, session: number, grade?: GradeInfo): number {
  const own = grade ? [grade.morningPeriods, grade.afternoonPeriods, grade.eveningPeriods][session] : undefined;
  const taught = [info.hasMorning, info.hasAfternoon, info.hasEvening][session] ?? false;
  if (!taught) return 0;
  if (own != null) return own;
  const school = [info.morningPeriods, info.afternoonPeriods, info.eveningPeriods ?? 3][session] ?? 0;
  return Math.max(0, school);
}

// The sessions a class of each session mode is taught in, for classes the
// back end has not seen yet (a file being imported is planned before
// anything is saved).  A saved class's sessions are the back end's facts
// (lib/schoolFacts), which also weigh the school's sessions and the grade's
// counts.
export const SESSIONS_OF_MODE: Record<string, number[]> = { morning: [0], afternoon: [1], evening: [2], both: [0, 1], all: [0, 1, 2] };

export function levelOfGrade(grade: number): "tieu_hoc" | "thcs" | "thpt" {
  if (grade <= 5) return "tieu_hoc";
  if (grade <= 9) return "thcs";
  return "thpt";
}

// The code points of the Unicode White_Space property, the set the back end
// trims clock texts by (JavaScript's own trim also drops U+FEFF and keeps
// U+0085, so it would read texts the hard test does not).
const UNICODE_SPACE = "\t\n\v\f\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000";
const EDGE_SPACE = new RegExp(`^[${UNICODE_SPACE}]+|[${UNICODE_SPACE}]+$`, "g");

function trimUnicodeSpace(text: string): string {
  return text.replace(EDGE_SPACE, "");
}

// One side of a clock text: decimal digits, optionally after one "+", no
// larger than 65535.
function clockPart(text: string): number | null {
  const digits = text.startsWith("+") ? text.slice(1) : text;
  if (!/^[0-9]+$/.test(digits)) return null;
  const value = Number(digits);
  return value > 65535 ? null : value;
}

// "7:05" -> 425, read exactly as the back end reads a period time: white
// space around the text and around each side of the one colon is dropped;
// anything else, an hour above 23 or a minute above 59 has no value.
export function clockToMinutes(text: string): number | null {
  const trimmed = trimUnicodeSpace(text);
  const colon = trimmed.indexOf(":");
  if (colon < 0) return null;
  const minuteText = trimmed.slice(colon + 1);
  if (minuteText.includes(":")) return null;
  const hour = clockPart(trimUnicodeSpace(trimmed.slice(0, colon)));
  const minute = clockPart(trimUnicodeSpace(minuteText));
  if (hour === null || minute === null || hour > 23 || minute > 59) return null;
  return hour * 60 + minute;
}

// A range that reads as clock times with its start before its end; any
// other range counts as absent, so the look-up falls through to the next,
// wider table (as the hard test's does).
function usable(range: PeriodTimeRange | undefined): PeriodTimeRange | undefined {
  if (!range) return undefined;
  const start = clockToMinutes(range.start ?? "");
  const end = clockToMinutes(range.end ?? "");
  return start !== null && end !== null && start < end ? range : undefined;
}

// The grade's own time, else its level's, else the school's.  The level
// comes from the grade record, or from `gradeNumber` where a class's grade
// has no record of its own.
export function periodClockTime(
  info: SchoolInfo,
  grade: GradeInfo | undefined,
  session: number,
  period: number,
  gradeNumber: number | undefined = grade?.gradeNumber,
): PeriodTimeRange | undefined {
  const key = `${session}_${period}`;
  const own = usable(grade?.periodTimes?.[key]);
  if (own) return own;
  if (gradeNumber !== undefined) {
    const level = usable(info.levelPeriodTimes?.[levelOfGrade(gradeNumber)]?.[key]);
    if (level) return level;
  }
  return usable(info.periodTimes?.[key]);
}

export interface TimedCell {
  grade: GradeInfo | undefined;
  // The class's grade number, for the level's clock times when the grade
  // has no record of its own.
  gradeNumber?: number;
  session: number;
  period: number;
}

export interface TimeOverlap {
  overlaps: boolean;
  first?: PeriodTimeRange;
  second?: PeriodTimeRange;
}

// Whether two periods run at the same time: the same session and period,
// or clock times (the grade's, else its level's, else the school's) that
// overlap.  The one rule the move checks, the coordination page and the
// statistics use for lessons of different grades; a table of cases that
// the hard test's own copy runs too (solver/tests/cases/clock_overlap.json)
// holds the two equal.
export function timeOverlap(info: SchoolInfo, a: TimedCell, b: TimedCell): TimeOverlap {
  const first = periodClockTime(info, a.grade, a.session, a.period, a.gradeNumber ?? a.grade?.gradeNumber);
  const second = periodClockTime(info, b.grade, b.session, b.period, b.gradeNumber ?? b.grade?.gradeNumber);
  if (a.session === b.session && a.period === b.period) return { overlaps: true, first, second };
  if (!first || !second) return { overlaps: false, first, second };
  const [s1, e1, s2, e2] = [first.start, first.end, second.start, second.end].map(clockToMinutes);
  if (s1 === null || e1 === null || s2 === null || e2 === null || e1 <= s1 || e2 <= s2) {
    return { overlaps: false, first, second };
  }
  return { overlaps: s1 < e2 && s2 < e1, first, second };
}

function clockText(minutes: number): string {
  const hour = Math.floor(minutes / 60);
  const minute = minutes % 60;
  return `${String(hour).padStart(2, "0")}:${String(minute).padStart(2, "0")}`;
}

// Morning from 07:30 with 5-minute pauses (20 after the morning break),
// afternoon from 13:30 with 5-minute pauses (15 after its break).
export function defaultPeriodTimes(
  periodMinutes: number,
  morningCount: number,
  afternoonCount: number,
  morningBreakAfter: number,
  afternoonBreakAfter: number,
): Record<string, PeriodTimeRange> {
  const times: Record<string, PeriodTimeRange> = {};
  const fill = (session: number, start: number, count: number, breakAfter: number, longPause: number) => {
    let at = start;
    for (let i = 0; i < count; i++) {
      times[`${session}_${i}`] = { start: clockText(at), end: clockText(at + periodMinutes) };
      at += periodMinutes + (i + 1 === breakAfter ? longPause : 5);
    }
  };
  fill(0, 7 * 60 + 30, morningCount, morningBreakAfter, 20);
  fill(1, 13 * 60 + 30, afternoonCount, afternoonBreakAfter, 15);
  return times;
}

export type ExceptionViewKind = "class" | "teacher" | "room" | "subject";

// The first exception at exactly that cell that applies to the target.
// Whole-school exceptions apply to classes, not to teachers.
export function exceptionAt(
  project: ProjectData,
  viewKind: ExceptionViewKind,
  targetId: number,
  day: number,
  session: number,
  period: number,
): ExceptionItem | undefined {
  const atCell = (e: ExceptionItem) => e.day === day && e.session === session && e.period === period;
  if (viewKind === "class") {
    const groupId = project.classes.find((c) => c.id === targetId)?.groupId;
    return project.exceptions.find(
      (e) =>
        atCell(e) &&
        (e.targetType === "school" ||
          (e.targetType === "class" && e.targetId === targetId) ||
          (e.targetType === "class_group" && groupId != null && e.targetId === groupId)),
    );
  }
  if (viewKind === "teacher") {
    const groupId = project.teachers.find((t) => t.id === targetId)?.groupId;
    return project.exceptions.find(
      (e) =>
        atCell(e) &&
        ((e.targetType === "teacher" && e.targetId === targetId) ||
          (e.targetType === "teacher_group" && groupId != null && e.targetId === groupId)),
    );
  }
  return undefined;
}

// The exception a timetable shows in a cell of the target's week: the one
// that applies to it, and in a teacher's week also a whole-school one (the
// school is at it, so the teacher's week is not free there, as every
// class's week shows).  Which teachers are free for a substitution still
// reads exceptionAt: a school-wide event does not bind a teacher.
export function shownExceptionAt(
  project: ProjectData,
  viewKind: ExceptionViewKind,
  targetId: number,
  day: number,
  session: number,
  period: number,
): ExceptionItem | undefined {
  const own = exceptionAt(project, viewKind, targetId, day, session, period);
  if (own || viewKind !== "teacher") return own;
  return project.exceptions.find((e) => e.targetType === "school" && e.day === day && e.session === session && e.period === period);
}

// A date as the school writes it: year-month-day or day/month/year, when
// it names a real day.  13/13/2026 or 29/02/2027 is no date at all, never
// a day moved into the next month or year.
export function parseSchoolDate(text: string): Date | null {
  const trimmed = text.trim();
  const real = (year: number, month: number, day: number) => {
    const date = new Date(year, month - 1, day);
    return date.getFullYear() === year && date.getMonth() === month - 1 && date.getDate() === day ? date : null;
  };
  const iso = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(trimmed);
  if (iso) return real(Number(iso[1]), Number(iso[2]), Number(iso[3]));
  const vn = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/.exec(trimmed);
  if (vn) return real(Number(vn[3]), Number(vn[2]), Number(vn[1]));
  return null;
}

// The date of weekday `day` (0 = Monday) of the week that begins on
// `monday`, for a timetable that takes effect on `effective`: a day of the
// effective week that falls before the effective date belongs to the week
// after, so no lesson is dated before the timetable applies.
export function lessonDate(monday: Date, day: number, effective: Date | null): Date {
  const date = new Date(monday.getFullYear(), monday.getMonth(), monday.getDate() + day);
  if (!effective) return date;
  const weekEnd = new Date(monday.getFullYear(), monday.getMonth(), monday.getDate() + 7);
  if (date < effective && effective < weekEnd) date.setDate(date.getDate() + 7);
  return date;
}

// A placed lesson whose every class has an exception at its cell does not
// take place: the classes are at the exception.  Every printed timetable
// treats it so, the class's (which shows the exception) and the teacher's
// and room's alike, so one cell reads one fact everywhere; the issue list
// names such lessons for the planner to move.
export function lessonHeld(project: ProjectData, lesson: { classIds: readonly number[]; slot: { day: number; session: number; period: number } }): boolean {
  if (lesson.classIds.length === 0) return true;
  const { day, session, period } = lesson.slot;
  return lesson.classIds.some((classId) => !exceptionAt(project, "class", classId, day, session, period));
}

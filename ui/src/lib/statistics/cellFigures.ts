// Figures of the school at one moment and over one session: which lessons
// run in a cell (day, session, period), which classes, teachers and rooms
// they hold, and the same gathered over all periods of a session.  Every
// statistics view and workbook reads the week through these, so a class
// taught by two lessons at once still counts once.
import type { ProjectData } from "../../commands/generated";
import { sessionsInUse, type SessionInUse } from "../calendar";
import { cellKey, sessionKey } from "../cellKey";
import type { LessonView } from "../lessonView";
import { DAY_LABELS, SESSION_LABELS } from "../vocabulary";

export interface CellFigure {
  day: number;
  session: number;
  period: number;
  lessons: LessonView[];
  classIds: Set<number>;
  teacherIds: Set<number>;
  roomIds: Set<number>;
}

export interface SessionFigure {
  day: number;
  session: number;
  lessons: LessonView[];
  classIds: Set<number>;
  teacherIds: Set<number>;
  roomIds: Set<number>;
}

// The week the statistics cover: days 0 … daysPerWeek − 1 (at most seven)
// and the sessions in use with their periods.
export interface StatWeek {
  days: number[];
  sessions: SessionInUse[];
}

export function statWeek(project: ProjectData): StatWeek {
  const count = Math.max(0, Math.min(7, Math.floor(project.schoolInfo.daysPerWeek || 0)));
  return { days: Array.from({ length: count }, (_, day) => day), sessions: sessionsInUse(project.schoolInfo) };
}

export function dayName(day: number): string {
  return DAY_LABELS[day] ?? `Ngày ${day + 1}`;
}

export function sessionName(session: number): string {
  return SESSION_LABELS[session] ?? `Buổi ${session + 1}`;
}

// "Sáng T1": the row label of a period in the density grids and sheets.
export function periodRowLabel(session: number, period: number): string {
  return `${sessionName(session)} T${period + 1}`;
}

// The first cell of the week (Monday, first session, first period), which
// the views select until the planner picks another; null for an empty week.
export function firstCell(project: ProjectData): { day: number; session: number; period: number } | null {
  const week = statWeek(project);
  const session = week.sessions[0];
  if (week.days.length === 0 || !session) return null;
  return { day: 0, session: session.session, period: 0 };
}

function gather<T extends { lessons: LessonView[]; classIds: Set<number>; teacherIds: Set<number>; roomIds: Set<number> }>(figure: T, lesson: LessonView): void {
  figure.lessons.push(lesson);
  for (const id of lesson.classIds) figure.classIds.add(id);
  for (const id of lesson.teacherIds) figure.teacherIds.add(id);
  for (const id of lesson.roomIds) figure.roomIds.add(id);
}

// The figures of every cell of the week, empty cells included, keyed by
// cellKey.  Lessons outside the week (a day or period no longer taught)
// are left out.
export function cellFigures(project: ProjectData, lessons: LessonView[]): Map<string, CellFigure> {
  const week = statWeek(project);
  const cells = new Map<string, CellFigure>();
  for (const day of week.days) {
    for (const { session, periods } of week.sessions) {
      for (let period = 0; period < periods; period++) {
        cells.set(cellKey(day, session, period), {
          day,
          session,
          period,
          lessons: [],
          classIds: new Set(),
          teacherIds: new Set(),
          roomIds: new Set(),
        });
      }
    }
  }
  for (const lesson of lessons) {
    const cell = cells.get(cellKey(lesson.slot.day, lesson.slot.session, lesson.slot.period));
    if (cell) gather(cell, lesson);
  }
  return cells;
}

export function sessionFigures(project: ProjectData, lessons: LessonView[]): Map<string, SessionFigure> {
  const week = statWeek(project);
  const figures = new Map<string, SessionFigure>();
  for (const day of week.days) {
    for (const { session } of week.sessions) {
      figures.set(sessionKey(day, session), { day, session, lessons: [], classIds: new Set(), teacherIds: new Set(), roomIds: new Set() });
    }
  }
  const periodsOf = new Map(week.sessions.map((s) => [s.session, s.periods]));
  for (const lesson of lessons) {
    const periods = periodsOf.get(lesson.slot.session);
    if (periods === undefined || lesson.slot.period < 0 || lesson.slot.period >= periods) continue;
    const figure = figures.get(sessionKey(lesson.slot.day, lesson.slot.session));
    if (figure) gather(figure, lesson);
  }
  return figures;
}

// The cells in display order: session by session, period by period, and
// within a period Monday first.
export function orderedCells(project: ProjectData, cells: Map<string, CellFigure>): CellFigure[] {
  const week = statWeek(project);
  const out: CellFigure[] = [];
  for (const { session, periods } of week.sessions) {
    for (let period = 0; period < periods; period++) {
      for (const day of week.days) {
        const cell = cells.get(cellKey(day, session, period));
        if (cell) out.push(cell);
      }
    }
  }
  return out;
}

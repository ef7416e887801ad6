// The class view of coordination: for one cell of one class, the free
// teachers ranked as substitutes, lessons of the same class that could be
// swapped for a day, and the log records the page writes for either.  Also
// the free-teacher list of the "free" tab.
import type { CoordinationProposal, SubstitutionLog } from "../../commands/generated";
import { cellKey, cellOfKey } from "../../lib/cellKey";
import { lessonView, indexProject, type LessonView } from "../../lib/lessonView";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";
import {
  canTeach,
  levelFits,
  levelOf,
  periodsFree,
  sessionFree,
  teacherFree,
  type CoordTeacher,
  type CoordinationIndex,
} from "./coordinationIndex";
import type { ProposalJudge } from "./substituteOptions";

export type SubstituteFilter = "all" | "teaches_class" | "teaches_subject";

export interface ClassCell {
  day: number;
  session: number;
  period: number;
}

export interface ClassLesson {
  view: LessonView;
  absentKey: string | null;
}

// The class's lessons by cell, the first lesson of each cell with its first
// teacher's key.
export function classWeek(index: CoordinationIndex, classId: number): Map<string, ClassLesson> {
  const week = new Map<string, ClassLesson>();
  for (const view of classLessons(index, classId)) {
    const at = cellKey(view.slot.day, view.slot.session, view.slot.period);
    if (week.has(at)) continue;
    const teacherId = view.teacherIds[0];
    week.set(at, { view, absentKey: teacherId !== undefined ? (index.teacherById.get(teacherId)?.key ?? null) : null });
  }
  return week;
}

export function classLessonAt(index: CoordinationIndex, classId: number, cell: ClassCell): ClassLesson | null {
  return classWeek(index, classId).get(cellKey(cell.day, cell.session, cell.period)) ?? null;
}

export function classLessons(index: CoordinationIndex, classId: number): LessonView[] {
  const lookups = indexProject(index.project);
  return index.project.scheduleSlots.map((slot) => lessonView(slot, lookups)).filter((v) => v.classIds.includes(classId));
}

export interface SubstituteSuggestion {
  teacher: CoordTeacher;
  score: number;
  monthCount: number;
  sameSubject: boolean;
  sameGroup: boolean;
  teachesClass: boolean;
  busySameSession: boolean;
}

function teachesClassByAssignment(index: CoordinationIndex, teacherId: number, classId: number): boolean {
  const p = index.project;
  return (
    p.assignments.some((a) => a.teacherId === teacherId && a.classId === classId) ||
    p.combinedAssignments.some((c) => (c.items ?? []).some((i) => i.teacherId === teacherId && i.classId === classId))
  );
}

export function substituteSuggestions(
  index: CoordinationIndex,
  classId: number,
  cell: ClassCell,
  filter: SubstituteFilter,
  applyDate: string,
): SubstituteSuggestion[] {
  const schoolClass = index.project.classes.find((c) => c.id === classId);
  const grade = schoolClass?.grade ?? 0;
  const lesson = classLessonAt(index, classId, cell);
  const subjectCode = lesson && lesson.view.subjectCode !== "?" ? lesson.view.subjectCode : "";
  const absent = lesson?.absentKey ? index.teacherByKey.get(lesson.absentKey) : undefined;
  const level = schoolClass ? levelOf(schoolClass.grade, schoolClass.name) : null;
  const month = applyDate.slice(0, 7);
  const result: SubstituteSuggestion[] = [];
  for (const teacher of index.teachers) {
    if (!teacherFree(index, teacher.key, cell.day, cell.session, cell.period, grade)) continue;
    const teachesClass = teachesClassByAssignment(index, teacher.id, classId);
    const sameSubject = subjectCode !== "" && canTeach(index, teacher.key, subjectCode);
    if (filter === "teaches_class" && !teachesClass) continue;
    if (filter === "teaches_subject" && !sameSubject) continue;
    const sameGroup = !sameSubject && absent !== undefined && absent.groupId !== null && absent.groupId === teacher.groupId && absent.id !== teacher.id;
    const busySameSession = [...teacher.lessons.keys()].some((at) => {
      const { day, session } = cellOfKey(at);
      return day === cell.day && session === cell.session;
    });
    const fits = !schoolClass || !subjectCode || levelFits(index, teacher.key, subjectCode, level);
    const score = (sameSubject ? 40 : sameGroup ? 20 : 0) + (teachesClass ? 25 : 0) + (busySameSession ? 20 : 0) + (fits ? 15 : 0);
    const monthCount = index.project.substitutionLogs.filter(
      (log) => log.kind === "substitute" && log.substituteTeacherId === teacher.id && log.date.startsWith(month),
    ).length;
    result.push({ teacher, score, monthCount, sameSubject, sameGroup, teachesClass, busySameSession });
  }
  return result.sort((a, b) => b.score - a.score || a.monthCount - b.monthCount || a.teacher.key.localeCompare(b.teacher.key));
}

// Lessons of the same class elsewhere in the week that the absent teacher
// could exchange with, both teachers free at each other's cell; the first
// `limit` of them the back end's hard test accepts as carried out (all of
// them while it has not answered).
export function swapSuggestions(
  index: CoordinationIndex,
  classId: number,
  cell: ClassCell,
  judge: ProposalJudge = () => undefined,
  limit = SWAP_LIMIT,
): LessonView[] {
  const lesson = classLessonAt(index, classId, cell);
  if (!lesson?.absentKey) return [];
  const absent = lesson.absentKey;
  const grade = index.project.classes.find((c) => c.id === classId)?.grade ?? 0;
  const at = cellKey(cell.day, cell.session, cell.period);
  const found: LessonView[] = [];
  for (const other of classLessons(index, classId)) {
    const s = other.slot;
    if (cellKey(s.day, s.session, s.period) === at) continue;
    const otherKey = other.teacherIds[0] !== undefined ? index.teacherById.get(other.teacherIds[0])?.key : undefined;
    if (!otherKey || otherKey === absent) continue;
    if (!teacherFree(index, otherKey, cell.day, cell.session, cell.period, grade)) continue;
    if (!teacherFree(index, absent, s.day, s.session, s.period, grade)) continue;
    const verdict = judge(swapProposal(lesson, other));
    if (verdict && verdict.judged && !verdict.accepted) continue;
    found.push(other);
    if (found.length === limit) break;
  }
  return found;
}

export const SWAP_LIMIT = 6;

// The temporary swap as it would be carried out: each lesson to the other's
// cell, each in its own stored room.
export function swapProposal(lesson: ClassLesson, other: LessonView): CoordinationProposal {
  const a = lesson.view.slot;
  const b = other.slot;
  return {
    moves: [
      { slotId: a.id, day: b.day, session: b.session, period: b.period, roomId: a.roomId ?? null },
      { slotId: b.id, day: a.day, session: a.session, period: a.period, roomId: b.roomId ?? null },
    ],
    substitutes: [],
  };
}

// The substitute as it would be carried out: the period given to him.
export function substituteProposal(lesson: ClassLesson, teacherId: number): CoordinationProposal {
  return { moves: [], substitutes: [{ slotId: lesson.view.slot.id, teacherId }] };
}

// Everything the class view may offer for the lesson, for the back end to
// judge before it is offered: every swap the index allows and every
// substitute.
export function classProposals(index: CoordinationIndex, classId: number, cell: ClassCell, teacherIds: readonly number[]): CoordinationProposal[] {
  const lesson = classLessonAt(index, classId, cell);
  if (!lesson) return [];
  const swaps = swapSuggestions(index, classId, cell, () => undefined, Number.POSITIVE_INFINITY);
  return [...swaps.map((other) => swapProposal(lesson, other)), ...teacherIds.map((id) => substituteProposal(lesson, id))];
}

// The hard rule the substitute would break by taking the lesson, in the
// back end's words; null when he breaks none or it could not tell.
export function substituteBreaks(lesson: ClassLesson | null, teacherId: number, judge: ProposalJudge): string | null {
  if (!lesson) return null;
  const verdict = judge(substituteProposal(lesson, teacherId));
  if (!verdict || !verdict.judged || verdict.accepted) return null;
  return verdict.hardRule?.message || "Vi phạm ràng buộc cứng của thời khóa biểu.";
}

export const shortCellText = (day: number, session: number, period: number) =>
  `${DAY_LABELS[day] ?? ""} ${SESSION_LABELS[session] ?? ""} T${period + 1}`;

export function substitutionRecord(
  lesson: ClassLesson,
  classId: number,
  cell: ClassCell,
  date: string,
  substituteTeacherId: number,
  note: string,
): SubstitutionLog {
  return {
    id: 0,
    date,
    day: cell.day,
    session: cell.session,
    period: cell.period,
    classId,
    subjectId: lesson.view.subjectIds[0] ?? 0,
    absentTeacherId: lesson.view.teacherIds[0] ?? null,
    substituteTeacherId,
    kind: "substitute",
    swapTargetInfo: "",
    note: note.trim(),
    createdAt: "",
  };
}

export function swapRecord(lesson: ClassLesson, classId: number, cell: ClassCell, date: string, other: LessonView, note: string): SubstitutionLog {
  const s = other.slot;
  const where = shortCellText(s.day, s.session, s.period);
  const extra = note.trim() ? ` | ${note.trim()}` : "";
  return {
    ...substitutionRecord(lesson, classId, cell, date, other.teacherIds[0] ?? 0, ""),
    kind: "swap",
    swapTargetInfo: where,
    note: `Đổi tạm với ${where} (${other.subjectCode} - ${other.teacherCode})${extra}`,
  };
}

export type FreeMode = "period" | "morning" | "afternoon" | "periods";

// Teachers free on the chosen day: at one period numbered through the
// day, the whole morning or afternoon, or several periods of one session.
export function freeTeachers(
  index: CoordinationIndex,
  day: number,
  mode: FreeMode,
  periodNumber: number,
  session: number,
  periods: number[],
): CoordTeacher[] {
  const m = index.counts.morning;
  return index.teachers.filter((t) => {
    if (mode === "morning") return sessionFree(index, t.key, day, 0);
    if (mode === "afternoon") return sessionFree(index, t.key, day, 1);
    if (mode === "periods") return periodsFree(index, t.key, day, session, periods);
    const [s, p] = periodNumber <= m ? [0, periodNumber - 1] : [1, periodNumber - m - 1];
    return teacherFree(index, t.key, day, s, p);
  });
}

export function usualSubjects(teacher: CoordTeacher): string {
  const codes = [...teacher.subjects].sort((a, b) => a.localeCompare(b));
  if (codes.length === 0) return "—";
  return codes.slice(0, 3).join(", ") + (codes.length > 3 ? "…" : "");
}

// The teachers' and subjects' limits a FET import writes: the teacher
// limits of the file merged over the rows the project holds; and a class's
// subject rule where a lesson needs one: the spread that min-days rules
// become where they fit a lesson, the lesson's double periods, and room
// for what the file allows in one session.
import type { ProjectData, SubjectConstraint, TeacherConstraint } from "../../commands/generated";
import { personFullName } from "../../lib/labels";
import { fetKey } from "./fetNames";
import type { FetData } from "./fetRead";
import { leaveRule, type FetRules, type TeacherLimits } from "./fetRules";
import type { FetLesson } from "./fetLessons";

export const LEFT_SPREAD_NOT_FITTING = "ràng buộc ngày giữa các hoạt động của nhiều PCGD hoặc của hoạt động cố định (không có tương ứng)";
export const LEFT_SPREAD_NO_SESSION = "ràng buộc ngày giữa các hoạt động của môn không còn buổi nào đủ ngày trống cho lớp và GV";
export const LEFT_RULE_UNKNOWN_TEACHER = "ràng buộc của GV không có trong danh sách";
export const LEFT_RULE_UNKNOWN_ACTIVITY = "ràng buộc nêu hoạt động không có trong tệp";
export const LEFT_SPREAD_MIXED_LENGTHS = "ràng buộc ngày giữa các hoạt động dài ngắn khác nhau (chỉ giữ số tiết tối đa/buổi, hai tiết lẻ vẫn có thể cùng ngày)";

// The id of a teacher of the file by name key, or undefined.
export interface TeacherIds {
  get(key: string): number | undefined;
}

const NEW_TEACHER_CONSTRAINT: Omit<TeacherConstraint, "teacherId"> = {
  oneLocationPerSession: false,
  gapBetweenLocations: false,
  noTwoLocationMoves: false,
  avoidFirstPeriod: false,
  avoidLastPeriod: false,
  weight: 5,
};

const LIMIT_FIELDS: [keyof TeacherLimits, boolean][] = [
  ["maxDaysPerWeek", false],
  ["maxGapsPerSession", false],
  ["maxPeriodsPerDay", false],
  ["minPeriodsPerSession", true],
  ["maxConsecutivePeriods", false],
  ["maxSessionsPerWeek", false],
  ["maxPeriodsPerSession", false],
];

// The sessions of a file of one session imported into a school of more:
// `file` is the file's, `before` the one session the school had before
// (null when it had more already).
export interface OneSessionFile {
  file: number;
  before: number | null;
}

const SESSIONS_FIELD = ["maxMorningSessions", "maxAfternoonSessions"] as const;

const tighter = (a: number | null | undefined, b: number | null | undefined, isMinimum = false) => (a == null ? b : b == null ? a : isMinimum ? Math.max(a, b) : Math.min(a, b));

// Each teacher of the file with a limit: the limits of every teacher and
// his own, the tighter winning, over the row he already has.
//
// A file of one session (the afternoon file of a school whose morning came
// first) counts its days and hours in that session only: its days are the
// teacher's mornings or afternoons, its hours daily his most in a session;
// and a school of one session that gains another turns the limits it held
// into those of its own session in the same way, so neither file's days
// are counted against the other's.
export function teacherLimits(rules: FetRules, data: FetData, teacherIds: TeacherIds, project: ProjectData, oneSession: OneSessionFile | null = null): TeacherConstraint[] {
  for (const key of rules.teacherLimits.keys()) if (key !== "" && teacherIds.get(key) === undefined) leaveRule(rules, LEFT_RULE_UNKNOWN_TEACHER);
  const everyone = rules.teacherLimits.get("") ?? {};
  const result: TeacherConstraint[] = [];
  const done = new Set<number>();
  for (const teacher of data.teachers) {
    const teacherId = teacherIds.get(fetKey(personFullName(teacher)));
    if (teacherId === undefined || done.has(teacherId)) continue;
    done.add(teacherId);
    const own = rules.teacherLimits.get(fetKey(personFullName(teacher))) ?? {};
    const stored = project.teacherConstraints.find((c) => c.teacherId === teacherId);
    const converts = oneSession?.before != null && stored !== undefined;
    if (Object.keys(everyone).length === 0 && Object.keys(own).length === 0 && !converts) continue;
    const row: TeacherConstraint = { ...NEW_TEACHER_CONSTRAINT, ...stored, teacherId };
    const fileDays = tighter(everyone.maxDaysPerWeek, own.maxDaysPerWeek);
    const fileHours = tighter(everyone.maxPeriodsPerDay, own.maxPeriodsPerDay);
    const split = oneSession !== null && oneSession.file < 2 && (oneSession.before === null || oneSession.before < 2);
    for (const [field, isMinimum] of LIMIT_FIELDS) {
      if (split && (field === "maxDaysPerWeek" || field === "maxPeriodsPerDay")) continue;
      row[field] = tighter(tighter(row[field], everyone[field], isMinimum), own[field], isMinimum) ?? null;
    }
    if (split) {
      if (oneSession.before !== null) {
        // The school's one session so far: its limits were that session's.
        const field = SESSIONS_FIELD[oneSession.before];
        row[field] = tighter(row[field], stored?.maxDaysPerWeek) ?? null;
        row.maxPeriodsPerSession = stored?.maxPeriodsPerDay != null && fileHours != null ? Math.max(stored.maxPeriodsPerDay, fileHours) : (stored?.maxPeriodsPerSession ?? null);
        row.maxPeriodsPerDay = stored?.maxPeriodsPerDay != null && fileHours != null ? stored.maxPeriodsPerDay + fileHours : null;
        row.maxDaysPerWeek = null;
      } else if (fileHours != null && row.maxPeriodsPerSession == null && row.maxPeriodsPerDay == null) row.maxPeriodsPerSession = fileHours;
      // A week's limit of days the row already holds at or under the
      // file's keeps its sessions too (a morning file read again).
      const field = SESSIONS_FIELD[oneSession.file];
      const impliedByDays = row.maxDaysPerWeek != null && fileDays != null && row.maxDaysPerWeek <= fileDays;
      if (!impliedByDays) row[field] = tighter(row[field], fileDays) ?? null;
    }
    result.push(row);
  }
  return result;
}

const NEW_SUBJECT_CONSTRAINT: Omit<SubjectConstraint, "subjectId"> = {
  id: 0,
  classId: null,
  classGroupId: null,
  doublePeriodSessions: 0,
  avoidDoubleAcrossBreak: true,
  avoidDoubleDays: [],
  alternateDays: false,
  sessionOnly: "any",
};

// The subject rules of classes the import writes, by subject and class:
// each starts from the class's stored row, or from the subject's row for
// the whole school (a class's own row replaces it for that class), or new.
export class SubjectRows {
  private readonly rows = new Map<string, SubjectConstraint>();
  constructor(private readonly project: ProjectData) {}

  stored(subjectId: number, classId: number): SubjectConstraint | undefined {
    return this.project.subjectConstraints.find((c) => c.subjectId === subjectId && c.classId === classId);
  }

  get(subjectId: number, classId: number): SubjectConstraint {
    const key = `${subjectId}:${classId}`;
    const general = this.project.subjectConstraints.find((c) => c.subjectId === subjectId && c.classId == null && c.classGroupId == null);
    return this.rows.get(key) ?? this.stored(subjectId, classId) ?? (general ? { ...general, id: 0, classId } : { ...NEW_SUBJECT_CONSTRAINT, subjectId, classId });
  }

  // The row as it would stand without the import, for a limit it holds.
  before(subjectId: number, classId: number): SubjectConstraint | undefined {
    const general = this.project.subjectConstraints.find((c) => c.subjectId === subjectId && c.classId == null && c.classGroupId == null);
    return this.stored(subjectId, classId) ?? general;
  }

  set(row: SubjectConstraint) {
    this.rows.set(`${row.subjectId}:${row.classId}`, row);
  }

  list(): SubjectConstraint[] {
    return [...this.rows.values()];
  }
}

// Min days between the activities of one lesson, each of the same length
// L: at most one of them a day.  In a lesson taught in one session (its
// class's only one, or the session its lesson or rule keeps it to) that is
// at most L periods of the subject per session.  A lesson that may go to
// either session of the day gets the same limit and is kept to one of
// them (`chooseSession`, the one its class and teachers have room in), so
// no morning and afternoon of one day hold it twice; two days apart is
// also never on neighbouring days.  A rule over activities of different
// lessons, or fixed ones, has no such equivalent.  Activities of
// different lengths (1, 1 and 2) keep only the per-session limit: two
// singles could still share a day, so the rule is listed as not kept.
// Gives the lessons whose spread was taken.
export interface SpreadSessions {
  // The sessions the lesson can be taught in, by its own preference, its
  // classes' sessions and their subject rows.
  of(lesson: FetLesson): number[];
  // The one session to keep a lesson of `count` activities to, or null
  // when none has a day for each of them.
  choose(lesson: FetLesson, count: number): number | null;
}

export function spreadLimits(rules: FetRules, lessonOfActivity: Map<number, FetLesson>, sessions: SpreadSessions, rows: SubjectRows): Set<FetLesson> {
  const spread = new Set<FetLesson>();
  for (const rule of rules.spreads) {
    const lessons = rule.activityIds.map((id) => lessonOfActivity.get(id));
    if (lessons.some((l) => l === undefined)) {
      leaveRule(rules, LEFT_RULE_UNKNOWN_ACTIVITY);
      continue;
    }
    const first = lessons[0];
    const fits = first !== undefined && first.fixed.length === 0 && lessons.every((l) => l === first) && first.durations.length === rule.activityIds.length;
    if (!fits) {
      leaveRule(rules, LEFT_SPREAD_NOT_FITTING);
      continue;
    }
    const open = rule.perSession ? [-1] : sessions.of(first);
    const session = open.length === 1 ? open[0] : sessions.choose(first, rule.activityIds.length);
    if (session === null) {
      leaveRule(rules, LEFT_SPREAD_NO_SESSION);
      continue;
    }
    const longest = Math.max(...first.durations);
    if (first.durations.some((d) => d !== longest)) leaveRule(rules, LEFT_SPREAD_MIXED_LENGTHS);
    else spread.add(first);
    for (const classId of first.classIds) {
      const stored = rows.get(first.subjectId, classId);
      const current = stored.maxPeriodsPerSession;
      // A rule the import makes new lets two periods of the subject stand
      // on both sides of the school's break, as FET (which knows no break
      // inside a session) lets them; a planner's own rule keeps its choice.
      const isNew = stored.id === 0 && rows.before(first.subjectId, classId) === undefined;
      rows.set({
        ...stored,
        avoidDoubleAcrossBreak: isNew ? false : stored.avoidDoubleAcrossBreak,
        maxPeriodsPerSession: current == null ? longest : Math.min(current, longest),
        alternateDays: stored.alternateDays || rule.minDays >= 2,
        sessionOnly: open.length === 1 ? stored.sessionOnly : SESSION_ONLY[session],
      });
    }
  }
  return spread;
}

const SESSION_ONLY = ["morning", "afternoon", "evening"];

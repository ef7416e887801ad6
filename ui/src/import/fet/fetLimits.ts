// The teachers' and subjects' limits a FET import writes: the teacher
// limits of the file merged over the rows the project holds, and the
// subject spread that min-days rules become where they fit a lesson.
import type { ProjectData, SubjectConstraint, TeacherConstraint } from "../../commands/generated";
import { personFullName } from "../../lib/labels";
import { fetKey } from "./fetNames";
import type { FetData } from "./fetRead";
import { leaveRule, type FetRules, type TeacherLimits } from "./fetRules";
import { SESSIONS_OF_MODE, type FetCell } from "./fetWeek";

export const LEFT_SPREAD_NOT_FITTING = "ràng buộc ngày giữa các hoạt động không khớp một môn của một lớp học một buổi/ngày";
export const LEFT_RULE_UNKNOWN_TEACHER = "ràng buộc của GV không có trong danh sách";

// One lesson the plan makes of an activity group (or of its fixed or its
// free part).
export interface FetLesson {
  subjectId: number;
  subjectName: string;
  classIds: number[];
  teacherIds: number[];
  split: boolean;
  setNames: string[];
  periods: number;
  fixed: FetCell[];
  durations: number[];
}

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
];

// Each teacher of the file with a limit: the limits of every teacher and
// his own, the tighter winning, over the row he already has.
export function teacherLimits(rules: FetRules, data: FetData, teacherIds: TeacherIds, project: ProjectData): TeacherConstraint[] {
  for (const key of rules.teacherLimits.keys()) if (key !== "" && teacherIds.get(key) === undefined) leaveRule(rules, LEFT_RULE_UNKNOWN_TEACHER);
  const everyone = rules.teacherLimits.get("") ?? {};
  const result: TeacherConstraint[] = [];
  const done = new Set<number>();
  for (const teacher of data.teachers) {
    const teacherId = teacherIds.get(fetKey(personFullName(teacher)));
    if (teacherId === undefined || done.has(teacherId)) continue;
    done.add(teacherId);
    const own = rules.teacherLimits.get(fetKey(personFullName(teacher))) ?? {};
    if (Object.keys(everyone).length === 0 && Object.keys(own).length === 0) continue;
    const row: TeacherConstraint = { ...NEW_TEACHER_CONSTRAINT, ...project.teacherConstraints.find((c) => c.teacherId === teacherId), teacherId };
    for (const [field, isMinimum] of LIMIT_FIELDS) {
      for (const value of [row[field], everyone[field], own[field]]) {
        if (value == null) continue;
        const current = row[field];
        row[field] = current == null ? value : isMinimum ? Math.max(current, value) : Math.min(current, value);
      }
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

// Min days between the activities of one lesson: in a class taught one
// session a day, at most one session of the subject a day is at most the
// longest activity's periods per session; two days apart is also never on
// neighbouring days.  A rule over activities of different lessons, or of
// a class taught morning and afternoon, has no such equivalent.
export function spreadLimits(rules: FetRules, lessonOfActivity: Map<number, FetLesson>, modeOfClass: Map<number, string>, project: ProjectData): SubjectConstraint[] {
  const byKey = new Map<string, SubjectConstraint>();
  for (const spread of rules.spreads) {
    const lessons = spread.activityIds.map((id) => lessonOfActivity.get(id));
    const first = lessons[0];
    const fits =
      first !== undefined &&
      first.fixed.length === 0 &&
      lessons.every((l) => l !== undefined && l === first) &&
      first.durations.length === spread.activityIds.length &&
      first.classIds.every((id) => (SESSIONS_OF_MODE[modeOfClass.get(id) ?? "both"] ?? []).length === 1);
    if (!fits) {
      leaveRule(rules, LEFT_SPREAD_NOT_FITTING);
      continue;
    }
    const longest = Math.max(...first.durations);
    for (const classId of first.classIds) {
      const key = `${first.subjectId}:${classId}`;
      const stored =
        byKey.get(key) ??
        project.subjectConstraints.find((c) => c.subjectId === first.subjectId && c.classId === classId) ??
        // A class's own row replaces the subject's for that class: it starts
        // from the subject's settings.
        (() => {
          const general = project.subjectConstraints.find((c) => c.subjectId === first.subjectId && c.classId == null && c.classGroupId == null);
          return general ? { ...general, id: 0, classId } : undefined;
        })() ?? { ...NEW_SUBJECT_CONSTRAINT, subjectId: first.subjectId, classId };
      const current = stored.maxPeriodsPerSession;
      byKey.set(key, {
        ...stored,
        maxPeriodsPerSession: current == null ? longest : Math.min(current, longest),
        alternateDays: stored.alternateDays || spread.minDays >= 2,
      });
    }
  }
  return [...byKey.values()];
}

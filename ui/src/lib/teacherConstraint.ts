// A teacher's requirement record with nothing set: the form starts from it
// and the constraint assistant fills it for a teacher who has none yet.
import type { TeacherConstraint } from "../commands/generated";

export function defaultTeacherConstraint(teacherId: number): TeacherConstraint {
  return {
    teacherId,
    maxDaysPerWeek: null,
    minDaysPerWeek: null,
    maxSessionsPerWeek: null,
    minSessionsPerWeek: null,
    maxPeriodsPerSession: null,
    minPeriodsPerSession: null,
    maxConsecutivePeriods: null,
    maxPeriodsPerDay: null,
    maxPeriodsPerSessionPerClass: null,
    maxLessonPlansPerSession: null,
    maxGapsPerSession: null,
    maxMorningSessions: null,
    maxAfternoonSessions: null,
    oneSessionPerDay: false,
    noMorningLastAndAfternoonFirst: false,
    oneLocationPerSession: false,
    gapBetweenLocations: false,
    noTwoLocationMoves: false,
    avoidFirstPeriod: false,
    avoidLastPeriod: false,
    softAvoidSlots: [],
    weight: 5,
  };
}

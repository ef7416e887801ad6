// A proposed constraint of the constraint assistant: made by the sentence
// parser or from a language-model reply, checked and confirmed by the
// planner on the assistant page.  It lives only in the page's memory.
import type { SubjectConstraint, TeacherConstraint } from "../../commands/generated";

export type ConstraintDraftKind = "blocked_slots" | "teacher_constraint" | "subject_constraint";

export interface DraftBlockedCell {
  day: number;
  session: number;
  period: number;
  reason: string;
}

// Only the keys the request set; the rest of the row stays as stored.
export type TeacherPatch = Partial<
  Pick<
    TeacherConstraint,
    | "avoidFirstPeriod"
    | "avoidLastPeriod"
    | "oneSessionPerDay"
    | "noMorningLastAndAfternoonFirst"
    | "maxConsecutivePeriods"
    | "maxPeriodsPerSession"
    | "maxPeriodsPerDay"
    | "maxDaysPerWeek"
    | "maxGapsPerSession"
  >
>;

export type SubjectPatch = Partial<
  Pick<SubjectConstraint, "doublePeriodSessions" | "alternateDays" | "sessionOnly" | "maxPeriodsPerSession">
>;

export interface ConstraintDraft {
  id: string;
  sourceLine: string;
  selected: boolean;
  kind: ConstraintDraftKind;
  targetType: "teacher" | "subject";
  matchedId: number | null;
  candidateIds: number[];
  ambiguousNote?: string;
  summary: string;
  blockedSlots?: DraftBlockedCell[];
  teacherPatch?: TeacherPatch;
  subjectPatch?: SubjectPatch;
}

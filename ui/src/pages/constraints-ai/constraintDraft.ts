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

// Only the keys the request set; the rest of the row stays as stored.  Any
// limit or flag of the record may be set (a language-model reply may name
// any of them); the row's teacher is the proposal's target, never a key.
export type TeacherPatch = Partial<Omit<TeacherConstraint, "teacherId" | "softAvoidSlots">>;

export type SubjectPatch = Partial<Omit<SubjectConstraint, "id" | "subjectId" | "classId" | "classGroupId">>;

// Teachers, classes and rooms take blocked cells; teachers and subjects
// take limits.
export type DraftTargetType = "teacher" | "subject" | "class" | "room";

export interface ConstraintDraft {
  id: string;
  sourceLine: string;
  selected: boolean;
  kind: ConstraintDraftKind;
  targetType: DraftTargetType;
  matchedId: number | null;
  candidateIds: number[];
  ambiguousNote?: string;
  summary: string;
  blockedSlots?: DraftBlockedCell[];
  teacherPatch?: TeacherPatch;
  subjectPatch?: SubjectPatch;
}

// How a confirmed proposal of the constraint assistant becomes a write:
// the whole record (or the whole list of blocked cells) that the constraint
// command expects, merged from what the project already holds and what the
// proposal sets.  Pure; the page runs the writes one after another, each
// draft against the project the previous write returned.
//
// A proposal is written only to an entity of its own type: a teacher kind
// needs an existing teacher, a subject kind an existing subject.  Anything
// else is passed over, so a mistaken language-model reply cannot reach a
// record of the other type.
import type { BlockedSlot, ProjectData, SubjectConstraint, TeacherConstraint } from "../../commands/generated";
import { defaultTeacherConstraint } from "../constraints-teacher/teacherRules";
import type { ConstraintDraft } from "./constraintDraft";

type ApplyProject = Pick<ProjectData, "teachers" | "subjects" | "blockedSlots" | "teacherConstraints" | "subjectConstraints">;

export type DraftWrite =
  | { command: "set_blocked_slots"; targetId: number; slots: BlockedSlot[] }
  | { command: "upsert_teacher_constraint"; item: TeacherConstraint }
  | { command: "upsert_subject_constraint"; item: SubjectConstraint };

// The proposals the confirm button takes: selected, with a target, in order.
export function draftsToApply(drafts: readonly ConstraintDraft[]): ConstraintDraft[] {
  return drafts.filter((d) => d.selected && d.matchedId !== null);
}

const cellKey = (day: number, session: number, period: number) => `${day}|${session}|${period}`;

// The teacher's blocked cells with the proposal's: a proposed cell replaces
// the stored one at its place (taking the proposal's reason), the others are
// added after the stored ones.
export function mergeBlockedSlots(project: ApplyProject, teacherId: number, draft: ConstraintDraft): BlockedSlot[] {
  const merged = new Map<string, BlockedSlot>();
  for (const slot of project.blockedSlots)
    if (slot.targetType === "teacher" && slot.targetId === teacherId) merged.set(cellKey(slot.day, slot.session, slot.period), slot);
  for (const cell of draft.blockedSlots ?? []) {
    const key = cellKey(cell.day, cell.session, cell.period);
    const stored = merged.get(key);
    merged.set(key, {
      id: stored ? stored.id : 0,
      targetType: "teacher",
      targetId: teacherId,
      day: cell.day,
      session: cell.session,
      period: cell.period,
      reason: cell.reason,
    });
  }
  return [...merged.values()];
}

export function mergeTeacherConstraint(project: ApplyProject, teacherId: number, draft: ConstraintDraft): TeacherConstraint {
  const stored = project.teacherConstraints.find((c) => c.teacherId === teacherId);
  const record: TeacherConstraint = { ...defaultTeacherConstraint(teacherId), ...stored, teacherId };
  for (const [key, value] of Object.entries(draft.teacherPatch ?? {}))
    if (value !== undefined && value !== null) (record as unknown as Record<string, unknown>)[key] = value;
  return record;
}

// The subject's whole-school record (no class, no class group); records
// kept for one class or one class group are left alone.
export function mergeSubjectConstraint(project: ApplyProject, subjectId: number, draft: ConstraintDraft): SubjectConstraint {
  const stored = project.subjectConstraints.find((c) => c.subjectId === subjectId && c.classId == null && c.classGroupId == null);
  const patch = draft.subjectPatch ?? {};
  const pick = <T>(patched: T | undefined | null, existing: T | undefined | null, fallback: T): T =>
    patched ?? existing ?? fallback;
  return {
    id: stored?.id ?? 0,
    subjectId,
    classId: null,
    classGroupId: null,
    doublePeriodSessions: pick(patch.doublePeriodSessions, stored?.doublePeriodSessions, 0),
    avoidDoubleAcrossBreak: stored?.avoidDoubleAcrossBreak ?? true,
    avoidDouble23: stored?.avoidDouble23 ?? false,
    avoidDouble34: stored?.avoidDouble34 ?? false,
    avoidDoubleDays: stored?.avoidDoubleDays ?? [],
    maxPeriodsPerSession: pick<number | null>(patch.maxPeriodsPerSession, stored?.maxPeriodsPerSession, null),
    minPeriodsPerSession: stored?.minPeriodsPerSession ?? null,
    maxSessionsPerWeek: stored?.maxSessionsPerWeek ?? null,
    minSessionsPerWeek: stored?.minSessionsPerWeek ?? null,
    maxMorningPeriodsPerWeek: stored?.maxMorningPeriodsPerWeek ?? null,
    maxAfternoonPeriodsPerWeek: stored?.maxAfternoonPeriodsPerWeek ?? null,
    alternateDays: pick(patch.alternateDays, stored?.alternateDays, false),
    sessionOnly: pick(patch.sessionOnly, stored?.sessionOnly, "any"),
  };
}

// The write one proposal asks for against `project`, or null when it has
// nothing to write (no cells, no patch) or its target is not an entity of
// its own type.
export function draftWrite(draft: ConstraintDraft, project: ApplyProject): DraftWrite | null {
  const id = draft.matchedId;
  if (id === null) return null;
  const isTeacher = draft.targetType === "teacher" && project.teachers.some((t) => t.id === id);
  const isSubject = draft.targetType === "subject" && project.subjects.some((s) => s.id === id);
  if (draft.kind === "blocked_slots") {
    if (!isTeacher || !draft.blockedSlots || draft.blockedSlots.length === 0) return null;
    return { command: "set_blocked_slots", targetId: id, slots: mergeBlockedSlots(project, id, draft) };
  }
  if (draft.kind === "teacher_constraint") {
    if (!isTeacher || !draft.teacherPatch) return null;
    return { command: "upsert_teacher_constraint", item: mergeTeacherConstraint(project, id, draft) };
  }
  if (!isSubject || !draft.subjectPatch) return null;
  return { command: "upsert_subject_constraint", item: mergeSubjectConstraint(project, id, draft) };
}

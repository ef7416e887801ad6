// How a confirmed proposal of the constraint assistant becomes a write:
// the whole record (or the whole list of blocked cells) that the constraint
// command expects, merged from what the project already holds and what the
// proposal sets.  Pure.  The confirmed proposals are merged one after
// another, each against the project as the earlier ones left it, and sent
// as one batch that the back end writes whole or not at all.
//
// A proposal is written only to an entity of a type its kind fits: blocked
// cells to an existing teacher, class or room, teacher limits to a teacher,
// subject limits to a subject.  Anything else is passed over, so a mistaken
// language-model reply cannot reach a record of another type.
import type { BlockedSlot, ProjectData, SubjectConstraint, TeacherConstraint } from "../../commands/generated";
import { cellKey } from "../../lib/cellKey";
import { defaultTeacherConstraint } from "../../lib/teacherConstraint";
import type { ConstraintDraft, SubjectPatch } from "./constraintDraft";

type ApplyProject = Pick<
  ProjectData,
  "teachers" | "subjects" | "blockedSlots" | "teacherConstraints" | "subjectConstraints"
> &
  Partial<Pick<ProjectData, "classes" | "rooms">>;

export type BlockedTargetType = "teacher" | "class" | "room";

export type DraftWrite =
  | { command: "set_blocked_slots"; targetType: BlockedTargetType; targetId: number; slots: BlockedSlot[] }
  | { command: "upsert_teacher_constraint"; item: TeacherConstraint }
  | { command: "upsert_subject_constraint"; item: SubjectConstraint };

const isSet = (value: unknown) => value !== undefined && value !== null;

// Whether a proposal carries anything to write: at least one cell, or one
// key of its patch with a value.  One without (a language-model reply with
// an empty patch) is never offered as applicable.
export function hasChanges(draft: ConstraintDraft): boolean {
  if (draft.kind === "blocked_slots") return (draft.blockedSlots ?? []).length > 0;
  const patch = draft.kind === "teacher_constraint" ? draft.teacherPatch : draft.subjectPatch;
  return Object.values(patch ?? {}).some(isSet);
}

// The proposals the confirm button takes: selected, with a target and
// something to write, in order.
export function draftsToApply(drafts: readonly ConstraintDraft[]): ConstraintDraft[] {
  return drafts.filter((d) => d.selected && d.matchedId !== null && hasChanges(d));
}

// The target's blocked cells with the proposal's: a proposed cell replaces
// the stored one at its place (taking the proposal's reason), the others are
// added after the stored ones.
export function mergeBlockedSlots(
  project: ApplyProject,
  targetType: BlockedTargetType,
  targetId: number,
  draft: ConstraintDraft,
): BlockedSlot[] {
  const merged = new Map<string, BlockedSlot>();
  for (const slot of project.blockedSlots)
    if (slot.targetType === targetType && slot.targetId === targetId) merged.set(cellKey(slot.day, slot.session, slot.period), slot);
  for (const cell of draft.blockedSlots ?? []) {
    const key = cellKey(cell.day, cell.session, cell.period);
    const stored = merged.get(key);
    merged.set(key, {
      id: stored ? stored.id : 0,
      targetType,
      targetId,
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
    if (isSet(value)) (record as unknown as Record<string, unknown>)[key] = value;
  return record;
}

// The subject's whole-school record (no class, no class group); records
// kept for one class or one class group are left alone.  Every key the
// patch sets is taken; the others keep the stored value, else the default.
export function mergeSubjectConstraint(project: ApplyProject, subjectId: number, draft: ConstraintDraft): SubjectConstraint {
  const stored = project.subjectConstraints.find((c) => c.subjectId === subjectId && c.classId == null && c.classGroupId == null);
  const patch = draft.subjectPatch ?? {};
  const pick = <K extends keyof SubjectPatch>(key: K, fallback: NonNullable<SubjectConstraint[K]> | null) =>
    (patch[key] ?? stored?.[key] ?? fallback) as SubjectConstraint[K];
  return {
    id: stored?.id ?? 0,
    subjectId,
    classId: null,
    classGroupId: null,
    doublePeriodSessions: pick("doublePeriodSessions", 0),
    avoidDoubleAcrossBreak: pick("avoidDoubleAcrossBreak", true),
    avoidDouble23: pick("avoidDouble23", false),
    avoidDouble34: pick("avoidDouble34", false),
    avoidDoubleDays: pick("avoidDoubleDays", []),
    maxPeriodsPerSession: pick("maxPeriodsPerSession", null),
    minPeriodsPerSession: pick("minPeriodsPerSession", null),
    maxSessionsPerWeek: pick("maxSessionsPerWeek", null),
    minSessionsPerWeek: pick("minSessionsPerWeek", null),
    maxMorningPeriodsPerWeek: pick("maxMorningPeriodsPerWeek", null),
    maxAfternoonPeriodsPerWeek: pick("maxAfternoonPeriodsPerWeek", null),
    alternateDays: pick("alternateDays", false),
    sessionOnly: pick("sessionOnly", "any"),
  };
}

function targetExists(project: ApplyProject, targetType: ConstraintDraft["targetType"], id: number): boolean {
  const list =
    targetType === "teacher"
      ? project.teachers
      : targetType === "subject"
        ? project.subjects
        : targetType === "class"
          ? (project.classes ?? [])
          : (project.rooms ?? []);
  return list.some((entity) => entity.id === id);
}

// The write one proposal asks for against `project`, or null when it has
// nothing to write (no cells, no patch value) or its target is not an
// entity of a type its kind may be written to.
export function draftWrite(draft: ConstraintDraft, project: ApplyProject): DraftWrite | null {
  const id = draft.matchedId;
  if (id === null || !hasChanges(draft) || !targetExists(project, draft.targetType, id)) return null;
  if (draft.kind === "blocked_slots") {
    if (draft.targetType === "subject") return null;
    return { command: "set_blocked_slots", targetType: draft.targetType, targetId: id, slots: mergeBlockedSlots(project, draft.targetType, id, draft) };
  }
  if (draft.kind === "teacher_constraint") {
    if (draft.targetType !== "teacher") return null;
    return { command: "upsert_teacher_constraint", item: mergeTeacherConstraint(project, id, draft) };
  }
  if (draft.targetType !== "subject") return null;
  return { command: "upsert_subject_constraint", item: mergeSubjectConstraint(project, id, draft) };
}

// What one confirm writes: every blocked cell of each target a proposal
// touches (stored and proposed, merged), and the whole limit row or rule
// of each teacher and subject, the later proposal for one target built on
// the earlier.  `written` counts the proposals that wrote something.
export interface DraftBatch {
  blockedSlots: BlockedSlot[];
  teacherConstraints: TeacherConstraint[];
  subjectConstraints: SubjectConstraint[];
  written: number;
}

export function draftBatch(drafts: readonly ConstraintDraft[], project: ApplyProject): DraftBatch {
  let current: ApplyProject = project;
  const cellsOf = new Map<string, BlockedSlot[]>();
  const teacherRows = new Map<number, TeacherConstraint>();
  const subjectRules = new Map<number, SubjectConstraint>();
  let written = 0;
  for (const draft of drafts) {
    const write = draftWrite(draft, current);
    if (!write) continue;
    written++;
    if (write.command === "set_blocked_slots") {
      const { targetType, targetId, slots } = write;
      cellsOf.set(`${targetType}|${targetId}`, slots);
      const others = current.blockedSlots.filter((s) => s.targetType !== targetType || s.targetId !== targetId);
      current = { ...current, blockedSlots: [...others, ...slots] };
    } else if (write.command === "upsert_teacher_constraint") {
      teacherRows.set(write.item.teacherId, write.item);
      const others = current.teacherConstraints.filter((c) => c.teacherId !== write.item.teacherId);
      current = { ...current, teacherConstraints: [...others, write.item] };
    } else {
      const rule = write.item;
      subjectRules.set(rule.subjectId, rule);
      const others = current.subjectConstraints.filter((c) => c.subjectId !== rule.subjectId || c.classId != null || c.classGroupId != null);
      current = { ...current, subjectConstraints: [...others, rule] };
    }
  }
  return {
    blockedSlots: [...cellsOf.values()].flat(),
    teacherConstraints: [...teacherRows.values()],
    subjectConstraints: [...subjectRules.values()],
    written,
  };
}

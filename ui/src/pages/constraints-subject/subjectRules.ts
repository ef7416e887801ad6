// Subject and subject-group rules apart from React: the default records,
// the calendar's limits, the targets and ids of a save to many subjects
// and classes, and the check that double-period sessions fit each class.
import type { ProjectData, SchoolClass, SchoolInfo, SubjectConstraint, SubjectGroupConstraint } from "../../commands/generated";
import { sessionsInUse } from "../../lib/calendar";
import { classSessions } from "../../lib/schoolFacts";
import { DAY_LABELS } from "../../lib/vocabulary";

export function defaultSubjectConstraint(subjectId: number): SubjectConstraint {
  return {
    id: 0,
    subjectId,
    classId: null,
    classGroupId: null,
    doublePeriodSessions: 0,
    avoidDoubleAcrossBreak: false,
    avoidDouble23: false,
    avoidDouble34: false,
    avoidDoubleDays: [],
    maxPeriodsPerSession: 2,
    minPeriodsPerSession: null,
    maxSessionsPerWeek: null,
    minSessionsPerWeek: null,
    maxMorningPeriodsPerWeek: null,
    maxAfternoonPeriodsPerWeek: null,
    alternateDays: false,
    sessionOnly: "any",
  };
}

export function defaultSubjectGroupConstraint(subjectGroupId: number): SubjectGroupConstraint {
  return {
    id: 0,
    subjectGroupId,
    classId: null,
    classGroupId: null,
    maxPeriodsPerSession: 3,
    minPeriodsPerSession: null,
    maxPeriodsPerDay: null,
    maxSubjectsPerSession: 2,
    maxSessionsPerWeek: null,
    maxMorningPeriodsPerWeek: null,
    maxAfternoonPeriodsPerWeek: null,
    sessionOnly: "any",
  };
}

export interface CalendarLimits {
  sessionsPerWeek: number; // W
  longestSession: number; // P
  periodsPerDay: number; // Q
  morningPerWeek: number;
  afternoonPerWeek: number;
}

export function calendarLimits(info: SchoolInfo): CalendarLimits {
  const sessions = sessionsInUse(info);
  const days = info.daysPerWeek;
  // A session without a period count of its own is taken as five periods.
  const weekly = (periods: number) => Math.max(1, days * (periods > 0 ? periods : 5));
  return {
    sessionsPerWeek: Math.max(1, days * Math.max(1, sessions.length)),
    longestSession: Math.max(1, ...sessions.map((s) => s.periods)),
    periodsPerDay: Math.max(1, sessions.reduce((sum, s) => sum + s.periods, 0)),
    morningPerWeek: weekly(info.morningPeriods),
    afternoonPerWeek: weekly(info.afternoonPeriods),
  };
}

export type EditorScope = "all" | "classes" | "class_group";

export interface RuleTarget {
  ownerId: number; // the subject or the subject group
  classId: number | null;
  classGroupId: number | null;
}

// One target per chosen subject (or group) and, for a class scope, per
// chosen class, in choice order.
export function ruleTargets(ownerIds: readonly number[], scope: EditorScope, classIds: readonly number[], classGroupId: number | null): RuleTarget[] {
  const targets: RuleTarget[] = [];
  for (const ownerId of ownerIds) {
    if (scope === "classes") for (const classId of classIds) targets.push({ ownerId, classId, classGroupId: null });
    else if (scope === "class_group") targets.push({ ownerId, classId: null, classGroupId });
    else targets.push({ ownerId, classId: null, classGroupId: null });
  }
  return targets;
}

interface Scoped {
  id: number;
  classId?: number | null;
  classGroupId?: number | null;
}

export function sameScope(record: Scoped, target: RuleTarget): boolean {
  return (record.classId ?? null) === target.classId && (record.classGroupId ?? null) === target.classGroupId;
}

// The id a target is saved under: the stored record with the same owner,
// class and class group; else the form's own id when it is the only
// target; else a new record.
export function targetId<T extends Scoped>(stored: readonly T[], ownerOf: (r: T) => number, target: RuleTarget, formId: number, targetCount: number): number {
  const match = stored.find((r) => ownerOf(r) === target.ownerId && sameScope(r, target));
  if (match) return match.id;
  return targetCount === 1 ? formId : 0;
}

// The record a target receives.  With one target, or a target without a
// stored record, the form is written as it stands; a stored target of
// several keeps what it has and takes only the fields the planner changed,
// so a bulk save does not reset the rest.
export function recordForTarget<T extends Scoped>(
  form: T,
  base: T | undefined,
  edited: ReadonlySet<string>,
  targetCount: number,
  patch: Partial<T>,
): T {
  if (targetCount === 1 || !base) return { ...form, ...patch };
  const next = { ...base } as Record<string, unknown>;
  for (const key of edited) next[key] = (form as unknown as Record<string, unknown>)[key];
  return { ...(next as T), ...patch };
}

// Weekly periods of a subject in a class: its positive assignments and the
// combined lessons that carry it, else the grade's standard, else unknown.
export function weeklyPeriods(project: ProjectData, classInfo: SchoolClass, subjectId: number): number | null {
  let total = 0;
  for (const a of project.assignments) if (a.classId === classInfo.id && a.subjectId === subjectId && a.periodsPerWeek > 0) total += a.periodsPerWeek;
  for (const c of project.combinedAssignments) if (c.items.some((i) => i.classId === classInfo.id && i.subjectId === subjectId)) total += c.periodsPerWeek;
  if (total > 0) return total;
  const standard = project.subjects.find((s) => s.id === subjectId)?.standardPeriods?.[String(classInfo.grade)] ?? 0;
  return standard > 0 ? standard : null;
}

// The sessions a class is taught in a week: the school's days times the
// sessions it attends, as the back end publishes them.
function classSessionsPerWeek(project: ProjectData, classId: number): number {
  return project.schoolInfo.daysPerWeek * classSessions(project, classId).length;
}

export const FEASIBILITY_LIMIT = 12;

export function checkDoublePeriodFeasibility(project: ProjectData, subjectIds: readonly number[], sessions: number, scope: EditorScope, classIds: readonly number[], classGroupId: number | null): string[] {
  if (sessions <= 0 || subjectIds.length === 0) return [];
  const classes =
    scope === "classes"
      ? classIds.map((id) => project.classes.find((c) => c.id === id)).filter((c): c is SchoolClass => c !== undefined)
      : scope === "class_group" && classGroupId !== null
        ? project.classes.filter((c) => c.groupId === classGroupId)
        : project.classes;
  const problems: string[] = [];
  for (const subjectId of subjectIds) {
    const name = project.subjects.find((s) => s.id === subjectId)?.name ?? "?";
    for (const c of classes) {
      if (problems.length >= FEASIBILITY_LIMIT) return problems;
      const weekly = weeklyPeriods(project, c, subjectId);
      if (weekly === null) {
        if (scope === "classes") problems.push(`Lớp ${c.name} — môn ${name} chưa có số tiết phân công (hoặc tiết chuẩn), chưa thể kiểm tra tiết đôi.`);
        continue;
      }
      const most = Math.floor(weekly / 2);
      const perWeek = classSessionsPerWeek(project, c.id);
      if (sessions > most) problems.push(`Lớp ${c.name} — môn ${name} chỉ có ${weekly} tiết/tuần → không thể đặt ${sessions} buổi tiết đôi (tối đa ${most} buổi).`);
      else if (sessions > perWeek) problems.push(`Lớp ${c.name} chỉ học ${perWeek} buổi/tuần → không thể đặt ${sessions} buổi tiết đôi cho môn ${name}.`);
    }
  }
  return problems.slice(0, FEASIBILITY_LIMIT);
}

export function scopeLabel(project: ProjectData, r: Scoped): string {
  if (r.classId != null) return `Lớp ${project.classes.find((c) => c.id === r.classId)?.name ?? "?"}`;
  if (r.classGroupId != null) return `Nhóm ${project.classGroups.find((g) => g.id === r.classGroupId)?.name ?? "?"}`;
  return "Toàn trường";
}

export function sessionOnlyLabel(value: string | undefined): string {
  return value === "morning" ? "Chỉ sáng" : value === "afternoon" ? "Chỉ chiều" : value === "evening" ? "Chỉ tối" : "Bất kỳ";
}

export function subjectOptionsText(r: SubjectConstraint): string {
  const parts: string[] = [];
  const doubles = r.doublePeriodSessions > 0;
  if (doubles && r.avoidDoubleAcrossBreak) parts.push("Tránh ra chơi");
  if (doubles && r.avoidDouble23) parts.push("Tránh 2–3");
  if (doubles && r.avoidDouble34) parts.push("Tránh 3–4");
  if (r.alternateDays) parts.push("Cách ngày");
  if (r.avoidDoubleDays.length > 0) parts.push(`Tránh đôi: ${r.avoidDoubleDays.map((d) => DAY_LABELS[d] ?? d).join(", ")}`);
  return parts.join(" • ") || "—";
}

export const isWholeSchool = (r: Scoped) => r.classId == null && r.classGroupId == null;

// The subject rule that governs a class, as the solver reads it: the
// class's own rule, else its class group's, else the whole school's; the
// governing rule replaces the others entirely.  Undefined when none.
export function governingSubjectRule(
  project: Pick<ProjectData, "subjectConstraints" | "classes">,
  subjectId: number,
  classId: number,
): SubjectConstraint | undefined {
  const rules = project.subjectConstraints.filter((r) => r.subjectId === subjectId);
  const groupId = project.classes.find((c) => c.id === classId)?.groupId ?? null;
  return (
    rules.find((r) => r.classId === classId) ??
    (groupId !== null ? rules.find((r) => r.classId == null && r.classGroupId === groupId) : undefined) ??
    rules.find(isWholeSchool)
  );
}

// What a new rule for a target starts from: the rule that governs it
// today (for a class, the rule above; for a class group, the whole
// school's), so a class rule that changes one field keeps the others
// instead of dropping the school-wide rule's "tránh ra chơi" and the like.
export function inheritedSubjectRule(project: Pick<ProjectData, "subjectConstraints" | "classes">, target: RuleTarget): SubjectConstraint | undefined {
  if (target.classId !== null) return governingSubjectRule(project, target.ownerId, target.classId);
  if (target.classGroupId !== null) return project.subjectConstraints.find((r) => r.subjectId === target.ownerId && isWholeSchool(r));
  return undefined;
}

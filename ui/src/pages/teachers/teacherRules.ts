// Rules of the teachers page: a new teacher, the effective quota and its
// display, what a save sends, the search, the group members and the
// leader choice ordered with the department's own teachers first.
import type { ProjectData, SchoolClass, Teacher, TeacherGroup } from "../../commands/generated";
import type { GroupMember } from "../../components/groupMembers";
import { matchesQuery } from "../../lib/text";
import { EMPLOYMENT_TYPE_LABELS } from "../../lib/vocabulary";
import { personFullName } from "../../lib/labels";
import { effectiveQuota } from "../../lib/teacherQuota";

export const EMPLOYMENT_LABELS = EMPLOYMENT_TYPE_LABELS;

export function employmentLabel(type: string | undefined): string {
  return EMPLOYMENT_LABELS[type ?? "co_huu"] ?? EMPLOYMENT_LABELS.co_huu;
}

export function newTeacher(): Teacher {
  return {
    id: 0,
    code: "",
    lastName: "",
    firstName: "",
    shortName: "",
    groupId: null,
    email: "",
    phone: "",
    zaloId: "",
    quotaPeriods: 17,
    concurrentDutyPeriods: 0,
    employmentType: "co_huu",
    note: "",
  };
}

// "14t (17-3)", or "17t" without duty periods.
export function quotaDisplay(t: Pick<Teacher, "quotaPeriods" | "concurrentDutyPeriods">): string {
  const duty = t.concurrentDutyPeriods ?? 0;
  const base = `${effectiveQuota(t)}t`;
  return duty > 0 ? `${base} (${t.quotaPeriods}-${duty})` : base;
}

export type SaveOutcome = { item: Teacher } | { error: string };

// What a save sends: a first name is required; a missing code becomes
// "GV{n+1}" (n the teachers now in the project; the back end decides on a
// duplicate), a missing short name the first name.
export const QUOTA_RANGE_TEXT = "Định mức tiết phải là số nguyên từ 0 đến 40.";
export const DUTY_RANGE_TEXT = "Tiết kiêm nhiệm phải là số nguyên từ 0 đến 20.";

const wholeIn = (value: number, low: number, high: number) => Number.isInteger(value) && value >= low && value <= high;

// The number fields are checked here, with the page's own words: a value
// the back end cannot store came back as its argument error in English.
export function teacherToSave(draft: Teacher, teacherCount: number): SaveOutcome {
  const firstName = draft.firstName.trim();
  if (!firstName) return { error: "Vui lòng nhập Tên giáo viên." };
  if (!wholeIn(draft.quotaPeriods, 0, 40)) return { error: QUOTA_RANGE_TEXT };
  if (!wholeIn(draft.concurrentDutyPeriods ?? 0, 0, 20)) return { error: DUTY_RANGE_TEXT };
  const code = draft.code.trim() || `GV${teacherCount + 1}`;
  const shortName = draft.shortName.trim() || firstName;
  return { item: { ...draft, code, firstName, lastName: draft.lastName.trim(), shortName } };
}

export function matchesTeacher(t: Teacher, query: string): boolean {
  return matchesQuery(query, [t.code, personFullName(t), t.shortName, t.email, t.phone]);
}

export function filterTeachers(teachers: readonly Teacher[], query: string, groupId: number | null): Teacher[] {
  return teachers.filter((t) => (groupId === null || t.groupId === groupId) && matchesTeacher(t, query));
}

export function teacherMembers(teachers: readonly Teacher[]): GroupMember[] {
  return teachers.map((t) => ({
    id: t.id,
    code: t.code,
    name: personFullName(t) || t.shortName,
    sub: t.note ? `Kiêm nhiệm: ${t.note}` : `Định mức: ${t.quotaPeriods} tiết`,
    groupId: t.groupId ?? null,
  }));
}

export interface TabCounts {
  list: number;
  groups: number;
  homeroom: number;
  duties: number;
  leaders: number;
}

export function tabCounts(p: Pick<ProjectData, "teachers" | "teacherGroups" | "classes">): TabCounts {
  return {
    list: p.teachers.length,
    groups: p.teacherGroups.length,
    homeroom: p.classes.filter((c) => c.homeroomTeacherId != null).length,
    duties: p.teachers.filter((t) => t.note.trim() !== "").length,
    leaders: p.teacherGroups.filter((g) => g.leaderTeacherId != null).length,
  };
}

export function teacherOptionLabel(t: Teacher): string {
  return `${t.code} — ${personFullName(t)}`;
}

// The leader choice: the department's teachers first, then the others.
export function leaderChoices(group: TeacherGroup, teachers: readonly Teacher[]): { own: Teacher[]; others: Teacher[] } {
  return {
    own: teachers.filter((t) => t.groupId === group.id),
    others: teachers.filter((t) => t.groupId !== group.id),
  };
}

export function matchesHomeroom(c: SchoolClass, teacher: Teacher | undefined, query: string): boolean {
  return matchesQuery(query, [c.name, teacher?.code, teacher ? personFullName(teacher) : null]);
}

export function matchesDuty(t: Teacher, query: string, onlyWithDuty: boolean): boolean {
  if (onlyWithDuty && t.note.trim() === "") return false;
  return matchesQuery(query, [t.code, personFullName(t), t.shortName, t.note]);
}

// A rename keeps the group's leader.
export function renamedGroup(group: TeacherGroup, name: string, note: string): TeacherGroup {
  return { id: group.id, name, leaderTeacherId: group.leaderTeacherId ?? null, note };
}

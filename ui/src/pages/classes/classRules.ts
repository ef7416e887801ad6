// Rules of the classes page: a new class, the code a save takes from the
// name, the search and the grade filter, and the group members.
import type { ProjectData, SchoolClass } from "../../commands/generated";
import type { GroupMember } from "../../components/groupMembers";
import { matchesQuery } from "../../lib/text";

export const SESSION_MODE_CHOICES: [string, string][] = [
  ["morning", "Sáng"],
  ["afternoon", "Chiều"],
  ["evening", "Tối"],
  ["both", "Sáng + Chiều"],
  ["all", "Cả 3 buổi"],
];

export function sessionModeLabel(mode: string): string {
  if (mode === "morning") return "Sáng";
  if (mode === "afternoon") return "Chiều";
  if (mode === "evening") return "Tối";
  if (mode === "all") return "Cả 3 buổi";
  return "2 buổi";
}

// A new class takes the project's first grade, else grade 10.
export function newClass(p: Pick<ProjectData, "grades">): SchoolClass {
  return {
    id: 0,
    code: "",
    name: "",
    grade: p.grades[0]?.gradeNumber ?? 10,
    groupId: null,
    sessionMode: "morning",
    homeroomTeacherId: null,
    locationId: null,
    defaultRoomId: null,
    note: "",
  };
}

export const NO_CLASS_NAME_TEXT = "Vui lòng nhập tên lớp (không để trống).";

// What a save sends, or null when the name is blank: a missing code takes
// the name, so an existing class keeps its code when renamed.
export function classToSave(draft: SchoolClass): SchoolClass | null {
  const name = draft.name.trim();
  if (!name) return null;
  return { ...draft, name, code: draft.code.trim() || name };
}

export function filterClasses(classes: readonly SchoolClass[], query: string, grade: number | null): SchoolClass[] {
  return classes.filter((c) => (grade === null || c.grade === grade) && matchesQuery(query, [c.code, c.name, `Khối ${c.grade}`, c.grade]));
}

// Only grades that have classes, ascending.
export function gradesWithClasses(classes: readonly SchoolClass[]): number[] {
  return [...new Set(classes.map((c) => c.grade))].sort((a, b) => a - b);
}

export function classMembers(classes: readonly SchoolClass[]): GroupMember[] {
  return classes.map((c) => ({
    id: c.id,
    code: c.code || c.name,
    name: `Lớp ${c.name}`,
    sub: `Khối ${c.grade} • ${c.sessionMode === "morning" ? "Sáng" : c.sessionMode === "afternoon" ? "Chiều" : "2 buổi"}`,
    groupId: c.groupId ?? null,
  }));
}

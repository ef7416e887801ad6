// Rules of the combined-lesson page: a new record and a new item, the
// chips of the list, whether a save may go, and the drawer's number fields.
import type { CombinedAssignment, CombinedAssignmentItem, ProjectData } from "../../commands/generated";
import { personFullName } from "../../lib/labels";

export const KIND_LABELS: Record<string, string> = { merge_classes: "Ghép nhiều lớp cùng tiết", split_groups: "Chia nhóm đồng thời (tổ hợp)" };
export const SESSION_CHOICES: [string, string][] = [
  ["any", "Bất kỳ"],
  ["morning", "Sáng"],
  ["afternoon", "Chiều"],
  ["evening", "Tối"],
];
export const DEFAULT_BLOCK_COLOR = "#7c3aed";

type Data = Pick<ProjectData, "classes" | "subjects" | "teachers">;

export function newItem(combinedId: number, p: Data): CombinedAssignmentItem | null {
  const schoolClass = p.classes[0];
  const subject = p.subjects[0];
  if (!schoolClass || !subject) return null;
  return { id: 0, combinedId, classId: schoolClass.id, subjectId: subject.id, teacherId: null, roomId: null };
}

// A new record opens with one item when there is a class and a subject.
export function newCombined(p: Data): CombinedAssignment {
  const item = newItem(0, p);
  return {
    id: 0,
    name: "",
    kind: "merge_classes",
    periodsPerWeek: 2,
    sessionPref: "any",
    roomId: null,
    blockCode: "",
    blockColor: DEFAULT_BLOCK_COLOR,
    doubleSessions: 0,
    note: "",
    items: item ? [item] : [],
  };
}

// An edited copy: the items copied too, every other field kept as loaded.
export function editCopy(c: CombinedAssignment): CombinedAssignment {
  return { ...c, items: c.items.map((item) => ({ ...item })) };
}

export function canSave(c: CombinedAssignment): boolean {
  return c.name.trim() !== "" && c.items.length > 0;
}

export function chipLabel(item: CombinedAssignmentItem, p: Data): string {
  const schoolClass = p.classes.find((c) => c.id === item.classId)?.name ?? "?";
  const subject = p.subjects.find((s) => s.id === item.subjectId);
  const teacher = p.teachers.find((t) => t.id === item.teacherId);
  return `${schoolClass} • ${subject ? subject.shortName || subject.name : "?"} • ${teacher ? teacher.shortName || personFullName(teacher) : "Chưa gán GV"}`;
}

export function headLine(c: CombinedAssignment): string {
  return `${c.name} (${c.periodsPerWeek} tiết/tuần • ${c.kind === "split_groups" ? "Chia nhóm" : "Ghép lớp"})`;
}

export function clampNumber(text: string, min: number, max: number): number {
  const n = Math.round(Number(text));
  if (!Number.isFinite(n)) return min;
  return Math.min(max, Math.max(min, n));
}

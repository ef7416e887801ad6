// Rules of the exceptions page: a new exception, the target and cell
// labels, the target choices by type and what a save may send.
import type { ExceptionItem, ProjectData } from "../../commands/generated";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";
import { personFullName } from "../../lib/labels";

export const TARGET_TYPES: [string, string][] = [
  ["school", "Toàn trường"],
  ["class", "Lớp học"],
  ["class_group", "Nhóm lớp"],
  ["teacher", "Giáo viên"],
  ["teacher_group", "Tổ CM"],
];

export { SESSION_LABELS } from "../../lib/vocabulary";

export function newException(): ExceptionItem {
  return { id: 0, name: "", targetType: "school", targetId: null, day: 0, session: 0, period: 0, countsAsPeriod: true, note: "" };
}

type Targets = Pick<ProjectData, "classes" | "classGroups" | "teachers" | "teacherGroups">;

export function targetLabel(e: Pick<ExceptionItem, "targetType" | "targetId">, p: Targets): string {
  switch (e.targetType) {
    case "school":
      return "Toàn trường";
    case "class":
      return `Lớp ${p.classes.find((c) => c.id === e.targetId)?.name ?? "?"}`;
    case "class_group":
      return `Nhóm lớp: ${p.classGroups.find((g) => g.id === e.targetId)?.name ?? "?"}`;
    case "teacher": {
      const t = p.teachers.find((x) => x.id === e.targetId);
      return t ? `GV ${personFullName(t)}`.trim() : "GV ?";
    }
    case "teacher_group":
      return `Tổ: ${p.teacherGroups.find((g) => g.id === e.targetId)?.name ?? "?"}`;
    default:
      return "—";
  }
}

export function cellLabel(e: Pick<ExceptionItem, "day" | "session" | "period">): string {
  return `${DAY_LABELS[e.day] ?? `Ngày ${e.day + 1}`} • ${SESSION_LABELS[e.session] ?? "?"} • Tiết ${e.period + 1}`;
}

export function targetChoices(type: string, p: Targets): { id: number; label: string }[] {
  switch (type) {
    case "class":
      return p.classes.map((c) => ({ id: c.id, label: c.name }));
    case "class_group":
      return p.classGroups.map((g) => ({ id: g.id, label: g.name }));
    case "teacher":
      return p.teachers.map((t) => ({ id: t.id, label: personFullName(t) }));
    case "teacher_group":
      return p.teacherGroups.map((g) => ({ id: g.id, label: g.name }));
    default:
      return [];
  }
}

// A new target type clears the chosen target.
export function withTargetType(e: ExceptionItem, type: string): ExceptionItem {
  return { ...e, targetType: type, targetId: null };
}

// The first `daysPerWeek` day labels.
export function dayChoices(daysPerWeek: number): string[] {
  return DAY_LABELS.slice(0, Math.max(1, Math.min(7, daysPerWeek)));
}

export type ExceptionSave = { item: ExceptionItem } | { error: string } | null;

// null: nothing to do (blank name); an error: the target is missing.
export function exceptionToSave(draft: ExceptionItem): ExceptionSave {
  const name = draft.name.trim();
  if (!name) return null;
  if (draft.targetType !== "school" && draft.targetId == null) return { error: "Vui lòng chọn đối tượng áp dụng." };
  return { item: { ...draft, name, targetId: draft.targetType === "school" ? null : draft.targetId } };
}

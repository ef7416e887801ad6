// Concurrent limits apart from React: the default record, the entities of
// each tab with their limits, and the labels of a limit.
import type { ConcurrentLimit, ProjectData } from "../../commands/generated";
import { dayLabel, sessionLabel } from "../../lib/vocabulary";

export type LimitTargetType = "subject" | "subject_group" | "class_group" | "teacher_group" | "room_group";

export const TYPE_LABELS: Record<LimitTargetType, string> = {
  subject: "Môn học",
  subject_group: "Nhóm môn học",
  class_group: "Nhóm lớp học",
  teacher_group: "Tổ chuyên môn",
  room_group: "Nhóm phòng học",
};

export function defaultConcurrentLimit(targetType: LimitTargetType = "subject", targetId: number | null = null): ConcurrentLimit {
  return { id: 0, scope: "timeslot", targetType, targetId, day: null, session: null, period: null, maxCount: 2, note: "" };
}

export interface LimitEntity {
  id: number;
  code?: string;
  name: string;
  subLabel: string;
  color?: string;
  groupId?: number | null;
  label: string;
}

export function entitiesOf(project: ProjectData, type: LimitTargetType): LimitEntity[] {
  const count = (pred: (groupId: number | null | undefined) => boolean, list: { groupId?: number | null }[]) => list.filter((x) => pred(x.groupId)).length;
  switch (type) {
    case "subject":
      return project.subjects.map((s) => ({
        id: s.id,
        code: s.code,
        name: s.name,
        color: s.color,
        groupId: s.groupId,
        subLabel: project.subjectGroups.find((g) => g.id === s.groupId)?.name ?? "",
        label: `${s.code} — ${s.name}`,
      }));
    case "subject_group":
      return project.subjectGroups.map((g) => ({ id: g.id, name: g.name, label: g.name, subLabel: `${count((x) => x === g.id, project.subjects)} môn` }));
    case "class_group":
      return project.classGroups.map((g) => ({ id: g.id, name: g.name, label: g.name, subLabel: `${count((x) => x === g.id, project.classes)} lớp` }));
    case "teacher_group":
      return project.teacherGroups.map((g) => ({ id: g.id, name: g.name, label: g.name, subLabel: `${count((x) => x === g.id, project.teachers)} GV` }));
    case "room_group":
      return project.roomGroups.map((g) => ({ id: g.id, name: g.name, label: g.name, subLabel: `${count((x) => x === g.id, project.rooms)} phòng` }));
  }
}

export function limitsOfEntity(limits: readonly ConcurrentLimit[], type: LimitTargetType, id: number): ConcurrentLimit[] {
  return limits.filter((l) => l.targetType === type && l.targetId === id);
}

export function targetLabel(project: ProjectData, l: ConcurrentLimit): string {
  if (l.targetId == null) return "Tất cả";
  const entity = entitiesOf(project, l.targetType as LimitTargetType)?.find((e) => e.id === l.targetId);
  return entity?.label ?? "?";
}

export function timeLabel(l: ConcurrentLimit): string {
  const parts = [l.day != null ? dayLabel(l.day) : "Mọi thứ", l.session != null ? sessionLabel(l.session) : "Mọi buổi"];
  if (l.period != null) parts.push(`Tiết ${l.period + 1}`);
  return parts.join(" • ");
}

export function scopeLabel(scope: string): string {
  return scope === "session" ? "1 buổi học" : "1 thời điểm";
}

// The "Tối đa" field: a whole number from 1 to 100.  An emptied field is
// not saved as 0 (that would forbid every lesson of the target); the form
// asks for a number instead.
export function readMaxCount(text: string): number | null {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  const n = Number(trimmed);
  return Number.isInteger(n) && n >= 1 && n <= 100 ? n : null;
}

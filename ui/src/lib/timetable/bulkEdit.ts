// Bulk lock, unlock, colour and clear of the timetable by a filter: a scope
// (the whole school, or one class, teacher, subject or room) and a day,
// session and period.  A scope without a chosen object matches every
// lesson.  Clearing never removes a locked lesson.
import type { ScheduleSlot } from "../../commands/generated";
import type { LessonView } from "../lessonView";

export type BulkKind = "lock" | "unlock" | "color" | "clear";
export type BulkScope = "all" | "class" | "teacher" | "subject" | "room";

export interface BulkFilter {
  scope: BulkScope;
  objectId: number | null;
  session: number | "all";
  day: number | "all";
  period: number | "all";
  color: string | null;
}

export const BULK_TITLES: Record<BulkKind, string> = {
  lock: "Cố định TKB (Toàn trường / Lớp / GV / Môn / Phòng)",
  unlock: "Mở khóa cố định hàng loạt",
  color: "Tô màu TKB theo đối tượng",
  clear: "Xóa TKB (giữ nguyên tiết cố định)",
};

// What the main grid says after each kind.
export const BULK_DONE: Record<BulkKind, string> = {
  lock: "Đã cố định các tiết TKB theo phạm vi đã chọn.",
  unlock: "Đã mở khóa các tiết TKB theo phạm vi đã chọn.",
  color: "Đã cập nhật màu tô cho các tiết TKB.",
  clear: "Đã xóa các tiết TKB chưa cố định theo phạm vi đã chọn.",
};

export const BULK_SCOPES: [BulkScope, string][] = [
  ["all", "Toàn trường"],
  ["class", "Theo Lớp học"],
  ["teacher", "Theo Giáo viên"],
  ["subject", "Theo Môn học"],
  ["room", "Theo Phòng học"],
];

export function startingBulkFilter(): BulkFilter {
  return { scope: "all", objectId: null, session: "all", day: "all", period: "all", color: "#fef08a" };
}

export function bulkMatches(lesson: LessonView, filter: BulkFilter): boolean {
  const { slot } = lesson;
  if (filter.day !== "all" && slot.day !== filter.day) return false;
  if (filter.session !== "all" && slot.session !== filter.session) return false;
  if (filter.period !== "all" && slot.period !== filter.period) return false;
  if (filter.scope === "all" || filter.objectId === null) return true;
  const ids =
    filter.scope === "class" ? lesson.classIds : filter.scope === "teacher" ? lesson.teacherIds : filter.scope === "subject" ? lesson.subjectIds : lesson.roomIds;
  return ids.includes(filter.objectId);
}

// The complete new slot list after the bulk change.
export function applyBulk(slots: ScheduleSlot[], lessons: LessonView[], kind: BulkKind, filter: BulkFilter): ScheduleSlot[] {
  const matching = new Set(lessons.filter((l) => bulkMatches(l, filter)).map((l) => l.slot.id));
  if (kind === "clear") return slots.filter((s) => !matching.has(s.id) || s.isLocked);
  return slots.map((s) => {
    if (!matching.has(s.id)) return s;
    if (kind === "lock") return { ...s, isLocked: true };
    if (kind === "unlock") return { ...s, isLocked: false };
    return { ...s, colorTag: filter.color };
  });
}

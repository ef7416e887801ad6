// The school settings draft: a copy of the project's record with the
// evening fields and period times filled in, and the check before saving.
import type { SchoolInfo } from "../../commands/generated";

export function schoolInfoDraft(info: SchoolInfo): SchoolInfo {
  return {
    ...info,
    hasEvening: info.hasEvening ?? false,
    eveningPeriods: info.eveningPeriods ?? 3,
    periodTimes: info.periodTimes ?? {},
  };
}

export const NO_SESSION_TEXT = "Phải bật ít nhất một buổi học (Sáng, Chiều hoặc Tối) trước khi lưu.";

// The reason the draft cannot be saved, or null.
export function draftProblem(draft: SchoolInfo): string | null {
  if (!draft.hasMorning && !draft.hasAfternoon && !draft.hasEvening) return NO_SESSION_TEXT;
  return null;
}

export const LEVEL_CHOICES: [string, string][] = [
  ["tieu_hoc", "Tiểu học"],
  ["thcs", "THCS"],
  ["thpt", "THPT"],
  ["gdtx", "GDTX"],
  ["lien_cap", "Trường liên cấp"],
  ["trung_tam", "Trung tâm (Ngoại ngữ / Bồi dưỡng)"],
  ["dai_hoc", "Đại học / Cao đẳng"],
];

export const DAYS_CHOICES: [number, string][] = [
  [5, "5 ngày (Thứ 2 – Thứ 6)"],
  [6, "6 ngày (Thứ 2 – Thứ 7)"],
  [7, "7 ngày (Thứ 2 – Chủ nhật)"],
];

// The school settings draft: a copy of the project's record with the
// evening fields and period times filled in, and the check before saving.
import type { ScheduleSlot, SchoolInfo } from "../../commands/generated";
import { sessionsInUse } from "../../lib/calendar";

export function schoolInfoDraft(info: SchoolInfo): SchoolInfo {
  return {
    ...info,
    hasEvening: info.hasEvening ?? false,
    eveningPeriods: info.eveningPeriods ?? 3,
    periodTimes: info.periodTimes ?? {},
  };
}

export const NO_SESSION_TEXT = "Phải bật ít nhất một buổi học (Sáng, Chiều hoặc Tối) trước khi lưu.";
export const NO_NAME_TEXT = "Vui lòng nhập tên trường / trung tâm (không để trống).";
export const SCHOOL_YEAR_TEXT = "Năm học phải có dạng YYYY-YYYY với hai năm liên tiếp, VD: 2026-2027.";
export const NEGATIVE_NUMBER_TEXT = "TKB số không được là số âm (VD hợp lệ: 1, 2, 01/HK1).";
export const emptySessionText = (session: string, max: number) =>
  `Buổi ${session} đang bật nhưng có 0 tiết: chọn số tiết (1–${max}) hoặc tắt buổi ${session}.`;

export type DraftField = "effectiveDate" | "name" | "schoolYear" | "timetableNumber" | "sessions" | "morningPeriods" | "afternoonPeriods" | "eveningPeriods";

export interface DraftProblem {
  field: DraftField;
  text: string;
}

// "2026-2027": two four-digit years, the second the year after the first.
export function isSchoolYear(text: string): boolean {
  const match = /^(\d{4})\s*-\s*(\d{4})$/.exec(text.trim());
  return match !== null && Number(match[2]) === Number(match[1]) + 1;
}

// Everything that keeps the draft from being saved, in page order; each
// is shown below its field, and the first one also as the notice.
export function draftProblems(draft: SchoolInfo): DraftProblem[] {
  const problems: DraftProblem[] = [];
  if (draft.name.trim() === "") problems.push({ field: "name", text: NO_NAME_TEXT });
  if (!isSchoolYear(draft.schoolYear)) problems.push({ field: "schoolYear", text: SCHOOL_YEAR_TEXT });
  if (/^-\s*\d/.test((draft.timetableNumber ?? "").trim())) problems.push({ field: "timetableNumber", text: NEGATIVE_NUMBER_TEXT });
  if (!draft.hasMorning && !draft.hasAfternoon && !draft.hasEvening) problems.push({ field: "sessions", text: NO_SESSION_TEXT });
  if (draft.hasMorning && draft.morningPeriods < 1) problems.push({ field: "morningPeriods", text: emptySessionText("sáng", 6) });
  if (draft.hasAfternoon && draft.afternoonPeriods < 1) problems.push({ field: "afternoonPeriods", text: emptySessionText("chiều", 6) });
  if (draft.hasEvening && (draft.eveningPeriods ?? 3) < 1) problems.push({ field: "eveningPeriods", text: emptySessionText("tối", 5) });
  return problems;
}

// The draft with the shape of its week (days, sessions and their periods)
// back as stored, the rest as typed: what a cancelled narrowing leaves, so
// the form shows the week that is saved and not the one that was refused.
export function withStoredWeek(draft: SchoolInfo, stored: SchoolInfo): SchoolInfo {
  const week = schoolInfoDraft(stored);
  return {
    ...draft,
    daysPerWeek: week.daysPerWeek,
    hasMorning: week.hasMorning,
    morningPeriods: week.morningPeriods,
    hasAfternoon: week.hasAfternoon,
    afternoonPeriods: week.afternoonPeriods,
    hasEvening: week.hasEvening,
    eveningPeriods: week.eveningPeriods,
  };
}

// The reason the draft cannot be saved, or null.
export function draftProblem(draft: SchoolInfo): string | null {
  return draftProblems(draft)[0]?.text ?? null;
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

// The placed lessons that would stand outside the week the draft keeps: a
// session switched off, a period or a day taken away.  The back end judges
// a placed lesson by the school's own counts, and so does this.
export function slotsOutsideWeek(slots: readonly ScheduleSlot[], draft: SchoolInfo): ScheduleSlot[] {
  const sessions = sessionsInUse(draft);
  return slots.filter((slot) => slot.day >= draft.daysPerWeek || !sessions.some((s) => s.session === slot.session && slot.period < s.periods));
}

const SESSION_WORDS = ["Sáng", "Chiều", "Tối"];

// What asking before such a save says: how many lessons, in which sessions,
// and where they go.
export function outsideWeekMessage(outside: readonly ScheduleSlot[]): string {
  const bySession = [0, 1, 2].map((session) => outside.filter((slot) => slot.session === session).length);
  const where = bySession
    .map((count, session) => (count > 0 ? `${count} tiết buổi ${SESSION_WORDS[session]}` : ""))
    .filter((text) => text !== "")
    .join(", ");
  return `${outside.length} tiết đã xếp đang nằm ở buổi, tiết hoặc ngày sẽ không còn trong tuần học (${where}).\nNếu lưu, các tiết này được gỡ khỏi lưới và chuyển về khay tiết chưa xếp để xếp lại.`;
}

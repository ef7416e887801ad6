// Small pieces every editing view's drag uses: the labels of the status
// bar, the highlight and hover timings, and the legend's swatches.  The
// drag's hooks (forced keys, pointer sensor) are components/timetable/dragHooks.
import type { LessonView } from "../lessonView";
import type { DropEvaluation } from "./dropVerdicts";

export function draggedText(lesson: LessonView): string {
  return `${lesson.subjectCode} (${lesson.teacherCode} • Lớp ${lesson.classNames})`;
}

export function hoverText(verdict: DropEvaluation | undefined): string {
  if (!verdict) return "Dừng chuột trên ô để xem chi tiết...";
  const first = verdict.reasons[0] ?? verdict.softWarnings[0];
  return first ? `${verdict.actionLabel} — ${first}` : verdict.actionLabel;
}

export const HIGHLIGHT_MS = 2600;
export const HOVER_DETAIL_MS = 320;

// The swatch beside each word of the drag legend.
export const TONE_SWATCH: Record<string, string> = {
  green: "bg-emerald-500",
  yellow: "bg-amber-500",
  red: "bg-red-600",
  gray: "bg-slate-400",
};

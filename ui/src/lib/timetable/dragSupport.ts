// Small pieces every editing view's drag uses: the Alt/Shift state of the
// keyboard (a forced drop), the pointer sensor that lets a click through,
// and the labels of the status bar.
import { useEffect, useRef } from "react";
import { PointerSensor, useSensor, useSensors } from "@dnd-kit/core";
import type { LessonView } from "../lessonView";
import type { DropEvaluation } from "./dropVerdicts";

export function useForcedKeys() {
  const forced = useRef(false);
  useEffect(() => {
    const update = (event: KeyboardEvent) => {
      forced.current = event.altKey || event.shiftKey;
    };
    window.addEventListener("keydown", update);
    window.addEventListener("keyup", update);
    return () => {
      window.removeEventListener("keydown", update);
      window.removeEventListener("keyup", update);
    };
  }, []);
  return forced;
}

// A drag starts after 4 pixels, so a plain click still selects a cell.
export function useDragSensors() {
  return useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 4 } }));
}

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

// Texts of a lesson card in the main grid, by view and content mode, and
// the decision a drop leads to.
import { subClassForView, type LessonView } from "../lessonView";
import type { DropEvaluation, ViewKind } from "./dropVerdicts";

export type ContentMode = "full_room" | "full" | "room" | "subject";

export const CONTENT_MODES: [ContentMode, string][] = [
  ["full_room", "Môn + GV + Phòng"],
  ["full", "Môn + GV"],
  ["room", "Môn + Phòng"],
  ["subject", "Chỉ mã môn"],
];

export function cardLines(lesson: LessonView, kind: ViewKind, entityId: number, mode: ContentMode): [string, string | null] {
  const sub = kind === "class" ? undefined : subClassForView(lesson, kind, entityId);
  const split = lesson.combinedKind === "split_groups";
  let first: string;
  if (kind === "class") first = lesson.subjectCode;
  else if (kind === "teacher") first = sub ? `${sub.subjectShort} (${sub.classNames})` : `${lesson.classNames} • ${lesson.subjectCode}`;
  else first = sub ? `${sub.subjectShort} • ${sub.teacherCode}` : `${lesson.classNames} • ${lesson.subjectCode}`;
  if (mode === "subject") return [first, null];
  const room = sub?.roomCode || lesson.roomCode;
  if (mode === "room") return [first, room || "—"];
  let second: string;
  if (kind === "teacher") second = sub ? sub.subjectName : lesson.subjectName;
  else if (kind === "class" && split) second = lesson.subjectShort;
  else second = sub ? sub.teacherCode : lesson.teacherCode;
  const showRoom = mode === "full_room" && room && !(split && kind !== "teacher");
  return [first, showRoom ? `${second} • ${room}` : second];
}

export type DropDecision = "nothing" | "confirm" | "force" | "blocked" | "planner";

// What a drop on a judged cell leads to.  Grey cells never take a drop; a
// forced drop (Alt or Shift) goes through a blocked cell that is not grey.
export function decideDrop(verdict: DropEvaluation, forced: boolean): DropDecision {
  if (verdict.tone === "same") return "nothing";
  if ((verdict.tone === "green" || verdict.tone === "yellow") && (verdict.caseCode === 1 || verdict.caseCode === 3)) return "confirm";
  if (verdict.fixedBlocked) return forced && verdict.tone !== "gray" ? "force" : "blocked";
  return "planner";
}

export const TONE_CLASSES: Record<string, string> = {
  green: "outline-2 -outline-offset-2 outline-emerald-500 bg-emerald-50/60",
  yellow: "outline-2 -outline-offset-2 outline-amber-500 bg-amber-50/60",
  red: "outline-2 -outline-offset-2 outline-red-600 bg-red-50/60",
  gray: "bg-slate-200/70 opacity-70",
  same: "outline-2 -outline-offset-2 outline-sky-500",
};

// The comparison panes beside the main grid: what a small cell shows.
export type PaneContent = "subject" | "teacher" | "subject_teacher" | "class" | "class_subject";

export const PANE_CONTENTS: Record<ViewKind, [PaneContent, string][]> = {
  class: [
    ["subject", "Mã môn"],
    ["teacher", "GV"],
    ["subject_teacher", "Môn+GV"],
  ],
  teacher: [
    ["class", "Lớp"],
    ["subject", "Mã môn"],
    ["class_subject", "Lớp+Môn"],
  ],
  room: [
    ["class", "Lớp"],
    ["subject", "Mã môn"],
    ["teacher", "GV"],
  ],
};

export function paneText(lesson: LessonView, content: PaneContent): string {
  if (content === "subject") return lesson.subjectCode;
  if (content === "teacher") return lesson.teacherCode;
  if (content === "subject_teacher") return `${lesson.subjectCode} (${lesson.teacherCode})`;
  if (content === "class") return lesson.classNames;
  return `${lesson.classNames} - ${lesson.subjectCode}`;
}

export function paneTitle(lesson: LessonView): string {
  const room = lesson.roomCode ? ` • Phòng ${lesson.roomCode}` : "";
  return `${lesson.subjectCode} — ${lesson.subjectName} • ${lesson.teacherFull} • Lớp ${lesson.classNames}${room}`;
}

// Periods per subject or per group: which lessons of the week belong to an
// item (a subject, or a group of classes, teachers, subjects or rooms), how
// many there are, how many run at once at the busiest moment and in the
// busiest session, where they sit in the week, and who teaches them.
import type { ProjectData } from "../../commands/generated";
import type { LessonView } from "../lessonView";
import { cellKey, sessionKey } from "../cellKey";
import { dayName, sessionName } from "./cellFigures";
import { personFullName } from "../labels";

export type GroupKind = "subject" | "class_group" | "teacher_group" | "subject_group" | "room_group";

export const GROUP_KINDS: [GroupKind, string][] = [
  ["subject", "Theo môn học"],
  ["class_group", "Theo nhóm lớp học"],
  ["teacher_group", "Theo nhóm giáo viên"],
  ["subject_group", "Theo nhóm môn học"],
  ["room_group", "Theo nhóm phòng học"],
];

export function groupKindLabel(kind: GroupKind): string {
  return GROUP_KINDS.find(([k]) => k === kind)?.[1] ?? kind;
}

export type GroupMode = "cell" | "session";

export interface GroupItem {
  id: number;
  code: string;
  name: string;
}

export function groupItems(project: ProjectData, kind: GroupKind): GroupItem[] {
  const fixed = (code: string) => (g: { id: number; name: string }) => ({ id: g.id, code, name: g.name });
  switch (kind) {
    case "subject":
      return project.subjects.map((s) => ({ id: s.id, code: s.code, name: s.name }));
    case "class_group":
      return project.classGroups.map(fixed("NL"));
    case "teacher_group":
      return project.teacherGroups.map(fixed("Tổ"));
    case "subject_group":
      return project.subjectGroups.map(fixed("NM"));
    case "room_group":
      return project.roomGroups.map(fixed("NP"));
  }
}

// A lesson belongs to a subject when it teaches it, and to a group when one
// of its classes, teachers, subjects or rooms is a member.
export function lessonsOfItem(project: ProjectData, lessons: LessonView[], kind: GroupKind, itemId: number): LessonView[] {
  const members = (records: { id: number; groupId?: number | null }[]) => new Set(records.filter((r) => r.groupId === itemId).map((r) => r.id));
  let ids: Set<number>;
  let of: (l: LessonView) => number[];
  switch (kind) {
    case "subject":
      ids = new Set([itemId]);
      of = (l) => l.subjectIds;
      break;
    case "class_group":
      ids = members(project.classes);
      of = (l) => l.classIds;
      break;
    case "teacher_group":
      ids = members(project.teachers);
      of = (l) => l.teacherIds;
      break;
    case "subject_group":
      ids = members(project.subjects);
      of = (l) => l.subjectIds;
      break;
    case "room_group":
      ids = members(project.rooms);
      of = (l) => l.roomIds;
      break;
  }
  return lessons.filter((l) => of(l).some((id) => ids.has(id)));
}

function countBy(lessons: LessonView[], key: (l: LessonView) => string): Map<string, LessonView[]> {
  const out = new Map<string, LessonView[]>();
  for (const l of lessons) {
    const k = key(l);
    const list = out.get(k) ?? [];
    list.push(l);
    out.set(k, list);
  }
  return out;
}

export const byCell = (l: LessonView) => cellKey(l.slot.day, l.slot.session, l.slot.period);
export const bySession = (l: LessonView) => sessionKey(l.slot.day, l.slot.session);

export interface GroupRow {
  item: GroupItem;
  lessons: LessonView[];
  total: number;
  peakCell: number;
  peakSession: number;
}

function peak(groups: Map<string, LessonView[]>): number {
  let most = 0;
  for (const list of groups.values()) most = Math.max(most, list.length);
  return most;
}

export function groupRows(project: ProjectData, lessons: LessonView[], kind: GroupKind): GroupRow[] {
  return groupItems(project, kind).map((item) => {
    const own = lessonsOfItem(project, lessons, kind, item.id);
    return { item, lessons: own, total: own.length, peakCell: peak(countBy(own, byCell)), peakSession: peak(countBy(own, bySession)) };
  });
}

// The chosen row when it is still listed, else the first.
export function selectedRow(rows: GroupRow[], chosenId: number | null): GroupRow | null {
  return rows.find((r) => r.item.id === chosenId) ?? rows[0] ?? null;
}

// Lessons of one item per cell or per session, keyed like the grids.
export function distribution(lessons: LessonView[], mode: GroupMode): Map<string, LessonView[]> {
  return countBy(lessons, mode === "cell" ? byCell : bySession);
}

function distinctClassNames(lessons: LessonView[]): string[] {
  return [...new Set(lessons.map((l) => l.classNames))];
}

// The class line of a grid cell: two names and "+n" for the rest in a
// cell, up to three names in a session.
export function distributionClasses(lessons: LessonView[], mode: GroupMode): string {
  const names = distinctClassNames(lessons);
  if (mode === "session") return names.slice(0, 3).join(", ");
  const shown = names.slice(0, 2).join(", ");
  return names.length > 2 ? `${shown} +${names.length - 2}` : shown;
}

const collator = new Intl.Collator("vi");

export function sortLessons(lessons: LessonView[]): LessonView[] {
  return [...lessons].sort(
    (a, b) =>
      a.slot.day - b.slot.day ||
      a.slot.session - b.slot.session ||
      a.slot.period - b.slot.period ||
      collator.compare(a.classNames, b.classNames),
  );
}

export interface TeacherChip {
  teacherId: number | null;
  text: string;
  count: number;
}

// One chip per teacher of the lessons, busiest first: "Name (code): 4t —
// 6A1, 6A2"; lessons without a teacher gather under "Chưa gán".
export function teacherChips(project: ProjectData, lessons: LessonView[]): TeacherChip[] {
  const byTeacher = new Map<number | null, LessonView[]>();
  for (const l of lessons) {
    const ids: (number | null)[] = l.teacherIds.length > 0 ? l.teacherIds : [null];
    for (const id of ids) {
      const list = byTeacher.get(id) ?? [];
      list.push(l);
      byTeacher.set(id, list);
    }
  }
  const chips = [...byTeacher].map(([id, own], order) => {
    const teacher = id !== null ? project.teachers.find((t) => t.id === id) : undefined;
    const name = id === null ? "Chưa gán" : teacher ? personFullName(teacher) || teacher.code : "?";
    const code = id === null ? "—" : (teacher?.code ?? "?");
    return { order, chip: { teacherId: id, count: own.length, text: `${name} (${code}): ${own.length}t — ${distinctClassNames(own).join(", ")}` } };
  });
  return chips.sort((a, b) => b.chip.count - a.chip.count || a.order - b.order).map((c) => c.chip);
}

// "Sáng / T2" in the detail table; the workbook writes "Sáng T2".
export function sessionPeriodText(l: LessonView): string {
  return `${sessionName(l.slot.session)} / T${l.slot.period + 1}`;
}

export function roomText(l: LessonView): string {
  return l.roomName || l.roomCode || "—";
}

export function cellText(day: number, session: number, period: number | null): string {
  return period === null ? `${dayName(day)} — Buổi ${sessionName(session)}` : `${dayName(day)} ${sessionName(session)} T${period + 1}`;
}

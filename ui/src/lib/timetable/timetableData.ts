// Figures of the open project that every timetable view derives: lesson
// views of the placed slots, the entity lists with their placed and required
// periods, and the unplaced items of one entity.
import type { ProjectData } from "../../commands/generated";
import { sessionKey } from "../cellKey";
import { codeNameLabel, personFullName } from "../labels";
import { indexProject, lessonView, type LessonView } from "../lessonView";
import type { ViewKind } from "./dropVerdicts";

export function lessonViewsOf(project: ProjectData): LessonView[] {
  const index = indexProject(project);
  return project.scheduleSlots.map((slot) => lessonView(slot, index));
}

export interface EntityEntry {
  id: number;
  label: string;
  subLabel: string;
  badge: string;
  short: boolean;
}

export function entityEntries(project: ProjectData, lessons: LessonView[], kind: ViewKind): EntityEntry[] {
  if (kind === "room") {
    const perRoom = new Map<number, number>();
    for (const l of lessons) for (const id of l.roomIds) perRoom.set(id, (perRoom.get(id) ?? 0) + 1);
    return project.rooms.map((r) => ({ id: r.id, label: codeNameLabel(r), subLabel: r.code, badge: `${perRoom.get(r.id) ?? 0}t`, short: false }));
  }
  const placed = new Map<number, number>();
  const required = new Map<number, number>();
  const add = (map: Map<number, number>, id: number, n: number) => map.set(id, (map.get(id) ?? 0) + n);
  for (const l of lessons) for (const id of kind === "class" ? l.classIds : l.teacherIds) add(placed, id, 1);
  for (const a of project.assignments) {
    const id = kind === "class" ? a.classId : a.teacherId;
    if (id != null) add(required, id, a.periodsPerWeek);
  }
  for (const c of project.combinedAssignments) {
    const ids = new Set(c.items.flatMap((item) => (kind === "class" ? [item.classId] : item.teacherId != null ? [item.teacherId] : [])));
    for (const id of ids) add(required, id, c.periodsPerWeek);
  }
  const entry = (id: number, label: string, subLabel: string): EntityEntry => {
    const p = placed.get(id) ?? 0;
    const r = required.get(id) ?? 0;
    return { id, label, subLabel, badge: `${p}/${r}`, short: r > 0 && p < r };
  };
  if (kind === "class") return project.classes.map((c) => entry(c.id, `Lớp ${c.name}`, `K${c.grade}`));
  return project.teachers.map((t) => entry(t.id, personFullName(t) || t.shortName, t.code));
}

export interface UnplacedItem {
  id: string;
  assignmentId: number | null;
  combinedId: number | null;
  subjectCode: string;
  subjectName: string;
  className: string;
  teacherCode: string;
  teacherFull: string;
  teacherIds: number[];
  classIds: number[];
  placed: number;
  total: number;
  missing: number;
}

export function unplacedItemsOf(project: ProjectData, kind: ViewKind, entityId: number): UnplacedItem[] {
  const placedBy = new Map<string, number>();
  for (const s of project.scheduleSlots) {
    const key = s.assignmentId != null ? `a-${s.assignmentId}` : `cb-${s.combinedId}`;
    placedBy.set(key, (placedBy.get(key) ?? 0) + 1);
  }
  const items: UnplacedItem[] = [];
  for (const a of project.assignments) {
    const mine = kind === "class" ? a.classId === entityId : kind === "teacher" ? a.teacherId === entityId : a.roomId === entityId;
    if (!mine) continue;
    const placed = placedBy.get(`a-${a.id}`) ?? 0;
    if (a.periodsPerWeek - placed <= 0) continue;
    const subject = project.subjects.find((s) => s.id === a.subjectId);
    const teacher = project.teachers.find((t) => t.id === a.teacherId);
    items.push({
      id: `a-${a.id}`,
      assignmentId: a.id,
      combinedId: null,
      subjectCode: subject?.code || subject?.shortName || "?",
      subjectName: subject?.name ?? "?",
      className: project.classes.find((c) => c.id === a.classId)?.name ?? "?",
      teacherCode: teacher ? teacher.code || teacher.shortName : "Chưa gán",
      teacherFull: teacher ? personFullName(teacher) : "Chưa gán",
      teacherIds: a.teacherId != null ? [a.teacherId] : [],
      classIds: [a.classId],
      placed,
      total: a.periodsPerWeek,
      missing: a.periodsPerWeek - placed,
    });
  }
  for (const c of project.combinedAssignments) {
    const mine =
      kind === "class"
        ? c.items.some((i) => i.classId === entityId)
        : kind === "teacher"
          ? c.items.some((i) => i.teacherId === entityId)
          : c.roomId === entityId || c.items.some((i) => i.roomId === entityId);
    if (!mine) continue;
    const placed = placedBy.get(`cb-${c.id}`) ?? 0;
    if (c.periodsPerWeek - placed <= 0) continue;
    const codes = [...new Set(c.items.map((i) => project.subjects.find((s) => s.id === i.subjectId)?.code ?? ""))].filter(Boolean);
    const classNames = [...new Set(c.items.map((i) => project.classes.find((k) => k.id === i.classId)?.name ?? "?"))];
    const teacherIds = [...new Set(c.items.flatMap((i) => (i.teacherId != null ? [i.teacherId] : [])))];
    const teacherRecords = teacherIds.map((id) => project.teachers.find((t) => t.id === id));
    const teachers = [...new Set(teacherRecords.map((t) => t?.code ?? "?"))];
    const fullNames = [...new Set(teacherRecords.map((t) => (t ? personFullName(t) : "?")))];
    items.push({
      id: `cb-${c.id}`,
      assignmentId: null,
      combinedId: c.id,
      subjectCode: c.blockCode?.trim() || codes.join("+") || "GHÉP",
      subjectName: c.name || `Lớp ghép ${classNames.join(", ")}`,
      className: classNames.join(", "),
      teacherCode: teachers.length > 0 ? teachers.join(", ") : "Chưa gán",
      teacherFull: fullNames.length > 0 ? fullNames.join(", ") : "Chưa gán",
      teacherIds,
      classIds: [...new Set(c.items.map((i) => i.classId))],
      placed,
      total: c.periodsPerWeek,
      missing: c.periodsPerWeek - placed,
    });
  }
  return items;
}

// The room a new slot of an assignment gets.
export function roomForNewSlot(project: ProjectData, assignmentId: number | null, combinedId: number | null): number | null {
  if (combinedId != null) return project.combinedAssignments.find((c) => c.id === combinedId)?.roomId ?? null;
  const a = project.assignments.find((x) => x.id === assignmentId);
  if (!a) return null;
  const subject = project.subjects.find((s) => s.id === a.subjectId);
  const schoolClass = project.classes.find((c) => c.id === a.classId);
  return a.roomId ?? subject?.requiresRoomId ?? schoolClass?.defaultRoomId ?? null;
}

export interface TeacherGapRow {
  id: number;
  code: string;
  gaps: number;
  sessions: number;
  placed: number;
}

// Each teacher's gaps: in every (day, session) with two lessons or more,
// each step between distinct periods minus one.  Most gaps first, then most
// lessons placed.
export function teacherGapList(project: ProjectData, lessons: LessonView[]): TeacherGapRow[] {
  const periods = new Map<number, Map<string, Set<number>>>();
  const placed = new Map<number, number>();
  for (const l of lessons) {
    for (const id of l.teacherIds) {
      placed.set(id, (placed.get(id) ?? 0) + 1);
      let bySession = periods.get(id);
      if (!bySession) periods.set(id, (bySession = new Map()));
      const key = sessionKey(l.slot.day, l.slot.session);
      let set = bySession.get(key);
      if (!set) bySession.set(key, (set = new Set()));
      set.add(l.slot.period);
    }
  }
  const rows: TeacherGapRow[] = project.teachers.map((t) => {
    const bySession = periods.get(t.id) ?? new Map<string, Set<number>>();
    let gaps = 0;
    for (const set of bySession.values()) {
      const sorted = [...set].sort((a, b) => a - b);
      for (let i = 1; i < sorted.length; i++) gaps += sorted[i] - sorted[i - 1] - 1;
    }
    return { id: t.id, code: t.code || t.shortName, gaps, sessions: bySession.size, placed: placed.get(t.id) ?? 0 };
  });
  return rows.sort((a, b) => b.gaps - a.gaps || b.placed - a.placed);
}

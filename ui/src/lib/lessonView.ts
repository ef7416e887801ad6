// The lesson view of a placed lesson: the texts, colour, rooms and ids the
// timetable views, the dashboard and the scenario comparison show for one
// schedule slot, whether it places a plain assignment or a combined lesson.
import type { ProjectData, ScheduleSlot } from "../commands/generated";
import { personFullName } from "./labels";

export interface SubClass {
  subjectId: number;
  subjectCode: string;
  subjectName: string;
  subjectShort: string;
  teacherId: number | null;
  teacherCode: string;
  teacherFull: string;
  roomId: number | null;
  roomCode: string;
  roomName: string;
  classIds: number[];
  classNames: string;
}

export interface LessonView {
  slot: ScheduleSlot;
  subjectCode: string;
  subjectName: string;
  subjectShort: string;
  subjectColor: string;
  teacherCode: string;
  teacherShort: string;
  teacherFull: string;
  classNames: string;
  roomCode: string;
  roomName: string;
  roomId: number | null;
  roomIds: number[];
  classIds: number[];
  teacherIds: number[];
  subjectIds: number[];
  isCombined: boolean;
  combinedKind?: string;
  blockCode?: string;
  blockColor?: string;
  subClasses?: SubClass[];
}

const DEFAULT_SUBJECT_COLOR = "#3b82f6";
const MISSING_COLOR = "#64748b";
const SPLIT_BLOCK_COLOR = "#7c3aed";
const MERGED_BLOCK_COLOR = "#0891b2";

function nonEmpty(...texts: (string | null | undefined)[]): string | undefined {
  for (const text of texts) if (text) return text;
  return undefined;
}

function uniqueInOrder<T>(values: T[]): T[] {
  return [...new Set(values)];
}

// Indexed look-ups of one project; build once per project, reuse per slot.
export interface ProjectIndex {
  project: ProjectData;
  subjects: Map<number, ProjectData["subjects"][number]>;
  teachers: Map<number, ProjectData["teachers"][number]>;
  classes: Map<number, ProjectData["classes"][number]>;
  rooms: Map<number, ProjectData["rooms"][number]>;
  assignments: Map<number, ProjectData["assignments"][number]>;
  combined: Map<number, ProjectData["combinedAssignments"][number]>;
}

export function indexProject(project: ProjectData): ProjectIndex {
  const byId = <T extends { id: number }>(items: T[]) => new Map(items.map((item) => [item.id, item]));
  return {
    project,
    subjects: byId(project.subjects),
    teachers: byId(project.teachers),
    classes: byId(project.classes),
    rooms: byId(project.rooms),
    assignments: byId(project.assignments),
    combined: byId(project.combinedAssignments),
  };
}

function missingLesson(slot: ScheduleSlot, index: ProjectIndex): LessonView {
  const room = slot.roomId != null ? index.rooms.get(slot.roomId) : undefined;
  return {
    slot,
    subjectCode: "?",
    subjectName: "?",
    subjectShort: "?",
    subjectColor: MISSING_COLOR,
    teacherCode: "?",
    teacherShort: "?",
    teacherFull: "?",
    classNames: "?",
    roomCode: room?.code ?? "",
    roomName: room?.name ?? "",
    roomId: slot.roomId ?? null,
    roomIds: slot.roomId != null ? [slot.roomId] : [],
    classIds: [],
    teacherIds: [],
    subjectIds: [],
    isCombined: false,
  };
}

export const NO_TEACHER = "Chưa gán GV";

function assignmentLesson(slot: ScheduleSlot, index: ProjectIndex, assignmentId: number): LessonView | null {
  const assignment = index.assignments.get(assignmentId);
  if (!assignment) return null;
  const subject = index.subjects.get(assignment.subjectId);
  const teacher = assignment.teacherId != null ? index.teachers.get(assignment.teacherId) : undefined;
  const schoolClass = index.classes.get(assignment.classId);
  const roomId =
    slot.roomId ?? assignment.roomId ?? subject?.requiresRoomId ?? schoolClass?.defaultRoomId ?? null;
  const room = roomId != null ? index.rooms.get(roomId) : undefined;
  return {
    slot,
    subjectCode: nonEmpty(subject?.code, subject?.shortName) ?? "?",
    subjectName: subject ? subject.name : "?",
    subjectShort: subject ? subject.shortName : "?",
    subjectColor: nonEmpty(subject?.color) ?? DEFAULT_SUBJECT_COLOR,
    // A lesson the planner has not staffed yet says so, as a running
    // class does; "?" stays for a teacher id that points nowhere.
    teacherCode: assignment.teacherId == null ? NO_TEACHER : (nonEmpty(teacher?.code, teacher?.shortName) ?? "?"),
    teacherShort: nonEmpty(teacher?.shortName) ?? "?",
    teacherFull: teacher ? personFullName(teacher) : "Chưa gán",
    classNames: schoolClass?.name ?? "?",
    roomCode: room?.code ?? "",
    roomName: room?.name ?? "",
    roomId,
    roomIds: roomId != null ? [roomId] : [],
    classIds: [assignment.classId],
    teacherIds: assignment.teacherId != null ? [assignment.teacherId] : [],
    subjectIds: [assignment.subjectId],
    isCombined: false,
  };
}

function combinedLesson(slot: ScheduleSlot, index: ProjectIndex, combinedId: number): LessonView | null {
  const combined = index.combined.get(combinedId);
  if (!combined) return null;
  const items = combined.items ?? [];
  const classIds = uniqueInOrder(items.map((item) => item.classId));
  const teacherIds = uniqueInOrder(items.flatMap((item) => (item.teacherId != null ? [item.teacherId] : [])));
  const subjectIds = uniqueInOrder(items.map((item) => item.subjectId));
  const teachers = teacherIds.flatMap((id) => index.teachers.get(id) ?? []);
  const className = (id: number) => index.classes.get(id)?.name ?? "?";

  // The room an item is taught in: its own; else the room its subject
  // requires (when the lesson names none); else, when several groups need
  // a room of a room group, the room the back end booked for the item's
  // group (published with the school's facts); else, for the one group
  // whose subject asks for a room group, the room of that group the solver
  // chose for the slot; else the lesson's room.  The solver books rooms by
  // the same rule, so every view reads the room the timetable holds.
  const slotRoom = slot.roomId != null ? index.rooms.get(slot.roomId) : undefined;
  const subjectRoom = (item: (typeof items)[number]) =>
    combined.roomId == null ? (index.subjects.get(item.subjectId)?.requiresRoomId ?? null) : null;
  const groupItem = items.find((item) => item.roomId == null && subjectRoom(item) == null && index.subjects.get(item.subjectId)?.requiresRoomGroupId != null);
  // A room another group of the lesson already holds is never this
  // group's: a timetable kept from before each group had its own room may
  // still carry it.
  const held = new Set([
    ...items.flatMap((item) => (item.roomId != null ? [item.roomId] : subjectRoom(item) != null ? [subjectRoom(item)!] : [])),
    ...(combined.roomId != null ? [combined.roomId] : []),
  ]);
  const groupRoomId =
    groupItem && slotRoom && slotRoom.groupId != null && !held.has(slotRoom.id) && index.subjects.get(groupItem.subjectId)?.requiresRoomGroupId === slotRoom.groupId
      ? slotRoom.id
      : null;
  const booked = (index.project.schoolFacts?.combinedRooms ?? []).filter((r) => r.combinedId === combined.id);
  const roomOf = (item: (typeof items)[number]): number | null => {
    if (item.roomId != null) return item.roomId;
    const required = subjectRoom(item);
    if (required != null) return required;
    const kept = booked.find((r) => r.subjectId === item.subjectId && (r.teacherId ?? null) === (item.teacherId ?? null));
    if (kept) return kept.roomId;
    if (groupRoomId != null && groupItem && item.subjectId === groupItem.subjectId && (item.teacherId ?? null) === (groupItem.teacherId ?? null))
      return groupRoomId;
    return combined.roomId ?? null;
  };

  // Items grouped by (subject, teacher, room), each group with its classes.
  const groups = new Map<string, SubClass>();
  for (const item of items) {
    const roomId = roomOf(item);
    const key = `${item.subjectId}|${item.teacherId ?? ""}|${roomId ?? ""}`;
    let group = groups.get(key);
    if (!group) {
      const subject = index.subjects.get(item.subjectId);
      const teacher = item.teacherId != null ? index.teachers.get(item.teacherId) : undefined;
      const room = roomId != null ? index.rooms.get(roomId) : undefined;
      group = {
        subjectId: item.subjectId,
        subjectCode: nonEmpty(subject?.code, subject?.shortName) ?? "?",
        subjectName: subject?.name ?? "?",
        subjectShort: subject?.shortName ?? "?",
        teacherId: item.teacherId ?? null,
        // A running class the planner has not staffed yet says so on every
        // printed sheet; "?" stays for a teacher id that points nowhere.
        teacherCode: item.teacherId == null ? NO_TEACHER : (nonEmpty(teacher?.code, teacher?.shortName) ?? "?"),
        teacherFull: teacher ? personFullName(teacher) : item.teacherId == null ? NO_TEACHER : "Chưa gán",
        roomId,
        roomCode: room?.code ?? "",
        roomName: room?.name ?? "",
        classIds: [],
        classNames: "",
      };
      groups.set(key, group);
    }
    if (!group.classIds.includes(item.classId)) group.classIds.push(item.classId);
  }
  const subClasses = [...groups.values()];
  for (const group of subClasses) group.classNames = group.classIds.map(className).join(", ");

  const roomIds = uniqueInOrder(
    [slot.roomId, combined.roomId, ...items.map(roomOf)].flatMap((id) => (id != null ? [id] : [])),
  );
  const shortNames = subClasses.map((group) => group.subjectShort).join(" / ");
  const firstSubject = subjectIds.length > 0 ? index.subjects.get(subjectIds[0]) : undefined;

  let blockCode: string;
  let blockColor: string;
  let subjectCode: string;
  let subjectName: string;
  if (combined.kind === "split_groups") {
    blockCode = combined.blockCode?.trim() || combined.name.slice(0, 12);
    blockColor = combined.blockColor?.trim() || SPLIT_BLOCK_COLOR;
    subjectCode = blockCode;
    subjectName = blockCode ? `${blockCode} (${shortNames})` : shortNames;
  } else {
    blockCode = combined.blockCode?.trim() ?? "";
    blockColor = combined.blockColor?.trim() || nonEmpty(firstSubject?.color) || MERGED_BLOCK_COLOR;
    subjectCode = nonEmpty(firstSubject?.code, firstSubject?.shortName, combined.name) ?? "?";
    subjectName = combined.name;
  }
  const shownRoomId = slot.roomId ?? combined.roomId ?? subClasses[0]?.roomId ?? null;
  const shownRoom = shownRoomId != null ? index.rooms.get(shownRoomId) : undefined;
  return {
    slot,
    subjectCode,
    subjectName,
    subjectShort: shortNames || nonEmpty(firstSubject?.shortName) || combined.name,
    subjectColor: blockColor,
    teacherCode: teachers.length > 0 ? teachers.map((t) => nonEmpty(t.code, t.shortName) ?? "?").join("/") : teacherIds.length === 0 ? NO_TEACHER : "?",
    teacherShort: teachers.length > 0 ? teachers.map((t) => t.shortName).join("/") : "?",
    teacherFull: teachers.length > 0 ? teachers.map((t) => t.shortName).join("/") : "Chưa gán",
    classNames: classIds.map(className).join("+"),
    roomCode: shownRoom?.code ?? "",
    roomName: shownRoom?.name ?? "",
    roomId: shownRoomId,
    roomIds,
    classIds,
    teacherIds,
    subjectIds,
    isCombined: true,
    combinedKind: combined.kind,
    blockCode,
    blockColor,
    subClasses,
  };
}

export function lessonView(slot: ScheduleSlot, index: ProjectIndex): LessonView {
  if (slot.assignmentId != null) return assignmentLesson(slot, index, slot.assignmentId) ?? missingLesson(slot, index);
  if (slot.combinedId != null) return combinedLesson(slot, index, slot.combinedId) ?? missingLesson(slot, index);
  return missingLesson(slot, index);
}

// The part of a combined lesson a teacher's or a room's timetable shows.
export function subClassForView(
  lesson: LessonView,
  viewKind: "class" | "teacher" | "room",
  targetId: number,
): SubClass | undefined {
  if (!lesson.subClasses) return undefined;
  if (viewKind === "teacher") return lesson.subClasses.find((sub) => sub.teacherId === targetId);
  if (viewKind === "room") return lesson.subClasses.find((sub) => sub.roomId === targetId);
  return undefined;
}

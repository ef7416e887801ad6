// Students in a block's running classes: who the block's dialog lists, the
// Shift-click range of ticks, moving one student, assigning the ticked
// ones, and the automatic assignment by wishes.  Each change returns the
// running classes whose student list changed, to be saved together.
import type { GdptRunningClass, GdptStudent, ProjectData, Room } from "../../commands/generated";
import { codeNameLabel } from "../../lib/labels";
import { gradeClasses, gradeStudents, type RunningBlock } from "./gdptRules";

type Data = Pick<ProjectData, "classes" | "gdptStudents">;

// The grade's students of the block's source classes (all of the grade
// when it has none).
export function blockStudents(p: Data, grade: number, block: RunningBlock): GdptStudent[] {
  const students = gradeStudents(p, grade);
  if (block.sourceClassIds.length === 0) return students;
  const sources = new Set(block.sourceClassIds);
  return students.filter((s) => sources.has(s.classId));
}

export function subClassOf(block: RunningBlock, studentId: number): GdptRunningClass | undefined {
  return block.subClasses.find((rc) => rc.studentIds.includes(studentId));
}

export interface StudentFilter {
  search: string;
  classId: number | null;
  // null: any; "unassigned"; or a running class's id.
  status: null | "unassigned" | number;
}

export function roomCapacity(rooms: readonly Room[], roomId: number | null | undefined): { room?: Room; capacity: number } {
  const room = roomId == null ? undefined : rooms.find((r) => r.id === roomId);
  return { room, capacity: room && room.capacity > 0 ? room.capacity : 0 };
}

// The smaller of the room's positive capacity and the maximum.
export function seatLimit(rooms: readonly Room[], rc: GdptRunningClass): number {
  const { capacity } = roomCapacity(rooms, rc.roomId);
  return capacity > 0 ? Math.min(capacity, rc.maxStudents) : rc.maxStudents;
}

// A plain click toggles one row; a Shift-click ticks every row from the
// previously clicked one to this one in the filtered order, keeping the
// other ticks.
export function tickRow(
  filteredIds: readonly number[],
  ticked: ReadonlySet<number>,
  lastIndex: number | null,
  index: number,
  shift: boolean,
): { ticked: Set<number>; lastIndex: number } {
  const next = new Set(ticked);
  if (shift && lastIndex !== null && lastIndex < filteredIds.length) {
    const [from, to] = lastIndex < index ? [lastIndex, index] : [index, lastIndex];
    for (let i = from; i <= to; i++) next.add(filteredIds[i]);
  } else {
    const id = filteredIds[index];
    if (next.has(id)) next.delete(id);
    else next.add(id);
  }
  return { ticked: next, lastIndex: index };
}

function changedLists(before: readonly GdptRunningClass[], after: readonly GdptRunningClass[]): GdptRunningClass[] {
  return after.filter((rc, i) => {
    const old = before[i].studentIds;
    return old.length !== rc.studentIds.length || old.some((id, k) => rc.studentIds[k] !== id);
  });
}

export interface MoveOutcome {
  changed: GdptRunningClass[];
  // An announcement only: the move goes ahead.
  info?: string;
}

export function moveStudent(block: RunningBlock, rooms: readonly Room[], studentId: number, targetId: number | null): MoveOutcome {
  const target = block.subClasses.find((rc) => rc.id === targetId);
  let info: string | undefined;
  if (target) {
    const count = target.studentIds.length + (target.studentIds.includes(studentId) ? 0 : 1);
    const { room, capacity } = roomCapacity(rooms, target.roomId);
    if (room && capacity > 0 && capacity < count) {
      info = `Cảnh báo sức chứa: Lớp "${target.name}" đạt ${count} HS, vượt sức chứa phòng ${codeNameLabel(room)} (${capacity} chỗ). Vẫn đã cập nhật.`;
    } else if (count > target.maxStudents) {
      info = `Lưu ý: Lớp "${target.name}" đạt ${count}/${target.maxStudents} HS (vượt sĩ số tối đa dự kiến).`;
    }
  }
  const after = block.subClasses.map((rc) => {
    if (rc === target) return rc.studentIds.includes(studentId) ? rc : { ...rc, studentIds: [...rc.studentIds, studentId] };
    return rc.studentIds.includes(studentId) ? { ...rc, studentIds: rc.studentIds.filter((id) => id !== studentId) } : rc;
  });
  return { changed: changedLists(block.subClasses, after), info };
}

export interface ApplyOutcome {
  changed: GdptRunningClass[];
  // Asked before the save when the target would pass its limit.
  confirm?: string;
}

// The ticked students leave every running class of the block and, with a
// target, are appended to it.
export function applyToTicked(block: RunningBlock, rooms: readonly Room[], tickedIds: readonly number[], targetId: number | null): ApplyOutcome {
  const target = block.subClasses.find((rc) => rc.id === targetId);
  const ticked = new Set(tickedIds);
  let confirm: string | undefined;
  if (target) {
    const added = tickedIds.filter((id) => !target.studentIds.includes(id)).length;
    const count = target.studentIds.length + added;
    const { room, capacity } = roomCapacity(rooms, target.roomId);
    const limit = capacity > 0 ? Math.min(capacity, target.maxStudents) : target.maxStudents;
    if (count > limit) {
      const reason =
        room && capacity > 0 && count > capacity
          ? `vượt sức chứa phòng ${codeNameLabel(room)} (${capacity} chỗ)`
          : `vượt sĩ số tối đa dự kiến (${target.maxStudents} HS)`;
      confirm = `Gán thêm ${added} học sinh sẽ đưa lớp "${target.name}" lên ${count} HS (${reason}). Bạn vẫn muốn tiếp tục gán?`;
    }
  }
  const after = block.subClasses.map((rc) => {
    const kept = rc.studentIds.filter((id) => !ticked.has(id));
    return { ...rc, studentIds: rc === target ? [...kept, ...tickedIds.filter((id, i) => tickedIds.indexOf(id) === i)] : kept };
  });
  return { changed: changedLists(block.subClasses, after), confirm };
}

export type AutoAssignOutcome =
  | { kind: "none-unassigned" }
  | { kind: "no-match" }
  | { kind: "save"; items: GdptRunningClass[]; assigned: number; unassigned: number };

// Each unassigned student of the source classes goes to the emptiest
// running class of a wished subject that still has a seat, else to the
// emptiest one of them; counts include this run's assignments.
export function autoAssignByWishes(p: Data, grade: number, block: RunningBlock): AutoAssignOutcome {
  const stored = [...new Set(block.subClasses.flatMap((rc) => rc.sourceClassIds ?? []))];
  const sources = new Set(stored.length > 0 ? stored : gradeClasses(p, grade).map((c) => c.id));
  const inBlock = new Set(block.subClasses.flatMap((rc) => rc.studentIds));
  const unassigned = gradeStudents(p, grade).filter((s) => sources.has(s.classId) && !inBlock.has(s.id));
  if (unassigned.length === 0) return { kind: "none-unassigned" };
  const lists = block.subClasses.map((rc) => [...rc.studentIds]);
  let assigned = 0;
  for (const student of unassigned) {
    const wishes = new Set([...student.electiveSubjectIds, ...student.topicSubjectIds]);
    const candidates = block.subClasses
      .map((rc, index) => ({ rc, index }))
      .filter(({ rc }) => wishes.has(rc.subjectId))
      .sort((a, b) => lists[a.index].length - lists[b.index].length);
    if (candidates.length === 0) continue;
    const pick = candidates.find(({ rc, index }) => lists[index].length < rc.maxStudents) ?? candidates[0];
    lists[pick.index].push(student.id);
    assigned += 1;
  }
  if (assigned === 0) return { kind: "no-match" };
  return { kind: "save", items: block.subClasses.map((rc, i) => ({ ...rc, studentIds: lists[i] })), assigned, unassigned: unassigned.length };
}

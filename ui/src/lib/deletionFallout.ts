// What goes with a record when it is deleted, as the project file's own
// cascades take it: the rules, blocked cells, exceptions and limits that
// name it are deleted, the records that point at it lose the link.  Every
// delete question of a school-data page ends with these lines, so a
// subject group's "≤ 3 tiết/ngày" rule never goes without a word.
import type { ProjectData } from "../commands/generated";

type Named = { targetType: string; targetId?: number | null };

type Counted = [number, string];

const count = (list: readonly unknown[], word: string): Counted => [list.length, word];
const naming = <T extends Named>(list: readonly T[], type: string, id: number) => list.filter((r) => r.targetType === type && r.targetId === id);

// The deleted and the unlinked, each as counted words; empty when nothing
// goes with the record.
function fallout(project: ProjectData, table: string, id: number): { deleted: Counted[]; unlinked: Counted[] } {
  const targets = (type: string) => [
    count(naming(project.blockedSlots, type, id), "ô tiết nghỉ cố định"),
    count(naming(project.exceptions, type, id), "ngoại lệ"),
    count(naming(project.concurrentLimits, type, id), "giới hạn số tiết đồng thời"),
  ];
  const lessonsOf = (assignmentIds: Set<number>) => project.scheduleSlots.filter((s) => s.assignmentId != null && assignmentIds.has(s.assignmentId));
  switch (table) {
    case "subject_groups":
      return {
        deleted: [count(project.subjectGroupConstraints.filter((r) => r.subjectGroupId === id), "yêu cầu nhóm môn"), ...targets("subject_group")],
        unlinked: [count(project.subjects.filter((s) => s.groupId === id), "môn học rời nhóm")],
      };
    case "class_groups":
      return {
        deleted: [
          count(project.subjectConstraints.filter((r) => r.classGroupId === id), "yêu cầu môn học của nhóm lớp"),
          count(project.subjectGroupConstraints.filter((r) => r.classGroupId === id), "yêu cầu nhóm môn của nhóm lớp"),
          ...targets("class_group"),
        ],
        unlinked: [count(project.classes.filter((c) => c.groupId === id), "lớp rời nhóm")],
      };
    case "teacher_groups":
      return { deleted: targets("teacher_group"), unlinked: [count(project.teachers.filter((t) => t.groupId === id), "giáo viên rời tổ")] };
    case "room_groups":
      return {
        deleted: [count(naming(project.concurrentLimits, "room_group", id), "giới hạn số tiết đồng thời")],
        unlinked: [count(project.rooms.filter((r) => r.groupId === id), "phòng rời nhóm"), count(project.subjects.filter((s) => s.requiresRoomGroupId === id), "môn học bỏ yêu cầu nhóm phòng")],
      };
    case "subjects": {
      const assignments = project.assignments.filter((a) => a.subjectId === id);
      return {
        deleted: [
          count(assignments, "mục PCGD"),
          count(lessonsOf(new Set(assignments.map((a) => a.id))), "tiết đã xếp"),
          count(project.combinedAssignments.flatMap((c) => c.items).filter((i) => i.subjectId === id), "mục của tiết ghép"),
          count(project.subjectConstraints.filter((r) => r.subjectId === id), "yêu cầu môn học"),
          ...targets("subject"),
        ],
        unlinked: [],
      };
    }
    case "classes": {
      const assignments = project.assignments.filter((a) => a.classId === id);
      return {
        deleted: [
          count(assignments, "mục PCGD"),
          count(lessonsOf(new Set(assignments.map((a) => a.id))), "tiết đã xếp"),
          count(project.combinedAssignments.flatMap((c) => c.items).filter((i) => i.classId === id), "mục của tiết ghép"),
          count(project.subjectConstraints.filter((r) => r.classId === id), "yêu cầu môn học của lớp"),
          count(project.subjectGroupConstraints.filter((r) => r.classId === id), "yêu cầu nhóm môn của lớp"),
          ...targets("class"),
        ],
        unlinked: [],
      };
    }
    case "teachers":
      return {
        deleted: [count(project.teacherConstraints.filter((t) => t.teacherId === id), "yêu cầu giáo viên"), ...targets("teacher")],
        unlinked: [
          count(project.assignments.filter((a) => a.teacherId === id), "mục PCGD thành chưa gán GV"),
          count(project.classes.filter((c) => c.homeroomTeacherId === id), "lớp bỏ GVCN"),
        ],
      };
    case "rooms":
      return {
        deleted: [count(naming(project.blockedSlots, "room", id), "ô tiết nghỉ cố định"), count(naming(project.concurrentLimits, "room", id), "giới hạn số tiết đồng thời")],
        unlinked: [
          count(project.assignments.filter((a) => a.roomId === id), "mục PCGD bỏ phòng"),
          count(project.classes.filter((c) => c.defaultRoomId === id), "lớp bỏ phòng mặc định"),
          count(project.subjects.filter((s) => s.requiresRoomId === id), "môn học bỏ phòng bắt buộc"),
        ],
      };
    case "locations":
      return {
        deleted: [],
        unlinked: [count(project.rooms.filter((r) => r.locationId === id), "phòng bỏ địa điểm"), count(project.classes.filter((c) => c.locationId === id), "lớp bỏ địa điểm")],
      };
    default:
      return { deleted: [], unlinked: [] };
  }
}

// Counts of one word over several deleted records, in first-seen order.
function summed(lists: Counted[][]): string[] {
  const totals = new Map<string, number>();
  for (const list of lists) for (const [n, word] of list) totals.set(word, (totals.get(word) ?? 0) + n);
  return [...totals].filter(([, n]) => n > 0).map(([word, n]) => `${n} ${word}`);
}

// The lines added under a delete question: "Xóa kèm: …." and "Gỡ liên
// kết: …."; an empty text when nothing goes with the records.
export function deletionFalloutText(project: ProjectData | null, table: string, ids: number | readonly number[]): string {
  if (!project) return "";
  const each = (typeof ids === "number" ? [ids] : ids).map((id) => fallout(project, table, id));
  const gone = summed(each.map((f) => f.deleted));
  const loose = summed(each.map((f) => f.unlinked));
  const lines: string[] = [];
  if (gone.length > 0) lines.push(`Xóa kèm: ${gone.join(", ")}.`);
  if (loose.length > 0) lines.push(`Gỡ liên kết: ${loose.join(", ")}.`);
  return lines.join("\n");
}

// A delete question's message with its fallout on the lines below.
export function withFallout(message: string, project: ProjectData | null, table: string, ids: number | readonly number[]): string {
  const text = deletionFalloutText(project, table, ids);
  return text ? `${message}\n${text}` : message;
}

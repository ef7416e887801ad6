// The check of a grade's running blocks before they go into the main
// timetable: each block's teachers, rooms, period structure, students and
// fixed cells, overlaps of pinned blocks, the weekly budget of every
// source class, and wishes left unserved.  Errors stop the sync; warnings
// are only shown.
import type { GdptStudent, ProjectData, SchoolClass } from "../../commands/generated";
import { cellKey } from "../../lib/cellKey";
import { classSessions } from "../../lib/schoolFacts";
import { codeNameLabel, personFullName } from "../../lib/labels";
import { deriveBlocks, gradeClasses, gradeRunningClasses, gradeStudents } from "./gdptRules";

export interface GdptPrecheckIssue {
  severity: "error" | "warning";
  blockName: string;
  category: string;
  message: string;
}

type Data = Pick<
  ProjectData,
  | "classes"
  | "gdptStudents"
  | "gdptRunningClasses"
  | "rooms"
  | "roomGroups"
  | "subjects"
  | "teachers"
  | "blockedSlots"
  | "assignments"
  | "exceptions"
  | "schoolInfo"
  | "schoolFacts"
>;

function studentLabel(students: readonly GdptStudent[], id: number): string {
  const s = students.find((x) => x.id === id);
  return s ? `${s.fullName} [${s.code}]` : `#${id}`;
}

function examples(students: readonly GdptStudent[]): string {
  return students.slice(0, 4).map((s) => `${s.fullName} [${s.code}]`).join(", ") + (students.length > 4 ? "..." : "");
}

export interface WeeklyBudget {
  capacity: number;
  compulsory: number;
  exceptions: number;
}

export function weeklyBudget(p: Data, c: SchoolClass): WeeklyBudget {
  const days = Math.min(7, Math.max(5, p.schoolInfo.daysPerWeek || 6));
  // The sessions the class attends and their lengths for its grade, as the
  // back end publishes them.
  const sessions = classSessions(p, c.id);
  const blocked = new Set<string>();
  for (const b of p.blockedSlots) {
    if (b.targetType !== "class" || b.targetId !== c.id || b.day >= days) continue;
    const s = sessions.find((x) => x.session === b.session);
    if (s && b.period >= 0 && b.period < s.periods) blocked.add(cellKey(b.day, b.session, b.period));
  }
  const periods = sessions.reduce((sum, s) => sum + s.periods, 0);
  const compulsory = p.assignments.filter((a) => a.classId === c.id).reduce((sum, a) => sum + a.periodsPerWeek, 0);
  const exceptions = p.exceptions.filter(
    (e) =>
      e.countsAsPeriod &&
      (e.targetType === "school" ||
        (e.targetType === "class" && e.targetId === c.id) ||
        (e.targetType === "class_group" && c.groupId != null && e.targetId === c.groupId)),
  ).length;
  return { capacity: Math.max(0, days * periods - blocked.size), compulsory, exceptions };
}

export function precheckGdptGrade(p: Data, grade: number): GdptPrecheckIssue[] {
  const issues: GdptPrecheckIssue[] = [];
  const classes = gradeClasses(p, grade);
  const students = gradeStudents(p, grade);
  const blocks = deriveBlocks(p, grade);
  const load = new Map<number, number>();
  const add = (severity: GdptPrecheckIssue["severity"], blockName: string, category: string, message: string) =>
    issues.push({ severity, blockName, category, message });
  const teacherLabel = (id: number) => {
    const t = p.teachers.find((x) => x.id === id);
    return t ? `${personFullName(t)} [${t.code}]` : `#${id}`;
  };
  const roomLabel = (id: number) => {
    const r = p.rooms.find((x) => x.id === id);
    return r ? codeNameLabel(r) : `#${id}`;
  };

  for (const block of blocks) {
    const subs = block.subClasses;
    for (const rc of subs) {
      if (rc.teacherId == null) add("warning", block.name, "Chưa gán GV", `Lớp con "${rc.name}" trong ${block.name} chưa chọn giáo viên giảng dạy.`);
      const room = p.rooms.find((r) => r.id === rc.roomId);
      const size = rc.studentIds.length > 0 ? rc.studentIds.length : rc.maxStudents;
      if (room && room.capacity > 0 && size > room.capacity) {
        add("warning", block.name, "Vượt sức chứa phòng", `Lớp con "${rc.name}" (${size} HS) vượt sức chứa phòng ${room.name} (${room.capacity} chỗ).`);
      }
    }
    // With student lists in the block, the sync places a running class only
    // where its students are: one without students is left out entirely.
    const withLists = subs.some((rc) => rc.studentIds.length > 0);
    if (withLists) {
      for (const rc of subs.filter((x) => x.studentIds.length === 0)) {
        add(
          "warning",
          block.name,
          "Lớp con chưa có học sinh",
          `Lớp con "${rc.name}" chưa có học sinh trong ${block.name}: khi đồng bộ, lớp con này không có tiết nào và không thay tiết thường của lớp nào.`,
        );
      }
    }
    if (block.sourceClassIds.length === 0) add("error", block.name, "Thiếu lớp nguồn", `${block.name} chưa chọn lớp hành chính nguồn nào tham gia.`);

    const byTeacher = new Map<number, string[]>();
    const byRoom = new Map<number, string[]>();
    for (const rc of subs) {
      if (rc.teacherId != null) byTeacher.set(rc.teacherId, [...(byTeacher.get(rc.teacherId) ?? []), rc.name]);
      if (rc.roomId != null) byRoom.set(rc.roomId, [...(byRoom.get(rc.roomId) ?? []), rc.name]);
    }
    for (const [id, names] of byTeacher) {
      if (names.length > 1) {
        add("error", block.name, "Trùng GV nội bộ kíp", `GV ${teacherLabel(id)} bị phân dạy ${names.length} lớp con cùng lúc trong ${block.name}: ${names.join(", ")}.`);
      }
    }
    for (const [id, names] of byRoom) {
      if (names.length > 1) {
        add("error", block.name, "Trùng phòng nội bộ kíp", `Phòng ${roomLabel(id)} bị gán cứng cho ${names.length} lớp con cùng lúc trong ${block.name}: ${names.join(", ")}.`);
      }
    }

    // Each running class that needs a room of a room group sits in its own
    // room of it at the block's cells: its chosen group, else the group its
    // subject asks for, counting the rooms of the group fixed on others.
    // A running class the sync leaves out (no students in a block with
    // lists) needs none.
    const taught = withLists ? subs.filter((rc) => rc.studentIds.length > 0) : subs;
    const needs = new Map<number, string[]>();
    for (const rc of taught) {
      const fixed = p.rooms.find((r) => r.id === rc.roomId);
      const subject = p.subjects.find((x) => x.id === rc.subjectId);
      const group = fixed ? fixed.groupId : (rc.roomGroupId ?? (subject?.requiresRoomId == null ? subject?.requiresRoomGroupId : null));
      if (group != null) needs.set(group, [...(needs.get(group) ?? []), rc.name]);
    }
    for (const [groupId, names] of needs) {
      const rooms = p.rooms.filter((r) => r.groupId === groupId).length;
      // A group without any room asks for none (the solver books none).
      if (rooms === 0 || names.length <= rooms) continue;
      const group = p.roomGroups.find((g) => g.id === groupId)?.name ?? `#${groupId}`;
      add("error", block.name, "Thiếu phòng", `Thiếu phòng: nhóm phòng ${group} có ${rooms} phòng cho ${names.length} lớp con trong ${block.name} (${names.join(", ")}).`);
    }

    const periodCounts = [...new Set(subs.map((rc) => rc.periodsPerWeek))];
    const doubles = new Set(subs.map((rc) => rc.doubleSessions ?? 0));
    if (periodCounts.length > 1 || doubles.size > 1) {
      add(
        "error",
        block.name,
        "Lệch cấu trúc tiết",
        `${block.name} có các lớp con khác số tiết/tuần (${periodCounts.join(", ")} tiết) hoặc khác kiểu tiết đôi. Gợi ý: tách phần tiết chung vào 1 kíp và ghép tiết lẻ sang kíp khác.`,
      );
    }

    const demand = Math.max(...subs.map((rc) => rc.periodsPerWeek));
    for (const id of block.sourceClassIds) load.set(id, (load.get(id) ?? 0) + demand);

    const memberships = new Map<number, string[]>();
    for (const rc of subs) for (const id of rc.studentIds) memberships.set(id, [...(memberships.get(id) ?? []), rc.name]);
    for (const [id, names] of memberships) {
      if (names.length > 1) {
        add("error", block.name, "Trùng học sinh", `Học sinh ${studentLabel(p.gdptStudents, id)} bị xếp vào ${names.length} lớp con cùng lúc trong ${block.name}: ${names.join(", ")}.`);
      }
    }

    if (students.length > 0 && block.sourceClassIds.length > 0) {
      const sources = new Set(block.sourceClassIds);
      const inSources = students.filter((s) => sources.has(s.classId));
      const missing = inSources.filter((s) => !memberships.has(s.id));
      if (missing.length > 0) {
        add(
          "error",
          block.name,
          "Sót học sinh",
          `${block.name} còn ${missing.length}/${inSources.length} học sinh thuộc lớp nguồn chưa được gán vào lớp con nào (VD: ${examples(missing)}). Bắt buộc gán đủ 100% mới được đồng bộ sang TKB chính.`,
        );
      }
    }

    if (block.fixedSlots.length > 0 && block.fixedSlots.length < demand) {
      add(
        "error",
        block.name,
        "Khung tiết kíp không đủ",
        `${block.name} yêu cầu ${demand} tiết/tuần nhưng khung tiết đã chọn chỉ có ${block.fixedSlots.length} ô. Vui lòng chọn thêm ô tiết hoặc chuyển về chế độ Tự động.`,
      );
    }
  }

  // Pinned blocks: fixed cells exactly as many as the periods.
  const pinned = blocks.map((block) => {
    const demand = Math.max(...block.subClasses.map((rc) => rc.periodsPerWeek));
    const stored = [...new Set(block.subClasses.flatMap((rc) => rc.sourceClassIds ?? []))];
    return {
      block,
      cells: block.fixedSlots.length === demand ? new Set(block.fixedSlots.map((c) => cellKey(c.day, c.session, c.period))) : null,
      sources: new Set(stored.length > 0 ? stored : classes.map((c) => c.id)),
      teachers: new Set(block.subClasses.flatMap((rc) => (rc.teacherId != null ? [rc.teacherId] : []))),
    };
  });
  for (let a = 0; a < pinned.length; a++) {
    for (let b = a + 1; b < pinned.length; b++) {
      const [x, y] = [pinned[a], pinned[b]];
      if (!x.cells || !y.cells || ![...x.cells].some((c) => y.cells!.has(c))) continue;
      const sharedClass = [...x.sources].some((id) => y.sources.has(id));
      const sharedTeacher = [...x.teachers].some((id) => y.teachers.has(id));
      if (!sharedClass && !sharedTeacher) continue;
      const why = sharedClass && sharedTeacher ? "cùng lớp nguồn và cùng giáo viên" : sharedClass ? "có chung lớp nguồn" : "có chung giáo viên";
      add(
        "error",
        `${x.block.name} ↔ ${y.block.name}`,
        "Trùng khung tiết ghim",
        `${x.block.name} và ${y.block.name} đang ghim trùng khung tiết trong khi ${why}. Vui lòng chọn khung tiết tách biệt.`,
      );
    }
  }

  for (const c of classes) {
    const v = load.get(c.id) ?? 0;
    if (v <= 0) continue;
    const budget = weeklyBudget(p, c);
    const required = budget.compulsory + v + budget.exceptions;
    if (required > budget.capacity) {
      add(
        "error",
        `Lớp ${c.name}`,
        "Vượt quỹ tiết tuần",
        `Lớp ${c.name} có tổng ${required} tiết/tuần (${budget.compulsory} bắt buộc + ${v} kíp chạy + ${budget.exceptions} ngoại lệ), vượt quỹ khả dụng ${budget.capacity} tiết/tuần (theo buổi học và tiết nghỉ cố định).`,
      );
    }
  }

  const running = gradeRunningClasses(p, grade);
  // Also with no running class at all: a wish that nothing serves is
  // exactly what the planner has to hear before the timetable is built.
  if (students.length > 0) {
    const missing = students.filter((s) => {
      const wishes = [...s.electiveSubjectIds, ...s.topicSubjectIds];
      if (wishes.length === 0) return false;
      const served = new Set(running.filter((rc) => rc.studentIds.includes(s.id)).map((rc) => rc.subjectId));
      return wishes.some((id) => !served.has(id));
    });
    if (missing.length > 0) {
      add(
        "warning",
        `Khối ${grade}`,
        "Thiếu môn đăng ký",
        `Có ${missing.length} học sinh chưa được xếp đủ các môn lựa chọn/chuyên đề đã đăng ký (VD: ${examples(missing)}).`,
      );
    }
  }
  return issues;
}

export function issueCounts(issues: readonly GdptPrecheckIssue[]): { errors: number; warnings: number } {
  const errors = issues.filter((i) => i.severity === "error").length;
  return { errors, warnings: issues.length - errors };
}

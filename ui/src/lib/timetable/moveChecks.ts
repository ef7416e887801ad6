// Move checks of the timetable views: what stands against putting one
// lesson into one cell, and the verdict on a drop target that colours the
// cell while the lesson is dragged.  Everything is decided here on the
// client, without a call to the back end, so that every cell of a view can
// be judged at drag start.
//
// The lesson lists of one project are indexed once (by day, by teacher, by
// class) and the index is kept beside the list it was built from, so judging
// the sixty-odd cells of one drag scans only the lessons of one day.
import type { GradeInfo, ProjectData } from "../../commands/generated";
import { exceptionAt, periodClockTime } from "../calendar";
import type { LessonView } from "../lessonView";
import { DAY_LABELS, SESSION_LABELS } from "../vocabulary";

export type ViewKind = "class" | "teacher" | "room";
export type DropTone = "same" | "gray" | "red" | "yellow" | "green";

export interface CellConflictReport {
  fixedReasons: string[];
  movableConflicts: string[];
  softWarnings: string[];
}

export interface DropEvaluation {
  tone: DropTone;
  actionLabel: string;
  caseCode: number;
  fixedBlocked: boolean;
  reasons: string[];
  softWarnings: string[];
  targetSlots: LessonView[];
}

export interface Cell {
  day: number;
  session: number;
  period: number;
}

export const SESSION_INITIALS = ["S", "C", "T"];

// "Thứ 3 C2" for day 1, afternoon, period index 1.
export function cellShortLabel(day: number, session: number, period: number): string {
  const dayName = DAY_LABELS[day] ?? `T${day + 2}`;
  return `${dayName} ${SESSION_INITIALS[session] ?? "?"}${period + 1}`;
}

export function cellKey(day: number, session: number, period: number): string {
  return `${day}-${session}-${period}`;
}

// ---------------------------------------------------------------------------
// Index of one lesson list

interface LessonIndex {
  byDay: Map<number, LessonView[]>;
  byTeacher: Map<number, LessonView[]>;
  byClass: Map<number, LessonView[]>;
  grades: Map<number, GradeInfo>;
  classGrade: Map<number, number>;
  classGroup: Map<number, number | null>;
  className: Map<number, string>;
  teacherCode: Map<number, string>;
  subjectCode: Map<number, string>;
  subjectGroup: Map<number, number | null>;
}

const indexes = new WeakMap<LessonView[], { project: ProjectData; index: LessonIndex }>();

function pushTo<K>(map: Map<K, LessonView[]>, key: K, lesson: LessonView) {
  const list = map.get(key);
  if (list) list.push(lesson);
  else map.set(key, [lesson]);
}

function lessonIndex(project: ProjectData, lessons: LessonView[]): LessonIndex {
  const kept = indexes.get(lessons);
  if (kept && kept.project === project) return kept.index;
  const index: LessonIndex = {
    byDay: new Map(),
    byTeacher: new Map(),
    byClass: new Map(),
    grades: new Map(project.grades.map((g) => [g.gradeNumber, g])),
    classGrade: new Map(project.classes.map((c) => [c.id, c.grade])),
    classGroup: new Map(project.classes.map((c) => [c.id, c.groupId ?? null])),
    className: new Map(project.classes.map((c) => [c.id, c.name])),
    teacherCode: new Map(project.teachers.map((t) => [t.id, t.code || t.shortName || "?"])),
    subjectCode: new Map(project.subjects.map((s) => [s.id, s.code || s.shortName || "?"])),
    subjectGroup: new Map(project.subjects.map((s) => [s.id, s.groupId ?? null])),
  };
  for (const lesson of lessons) {
    pushTo(index.byDay, lesson.slot.day, lesson);
    for (const id of lesson.teacherIds) pushTo(index.byTeacher, id, lesson);
    for (const id of lesson.classIds) pushTo(index.byClass, id, lesson);
  }
  indexes.set(lessons, { project, index });
  return index;
}

// ---------------------------------------------------------------------------
// checkCellConflicts

class ReportBuilder {
  readonly report: CellConflictReport = { fixedReasons: [], movableConflicts: [], softWarnings: [] };
  fixed(text: string) {
    if (!this.report.fixedReasons.includes(text)) this.report.fixedReasons.push(text);
  }
  movable(text: string) {
    if (!this.report.movableConflicts.includes(text)) this.report.movableConflicts.push(text);
  }
  soft(text: string) {
    if (!this.report.softWarnings.includes(text)) this.report.softWarnings.push(text);
  }
  clash(text: string, otherLocked: boolean) {
    if (otherLocked) this.fixed(`${text} [Đã khóa]`);
    else this.movable(text);
  }
}

const SESSION_ONLY_INDEX: Record<string, number> = { morning: 0, afternoon: 1, evening: 2 };

function sessionLength(project: ProjectData, session: number): number {
  const info = project.schoolInfo;
  if (session === 0) return info.morningPeriods || 5;
  if (session === 1) return info.afternoonPeriods || 5;
  return info.eveningPeriods || 3;
}

// A lesson whose room matters: a clash of its room is a real clash.
function isRoomRelevant(project: ProjectData, lesson: LessonView): boolean {
  if (lesson.isCombined) return true;
  if (lesson.slot.roomId != null) return true;
  const assignment =
    lesson.slot.assignmentId != null ? project.assignments.find((a) => a.id === lesson.slot.assignmentId) : undefined;
  if (assignment?.roomId != null) return true;
  for (const id of lesson.subjectIds) {
    const subject = project.subjects.find((s) => s.id === id);
    if (subject && (subject.requiresRoomId != null || subject.requiresRoomGroupId != null)) return true;
  }
  return lesson.classIds.some((id) => project.classes.find((c) => c.id === id)?.defaultRoomId != null);
}

// Sum over the distinct periods in order of each step minus one.
export function gapsOf(periods: number[]): number {
  const sorted = [...new Set(periods)].sort((a, b) => a - b);
  let gaps = 0;
  for (let i = 1; i < sorted.length; i++) gaps += sorted[i] - sorted[i - 1] - 1;
  return gaps;
}

function clockDetail(
  project: ProjectData,
  index: LessonIndex,
  classIds: number[],
  cell: Cell,
  other: LessonView,
): string | null {
  const info = project.schoolInfo;
  const otherGrades = [...new Set(other.classIds.map((id) => index.classGrade.get(id)))];
  for (const classId of classIds) {
    const gradeA = index.classGrade.get(classId);
    const rangeA = periodClockTime(info, gradeA != null ? index.grades.get(gradeA) : undefined, cell.session, cell.period, gradeA);
    for (const gradeB of otherGrades) {
      const rangeB = periodClockTime(
        info,
        gradeB != null ? index.grades.get(gradeB) : undefined,
        other.slot.session,
        other.slot.period,
        gradeB,
      );
      if (!rangeA || !rangeB) continue;
      const [s1, e1, s2, e2] = [rangeA.start, rangeA.end, rangeB.start, rangeB.end].map(minutesOf);
      if (s1 === null || e1 === null || s2 === null || e2 === null || e1 <= s1 || e2 <= s2) continue;
      if (s1 < e2 && s2 < e1) return ` (${rangeA.start}–${rangeA.end} chồng ${rangeB.start}–${rangeB.end})`;
    }
  }
  return null;
}

function minutesOf(text: string): number | null {
  const match = /^(\d{1,2}):(\d{1,2})$/.exec(text.trim());
  if (!match) return null;
  const hour = Number(match[1]);
  const minute = Number(match[2]);
  return hour > 23 || minute > 59 ? null : hour * 60 + minute;
}

export function checkCellConflicts(
  project: ProjectData,
  lessons: LessonView[],
  moving: LessonView,
  day: number,
  session: number,
  period: number,
  excluded: ReadonlySet<number>,
): CellConflictReport {
  const index = lessonIndex(project, lessons);
  const out = new ReportBuilder();
  const cell = { day, session, period };
  const absent = (lesson: LessonView) => lesson.slot.id === moving.slot.id || excluded.has(lesson.slot.id);
  const teacherCode = (id: number) => index.teacherCode.get(id) ?? "?";

  // 1-2. Exceptions of its classes and teachers.
  for (const classId of moving.classIds) {
    const exception = exceptionAt(project, "class", classId, day, session, period);
    if (exception) out.fixed(`Trùng ngoại lệ "${exception.name}" của lớp ${moving.classNames}`);
  }
  for (const teacherId of moving.teacherIds) {
    const exception = exceptionAt(project, "teacher", teacherId, day, session, period);
    if (exception) out.fixed(`GV ${teacherCode(teacherId)} trùng ngoại lệ "${exception.name}"`);
  }

  // 3. Blocked slots at the cell.
  for (const blocked of project.blockedSlots) {
    if (blocked.day !== day || blocked.session !== session || blocked.period !== period) continue;
    const reason = blocked.reason ? ` (${blocked.reason})` : "";
    if (blocked.targetType === "class" && moving.classIds.includes(blocked.targetId)) {
      out.fixed(`Lớp ${moving.classNames} có tiết nghỉ cố định${reason}`);
    } else if (blocked.targetType === "teacher" && moving.teacherIds.includes(blocked.targetId)) {
      out.fixed(`GV ${teacherCode(blocked.targetId)} có lịch nghỉ cố định${reason}`);
    } else if (blocked.targetType === "room" && moving.roomIds.includes(blocked.targetId)) {
      const room = project.rooms.find((r) => r.id === blocked.targetId);
      out.fixed(`Phòng ${room?.code || room?.name || moving.roomCode} bị khóa cố định`);
    } else if (blocked.targetType === "subject" && moving.subjectIds.includes(blocked.targetId)) {
      out.fixed(`Môn ${moving.subjectCode} có tiết nghỉ cố định`);
    } else if (
      blocked.targetType === "subject_group" &&
      moving.subjectIds.some((id) => index.subjectGroup.get(id) === blocked.targetId)
    ) {
      out.fixed("Nhóm môn có tiết nghỉ cố định");
    }
  }

  // 4. Session mode of its classes.
  for (const classId of moving.classIds) {
    const schoolClass = project.classes.find((c) => c.id === classId);
    if (!schoolClass) continue;
    const mode = schoolClass.sessionMode;
    if (mode === "morning" && session !== 0) out.fixed(`Lớp ${schoolClass.name} chỉ học buổi Sáng`);
    else if (mode === "afternoon" && session !== 1) out.fixed(`Lớp ${schoolClass.name} chỉ học buổi Chiều`);
    else if (mode === "evening" && session !== 2) out.fixed(`Lớp ${schoolClass.name} chỉ học buổi Tối`);
    else if (mode === "both" && session === 2) out.fixed(`Lớp ${schoolClass.name} chỉ học Sáng/Chiều (không học buổi Tối)`);
  }

  // 5-6. Session preference of its assignment or combined assignment.
  const onlyText = (pref: string) => (pref === "morning" ? "Sáng" : pref === "afternoon" ? "Chiều" : "Tối");
  if (moving.slot.assignmentId != null) {
    const pref = project.assignments.find((a) => a.id === moving.slot.assignmentId)?.sessionPref ?? "";
    if (pref in SESSION_ONLY_INDEX && SESSION_ONLY_INDEX[pref] !== session) {
      out.fixed(`Phân công môn chỉ học buổi ${onlyText(pref)}`);
    }
  }
  if (moving.slot.combinedId != null) {
    const combined = project.combinedAssignments.find((c) => c.id === moving.slot.combinedId);
    const pref = combined?.sessionPref ?? "";
    if (combined && pref in SESSION_ONLY_INDEX && SESSION_ONLY_INDEX[pref] !== session) {
      out.fixed(`Nhóm ghép ${combined.name} chỉ học buổi ${onlyText(pref)}`);
    }
  }

  // 7. Subject constraints that keep a subject to one session.
  const classGroups = new Set(moving.classIds.map((id) => index.classGroup.get(id) ?? null));
  for (const constraint of project.subjectConstraints) {
    if (!moving.subjectIds.includes(constraint.subjectId)) continue;
    const applies =
      constraint.classId != null
        ? moving.classIds.includes(constraint.classId)
        : constraint.classGroupId == null || classGroups.has(constraint.classGroupId);
    if (!applies) continue;
    const only = constraint.sessionOnly;
    if (only in SESSION_ONLY_INDEX && SESSION_ONLY_INDEX[only] !== session) {
      out.fixed(`Môn ${index.subjectCode.get(constraint.subjectId) ?? moving.subjectCode} chỉ học buổi ${onlyText(only)}`);
    }
  }

  // 8-9. Clashes with the other lessons of the day.
  const movingRelevant = isRoomRelevant(project, moving);
  for (const other of index.byDay.get(day) ?? []) {
    if (absent(other)) continue;
    const sharedRoom = moving.roomIds.find((id) => other.roomIds.includes(id));
    const roomClash = sharedRoom !== undefined && (movingRelevant || isRoomRelevant(project, other));
    const sharedTeacher = moving.teacherIds.find((id) => other.teacherIds.includes(id));
    const sameCell = other.slot.session === session && other.slot.period === period;
    const locked = other.slot.isLocked;
    if (sameCell) {
      if (moving.classIds.some((id) => other.classIds.includes(id))) {
        out.clash(`Lớp ${other.classNames} đang học ${other.subjectCode} (${other.teacherCode})`, locked);
      }
      if (sharedTeacher !== undefined) {
        out.clash(`GV ${teacherCode(sharedTeacher)} đang dạy lớp ${other.classNames} (${other.subjectCode})`, locked);
      }
      if (roomClash) {
        const room = project.rooms.find((r) => r.id === sharedRoom);
        out.clash(`Phòng ${room?.name || room?.code || moving.roomCode} đang dùng bởi lớp ${other.classNames}`, locked);
      }
      continue;
    }
    if (sharedTeacher === undefined && !roomClash) continue;
    const detail = clockDetail(project, index, moving.classIds, cell, other);
    if (detail === null) continue;
    const at = cellShortLabel(other.slot.day, other.slot.session, other.slot.period);
    if (sharedTeacher !== undefined) {
      out.clash(`GV ${teacherCode(sharedTeacher)} chồng giờ liên cấp với lớp ${other.classNames} tại ${at}${detail}`, locked);
    } else {
      const room = project.rooms.find((r) => r.id === sharedRoom);
      const roomText = room?.name || room?.code || moving.roomCode;
      out.clash(`Phòng ${roomText} chồng giờ liên cấp với lớp ${other.classNames} tại ${at}${detail}`, locked);
    }
  }

  // 10. Soft wishes of its teachers.
  const length = sessionLength(project, session);
  const morningLast = sessionLength(project, 0) - 1;
  for (const teacherId of moving.teacherIds) {
    const code = teacherCode(teacherId);
    const own = (index.byTeacher.get(teacherId) ?? []).filter((lesson) => !absent(lesson));
    const sameDay = own.filter((lesson) => lesson.slot.day === day);
    const sameSession = sameDay.filter((lesson) => lesson.slot.session === session);
    const constraint = project.teacherConstraints.find((c) => c.teacherId === teacherId);
    if (constraint) {
      if (constraint.avoidFirstPeriod && period === 0) out.soft(`GV ${code} muốn tránh tiết 1`);
      if (constraint.avoidLastPeriod && period === length - 1) out.soft(`GV ${code} muốn tránh tiết cuối buổi`);
      if (constraint.softAvoidSlots?.some((s) => s.day === day && s.session === session && s.period === period)) {
        out.soft(`Ô nằm trong tiết né mềm của GV ${code}`);
      }
      if (constraint.noMorningLastAndAfternoonFirst) {
        const teachesAt = (s: number, p: number) => sameDay.some((l) => l.slot.session === s && l.slot.period === p);
        if ((session === 0 && period === morningLast && teachesAt(1, 0)) || (session === 1 && period === 0 && teachesAt(0, morningLast))) {
          out.soft(`GV ${code} vi phạm tránh tiết cuối Sáng liền đầu Chiều`);
        }
      }
      if (constraint.oneSessionPerDay && sameDay.some((l) => l.slot.session !== session)) {
        out.soft(`GV ${code} có yêu cầu chỉ dạy 1 buổi/ngày`);
      }
      const maxSession = constraint.maxPeriodsPerSession;
      if (maxSession != null && maxSession > 0 && sameSession.length + 1 > maxSession) {
        out.soft(`GV ${code} vượt ${maxSession} tiết/buổi (${sameSession.length + 1} tiết)`);
      }
      const maxDay = constraint.maxPeriodsPerDay;
      if (maxDay != null && maxDay > 0 && sameDay.length + 1 > maxDay) {
        out.soft(`GV ${code} vượt ${maxDay} tiết/ngày (${sameDay.length + 1} tiết)`);
      }
    }
    if (sameSession.length > 0) {
      const periods = sameSession.map((l) => l.slot.period);
      const increase = gapsOf([...periods, period]) - gapsOf(periods);
      if (increase > 0) out.soft(`Tạo thêm ${increase} tiết trống giữa giờ cho GV ${code}`);
    }
  }

  // 11. Subject limits of each of its classes.
  for (const classId of moving.classIds) {
    const group = index.classGroup.get(classId) ?? null;
    const sharing = (index.byClass.get(classId) ?? []).filter(
      (lesson) => !absent(lesson) && lesson.subjectIds.some((id) => moving.subjectIds.includes(id)),
    );
    for (const constraint of project.subjectConstraints) {
      if (!moving.subjectIds.includes(constraint.subjectId)) continue;
      const applies = constraint.classId != null ? constraint.classId === classId : constraint.classGroupId == null || constraint.classGroupId === group;
      if (!applies) continue;
      const code = index.subjectCode.get(constraint.subjectId) ?? moving.subjectCode;
      const max = constraint.maxPeriodsPerSession;
      if (max != null && max > 0) {
        const count = sharing.filter((l) => l.slot.day === day && l.slot.session === session).length;
        if (count + 1 > max) out.soft(`Môn ${code} vượt tối đa ${max} tiết/buổi`);
      }
      if (constraint.alternateDays && sharing.some((l) => Math.abs(l.slot.day - day) === 1)) {
        out.soft(`Môn ${code} có yêu cầu học cách ngày`);
      }
    }
  }
  return out.report;
}

// ---------------------------------------------------------------------------
// evaluateDropTarget

function fixedCell(reason: string, targetSlots: LessonView[] = []): DropEvaluation {
  return { tone: "gray", actionLabel: "Cố định", caseCode: 0, fixedBlocked: true, reasons: [reason], softWarnings: [], targetSlots };
}

function belongsToView(lesson: LessonView, moving: LessonView, kind: ViewKind, entityId: number): boolean {
  if (moving.isCombined) {
    if (lesson.classIds.some((id) => moving.classIds.includes(id))) return true;
    if (kind === "teacher") return lesson.teacherIds.includes(entityId);
    if (kind === "room") return lesson.roomIds.includes(entityId);
    return false;
  }
  if (kind === "class") return lesson.classIds.includes(entityId);
  if (kind === "teacher") return lesson.teacherIds.includes(entityId);
  return lesson.roomIds.includes(entityId);
}

function occupantLabel(occupants: LessonView[]): string {
  if (occupants.length === 1) return `${occupants[0].subjectCode} (${occupants[0].teacherCode})`;
  return `${occupants.length} tiết (${occupants.map((o) => `${o.classNames}:${o.subjectCode}`).join(", ")})`;
}

const entriesOf = (report: CellConflictReport) => [...report.fixedReasons, ...report.movableConflicts];

export function evaluateDropTarget(
  project: ProjectData,
  lessons: LessonView[],
  moving: LessonView,
  kind: ViewKind,
  entityId: number,
  day: number,
  session: number,
  period: number,
): DropEvaluation {
  const from = moving.slot;
  // 1. Its own cell.
  if (from.day === day && from.session === session && from.period === period) {
    return { tone: "same", actionLabel: "Vị trí hiện tại", caseCode: 0, fixedBlocked: false, reasons: [], softWarnings: [], targetSlots: [] };
  }
  // 2. An exception of the shown class or teacher.
  if (kind !== "room") {
    const exception = exceptionAt(project, kind, entityId, day, session, period);
    if (exception) return fixedCell(`Ô cố định: ${exception.name}`);
  }
  // 3. The lessons of the shown timetable in the target cell.
  const index = lessonIndex(project, lessons);
  const occupants = (index.byDay.get(day) ?? []).filter(
    (lesson) =>
      lesson.slot.id !== from.id &&
      lesson.slot.session === session &&
      lesson.slot.period === period &&
      belongsToView(lesson, moving, kind, entityId),
  );
  const lockedOccupant = occupants.find((o) => o.slot.isLocked);
  if (lockedOccupant) {
    return fixedCell(`Tiết tại ô đích đã bị khóa (${lockedOccupant.subjectCode} — ${lockedOccupant.teacherCode})`, occupants);
  }
  // 4. The way there.
  const excluded = new Set([from.id, ...occupants.map((o) => o.slot.id)]);
  const forward = checkCellConflicts(project, lessons, moving, day, session, period, excluded);
  const target = cellShortLabel(day, session, period);

  // 5. A free cell.
  if (occupants.length === 0) {
    const soft = forward.softWarnings;
    if (forward.fixedReasons.length > 0) {
      const onlyCalendar = forward.fixedReasons.every((r) => r.includes("nghỉ cố định") || r.includes("ngoại lệ"));
      return {
        tone: onlyCalendar ? "gray" : "red",
        actionLabel: "Xung đột cố định",
        caseCode: 2,
        fixedBlocked: true,
        reasons: forward.fixedReasons,
        softWarnings: soft,
        targetSlots: [],
      };
    }
    if (forward.movableConflicts.length > 0) {
      return { tone: "red", actionLabel: "Xung đột (có thể gỡ trùng)", caseCode: 2, fixedBlocked: false, reasons: forward.movableConflicts, softWarnings: soft, targetSlots: [] };
    }
    const label = `Chuyển ${moving.subjectCode} sang ${target}`;
    return { tone: soft.length > 0 ? "yellow" : "green", actionLabel: label, caseCode: 1, fixedBlocked: false, reasons: [], softWarnings: soft, targetSlots: [] };
  }

  // 6. A swap: each occupant tried back into the lesson's cell.
  const soft = [...forward.softWarnings];
  const free: LessonView[] = [];
  const stuck: { lesson: LessonView; text: string; report: CellConflictReport }[] = [];
  const backReports: CellConflictReport[] = [];
  for (const occupant of occupants) {
    const back = checkCellConflicts(project, lessons, occupant, from.day, from.session, from.period, excluded);
    backReports.push(back);
    for (const warning of back.softWarnings) if (!soft.includes(warning)) soft.push(warning);
    const entries = entriesOf(back);
    if (entries.length === 0) free.push(occupant);
    else stuck.push({ lesson: occupant, text: `${occupant.classNames} (${occupant.subjectCode}): ${entries[0]}`, report: back });
  }
  const label = occupantLabel(occupants);
  const forwardBlocked = entriesOf(forward).length > 0;
  const backBlocked = stuck.length > 0;
  if (!forwardBlocked && !backBlocked) {
    return {
      tone: soft.length > 0 ? "yellow" : "green",
      actionLabel: moving.isCombined ? `Đổi cả kíp ${moving.subjectCode} ↔ ${label}` : `Đổi chỗ trực tiếp: ${moving.subjectCode} ↔ ${label}`,
      caseCode: 3,
      fixedBlocked: false,
      reasons: [],
      softWarnings: soft,
      targetSlots: occupants,
    };
  }
  const caseCode = forwardBlocked ? (backBlocked ? 6 : 5) : 4;
  const reasons = entriesOf(forward).map((entry) => `Chiều đi (${moving.subjectCode}): ${entry}`);
  if (moving.isCombined && occupants.length > 1 && free.length > 0 && stuck.length > 0) {
    reasons.push(`${free.map((o) => o.classNames).join(", ")} đổi được, nhưng kẹt: ${stuck.map((s) => s.text).join("; ")}`);
  } else {
    for (const s of stuck) for (const entry of entriesOf(s.report)) reasons.push(`Chiều về (${label}): ${entry}`);
  }
  const fixedBlocked = forward.fixedReasons.length > 0 || backReports.some((r) => r.fixedReasons.length > 0);
  return {
    tone: "red",
    actionLabel: fixedBlocked ? "Xung đột cố định" : `Xung đột (TH ${caseCode} — có thể tìm di chuyển phụ)`,
    caseCode,
    fixedBlocked,
    reasons,
    softWarnings: soft,
    targetSlots: occupants,
  };
}

// Every cell of one view judged once for one dragged lesson.
export function evaluateCells(
  project: ProjectData,
  lessons: LessonView[],
  moving: LessonView,
  kind: ViewKind,
  entityId: number,
  cells: readonly Cell[],
): Map<string, DropEvaluation> {
  const verdicts = new Map<string, DropEvaluation>();
  for (const c of cells) {
    verdicts.set(cellKey(c.day, c.session, c.period), evaluateDropTarget(project, lessons, moving, kind, entityId, c.day, c.session, c.period));
  }
  return verdicts;
}

export const TONE_LEGEND: [DropTone, string][] = [
  ["green", "Hợp lệ"],
  ["yellow", "Cảnh báo"],
  ["red", "Xung đột"],
  ["gray", "Cố định"],
];

export { SESSION_LABELS };

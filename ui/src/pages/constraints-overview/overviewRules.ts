// What acts on one teacher, class or room, read from the project: its
// blocked cells, the exceptions, subject and subject-group rules and the
// concurrent limits that reach it through its group.
import type { ConcurrentLimit, ExceptionItem, ProjectData, SubjectConstraint, SubjectGroupConstraint } from "../../commands/generated";
import { dayLabel, sessionLabel } from "../../lib/vocabulary";
import { personFullName } from "../../lib/labels";

export type OverviewType = "teacher" | "class" | "room";

export interface OverviewTarget {
  id: number;
  label: string;
}

export function overviewTargets(project: ProjectData, type: OverviewType): OverviewTarget[] {
  if (type === "teacher") return project.teachers.map((t) => ({ id: t.id, label: `${t.code} - ${personFullName(t)}` }));
  if (type === "class") return project.classes.map((c) => ({ id: c.id, label: `Lớp ${c.name}` }));
  return project.rooms.map((r) => ({ id: r.id, label: `${r.code} - ${r.name}` }));
}

function groupOf(project: ProjectData, type: OverviewType, id: number): number | null {
  if (type === "teacher") return project.teachers.find((t) => t.id === id)?.groupId ?? null;
  if (type === "class") return project.classes.find((c) => c.id === id)?.groupId ?? null;
  return project.rooms.find((r) => r.id === id)?.groupId ?? null;
}

export function exceptionsFor(project: ProjectData, type: OverviewType, id: number): ExceptionItem[] {
  const group = groupOf(project, type, id);
  return project.exceptions.filter((e) => {
    if (type === "class") return e.targetType === "school" || (e.targetType === "class" && e.targetId === id) || (e.targetType === "class_group" && group !== null && e.targetId === group);
    if (type === "teacher") return (e.targetType === "teacher" && e.targetId === id) || (e.targetType === "teacher_group" && group !== null && e.targetId === group);
    return false;
  });
}

// A rule reaches a class when it names the class, the class's group, or
// nobody (the whole school).
function reachesClass(rule: { classId?: number | null; classGroupId?: number | null }, classId: number, group: number | null): boolean {
  if (rule.classId != null) return rule.classId === classId;
  if (rule.classGroupId != null) return group !== null && rule.classGroupId === group;
  return true;
}

// The subject rules that act on a class: for each subject only the one
// that governs it (the class's own, else its group's, else the whole
// school's), as the solver reads them; a rule it replaces does not apply.
// Subject-group rules, below, all apply together.
export function subjectRulesFor(project: ProjectData, classId: number): SubjectConstraint[] {
  const group = groupOf(project, "class", classId);
  const rank = (r: SubjectConstraint) => (r.classId != null ? 0 : r.classGroupId != null ? 1 : 2);
  const governing = new Map<number, SubjectConstraint>();
  for (const r of project.subjectConstraints) {
    if (!reachesClass(r, classId, group)) continue;
    const known = governing.get(r.subjectId);
    if (!known || rank(r) < rank(known)) governing.set(r.subjectId, r);
  }
  return project.subjectConstraints.filter((r) => governing.get(r.subjectId) === r);
}

export function subjectGroupRulesFor(project: ProjectData, classId: number): SubjectGroupConstraint[] {
  const group = groupOf(project, "class", classId);
  return project.subjectGroupConstraints.filter((r) => reachesClass(r, classId, group));
}

const LIMIT_TYPE: Record<OverviewType, string> = { teacher: "teacher_group", class: "class_group", room: "room_group" };

// A class is reached by the limits on its own group, and, as the solver
// counts its lessons, by those on the subjects it studies, on their subject
// groups, on its teachers' groups and on the groups of the rooms it uses.
function classReach(project: ProjectData, classId: number): Record<string, Set<number>> {
  const subjects = new Set<number>();
  const teachers = new Set<number>();
  const rooms = new Set<number>();
  const schoolClass = project.classes.find((c) => c.id === classId);
  if (schoolClass?.defaultRoomId != null) rooms.add(schoolClass.defaultRoomId);
  for (const a of project.assignments) {
    if (a.classId !== classId) continue;
    subjects.add(a.subjectId);
    if (a.teacherId != null) teachers.add(a.teacherId);
    if (a.roomId != null) rooms.add(a.roomId);
  }
  for (const c of project.combinedAssignments) {
    if (!c.items.some((i) => i.classId === classId)) continue;
    if (c.roomId != null) rooms.add(c.roomId);
    for (const i of c.items) {
      subjects.add(i.subjectId);
      if (i.teacherId != null) teachers.add(i.teacherId);
      if (i.roomId != null) rooms.add(i.roomId);
    }
  }
  const groups = <T extends { id: number; groupId?: number | null }>(list: T[], ids: Set<number>) =>
    new Set(list.filter((x) => ids.has(x.id) && x.groupId != null).map((x) => x.groupId!));
  for (const s of project.subjects) if (subjects.has(s.id) && s.requiresRoomId != null) rooms.add(s.requiresRoomId);
  const roomGroups = groups(project.rooms, rooms);
  for (const s of project.subjects) if (subjects.has(s.id) && s.requiresRoomGroupId != null) roomGroups.add(s.requiresRoomGroupId);
  return {
    class_group: schoolClass?.groupId != null ? new Set([schoolClass.groupId]) : new Set(),
    subject: subjects,
    subject_group: groups(project.subjects, subjects),
    teacher_group: groups(project.teachers, teachers),
    room_group: roomGroups,
  };
}

export function limitsFor(project: ProjectData, type: OverviewType, id: number): ConcurrentLimit[] {
  if (type === "class") {
    const reach = classReach(project, id);
    return project.concurrentLimits.filter((l) => {
      const targets = reach[l.targetType];
      if (!targets) return false;
      return l.targetId == null ? l.targetType !== "room_group" || targets.size > 0 : targets.has(l.targetId);
    });
  }
  const group = groupOf(project, type, id);
  return project.concurrentLimits.filter((l) => l.targetType === LIMIT_TYPE[type] && (l.targetId == null || (group !== null && l.targetId === group)));
}

export function sessionOnlyText(sessionOnly: string | undefined): string {
  const names: Record<string, string> = { morning: "Sáng", afternoon: "Chiều", evening: "Tối" };
  const name = sessionOnly ? names[sessionOnly] : undefined;
  return name ? `, chỉ buổi ${name}` : "";
}

const dash = (v: number | null | undefined) => (v == null ? "—" : String(v));

export function subjectRuleText(project: ProjectData, r: SubjectConstraint): string {
  const name = project.subjects.find((s) => s.id === r.subjectId)?.name ?? "?";
  return `${name}: ${r.doublePeriodSessions} buổi đôi, tối đa ${dash(r.maxPeriodsPerSession)} tiết/buổi, ${r.alternateDays ? "cách ngày" : "tự do"}${sessionOnlyText(r.sessionOnly)}`;
}

export function subjectGroupRuleText(project: ProjectData, r: SubjectGroupConstraint): string {
  const name = project.subjectGroups.find((g) => g.id === r.subjectGroupId)?.name ?? "?";
  return `${name}: tối đa ${dash(r.maxPeriodsPerSession)} tiết/buổi, ${dash(r.maxSubjectsPerSession)} môn/buổi, ${dash(r.maxPeriodsPerDay)} tiết/ngày${sessionOnlyText(r.sessionOnly)}`;
}

export function limitText(l: ConcurrentLimit): string {
  let text = `${l.scope === "timeslot" ? "Cùng thời điểm" : "Cùng buổi"}: tối đa ${l.maxCount} tiết`;
  text += l.day != null ? ` • ${dayLabel(l.day)}` : " • Mọi thứ";
  if (l.session != null) text += ` • ${sessionLabel(l.session)}`;
  if (l.period != null) text += ` • T${l.period + 1}`;
  if (l.note) text += ` (${l.note})`;
  return text;
}

export function teacherFigures(project: ProjectData, teacherId: number): string[] | null {
  const c = project.teacherConstraints.find((t) => t.teacherId === teacherId);
  if (!c) return null;
  const yes = (v: boolean | undefined) => (v ? "Có" : "Không");
  return [
    `Ngày/tuần: ${dash(c.minDaysPerWeek)} – ${dash(c.maxDaysPerWeek)}`,
    `Buổi/tuần: ${dash(c.minSessionsPerWeek)} – ${dash(c.maxSessionsPerWeek)}`,
    `Tiết/buổi: ${dash(c.minPeriodsPerSession)} – ${dash(c.maxPeriodsPerSession)}`,
    `Tiết tối đa/ngày: ${dash(c.maxPeriodsPerDay)}`,
    `Tiết liên tiếp tối đa: ${dash(c.maxConsecutivePeriods)}`,
    `Tiết tối đa/buổi/lớp: ${dash(c.maxPeriodsPerSessionPerClass)}`,
    `Tiết trống tối đa: ${dash(c.maxGapsPerSession)}`,
    `Giáo án tối đa/buổi: ${dash(c.maxLessonPlansPerSession)}`,
    `Buổi Sáng / Chiều tối đa: ${dash(c.maxMorningSessions)} / ${dash(c.maxAfternoonSessions)}`,
    `Chỉ 1 buổi/ngày: ${yes(c.oneSessionPerDay)}`,
    `Không cuối sáng + đầu chiều: ${yes(c.noMorningLastAndAfternoonFirst)}`,
    `Tránh tiết đầu / cuối: ${yes(c.avoidFirstPeriod)} / ${yes(c.avoidLastPeriod)}`,
    `1 địa điểm/buổi: ${yes(c.oneLocationPerSession)}`,
    `Tiết đệm chuyển CS: ${yes(c.gapBetweenLocations)}`,
    `Không chuyển 2 lần: ${yes(c.noTwoLocationMoves)}`,
    `Độ ưu tiên / Ô né mềm: ${c.weight}/9 · ${(c.softAvoidSlots ?? []).length} ô`,
  ];
}

export const CLEAR_TOOLS: { button: string; scope: string; label: string }[] = [
  { button: "Xóa Cố định tiết nghỉ", scope: "blocked", label: "toàn bộ tiết nghỉ cố định" },
  { button: "Xóa Yêu cầu GV", scope: "teacher", label: "toàn bộ yêu cầu giáo viên" },
  { button: "Xóa Yêu cầu môn học", scope: "subject", label: "toàn bộ yêu cầu môn học" },
  { button: "Xóa Yêu cầu nhóm môn", scope: "subject_group", label: "toàn bộ yêu cầu nhóm môn" },
  { button: "Xóa Giới hạn số tiết", scope: "concurrent", label: "toàn bộ giới hạn số tiết" },
  { button: "Xóa toàn bộ ràng buộc", scope: "all", label: "TẤT CẢ ràng buộc TKB" },
];

// The constraints a manual placement of one assignment's lesson would
// break: the class's and the assignment's sessions, blocked periods at the
// cell, the teacher's limits and wishes, and the limits of the subject and
// of its subject group in the class.  Every count includes the new lesson.
// The planner may accept them for this one lesson; the configured
// constraints themselves stay as they are.
import type { Assignment, ProjectData, SubjectConstraint, SubjectGroupConstraint } from "../../commands/generated";
import type { LessonView } from "../lessonView";
import { dayLabel, sessionLabel } from "../vocabulary";
import type { Cell } from "./moveChecks";

const ONLY: Record<string, [number, string]> = { morning: [0, "Sáng"], afternoon: [1, "Chiều"], evening: [2, "Tối"] };

function sessionLength(project: ProjectData, session: number): number {
  const info = project.schoolInfo;
  if (session === 0) return info.morningPeriods || 5;
  if (session === 1) return info.afternoonPeriods || 5;
  return info.eveningPeriods || 3;
}

// Longest run of consecutive periods in a list of periods.
export function longestRun(periods: number[]): number {
  const sorted = [...new Set(periods)].sort((a, b) => a - b);
  let best = 0;
  let run = 0;
  for (let i = 0; i < sorted.length; i++) {
    run = i > 0 && sorted[i] === sorted[i - 1] + 1 ? run + 1 : 1;
    best = Math.max(best, run);
  }
  return best;
}

const countDistinct = (keys: string[]) => new Set(keys).size;

// A constraint of a subject or subject group applies to the class when it
// names the class, or names no class and either no group or the class's.
function appliesTo(c: { classId?: number | null; classGroupId?: number | null }, classId: number, classGroupId: number | null | undefined): boolean {
  if (c.classId != null) return c.classId === classId;
  return c.classGroupId == null || (classGroupId != null && c.classGroupId === classGroupId);
}

export function placementViolations(project: ProjectData, lessons: LessonView[], a: Assignment, roomId: number | null, cell: Cell): string[] {
  const { day, session, period } = cell;
  const violations: string[] = [];
  const add = (text: string) => {
    if (!violations.includes(text)) violations.push(text);
  };
  const schoolClass = project.classes.find((c) => c.id === a.classId);
  const subject = project.subjects.find((s) => s.id === a.subjectId);
  if (schoolClass?.sessionMode === "morning" && session === 1) add(`Lớp ${schoolClass.name} cấu hình chỉ học buổi Sáng.`);
  if (schoolClass?.sessionMode === "afternoon" && session === 0) add(`Lớp ${schoolClass.name} cấu hình chỉ học buổi Chiều.`);
  const pref = ONLY[a.sessionPref];
  if (pref && pref[0] !== session) add(`PCGD môn này ưu tiên chỉ học buổi ${pref[1]}.`);
  const teacher = project.teachers.find((t) => t.id === a.teacherId);
  const T = teacher?.code || `GV #${a.teacherId}`;
  for (const b of project.blockedSlots) {
    if (b.day !== day || b.session !== session || b.period !== period) continue;
    if (b.targetType === "class" && b.targetId === a.classId) add(`Lớp ${schoolClass?.name ?? "?"} có tiết nghỉ cố định tại ô này.`);
    if (b.targetType === "teacher" && b.targetId === a.teacherId) add(`GV ${T} có tiết nghỉ cố định tại ô này.`);
    if (b.targetType === "room" && roomId != null && b.targetId === roomId) add("Phòng học có tiết nghỉ/khóa cố định tại ô này.");
    if (b.targetType === "subject" && b.targetId === a.subjectId) add(`Môn ${subject?.code ?? "?"} có tiết nghỉ cố định tại ô này.`);
    if (b.targetType === "subject_group" && subject?.groupId != null && b.targetId === subject.groupId) add("Nhóm môn có tiết nghỉ cố định tại ô này.");
  }
  if (a.teacherId != null) teacherViolations(project, lessons, a, roomId, cell, T, add);
  if (subject && schoolClass) {
    const inClass = lessons.filter((l) => l.classIds.includes(a.classId));
    const code = subject.code || subject.shortName || "?";
    for (const c of project.subjectConstraints) {
      if (c.subjectId !== subject.id || !appliesTo(c, a.classId, schoolClass.groupId)) continue;
      subjectViolations(c, inClass.filter((l) => l.subjectIds.includes(subject.id)), cell, code, add);
    }
    if (subject.groupId != null) {
      const group = project.subjectGroups.find((g) => g.id === subject.groupId);
      const groupSubjects = new Set(project.subjects.filter((s) => s.groupId === subject.groupId).map((s) => s.id));
      groupSubjects.add(subject.id);
      const ofGroup = inClass.filter((l) => l.subjectIds.some((id) => groupSubjects.has(id)));
      for (const c of project.subjectGroupConstraints) {
        if (c.subjectGroupId !== subject.groupId || !appliesTo(c, a.classId, schoolClass.groupId)) continue;
        groupViolations(c, ofGroup, groupSubjects, subject.id, cell, group?.name || "Nhóm môn", add);
      }
    }
  }
  return violations;
}

function teacherViolations(
  project: ProjectData,
  lessons: LessonView[],
  a: Assignment,
  roomId: number | null,
  cell: Cell,
  T: string,
  add: (text: string) => void,
) {
  const tc = project.teacherConstraints.find((c) => c.teacherId === a.teacherId);
  if (!tc) return;
  const { day, session, period } = cell;
  const own = lessons.filter((l) => l.teacherIds.includes(a.teacherId!));
  const sameDay = own.filter((l) => l.slot.day === day);
  const sameSession = sameDay.filter((l) => l.slot.session === session);
  const m = sessionLength(project, 0);
  const teachesAt = (s: number, p: number) => sameDay.some((l) => l.slot.session === s && l.slot.period === p);
  if (tc.noMorningLastAndAfternoonFirst) {
    if (session === 0 && period === m - 1 && teachesAt(1, 0)) add(`Ràng buộc GV ${T}: Tránh dạy tiết cuối Sáng (S${m}) liền tiết đầu Chiều (C1) cùng ngày.`);
    if (session === 1 && period === 0 && teachesAt(0, m - 1)) add(`Ràng buộc GV ${T}: Tránh dạy tiết đầu Chiều (C1) liền tiết cuối Sáng (S${m}) cùng ngày.`);
  }
  if (tc.oneSessionPerDay) {
    const other = sameDay.find((l) => l.slot.session !== session);
    if (other) add(`Ràng buộc GV ${T}: Chỉ dạy 1 buổi/ngày (đã có tiết buổi ${sessionLabel(other.slot.session)} cùng ngày).`);
  }
  const inSession = sameSession.length + 1;
  if (tc.maxPeriodsPerSession && inSession > tc.maxPeriodsPerSession) {
    add(`Ràng buộc GV ${T}: Vượt tối đa ${tc.maxPeriodsPerSession} tiết/buổi (sau khi xếp: ${inSession} tiết).`);
  }
  const inDay = sameDay.length + 1;
  if (tc.maxPeriodsPerDay && inDay > tc.maxPeriodsPerDay) {
    add(`Ràng buộc GV ${T}: Vượt tối đa ${tc.maxPeriodsPerDay} tiết/ngày (sau khi xếp: ${inDay} tiết).`);
  }
  const run = longestRun([...sameSession.map((l) => l.slot.period), period]);
  if (tc.maxConsecutivePeriods && run > tc.maxConsecutivePeriods) {
    add(`Ràng buộc GV ${T}: Vượt tối đa ${tc.maxConsecutivePeriods} tiết dạy liên tiếp (thành ${run} tiết liền).`);
  }
  const days = countDistinct([...own.map((l) => String(l.slot.day)), String(day)]);
  if (tc.maxDaysPerWeek && days > tc.maxDaysPerWeek) add(`Ràng buộc GV ${T}: Vượt tối đa ${tc.maxDaysPerWeek} ngày/tuần (thành ${days} ngày).`);
  const sessions = countDistinct([...own.map((l) => `${l.slot.day}-${l.slot.session}`), `${day}-${session}`]);
  if (tc.maxSessionsPerWeek && sessions > tc.maxSessionsPerWeek) {
    add(`Ràng buộc GV ${T}: Vượt tối đa ${tc.maxSessionsPerWeek} buổi/tuần (thành ${sessions} buổi).`);
  }
  const daysIn = (s: number) => countDistinct([...own.filter((l) => l.slot.session === s).map((l) => String(l.slot.day)), String(day)]);
  if (session === 0 && tc.maxMorningSessions && daysIn(0) > tc.maxMorningSessions) {
    add(`Ràng buộc GV ${T}: Vượt tối đa ${tc.maxMorningSessions} buổi Sáng/tuần (thành ${daysIn(0)} buổi).`);
  }
  if (session === 1 && tc.maxAfternoonSessions && daysIn(1) > tc.maxAfternoonSessions) {
    add(`Ràng buộc GV ${T}: Vượt tối đa ${tc.maxAfternoonSessions} buổi Chiều/tuần (thành ${daysIn(1)} buổi).`);
  }
  const sameClass = sameSession.filter((l) => l.classIds.includes(a.classId)).length + 1;
  if (tc.maxPeriodsPerSessionPerClass && sameClass > tc.maxPeriodsPerSessionPerClass) {
    add(`Ràng buộc GV ${T}: Vượt tối đa ${tc.maxPeriodsPerSessionPerClass} tiết/buổi tại cùng một lớp.`);
  }
  // A lesson's location is its room's, else its class's.
  const locationOf = (room: number | null | undefined, classIds: number[]) => {
    const fromRoom = room != null ? project.rooms.find((r) => r.id === room)?.locationId : null;
    if (fromRoom != null) return fromRoom;
    for (const id of classIds) {
      const fromClass = project.classes.find((c) => c.id === id)?.locationId;
      if (fromClass != null) return fromClass;
    }
    return null;
  };
  const here = locationOf(roomId, [a.classId]);
  if (here != null && (tc.oneLocationPerSession || tc.gapBetweenLocations)) {
    const elsewhere = sameSession.filter((l) => {
      const there = locationOf(l.roomId, l.classIds);
      return there != null && there !== here;
    });
    if (tc.oneLocationPerSession && elsewhere.length > 0) add(`Ràng buộc GV ${T}: Chỉ dạy tại 1 điểm trường trong cùng buổi.`);
    else if (tc.gapBetweenLocations && elsewhere.some((l) => Math.abs(l.slot.period - period) === 1)) {
      add(`Ràng buộc GV ${T}: Cần cách ít nhất 1 tiết trống khi di chuyển giữa 2 điểm trường.`);
    }
  }
  const length = sessionLength(project, session);
  if (tc.avoidFirstPeriod && period === 0) add(`Nguyện vọng GV ${T}: Tránh xếp tiết 1 đầu buổi.`);
  if (tc.avoidLastPeriod && period === length - 1) add(`Nguyện vọng GV ${T}: Tránh xếp tiết cuối buổi.`);
  if (tc.softAvoidSlots?.some((s) => s.day === day && s.session === session && s.period === period)) {
    add(`Nguyện vọng GV ${T}: Ô nằm trong danh sách tiết né mềm.`);
  }
}

function subjectViolations(c: SubjectConstraint, ofSubject: LessonView[], cell: Cell, code: string, add: (text: string) => void) {
  const { day, session } = cell;
  const only = ONLY[c.sessionOnly];
  if (only && only[0] !== session) add(`Ràng buộc môn ${code}: Chỉ học buổi ${only[1]}.`);
  const inSession = ofSubject.filter((l) => l.slot.day === day && l.slot.session === session).length + 1;
  if (c.maxPeriodsPerSession && inSession > c.maxPeriodsPerSession) add(`Ràng buộc môn ${code}: Vượt tối đa ${c.maxPeriodsPerSession} tiết/buổi (thành ${inSession} tiết).`);
  const sessions = countDistinct([...ofSubject.map((l) => `${l.slot.day}-${l.slot.session}`), `${day}-${session}`]);
  if (c.maxSessionsPerWeek && sessions > c.maxSessionsPerWeek) add(`Ràng buộc môn ${code}: Vượt tối đa ${c.maxSessionsPerWeek} buổi/tuần.`);
  const inHalf = (s: number) => ofSubject.filter((l) => l.slot.session === s).length + 1;
  if (session === 0 && c.maxMorningPeriodsPerWeek && inHalf(0) > c.maxMorningPeriodsPerWeek) add(`Ràng buộc môn ${code}: Vượt tối đa ${c.maxMorningPeriodsPerWeek} tiết Sáng/tuần.`);
  if (session === 1 && c.maxAfternoonPeriodsPerWeek && inHalf(1) > c.maxAfternoonPeriodsPerWeek) {
    add(`Ràng buộc môn ${code}: Vượt tối đa ${c.maxAfternoonPeriodsPerWeek} tiết Chiều/tuần.`);
  }
  if (c.alternateDays) {
    const next = ofSubject.find((l) => Math.abs(l.slot.day - day) === 1);
    if (next) add(`Ràng buộc môn ${code}: Học cách ngày (đã có tiết vào ${dayLabel(next.slot.day)}).`);
  }
}

function groupViolations(
  c: SubjectGroupConstraint,
  ofGroup: LessonView[],
  groupSubjects: Set<number>,
  subjectId: number,
  cell: Cell,
  name: string,
  add: (text: string) => void,
) {
  const { day, session } = cell;
  const only = ONLY[c.sessionOnly ?? ""];
  if (only && only[0] !== session) add(`Ràng buộc nhóm môn "${name}": Chỉ học buổi ${only[1]}.`);
  const inSession = ofGroup.filter((l) => l.slot.day === day && l.slot.session === session);
  if (c.maxPeriodsPerSession && inSession.length + 1 > c.maxPeriodsPerSession) {
    add(`Ràng buộc nhóm môn "${name}": Tổng vượt tối đa ${c.maxPeriodsPerSession} tiết/buổi (thành ${inSession.length + 1} tiết).`);
  }
  const subjects = new Set(inSession.flatMap((l) => l.subjectIds.filter((id) => groupSubjects.has(id))));
  subjects.add(subjectId);
  if (c.maxSubjectsPerSession && subjects.size > c.maxSubjectsPerSession) {
    add(`Ràng buộc nhóm môn "${name}": Vượt tối đa ${c.maxSubjectsPerSession} môn/buổi (thành ${subjects.size} môn).`);
  }
  const inDay = ofGroup.filter((l) => l.slot.day === day).length + 1;
  if (c.maxPeriodsPerDay && inDay > c.maxPeriodsPerDay) add(`Ràng buộc nhóm môn "${name}": Tổng vượt tối đa ${c.maxPeriodsPerDay} tiết/ngày (thành ${inDay} tiết).`);
}


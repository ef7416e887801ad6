// The check of placing an unplaced lesson into a cell by hand: the first
// hard error that refuses it, else the constraints it would break (which
// the planner may accept for this one lesson).
import type { ProjectData } from "../../commands/generated";
import { exceptionAt } from "../calendar";
import type { LessonView } from "../lessonView";
import type { Cell } from "./moveChecks";

export interface PlacementCheck {
  error: string | null;
  violations: string[];
}

const ONLY: Record<string, [number, string]> = { morning: [0, "Sáng"], afternoon: [1, "Chiều"], evening: [2, "Tối"] };

export function checkPlacement(project: ProjectData, lessons: LessonView[], assignmentId: number, cell: Cell): PlacementCheck {
  const a = project.assignments.find((x) => x.id === assignmentId);
  if (!a) return { error: "Phân công không còn tồn tại.", violations: [] };
  const { day, session, period } = cell;
  const here = lessons.filter((l) => l.slot.day === day && l.slot.session === session && l.slot.period === period);
  const schoolClass = project.classes.find((c) => c.id === a.classId);
  const subject = project.subjects.find((s) => s.id === a.subjectId);
  const classException = exceptionAt(project, "class", a.classId, day, session, period);
  if (classException) return { error: `Trùng ngoại lệ "${classException.name}" của lớp.`, violations: [] };
  if (a.teacherId != null) {
    const teacherException = exceptionAt(project, "teacher", a.teacherId, day, session, period);
    if (teacherException) return { error: `GV trùng ngoại lệ "${teacherException.name}".`, violations: [] };
  }
  const classBusy = here.find((l) => l.classIds.includes(a.classId));
  if (classBusy) return { error: `Lớp ${schoolClass?.name ?? "?"} đang học ${classBusy.subjectCode}.`, violations: [] };
  const teacherBusy = a.teacherId != null ? here.find((l) => l.teacherIds.includes(a.teacherId!)) : undefined;
  if (teacherBusy) return { error: `GV đang dạy lớp ${teacherBusy.classNames} (${teacherBusy.subjectCode}).`, violations: [] };
  const roomId = a.roomId ?? subject?.requiresRoomId ?? schoolClass?.defaultRoomId ?? null;
  if (roomId != null && subject?.requiresRoomId != null) {
    const roomBusy = here.find((l) => l.roomIds.includes(roomId));
    if (roomBusy) return { error: `Phòng đang dùng bởi lớp ${roomBusy.classNames}.`, violations: [] };
  }

  const violations: string[] = [];
  const add = (text: string) => {
    if (!violations.includes(text)) violations.push(text);
  };
  if (schoolClass?.sessionMode === "morning" && session === 1) add(`Lớp ${schoolClass.name} cấu hình chỉ học buổi Sáng.`);
  if (schoolClass?.sessionMode === "afternoon" && session === 0) add(`Lớp ${schoolClass.name} cấu hình chỉ học buổi Chiều.`);
  const pref = ONLY[a.sessionPref];
  if (pref && pref[0] !== session) add(`PCGD môn này ưu tiên chỉ học buổi ${pref[1]}.`);
  const teacherCode = project.teachers.find((t) => t.id === a.teacherId)?.code || `GV #${a.teacherId}`;
  for (const b of project.blockedSlots) {
    if (b.day !== day || b.session !== session || b.period !== period) continue;
    if (b.targetType === "class" && b.targetId === a.classId) add(`Lớp ${schoolClass?.name ?? "?"} có tiết nghỉ cố định tại ô này.`);
    if (b.targetType === "teacher" && b.targetId === a.teacherId) add(`GV ${teacherCode} có tiết nghỉ cố định tại ô này.`);
    if (b.targetType === "room" && b.targetId === roomId) add("Phòng học có tiết nghỉ/khóa cố định tại ô này.");
    if (b.targetType === "subject" && b.targetId === a.subjectId) add(`Môn ${subject?.code ?? "?"} có tiết nghỉ cố định tại ô này.`);
    if (b.targetType === "subject_group" && subject?.groupId != null && b.targetId === subject.groupId) add("Nhóm môn có tiết nghỉ cố định tại ô này.");
  }
  const tc = project.teacherConstraints.find((c) => c.teacherId === a.teacherId);
  if (tc) {
    const length = session === 0 ? project.schoolInfo.morningPeriods || 5 : session === 1 ? project.schoolInfo.afternoonPeriods || 5 : project.schoolInfo.eveningPeriods || 3;
    if (tc.avoidFirstPeriod && period === 0) add(`Nguyện vọng GV ${teacherCode}: Tránh xếp tiết 1 đầu buổi.`);
    if (tc.avoidLastPeriod && period === length - 1) add(`Nguyện vọng GV ${teacherCode}: Tránh xếp tiết cuối buổi.`);
    if (tc.softAvoidSlots?.some((s) => s.day === day && s.session === session && s.period === period)) {
      add(`Nguyện vọng GV ${teacherCode}: Ô nằm trong danh sách tiết né mềm.`);
    }
    const own = lessons.filter((l) => a.teacherId != null && l.teacherIds.includes(a.teacherId));
    const inSession = own.filter((l) => l.slot.day === day && l.slot.session === session).length + 1;
    const inDay = own.filter((l) => l.slot.day === day).length + 1;
    if (tc.oneSessionPerDay) {
      const other = own.find((l) => l.slot.day === day && l.slot.session !== session);
      if (other) add(`Ràng buộc GV ${teacherCode}: Chỉ dạy 1 buổi/ngày (đã có tiết buổi ${["Sáng", "Chiều", "Tối"][other.slot.session]} cùng ngày).`);
    }
    if (tc.maxPeriodsPerSession && inSession > tc.maxPeriodsPerSession) {
      add(`Ràng buộc GV ${teacherCode}: Vượt tối đa ${tc.maxPeriodsPerSession} tiết/buổi (sau khi xếp: ${inSession} tiết).`);
    }
    if (tc.maxPeriodsPerDay && inDay > tc.maxPeriodsPerDay) {
      add(`Ràng buộc GV ${teacherCode}: Vượt tối đa ${tc.maxPeriodsPerDay} tiết/ngày (sau khi xếp: ${inDay} tiết).`);
    }
  }
  return { error: null, violations };
}

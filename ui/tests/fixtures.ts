// Small school-data records for the tests of the pure page logic.
import type { Assignment, CombinedAssignment, ExceptionItem, SchoolClass, ScheduleSlot, Subject, Teacher } from "../src/commands/generated";

export function teacher(id: number, over: Partial<Teacher> = {}): Teacher {
  return { id, code: `GV${id}`, lastName: "Nguyễn", firstName: `Văn ${id}`, shortName: `T${id}`, groupId: null, email: "", phone: "", zaloId: "", quotaPeriods: 0, concurrentDutyPeriods: 0, employmentType: "co_huu", note: "", ...over } as Teacher;
}

export function schoolClass(id: number, over: Partial<SchoolClass> = {}): SchoolClass {
  return { id, code: `L${id}`, name: `6A${id}`, grade: 6, groupId: null, sessionMode: "morning", homeroomTeacherId: null, locationId: null, defaultRoomId: null, note: "", ...over } as SchoolClass;
}

export function subject(id: number, over: Partial<Subject> = {}): Subject {
  return { id, code: `M${id}`, name: `Môn ${id}`, shortName: `Mn${id}`, groupId: null, color: "#22c55e", requiresRoomId: null, requiresRoomGroupId: null, category: "bat_buoc", difficulty: 1, standardPeriods: {}, maxPeriodsPerSessionByGrade: {}, standardNotesByGrade: {}, note: "", ...over } as Subject;
}

export function assignment(id: number, classId: number, subjectId: number, teacherId: number | null, periods: number): Assignment {
  return { id, classId, subjectId, teacherId, periodsPerWeek: periods, sessionPref: "any", roomId: null, note: "" } as Assignment;
}

export function combined(id: number, periods: number, items: { classId: number; subjectId: number; teacherId: number | null }[], over: Partial<CombinedAssignment> = {}): CombinedAssignment {
  return {
    id,
    name: `Ghép ${id}`,
    kind: "merge_classes",
    periodsPerWeek: periods,
    sessionPref: "any",
    roomId: null,
    blockCode: "",
    blockColor: "",
    doubleSessions: 0,
    fixedSlots: [],
    note: "",
    items: items.map((item, i) => ({ id: i + 1, combinedId: id, roomId: null, ...item })),
    ...over,
  } as CombinedAssignment;
}

export function exception(id: number, over: Partial<ExceptionItem>): ExceptionItem {
  return { id, name: "Chào cờ", targetType: "school", targetId: null, day: 0, session: 0, period: 0, countsAsPeriod: true, note: "", ...over } as ExceptionItem;
}

export function placed(id: number, assignmentId: number, day: number, session: number, period: number): ScheduleSlot {
  return { id, scenarioId: 1, assignmentId, combinedId: null, day, session, period, roomId: null, isLocked: false, colorTag: null };
}

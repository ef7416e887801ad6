// Small school-data records for the tests of the pure page logic, by
// position (id first) and with named defaults; each is the record factory
// of fixtures/records with those defaults, so a record has one shape.
import type { Assignment, CombinedAssignment, ExceptionItem, SchoolClass, ScheduleSlot, Subject, Teacher } from "../src/commands/generated";
import * as records from "./fixtures/records";

export function teacher(id: number, over: Partial<Teacher> = {}): Teacher {
  return records.teacher({ id, lastName: "Nguyễn", firstName: `Văn ${id}`, shortName: `T${id}`, groupId: null, concurrentDutyPeriods: 0, employmentType: "co_huu", ...over });
}

export function schoolClass(id: number, over: Partial<SchoolClass> = {}): SchoolClass {
  return records.schoolClass({ id, name: `6A${id}`, groupId: null, homeroomTeacherId: null, locationId: null, defaultRoomId: null, ...over });
}

export function subject(id: number, over: Partial<Subject> = {}): Subject {
  return records.subject({
    id,
    shortName: `Mn${id}`,
    groupId: null,
    color: "#22c55e",
    requiresRoomId: null,
    requiresRoomGroupId: null,
    category: "bat_buoc",
    difficulty: 1,
    maxPeriodsPerSessionByGrade: {},
    standardNotesByGrade: {},
    ...over,
  });
}

export function assignment(id: number, classId: number, subjectId: number, teacherId: number | null, periods: number): Assignment {
  return records.assignment({ id, classId, subjectId, teacherId, periodsPerWeek: periods, roomId: null });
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
  return records.exception({ id, name: "Chào cờ", targetType: "school", targetId: null, countsAsPeriod: true, ...over });
}

export function placed(id: number, assignmentId: number, day: number, session: number, period: number): ScheduleSlot {
  return records.slot({ id, assignmentId, combinedId: null, day, session, period, roomId: null, colorTag: null });
}

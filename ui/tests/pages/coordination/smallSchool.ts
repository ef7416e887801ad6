// A small lower-secondary school with one primary class for the
// coordination tests: T1 teaches maths in 6A on Monday morning (periods 1
// and 2) and afternoon, T2 maths in 6B, T3 literature in both classes and
// shares T1's group, T4 maths only in the primary class 1A, T5 English in
// 6B, T6 English in 6A and declared able to stand in for maths.
import type { ProjectData } from "../../../src/commands/generated";
import { assignment, project, schoolClass, schoolInfo, slot, subject, teacher } from "../../fixtures/records";

export function smallSchool(over: Partial<ProjectData> = {}): ProjectData {
  const placed: [number, number, number, number, number][] = [
    // [slot id, assignment, day, session, period]
    [1, 1, 0, 0, 0],
    [2, 1, 0, 0, 1],
    [3, 2, 0, 0, 2],
    [4, 3, 1, 0, 0],
    [5, 4, 0, 0, 3],
    [6, 5, 0, 0, 0],
    [7, 7, 0, 0, 1],
    [8, 6, 2, 0, 0],
    [9, 3, 0, 1, 0],
    [10, 1, 0, 1, 1],
  ];
  return project({
    schoolInfo: schoolInfo({ daysPerWeek: 6, hasAfternoon: true, morningPeriods: 4, afternoonPeriods: 4 }),
    classes: [
      schoolClass({ id: 1, name: "6A", grade: 6, sessionMode: "both" }),
      schoolClass({ id: 2, name: "6B", grade: 6, sessionMode: "both" }),
      schoolClass({ id: 3, name: "1A", grade: 1, sessionMode: "both" }),
    ],
    subjects: [subject({ id: 1, code: "TOAN", name: "Toán" }), subject({ id: 2, code: "VAN", name: "Ngữ văn" }), subject({ id: 3, code: "ANH", name: "Tiếng Anh" })],
    teachers: [
      teacher({ id: 1, code: "T1", lastName: "Nguyễn", firstName: "An", groupId: 1 }),
      teacher({ id: 2, code: "T2", lastName: "Trần", firstName: "Bình" }),
      teacher({ id: 3, code: "T3", lastName: "Lê", firstName: "Chi", groupId: 1 }),
      teacher({ id: 4, code: "T4", lastName: "Phạm", firstName: "Dũng" }),
      teacher({ id: 5, code: "T5", lastName: "Hoàng", firstName: "Em" }),
      teacher({ id: 6, code: "T6", lastName: "Vũ", firstName: "Giang" }),
    ],
    assignments: [
      assignment({ id: 1, classId: 1, subjectId: 1, teacherId: 1 }),
      assignment({ id: 2, classId: 2, subjectId: 1, teacherId: 2 }),
      assignment({ id: 3, classId: 1, subjectId: 2, teacherId: 3 }),
      assignment({ id: 4, classId: 3, subjectId: 1, teacherId: 4 }),
      assignment({ id: 5, classId: 2, subjectId: 3, teacherId: 5 }),
      assignment({ id: 6, classId: 1, subjectId: 3, teacherId: 6 }),
      assignment({ id: 7, classId: 2, subjectId: 2, teacherId: 3 }),
    ],
    scheduleSlots: placed.map(([id, assignmentId, day, session, period]) => slot({ id, assignmentId, day, session, period })),
    coordSubjectExceptions: [{ id: 1, teacherId: 6, subjectId: 1, createdAt: "2026-09-01 08:00" }],
    // As the back end publishes them: every class attends both 4-period sessions.
    schoolFacts: { classes: [1, 2, 3].map((classId) => ({ classId, sessions: [{ session: 0, periods: 4 }, { session: 1, periods: 4 }], load: 0, capacity: 0 })), teachers: [], combinedRooms: [], placement: { requiredPeriods: 0, placedPeriods: 0, placementRate: 100 } },
    ...over,
  });
}

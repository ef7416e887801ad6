// A two-class school with four placed lessons, for the tests of the move
// checks and the grid edits.  Class 1 (M1 by GV1, M2 by GV2) and class 2
// (M3 by GV1, M1 by GV3); class 3 is of grade 10 with its own clock.
//
//   day 0 morning: P1 s1 (L1 M1 GV1) | P2 s2 (L1 M2 GV2), s4 (L2 M1 GV3) | P3 s3 (L2 M3 GV1)
import type { ProjectData, ScheduleSlot } from "../../src/commands/generated";
import { indexProject, lessonView, type LessonView } from "../../src/lib/lessonView";
import { assignment, grade, project, schoolClass, schoolInfo, slot, subject, teacher } from "../fixtures/records";

export function baseSchool(): ProjectData {
  return project({
    schoolInfo: schoolInfo({
      hasAfternoon: true,
      afternoonPeriods: 4,
      periodTimes: { "0_0": { start: "07:30", end: "08:15" }, "0_1": { start: "08:20", end: "09:05" } },
    }),
    grades: [grade({ gradeNumber: 10, periodTimes: { "0_1": { start: "07:40", end: "08:25" } } })],
    classes: [schoolClass({ id: 1 }), schoolClass({ id: 2 }), schoolClass({ id: 3, grade: 10 })],
    teachers: [teacher({ id: 1 }), teacher({ id: 2 }), teacher({ id: 3 })],
    subjects: [subject({ id: 1 }), subject({ id: 2 }), subject({ id: 3 })],
    assignments: [
      assignment({ id: 1, classId: 1, subjectId: 1, teacherId: 1, periodsPerWeek: 2 }),
      assignment({ id: 2, classId: 1, subjectId: 2, teacherId: 2 }),
      assignment({ id: 3, classId: 2, subjectId: 3, teacherId: 1 }),
      assignment({ id: 4, classId: 2, subjectId: 1, teacherId: 3 }),
      assignment({ id: 5, classId: 3, subjectId: 3, teacherId: 1 }),
    ],
    scheduleSlots: [
      slot({ id: 1, assignmentId: 1, day: 0, session: 0, period: 0 }),
      slot({ id: 2, assignmentId: 2, day: 0, session: 0, period: 1 }),
      slot({ id: 3, assignmentId: 3, day: 0, session: 0, period: 2 }),
      slot({ id: 4, assignmentId: 4, day: 0, session: 0, period: 1 }),
    ],
  });
}

export function withSlots(data: ProjectData, extra: ScheduleSlot[]): ProjectData {
  return { ...data, scheduleSlots: [...data.scheduleSlots, ...extra] };
}

export function lessonsOf(data: ProjectData): LessonView[] {
  const index = indexProject(data);
  return data.scheduleSlots.map((s) => lessonView(s, index));
}

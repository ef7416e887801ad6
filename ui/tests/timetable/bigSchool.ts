// A solved school of sixty classes for the benchmarks: six days of five
// morning periods, ten subjects of three periods per class, and sixty
// teachers (one per subject for each block of ten classes).  Class c has
// subject (j + c) mod 10 in cell j, so no teacher teaches two classes at
// once.
import type { ProjectData, ScheduleSlot } from "../../src/commands/generated";
import { assignment, project, schoolClass, schoolInfo, slot, subject, teacher } from "../fixtures/records";

export function bigSchool(classCount = 60): ProjectData {
  const classes = Array.from({ length: classCount }, (_, c) => schoolClass({ id: c + 1, name: `${6 + Math.floor(c / 15)}A${(c % 15) + 1}` }));
  const subjects = Array.from({ length: 10 }, (_, s) => subject({ id: s + 1, shortName: `M${s + 1}` }));
  const blocks = Math.ceil(classCount / 10);
  const teachers = Array.from({ length: 10 * blocks }, (_, t) => teacher({ id: t + 1, lastName: "Nguyễn", firstName: `GV ${t + 1}`, shortName: `T${t + 1}` }));
  const assignments = classes.flatMap((_, c) =>
    subjects.map((_, s) => assignment({ id: c * 10 + s + 1, classId: c + 1, subjectId: s + 1, teacherId: s * blocks + Math.floor(c / 10) + 1, periodsPerWeek: 3 })),
  );
  const slots: ScheduleSlot[] = [];
  for (let c = 0; c < classCount; c++) {
    for (let j = 0; j < 30; j++) {
      const s = (j + c) % 10;
      slots.push(slot({ id: slots.length + 1, assignmentId: c * 10 + s + 1, day: Math.floor(j / 5), session: 0, period: j % 5 }));
    }
  }
  return project({
    schoolInfo: schoolInfo({ daysPerWeek: 6, hasMorning: true, hasAfternoon: false, morningPeriods: 5 }),
    classes,
    subjects,
    teachers,
    assignments,
    scheduleSlots: slots,
    activeScenarioId: 1,
  });
}

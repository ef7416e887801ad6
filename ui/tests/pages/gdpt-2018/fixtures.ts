// Small elective-block projects for the page's tests: a grade of classes,
// students with wishes and running classes, named only where a test cares.
import type { GdptRunningClass, GdptStudent } from "../../../src/commands/generated";

export function student(id: number, classId: number, wishes: number[] = [], topics: number[] = [], fields: Partial<GdptStudent> = {}): GdptStudent {
  return { id, code: `HS${String(id).padStart(3, "0")}`, fullName: `Học sinh ${id}`, classId, electiveSubjectIds: wishes, topicSubjectIds: topics, note: "", ...fields };
}

export function running(fields: Partial<GdptRunningClass> & Pick<GdptRunningClass, "id" | "subjectId">): GdptRunningClass {
  return {
    code: `RC${fields.id}`,
    name: `Lớp con ${fields.id}`,
    grade: 10,
    blockName: "Kíp A",
    periodsPerWeek: 2,
    maxStudents: 40,
    sessionPref: "any",
    studentIds: [],
    note: "",
    ...fields,
  };
}

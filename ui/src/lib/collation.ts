// Vietnamese order of names, as ICU's Vietnamese collation orders them:
// "Ánh" before "Bình", "Tâm" before "Tuyết", "Đức" after "Dũng", numbers
// inside a name by value.  The project file lists teachers in SQLite's byte
// order, which puts every accented first letter after "Z"; the window puts
// them in this order once, when a project answer arrives, so every list,
// picker and sheet that follows the project's order reads the same.
import type { ProjectData, Teacher } from "../commands/generated";

export const vietnameseCollator = new Intl.Collator("vi", { numeric: true });

export const compareVietnamese = (a: string, b: string): number => vietnameseCollator.compare(a, b);

// By given name, then family name, then code; the id keeps equal names in a
// fixed order.
export function compareTeachers(a: Teacher, b: Teacher): number {
  return compareVietnamese(a.firstName, b.firstName) || compareVietnamese(a.lastName, b.lastName) || compareVietnamese(a.code, b.code) || a.id - b.id;
}

// The project with its teachers in Vietnamese order; the same object when
// they already are.
export function withTeachersInOrder(project: ProjectData): ProjectData {
  const teachers = project.teachers;
  let ordered = true;
  for (let i = 1; i < teachers.length && ordered; i++) ordered = compareTeachers(teachers[i - 1], teachers[i]) <= 0;
  return ordered ? project : { ...project, teachers: [...teachers].sort(compareTeachers) };
}

// The calendar files of a scope's students: their personal weeks built
// here and handed to the shared calendar export.  The other personal
// exports (cards, phone images, QR cards) take the students themselves.
import type { GdptStudent, ProjectData } from "../../commands/generated";
import { client, type CommandClient } from "../../commands/client";
import { exportStudentCalendars } from "../../export/saveExports";
import { buildStudentTimetable } from "../../export/studentTimetable";

export const NO_STUDENTS_TO_EXPORT = "Không có học sinh nào để xuất.";

export async function exportStudentCalendarFiles(
  project: ProjectData,
  students: GdptStudent[],
  label: string,
  commands: CommandClient = client,
): Promise<string | null> {
  if (students.length === 0) throw new Error(NO_STUDENTS_TO_EXPORT);
  return exportStudentCalendars(
    project,
    students.map((s) => buildStudentTimetable(project, s)),
    label,
    commands,
  );
}

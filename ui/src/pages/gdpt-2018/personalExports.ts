// The personal-timetable exports of the elective-block page: the printable
// cards, the QR card sheet and the calendar files of a scope's students,
// built in the interface and written by the back end into the export
// folder.  Each returns the saved path, or null when nothing was saved.
import type { GdptStudent, ProjectData } from "../../commands/generated";
import { client, type CommandClient } from "../../commands/client";
import { buildStudentCardsPage, studentCardsFileName, type CardsPerPage } from "../../export/print/studentCards";
import { buildQrCardSheet, qrCardSheetName } from "../../export/qr/qrCardSheet";
import { exportStudentCalendars } from "../../export/saveExports";
import { buildStudentTimetable } from "../../export/studentTimetable";

const encoder = new TextEncoder();

export const NO_STUDENTS_TO_EXPORT = "Không có học sinh nào để xuất.";

export async function exportStudentTimetableCards(
  project: ProjectData,
  students: GdptStudent[],
  perPage: CardsPerPage,
  label: string,
  commands: CommandClient = client,
): Promise<string | null> {
  if (students.length === 0) throw new Error(NO_STUDENTS_TO_EXPORT);
  const bytes = encoder.encode(buildStudentCardsPage(project, students, perPage));
  return commands.saveExportFile(bytes, studentCardsFileName(perPage, label), "Trang in HTML", ["html"], { mode: "direct" });
}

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

export async function exportQrCardSheet(
  project: ProjectData,
  students: GdptStudent[],
  label: string,
  siteLink: string,
  commands: CommandClient = client,
): Promise<string | null> {
  const bytes = encoder.encode(buildQrCardSheet(project, students, siteLink));
  return commands.saveExportFile(bytes, qrCardSheetName(label), "Trang in HTML", ["html"], { mode: "direct" });
}

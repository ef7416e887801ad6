// Saving the statistics and audit-log workbooks: each is built in the
// interface and written straight into the export folder under a free name.
// A failed write rejects with the back end's text, which the page shows as
// an error; nothing falls back to a browser download inside the program.
import type { AuditLog, ProjectData } from "../commands/generated";
import { client, type CommandClient } from "../commands/client";
import { exportTarget } from "../store/exportPrefs";
import type { LessonView } from "../lib/lessonView";
import type { GroupKind } from "../lib/statistics/groupStats";
import type { TeacherLoad } from "../lib/statistics/teacherLoad";
import { buildAuditLogWorkbook, type AuditLabels } from "./excel/auditLogWorkbook";
import {
  buildDensityWorkbook,
  buildGroupWorkbook,
  buildSessionWorkbook,
  buildTeacherLoadWorkbook,
  buildTimeslotWorkbook,
  type NamedWorkbook,
} from "./excel/statisticsWorkbooks";
import { workbookBytes } from "./excel/timetableWorkbook";

export const STATISTICS_FILTER = "Tệp Excel Thống kê";

async function save(book: NamedWorkbook, commands: CommandClient): Promise<string | null> {
  return commands.saveExportFile(await workbookBytes(book.workbook), book.fileName, STATISTICS_FILTER, ["xlsx"], { ...exportTarget(), mode: "direct" });
}

export function exportDensityWorkbook(project: ProjectData, lessons: LessonView[], commands: CommandClient = client) {
  return save(buildDensityWorkbook(project, lessons), commands);
}

export function exportTimeslotWorkbook(project: ProjectData, lessons: LessonView[], commands: CommandClient = client) {
  return save(buildTimeslotWorkbook(project, lessons), commands);
}

export function exportSessionWorkbook(project: ProjectData, lessons: LessonView[], commands: CommandClient = client) {
  return save(buildSessionWorkbook(project, lessons), commands);
}

export function exportGroupWorkbook(project: ProjectData, lessons: LessonView[], kind: GroupKind, selectedId: number | null, commands: CommandClient = client) {
  return save(buildGroupWorkbook(project, lessons, kind, selectedId), commands);
}

export function exportTeacherLoadWorkbook(project: ProjectData, loads: TeacherLoad[], commands: CommandClient = client) {
  return save(buildTeacherLoadWorkbook(project, loads), commands);
}

export function exportAuditLogWorkbook(project: ProjectData, rows: readonly AuditLog[], labels: AuditLabels, commands: CommandClient = client) {
  return save(buildAuditLogWorkbook(project, rows, labels), commands);
}

// Saving the exam workbooks: each is built here and handed to the back end
// through the save dialog.  A failed save rejects with the back end's text,
// which the page shows as an error; it is never turned into a download
// behind the planner's back (outside the desktop shell the client itself
// offers the download).
import type { ExamCampaignBundle, ProjectData } from "../../commands/generated";
import { client, type CommandClient } from "../../commands/client";
import { exportTarget } from "../../store/exportPrefs";
import { workbookBytes } from "../excel/timetableWorkbook";
import { EXAM_TEMPLATE_FILE, invigilationWorkbookName, scheduleWorkbookName } from "./examFormat";
import { buildExamScheduleWorkbook } from "./examScheduleWorkbook";
import { buildExamTemplate } from "./examTemplate";
import { buildInvigilationWorkbook } from "./invigilationWorkbook";

export const EXAM_EXCEL_FILTER = "Excel Workbook";

async function save(bytes: Uint8Array, fileName: string, commands: CommandClient): Promise<string | null> {
  return commands.saveExportFile(bytes, fileName, EXAM_EXCEL_FILTER, ["xlsx"], { ...exportTarget(), mode: "dialog" });
}

export async function exportExamTemplate(project: ProjectData, commands: CommandClient = client): Promise<string | null> {
  return save(await workbookBytes(buildExamTemplate(project)), EXAM_TEMPLATE_FILE, commands);
}

export async function exportExamScheduleWorkbook(project: ProjectData, bundle: ExamCampaignBundle, commands: CommandClient = client): Promise<string | null> {
  return save(await workbookBytes(buildExamScheduleWorkbook(project, bundle)), scheduleWorkbookName(bundle.campaign), commands);
}

export async function exportInvigilationWorkbook(project: ProjectData, bundle: ExamCampaignBundle, commands: CommandClient = client): Promise<string | null> {
  return save(await workbookBytes(buildInvigilationWorkbook(project, bundle)), invigilationWorkbookName(bundle.campaign), commands);
}

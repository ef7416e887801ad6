// The exports whose files the web worker builds (the timetable workbooks,
// the Word document, the FSP upload, the teacher summary, the website and
// the PNG image): the page sends the request, names the file and hands the
// bytes to the back end.
// Nothing here pulls in the spreadsheet or document library, so the first
// of these exports no longer parses a megabyte of script on the page's
// thread (that alone froze the window for a fifth of a second).
import type { ProjectData } from "../commands/generated";
import { client, type CommandClient } from "../commands/client";
import { exportTarget } from "../store/exportPrefs";
import type { CellDisplayOptions } from "./cellLabel";
import type { FspRequest } from "./excel/fspWorkbook";
import { TEACHER_SUMMARY_FILE, timetableDocumentName, timetableWorkbookName } from "./fileNames";
import type { DocumentTarget } from "./word/timetableDocument";
import { buildExportFiles } from "./worker/offThread";
import type { BuiltFile, ExportJob } from "./worker/exportJobs";
import { NO_WORKER_CANVAS } from "./worker/offscreenSurface";
import type { TimetableImageRequest } from "./png/timetableImage";
import type { WebsiteOptions } from "./website/timetableWebsite";

const EXCEL_FILTER = "Tệp Excel";

export async function exportTimetableWorkbook(
  project: ProjectData,
  kind: string,
  sheetMode: string,
  layout = "mau1",
  options?: CellDisplayOptions,
  commands: CommandClient = client,
): Promise<string | null> {
  const [file] = await buildExportFiles({ kind: "timetable_workbook", project, workbookKind: kind, sheetMode, layout, options });
  return commands.saveExportFile(file.bytes, timetableWorkbookName(project, kind, layout), EXCEL_FILTER, ["xlsx"], { ...exportTarget(), mode: "direct" });
}

// Several files for "three_files": only the last one opens after saving.
export async function exportFspWorkbooks(
  project: ProjectData,
  request: FspRequest,
  commands: CommandClient = client,
): Promise<string[]> {
  const books = await buildExportFiles({ kind: "fsp_workbooks", project, request });
  const paths: string[] = [];
  for (const [i, book] of books.entries()) {
    const path = await commands.saveExportFile(book.bytes, book.fileName ?? "", EXCEL_FILTER, ["xlsx"], {
      ...exportTarget(),
      mode: "direct",
      ...(i < books.length - 1 ? { openAfterSave: false } : {}),
    });
    if (path) paths.push(path);
  }
  return paths;
}

export async function exportTimetableDocument(
  project: ProjectData,
  target: DocumentTarget,
  filter: string,
  options?: CellDisplayOptions,
  commands: CommandClient = client,
): Promise<string | null> {
  const [file] = await buildExportFiles({ kind: "timetable_document", project, target, filter, options });
  return commands.saveExportFile(file.bytes, timetableDocumentName(project, target), "Tệp Word", ["docx"], { ...exportTarget(), mode: "direct" });
}

export async function exportTeacherSummaryWorkbook(project: ProjectData, commands: CommandClient = client): Promise<string | null> {
  const [file] = await buildExportFiles({ kind: "teacher_summary", project });
  return commands.saveExportFile(file.bytes, TEACHER_SUMMARY_FILE, EXCEL_FILTER, ["xlsx"], { ...exportTarget(), mode: "direct" });
}

export async function exportTimetableWebsite(project: ProjectData, options: WebsiteOptions, commands: CommandClient = client): Promise<string | null> {
  const [file] = await buildExportFiles({ kind: "timetable_website", project, options });
  return commands.saveExportFile(file.bytes, "ThoiKhoaBieu_Website.html", "Trang Web HTML", ["html"], { ...exportTarget(), mode: "direct" });
}

// The website's page as text, for publishing it.
export async function timetableWebsiteHtml(project: ProjectData, options: WebsiteOptions): Promise<string> {
  const [file] = await buildExportFiles({ kind: "timetable_website", project, options });
  return new TextDecoder().decode(file.bytes);
}

// A worker without a canvas of its own leaves the image to the page.
async function imageFile(job: ExportJob): Promise<BuiltFile[]> {
  try {
    return await buildExportFiles(job);
  } catch (error) {
    if (error instanceof Error && error.message === NO_WORKER_CANVAS) return (await import("./worker/exportJobs")).runExportJob(job);
    throw error;
  }
}

// The sharp image of one class, teacher or room, drawn in the worker.
export async function exportTimetablePngOffThread(project: ProjectData, request: TimetableImageRequest, commands: CommandClient = client): Promise<string | null> {
  const [file] = await imageFile({ kind: "timetable_png", project, request });
  return commands.saveExportFile(file.bytes, file.fileName ?? "", "Ảnh PNG độ phân giải cao", ["png"], { ...exportTarget(), mode: "direct" });
}

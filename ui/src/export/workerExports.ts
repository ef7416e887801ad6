// The exports whose files the web worker builds (the timetable workbooks,
// the Word document, the FSP upload and the teacher summary): the page
// sends the request, names the file and hands the bytes to the back end.
// Nothing here pulls in the spreadsheet or document library, so the first
// of these exports no longer parses a megabyte of script on the page's
// thread (that alone froze the window for a fifth of a second).
import type { ProjectData } from "../commands/generated";
import { client, type CommandClient } from "../commands/client";
import type { CellDisplayOptions } from "./cellLabel";
import type { FspRequest } from "./excel/fspWorkbook";
import { TEACHER_SUMMARY_FILE, timetableDocumentName, timetableWorkbookName } from "./fileNames";
import type { DocumentTarget } from "./word/timetableDocument";
import { buildExportFiles } from "./worker/offThread";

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
  return commands.saveExportFile(file.bytes, timetableWorkbookName(project, kind, layout), EXCEL_FILTER, ["xlsx"], { mode: "direct" });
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
  return commands.saveExportFile(file.bytes, timetableDocumentName(project, target), "Tệp Word", ["docx"], { mode: "direct" });
}

export async function exportTeacherSummaryWorkbook(project: ProjectData, commands: CommandClient = client): Promise<string | null> {
  const [file] = await buildExportFiles({ kind: "teacher_summary", project });
  return commands.saveExportFile(file.bytes, TEACHER_SUMMARY_FILE, EXCEL_FILTER, ["xlsx"], { mode: "direct" });
}

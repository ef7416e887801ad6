// The export files whose bytes take long to build for a big school (the
// Word document and the Excel workbooks), as plain requests that can cross
// to a web worker, and the one function that builds them: the same code
// runs in the worker and, where no worker can start, on the page.
import type { ProjectData } from "../../commands/generated";
import type { CellDisplayOptions } from "../cellLabel";
import { buildFspWorkbooks, type FspRequest } from "../excel/fspWorkbook";
import { buildTeacherSummaryWorkbook } from "../excel/teacherSummaryWorkbook";
import { buildTimetableWorkbook, workbookBytes } from "../excel/timetableWorkbook";
import { buildTimetableDocument, documentBytes, type DocumentTarget } from "../word/timetableDocument";

export type ExportJob =
  | { kind: "timetable_workbook"; project: ProjectData; workbookKind: string; sheetMode: string; layout: string; options?: CellDisplayOptions }
  | { kind: "timetable_document"; project: ProjectData; target: DocumentTarget; filter: string; options?: CellDisplayOptions }
  | { kind: "teacher_summary"; project: ProjectData }
  | { kind: "fsp_workbooks"; project: ProjectData; request: FspRequest };

// One file's bytes and the name it is saved under (the FSP export gives
// several files).
export interface BuiltFile {
  bytes: Uint8Array;
  fileName?: string;
}

export async function runExportJob(job: ExportJob): Promise<BuiltFile[]> {
  switch (job.kind) {
    case "timetable_workbook":
      return [{ bytes: await workbookBytes(buildTimetableWorkbook(job.project, job.workbookKind, job.sheetMode, job.layout, job.options)) }];
    case "timetable_document":
      return [{ bytes: await documentBytes(buildTimetableDocument(job.project, job.target, job.filter, job.options)) }];
    case "teacher_summary":
      return [{ bytes: await workbookBytes(buildTeacherSummaryWorkbook(job.project)) }];
    case "fsp_workbooks": {
      const files: BuiltFile[] = [];
      for (const book of buildFspWorkbooks(job.project, job.request)) files.push({ bytes: await workbookBytes(book.workbook), fileName: book.fileName });
      return files;
    }
  }
}

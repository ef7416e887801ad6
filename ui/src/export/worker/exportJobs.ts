// The export files whose bytes take long to build for a big school (the
// Word document, the Excel workbooks, the website and the PNG image), as
// plain requests that can cross to a web worker, and the one function that
// builds them: the same code runs in the worker and, where no worker can
// start, on the page.
import type { ProjectData } from "../../commands/generated";
import type { CellDisplayOptions } from "../cellLabel";
import { buildFspWorkbooks, type FspRequest } from "../excel/fspWorkbook";
import { buildTeacherSummaryWorkbook } from "../excel/teacherSummaryWorkbook";
import { buildTimetableWorkbook, workbookBytes } from "../excel/timetableWorkbook";
import { buildTimetableDocument, documentBytes, type DocumentTarget } from "../word/timetableDocument";
import { pageSurface, type SurfaceFactory } from "../png/canvas";
import { drawTimetableImage, type TimetableImageRequest } from "../png/timetableImage";
import { buildTimetableWebsite, type WebsiteOptions } from "../website/timetableWebsite";
import { NO_WORKER_CANVAS } from "./offscreenSurface";

export type ExportJob =
  | { kind: "timetable_workbook"; project: ProjectData; workbookKind: string; sheetMode: string; layout: string; options?: CellDisplayOptions }
  | { kind: "timetable_document"; project: ProjectData; target: DocumentTarget; filter: string; options?: CellDisplayOptions }
  | { kind: "teacher_summary"; project: ProjectData }
  | { kind: "fsp_workbooks"; project: ProjectData; request: FspRequest }
  | { kind: "timetable_website"; project: ProjectData; options: WebsiteOptions }
  | { kind: "timetable_png"; project: ProjectData; request: TimetableImageRequest };


// One file's bytes and the name it is saved under (the FSP export gives
// several files).
export interface BuiltFile {
  bytes: Uint8Array;
  fileName?: string;
}

// `surfaces` draws the PNG image: the page's canvas unless the caller (the
// worker) hands its own; null means there is none to draw on.
export async function runExportJob(job: ExportJob, surfaces: SurfaceFactory | null = pageSurface): Promise<BuiltFile[]> {
  switch (job.kind) {
    case "timetable_workbook":
      return [{ bytes: await workbookBytes(buildTimetableWorkbook(job.project, job.workbookKind, job.sheetMode, job.layout, job.options)) }];
    case "timetable_document":
      return [{ bytes: await documentBytes(buildTimetableDocument(job.project, job.target, job.filter, job.options)) }];
    case "teacher_summary":
      return [{ bytes: await workbookBytes(buildTeacherSummaryWorkbook(job.project)) }];
    case "timetable_website":
      return [{ bytes: new TextEncoder().encode(await buildTimetableWebsite(job.project, job.options)) }];
    case "timetable_png": {
      if (!surfaces) throw new Error(NO_WORKER_CANVAS);
      const image = await drawTimetableImage(job.project, job.request, surfaces);
      return [{ bytes: image.png, fileName: `${image.fileBase}.png` }];
    }
    case "fsp_workbooks": {
      const files: BuiltFile[] = [];
      for (const book of buildFspWorkbooks(job.project, job.request)) files.push({ bytes: await workbookBytes(book.workbook), fileName: book.fileName });
      return files;
    }
  }
}

// The export actions of the export pages: each builds its bytes in the
// interface and hands them to the back end through the command client,
// which checks the extension, picks a free name and writes the file.  Each
// returns the saved path, or null when the planner cancelled a dialog.
// The Word document and the timetable workbooks are built in a web worker
// (they froze the window for a second at sixty classes), and so are the
// website and the PNG image: see workerExports.
import type { GdptStudent, ProjectData } from "../commands/generated";
import { client, type CommandClient } from "../commands/client";
import { exportTarget } from "../store/exportPrefs";
import { buildMissingContactsWorkbook } from "./excel/fspWorkbook";
import { workbookBytes } from "./excel/timetableWorkbook";
import { buildFetXml } from "./fetExport";
export { fetLeftOut } from "./fetExport";
import { pageSurface, type SurfaceFactory } from "./png/canvas";
import { buildStudentPhoneZip, studentPhoneZipName } from "./png/studentPhoneImage";
import { drawTimetableImage, type TimetableImageRequest } from "./png/timetableImage";
import { buildStudentCardsPage, studentCardsFileName, type CardsPerPage } from "./print/studentCards";
import { buildQrCardSheet, qrCardSheetName } from "./qr/qrCardSheet";
import {
  buildStudentCalendar,
  buildStudentCalendarZip,
  studentCalendarFileName,
  studentCalendarZipName,
  type CalendarStudentTimetable,
} from "./ical/studentCalendar";

export { exportFspWorkbooks, exportTeacherSummaryWorkbook, exportTimetableDocument, exportTimetableWebsite, exportTimetableWorkbook, timetableWebsiteHtml } from "./workerExports";
import { exportTimetablePngOffThread } from "./workerExports";

const EXCEL_FILTER = "Tệp Excel";
const encoder = new TextEncoder();



export async function exportMissingContactsWorkbook(
  project: ProjectData,
  students: GdptStudent[],
  commands: CommandClient = client,
): Promise<string | null> {
  const book = buildMissingContactsWorkbook(project, students);
  return commands.saveExportFile(await workbookBytes(book.workbook), book.fileName, EXCEL_FILTER, ["xlsx"], { ...exportTarget(), mode: "direct" });
}


export async function exportFetFile(project: ProjectData, commands: CommandClient = client): Promise<string | null> {
  const bytes = encoder.encode(buildFetXml(project));
  return commands.saveExportFile(bytes, `Kestrova_${project.schoolInfo.schoolYear}.fet`, "FET XML Timetable", ["fet", "xml"], {
    ...exportTarget(),
    mode: "dialog",
  });
}

export async function exportStudentCalendars(
  project: ProjectData,
  timetables: CalendarStudentTimetable[],
  label: string,
  commands: CommandClient = client,
): Promise<string | null> {
  if (timetables.length === 1) {
    const bytes = encoder.encode(buildStudentCalendar(project, timetables[0]));
    return commands.saveExportFile(bytes, studentCalendarFileName(timetables[0]), "Tệp lịch iCalendar (.ics)", ["ics"], { ...exportTarget(), mode: "direct" });
  }
  const bytes = buildStudentCalendarZip(project, timetables);
  return commands.saveExportFile(bytes, studentCalendarZipName(label, project.schoolInfo.schoolYear), "Gói lịch iCalendar (.zip)", ["zip"], {
    ...exportTarget(),
    mode: "direct",
  });
}

// The sharp image of one class, teacher or room: drawn in the web worker,
// or on the surfaces handed in (the tests' recorder).
export async function exportTimetablePng(
  project: ProjectData,
  request: TimetableImageRequest,
  commands: CommandClient = client,
  surfaces?: SurfaceFactory,
): Promise<string | null> {
  if (!surfaces) return exportTimetablePngOffThread(project, request, commands);
  const image = await drawTimetableImage(project, request, surfaces);
  return commands.saveExportFile(image.png, `${image.fileBase}.png`, "Ảnh PNG độ phân giải cao", ["png"], { ...exportTarget(), mode: "direct" });
}

// One phone-sized image per student, in an archive with a folder per class.
export async function exportStudentPhoneImages(
  project: ProjectData,
  students: readonly GdptStudent[],
  label: string,
  commands: CommandClient = client,
  surfaces: SurfaceFactory = pageSurface,
): Promise<string | null> {
  const bytes = await buildStudentPhoneZip(project, students, surfaces);
  return commands.saveExportFile(bytes, studentPhoneZipName(label, project.schoolInfo.schoolYear), "Gói ảnh PNG học sinh (.zip)", ["zip"], {
    ...exportTarget(),
    mode: "direct",
  });
}

export async function exportQrCardSheet(
  project: ProjectData,
  students: readonly GdptStudent[],
  scopeLabel: string,
  siteLink: string,
  commands: CommandClient = client,
): Promise<string | null> {
  const bytes = encoder.encode(buildQrCardSheet(project, students, siteLink));
  return commands.saveExportFile(bytes, qrCardSheetName(scopeLabel), "Trang in Mã QR (.html)", ["html"], { ...exportTarget(), mode: "direct" });
}

export async function exportStudentTimetableCards(
  project: ProjectData,
  students: readonly GdptStudent[],
  perPage: CardsPerPage,
  label: string,
  commands: CommandClient = client,
): Promise<string | null> {
  const bytes = encoder.encode(buildStudentCardsPage(project, students, perPage));
  return commands.saveExportFile(bytes, studentCardsFileName(perPage, label), "Trang in / PDF phiếu học sinh (.html)", ["html"], {
    ...exportTarget(),
    mode: "direct",
  });
}

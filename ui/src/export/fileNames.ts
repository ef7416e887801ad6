// The names export files are saved under, kept apart from their builders:
// the page names a file it has the worker build, and naming it must not
// load the spreadsheet or document library on the page's thread.
import type { ProjectData } from "../commands/generated";

export const TEACHER_SUMMARY_FILE = "BangPhanCongGiangDay_TongHopGV.xlsx";

// The timetable workbook layouts; an unknown one is read as "mau6".
export const LAYOUT_IDS = ["mau1", "mau2", "mau3", "mau4", "mau5", "mau6"] as const;
export type LayoutId = (typeof LAYOUT_IDS)[number];

export function layoutOf(layout: string): LayoutId {
  return (LAYOUT_IDS as readonly string[]).includes(layout) ? (layout as LayoutId) : "mau6";
}

export function timetableWorkbookName(project: ProjectData, kind: string, layout: string): string {
  return `TKB_${kind}_${layoutOf(layout)}_${project.schoolInfo.schoolYear}.xlsx`;
}

// `target` is the document's view ("class", "teacher", ...).
export function timetableDocumentName(project: ProjectData, target: string): string {
  return `TKB_${target}_${project.schoolInfo.schoolYear}.docx`;
}

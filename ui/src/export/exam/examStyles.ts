// The look of the exam workbooks, apart from the timetable ones: Arial,
// indigo headings, thin slate borders, a pale stripe on alternate rows, and
// the title and subtitle rows above a sheet's table.
import type { Alignment, Borders, Cell, Fill, Row, Worksheet } from "exceljs";

export const EXAM_FONT = "Arial";
export const EXAM_COLORS = {
  heading: "FF312E81",
  headingBorder: "FFCBD5E1",
  body: "FF1E293B",
  bodyBorder: "FFE2E8F0",
  stripe: "FFF8FAFC",
  title: "FF1E1B4B",
  subtitle: "FF475569",
  white: "FFFFFFFF",
} as const;

const solid = (argb: string): Fill => ({ type: "pattern", pattern: "solid", fgColor: { argb } });
const edges = (argb: string): Partial<Borders> => {
  const thin = { style: "thin" as const, color: { argb } };
  return { top: thin, left: thin, bottom: thin, right: thin };
};

// A heading row: 24 high, bold white 10 pt on indigo, centred, wrapped.
export function writeHeadingRow(row: Row, texts: readonly string[]): void {
  texts.forEach((text, i) => {
    const cell = row.getCell(i + 1);
    cell.value = text;
    cell.font = { name: EXAM_FONT, size: 10, bold: true, color: { argb: EXAM_COLORS.white } };
    cell.fill = solid(EXAM_COLORS.heading);
    cell.alignment = { horizontal: "center", vertical: "middle", wrapText: true };
    cell.border = edges(EXAM_COLORS.headingBorder);
  });
  row.height = 24;
}

// A body row: 10 pt slate text, vertically centred and wrapped; the
// columns named (1-based) are centred across as well.
export function writeBodyRow(row: Row, values: readonly (string | number | null)[], striped: boolean, centred: readonly number[] = []): void {
  values.forEach((value, i) => {
    const cell: Cell = row.getCell(i + 1);
    cell.value = value;
    cell.font = { name: EXAM_FONT, size: 10, color: { argb: EXAM_COLORS.body } };
    const alignment: Partial<Alignment> = { vertical: "middle", wrapText: true };
    if (centred.includes(i + 1)) alignment.horizontal = "center";
    cell.alignment = alignment;
    cell.border = edges(EXAM_COLORS.bodyBorder);
    if (striped) cell.fill = solid(EXAM_COLORS.stripe);
  });
}

// The sheet title merged over columns 1..lastColumn of row 1.
export function writeSheetTitle(sheet: Worksheet, lastColumn: number, text: string, size: number, height: number): void {
  sheet.mergeCells(1, 1, 1, lastColumn);
  const cell = sheet.getCell(1, 1);
  cell.value = text;
  cell.font = { name: EXAM_FONT, size, bold: true, color: { argb: EXAM_COLORS.title } };
  cell.alignment = { horizontal: "center", vertical: "middle" };
  sheet.getRow(1).height = height;
}

export function writeSheetSubtitle(sheet: Worksheet, lastColumn: number, text: string): void {
  sheet.mergeCells(2, 1, 2, lastColumn);
  const cell = sheet.getCell(2, 1);
  cell.value = text;
  cell.font = { name: EXAM_FONT, size: 10, italic: true, color: { argb: EXAM_COLORS.subtitle } };
  cell.alignment = { horizontal: "center", vertical: "middle" };
  sheet.getRow(2).height = 20;
}

// A4, one page wide and as many pages high as the rows need.
export function setUpExamPage(sheet: Worksheet, orientation: "portrait" | "landscape"): void {
  sheet.pageSetup = { paperSize: 9, orientation, fitToPage: true, fitToWidth: 1, fitToHeight: 0 };
}

export function setExamWidths(sheet: Worksheet, widths: readonly number[]): void {
  widths.forEach((width, i) => (sheet.getColumn(i + 1).width = width));
}

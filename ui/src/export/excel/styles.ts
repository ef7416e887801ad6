// The look of the timetable workbooks: one palette, the header and data
// cell styles, and the page set-up every timetable sheet shares.
import type { Alignment, Borders, Cell, Fill, Worksheet } from "exceljs";

export const COLORS = {
  darkBlue: "FF1E3A8A",
  lightBlue: "FFE0E7FF",
  paleBlue: "FFEEF2FF",
  stripe: "FFF8FAFC",
  border: "FFCBD5E1",
  text: "FF0F172A",
  grey: "FF475569",
  white: "FFFFFFFF",
} as const;

export const FONT_NAME = "Segoe UI";

const thin = { style: "thin" as const, color: { argb: COLORS.border } };
const BORDERS: Partial<Borders> = { top: thin, left: thin, bottom: thin, right: thin };
const CENTRED: Partial<Alignment> = { horizontal: "center", vertical: "middle", wrapText: true };

function solid(argb: string): Fill {
  return { type: "pattern", pattern: "solid", fgColor: { argb } };
}

export function styleHeader(cell: Cell, light = false): void {
  cell.font = { name: FONT_NAME, size: 10, bold: true, color: { argb: light ? COLORS.darkBlue : COLORS.white } };
  cell.fill = solid(light ? COLORS.lightBlue : COLORS.darkBlue);
  cell.alignment = CENTRED;
  cell.border = BORDERS;
}

export interface DataStyle {
  bold?: boolean;
  striped?: boolean;
  left?: boolean;
}

export function styleData(cell: Cell, { bold = false, striped = false, left = false }: DataStyle = {}): void {
  cell.font = { name: FONT_NAME, size: 9.5, bold, color: { argb: bold ? COLORS.darkBlue : COLORS.text } };
  if (striped) cell.fill = solid(COLORS.stripe);
  cell.alignment = left ? { ...CENTRED, horizontal: "left" } : CENTRED;
  cell.border = BORDERS;
}

// The title in A1 and the subtitle in A2, centred on pale blue; the caller
// merges them across its columns and sets the row heights.
export function writeTitleCells(sheet: Worksheet, title: string, subtitle: string, subtitleSize: number): void {
  const top = sheet.getCell(1, 1);
  top.value = title;
  top.font = { name: FONT_NAME, size: 13, bold: true, color: { argb: COLORS.darkBlue } };
  const sub = sheet.getCell(2, 1);
  sub.value = subtitle;
  sub.font = { name: FONT_NAME, size: subtitleSize, italic: true, color: { argb: COLORS.grey } };
  for (const cell of [top, sub]) {
    cell.alignment = { horizontal: "center", vertical: "middle" };
    cell.fill = solid(COLORS.paleBlue);
  }
}

// Title rows 1-2 over columns 1..lastColumn, and the thin spacer row 3.
export function writeTitleRows(sheet: Worksheet, lastColumn: number, title: string, subtitle: string): void {
  const width = Math.max(4, lastColumn);
  sheet.mergeCells(1, 1, 1, width);
  sheet.mergeCells(2, 1, 2, width);
  writeTitleCells(sheet, title, subtitle, 10);
  sheet.getRow(1).height = 28;
  sheet.getRow(2).height = 20;
  sheet.getRow(3).height = 8;
}

export function paleFill(): Fill {
  return solid(COLORS.paleBlue);
}

// A4 landscape, one page wide and as many pages high as needed.
export function setUpPage(sheet: Worksheet, frozenColumns: number, frozenRows: number): void {
  sheet.pageSetup = { paperSize: 9, orientation: "landscape", fitToPage: true, fitToWidth: 1, fitToHeight: 0 };
  sheet.views = [{ state: "frozen", xSplit: frozenColumns, ySplit: frozenRows }];
}

// exceljs leaves out a column whose width equals its own default (9) and
// has no style, and a spreadsheet program then draws it at its default
// instead; a column style of the data font (set on the column only, no
// cell touched) keeps the width in the file.
const WRITER_DEFAULT_WIDTH = 9;

export function setWidths(sheet: Worksheet, widths: number[]): void {
  widths.forEach((width, i) => {
    const column = sheet.getColumn(i + 1);
    column.width = width;
    if (width === WRITER_DEFAULT_WIDTH && !column.style?.font) column.style = { ...column.style, font: { name: FONT_NAME, size: 9.5 } };
  });
}

// The one sheet form of the statistics and audit-log workbooks: a title
// and a school line over all columns, the headings in row 3 (frozen below
// it), then one bordered row per record with every second row striped.
// The figures pages hand over plain rows; only this file knows the look.
import ExcelJS from "exceljs";
import type { SchoolInfo } from "../../commands/generated";
import { COLORS, FONT_NAME, writeTitleCells } from "./styles";

export interface StatColumn {
  heading: string;
  width: number;
  centred?: boolean;
}

export type StatValue = string | number;

const MAX_SHEET_NAME = 31;

const thin = { style: "thin" as const, color: { argb: COLORS.border } };
const BORDERS = { top: thin, left: thin, bottom: thin, right: thin };

function solid(argb: string): ExcelJS.Fill {
  return { type: "pattern", pattern: "solid", fgColor: { argb } };
}

// "Trường X • Học kỳ 1 (2025-2026)".
export function statisticsSubtitle(info: Pick<SchoolInfo, "name" | "semester" | "schoolYear">): string {
  return `${info.name} • ${info.semester} (${info.schoolYear})`;
}

export function addStatisticsSheet(
  book: ExcelJS.Workbook,
  name: string,
  title: string,
  info: Pick<SchoolInfo, "name" | "semester" | "schoolYear">,
  columns: StatColumn[],
  rows: StatValue[][],
): ExcelJS.Worksheet {
  const sheet = book.addWorksheet(name.slice(0, MAX_SHEET_NAME), { views: [{ state: "frozen", xSplit: 0, ySplit: 3 }] });
  const width = Math.max(1, columns.length);
  columns.forEach((c, i) => (sheet.getColumn(i + 1).width = c.width));

  if (width > 1) {
    sheet.mergeCells(1, 1, 1, width);
    sheet.mergeCells(2, 1, 2, width);
  }
  writeTitleCells(sheet, title, statisticsSubtitle(info), 9.5);
  sheet.getRow(1).height = 26;
  sheet.getRow(2).height = 20;

  const header = sheet.getRow(3);
  columns.forEach((c, i) => {
    const cell = header.getCell(i + 1);
    cell.value = c.heading;
    cell.font = { name: FONT_NAME, size: 10, bold: true, color: { argb: COLORS.white } };
    cell.fill = solid(COLORS.darkBlue);
    cell.alignment = { horizontal: "center", vertical: "middle", wrapText: true };
    cell.border = BORDERS;
  });
  header.height = 24;

  rows.forEach((values, index) => {
    const row = sheet.getRow(4 + index);
    columns.forEach((c, i) => {
      const cell = row.getCell(i + 1);
      // An empty text stays an empty (but styled) cell, not a blank string.
      const value = values[i];
      cell.value = value === undefined || value === "" ? null : value;
      cell.font = { name: FONT_NAME, size: 10, color: { argb: COLORS.text } };
      cell.alignment = { horizontal: c.centred ? "center" : "left", vertical: "middle", wrapText: true };
      cell.border = BORDERS;
      if (index % 2 === 1) cell.fill = solid(COLORS.stripe);
    });
    row.height = 20;
  });
  return sheet;
}

// The "first n names, then …" lists of the sample columns.
export function sampleList(names: string[], limit: number): string {
  const shown = names.slice(0, limit).join(", ");
  return names.length > limit ? `${shown}...` : shown;
}

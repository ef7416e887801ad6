// The shared layout of the import templates: a data sheet (title,
// subtitle, header row, striped body), the very hidden list sheet that
// feeds the drop-down lists, and the guide sheet.  Every kind of template
// is a plain description (columns, rows, lists, guide) drawn by these
// functions, so the look is stated once.  Plain TypeScript over exceljs:
// no page, no command client.
import ExcelJS from "exceljs";
import type { Alignment, Borders, Fill, Worksheet } from "exceljs";

export const TEMPLATE_COLORS = {
  title: "FF1E3A8A",
  titleFill: "FFEEF2FF",
  subtitle: "FF475569",
  headerFill: "FF1E3A8A",
  headerText: "FFFFFFFF",
  body: "FF0F172A",
  stripe: "FFF8FAFC",
  border: "FFCBD5E1",
} as const;

export const TEMPLATE_FONT = "Segoe UI";
export const LIST_SHEET = "DanhMuc";
export const GUIDE_SHEET = "Hướng dẫn nhập";
export const MIN_BODY_ROWS = 25;
export const FIRST_BODY_ROW = 4;

export type CellText = string | number;

export interface TemplateColumn {
  header: string;
  width: number;
  centred?: boolean;
  // Body cells typed as text ("@"), so what the user types there keeps its
  // leading zeros (phone numbers, codes such as "012").
  text?: boolean;
}

export interface TemplateList {
  name: string;
  values: readonly string[];
  // 1-based columns of the data sheet that take this list as drop-down.
  columns: readonly number[];
}

export type GuideEntry = readonly [string, string, string];

export interface DataSheetSpec {
  name: string;
  title: string;
  subtitle: string;
  columns: readonly TemplateColumn[];
  rows: readonly (readonly (CellText | null | undefined)[])[];
  spareRows: number;
}

export interface TemplateSpec {
  data: DataSheetSpec;
  lists: readonly TemplateList[];
  // A second visible sheet placed after the list sheet (the code look-up).
  extra?: DataSheetSpec;
  guideTopic: string;
  guide: readonly GuideEntry[];
}

const thin = { style: "thin" as const, color: { argb: TEMPLATE_COLORS.border } };
const BORDERS: Partial<Borders> = { top: thin, left: thin, bottom: thin, right: thin };

function solid(argb: string): Fill {
  return { type: "pattern", pattern: "solid", fgColor: { argb } };
}

// Spreadsheet column letters: 1 → A, 26 → Z, 27 → AA (bijective base 26).
export function columnLetters(column: number): string {
  let letters = "";
  for (let n = column; n > 0; n = Math.floor((n - 1) / 26)) letters = String.fromCharCode(65 + ((n - 1) % 26)) + letters;
  return letters;
}

// The values of a list: blanks dropped, repeats kept once in first-seen
// order.
export function listValues(values: readonly string[]): string[] {
  const seen = new Set<string>();
  const kept: string[] = [];
  for (const value of values) {
    if (value.trim() === "" || seen.has(value)) continue;
    seen.add(value);
    kept.push(value);
  }
  return kept;
}

// The drop-down source of the list in `column` of the list sheet, as the
// validation dialog shows it; null for a list without values.
export function listFormula(column: number, valueCount: number): string | null {
  if (valueCount === 0) return null;
  const letters = columnLetters(column);
  return `=${LIST_SHEET}!$${letters}$2:$${letters}$${valueCount + 1}`;
}

export function bodyRowCount(filled: number, spare: number): number {
  return Math.max(filled + spare, MIN_BODY_ROWS);
}

function drawDataSheet(sheet: Worksheet, spec: DataSheetSpec): number {
  const width = spec.columns.length;
  sheet.views = [{ state: "frozen", xSplit: 0, ySplit: 3 }];
  spec.columns.forEach((column, i) => (sheet.getColumn(i + 1).width = column.width));

  sheet.mergeCells(1, 1, 1, width);
  const title = sheet.getCell(1, 1);
  title.value = spec.title;
  title.font = { name: TEMPLATE_FONT, size: 13, bold: true, color: { argb: TEMPLATE_COLORS.title } };
  title.alignment = { horizontal: "center", vertical: "middle" };
  title.fill = solid(TEMPLATE_COLORS.titleFill);
  sheet.getRow(1).height = 28;

  sheet.mergeCells(2, 1, 2, width);
  const subtitle = sheet.getCell(2, 1);
  subtitle.value = spec.subtitle;
  subtitle.font = { name: TEMPLATE_FONT, size: 10, italic: true, color: { argb: TEMPLATE_COLORS.subtitle } };
  subtitle.alignment = { horizontal: "center", vertical: "middle" };
  sheet.getRow(2).height = 20;

  spec.columns.forEach((column, i) => {
    const cell = sheet.getCell(3, i + 1);
    cell.value = column.header;
    cell.font = { name: TEMPLATE_FONT, size: 10, bold: true, color: { argb: TEMPLATE_COLORS.headerText } };
    cell.fill = solid(TEMPLATE_COLORS.headerFill);
    cell.alignment = { horizontal: "center", vertical: "middle", wrapText: true };
    cell.border = BORDERS;
  });
  sheet.getRow(3).height = 28;

  const count = bodyRowCount(spec.rows.length, spec.spareRows);
  for (let r = 0; r < count; r += 1) {
    const rowNumber = FIRST_BODY_ROW + r;
    const values = spec.rows[r] ?? [];
    sheet.getRow(rowNumber).height = 22;
    spec.columns.forEach((column, c) => {
      const cell = sheet.getCell(rowNumber, c + 1);
      const value = values[c];
      cell.value = value === null || value === undefined ? "" : value;
      cell.font = { name: TEMPLATE_FONT, size: 10, color: { argb: TEMPLATE_COLORS.body } };
      const alignment: Partial<Alignment> = { horizontal: column.centred ? "center" : "left", vertical: "middle", wrapText: true };
      cell.alignment = alignment;
      cell.border = BORDERS;
      if (column.text) cell.numFmt = "@";
      if (r % 2 === 1) cell.fill = solid(TEMPLATE_COLORS.stripe);
    });
  }
  return count;
}

function drawListSheet(sheet: Worksheet, lists: readonly TemplateList[]): (string | null)[] {
  sheet.state = "veryHidden";
  return lists.map((list, i) => {
    const column = i + 1;
    const values = listValues(list.values);
    sheet.getCell(1, column).value = list.name;
    sheet.getCell(1, column).font = { name: TEMPLATE_FONT, bold: true };
    values.forEach((value, v) => {
      const cell = sheet.getCell(v + 2, column);
      cell.value = value;
      cell.font = { name: TEMPLATE_FONT };
    });
    return listFormula(column, values.length);
  });
}

// exceljs keeps validations by address; one entry per column range keeps
// its writer from merging single cells (it sorts "D10" before "D4" and
// then writes overlapping ranges, which Excel repairs on opening).
interface ValidationStore {
  add(address: string, validation: ExcelJS.DataValidation): void;
}

function addValidations(sheet: Worksheet, lists: readonly TemplateList[], formulas: (string | null)[], bodyRows: number): void {
  const store = (sheet as unknown as { dataValidations: ValidationStore }).dataValidations;
  const lastRow = FIRST_BODY_ROW + bodyRows - 1;
  lists.forEach((list, i) => {
    const formula = formulas[i];
    if (!formula) return;
    // The file stores the source without its leading "=".
    const stored = formula.slice(1);
    for (const column of list.columns) {
      const letters = columnLetters(column);
      store.add(`${letters}${FIRST_BODY_ROW}:${letters}${lastRow}`, { type: "list", allowBlank: true, showErrorMessage: false, formulae: [stored] });
    }
  });
}

function drawGuideSheet(sheet: Worksheet, topic: string, entries: readonly GuideEntry[]): void {
  [24, 22, 66].forEach((width, i) => (sheet.getColumn(i + 1).width = width));
  sheet.mergeCells(1, 1, 1, 3);
  const title = sheet.getCell(1, 1);
  title.value = `HƯỚNG DẪN NHẬP DỮ LIỆU — ${topic.toUpperCase()}`;
  title.font = { name: TEMPLATE_FONT, size: 12, bold: true, color: { argb: TEMPLATE_COLORS.title } };
  title.alignment = { horizontal: "center", vertical: "middle" };
  title.fill = solid(TEMPLATE_COLORS.titleFill);
  sheet.getRow(1).height = 28;

  ["Tên cột", "Yêu cầu", "Hướng dẫn nhập & Ví dụ hợp lệ"].forEach((header, i) => {
    const cell = sheet.getCell(2, i + 1);
    cell.value = header;
    cell.font = { name: TEMPLATE_FONT, size: 10, bold: true, color: { argb: TEMPLATE_COLORS.headerText } };
    cell.fill = solid(TEMPLATE_COLORS.headerFill);
    cell.alignment = { horizontal: "center", vertical: "middle", wrapText: true };
    cell.border = BORDERS;
  });
  sheet.getRow(2).height = 24;

  entries.forEach((entry, e) => {
    const rowNumber = 3 + e;
    sheet.getRow(rowNumber).height = 24;
    entry.forEach((text, c) => {
      const cell = sheet.getCell(rowNumber, c + 1);
      cell.value = text;
      cell.font = { name: TEMPLATE_FONT, size: 10, bold: c === 0, color: { argb: TEMPLATE_COLORS.body } };
      cell.alignment = { horizontal: c === 1 ? "center" : "left", vertical: "middle", wrapText: true };
      cell.border = BORDERS;
      if (e % 2 === 1) cell.fill = solid(TEMPLATE_COLORS.stripe);
    });
  });
}

// Data sheet first, then the list sheet, the optional look-up sheet and
// the guide: the readers take only the first sheet.
export function buildTemplateWorkbook(spec: TemplateSpec): ExcelJS.Workbook {
  const book = new ExcelJS.Workbook();
  const data = book.addWorksheet(spec.data.name);
  const lists = book.addWorksheet(LIST_SHEET);
  const extra = spec.extra ? book.addWorksheet(spec.extra.name) : null;
  const guide = book.addWorksheet(GUIDE_SHEET);

  const bodyRows = drawDataSheet(data, spec.data);
  const formulas = drawListSheet(lists, spec.lists);
  addValidations(data, spec.lists, formulas, bodyRows);
  if (extra && spec.extra) drawDataSheet(extra, spec.extra);
  drawGuideSheet(guide, spec.guideTopic, spec.guide);
  return book;
}

export async function templateBytes(book: ExcelJS.Workbook): Promise<Uint8Array> {
  return new Uint8Array(await book.xlsx.writeBuffer());
}

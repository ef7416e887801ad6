// The six layouts of the whole-school timetable sheets.  Each draws one
// sheet of a plan (its entities, its sessions, its view) on an empty
// worksheet; the workbook module chooses the plans and the layout.
//
//   mau1  days and periods down, entities across
//   mau2  one row per entity, every period across
//   mau3  one row per entity and session, days x periods across
//   mau4  entity rows per period, each day split by session
//   mau5  a flat table without merged data cells
//   mau6  the school block top left, entities as column pairs
import type { Worksheet } from "exceljs";
import type { SessionInUse } from "../../lib/calendar";
import type { LayoutId } from "../fileNames";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";
import type { CellView } from "../cellLabel";
import { COLORS, FONT_NAME, paleFill, setUpPage, setWidths, styleData, styleHeader, writeTitleRows } from "./styles";

export interface SheetEntity {
  id: number;
  name: string;
  homeroomCode: string;
  // The sessions a class attends, as the back end publishes them; empty
  // for a teacher or a room (only class sheets leave sessions out).
  attends: number[];
}

export interface SheetPlan {
  name: string;
  title: string;
  entities: SheetEntity[];
  sessions: SessionInUse[];
  view: CellView;
  entityHeading: string;
}

export interface SheetContext {
  plan: SheetPlan;
  days: number;
  titleText: string; // row 1 of mau1-mau5
  subtitleText: string; // row 2 of mau1-mau5
  schoolName: string;
  schoolYear: string;
  semester: string;
  timetableNumber: string;
  dateText: string;
  label: (entityId: number, day: number, session: number, period: number) => string;
}

const initial = (session: number) => SESSION_LABELS[session].charAt(0);
const dayName = (day: number) => DAY_LABELS[day] ?? `Thứ ${day + 2}`;
const dayCaps = (day: number) => dayName(day).toUpperCase();

function isMulti(plan: SheetPlan): boolean {
  return plan.sessions.length > 1;
}

function maxPeriods(plan: SheetPlan): number {
  return Math.max(1, ...plan.sessions.map((s) => s.periods));
}

function nameWidth(plan: SheetPlan): number {
  return plan.view === "teacher" ? 22 : 12;
}

function put(sheet: Worksheet, row: number, column: number, value: string | number) {
  const cell = sheet.getCell(row, column);
  cell.value = value;
  return cell;
}

function header(sheet: Worksheet, row: number, column: number, value: string | number, light = false, toRow = row, toColumn = column) {
  if (toRow !== row || toColumn !== column) sheet.mergeCells(row, column, toRow, toColumn);
  styleHeader(put(sheet, row, column, value), light);
}

export function drawMau1(sheet: Worksheet, ctx: SheetContext): void {
  const { plan } = ctx;
  const multi = isMulti(plan);
  const fixed = multi ? 3 : 2;
  const last = fixed + plan.entities.length;
  writeTitleRows(sheet, last, ctx.titleText, ctx.subtitleText);
  const headings = multi ? ["THỨ", "BUỔI", "TIẾT"] : ["THỨ", "TIẾT"];
  headings.forEach((h, i) => header(sheet, 4, i + 1, h));
  plan.entities.forEach((e, i) => header(sheet, 4, fixed + 1 + i, e.name));
  sheet.getRow(4).height = 28;

  let row = 5;
  for (let day = 0; day < ctx.days; day++) {
    const dayStart = row;
    for (const { session, periods } of plan.sessions) {
      const sessionStart = row;
      for (let period = 0; period < periods; period++) {
        const striped = (row - 5) % 2 === 1;
        sheet.getRow(row).height = 24;
        styleData(put(sheet, row, 1, dayName(day)), { bold: true });
        if (multi) styleData(put(sheet, row, 2, initial(session)), { bold: true });
        styleData(put(sheet, row, fixed, period + 1), { bold: true, striped });
        plan.entities.forEach((e, i) =>
          styleData(put(sheet, row, fixed + 1 + i, ctx.label(e.id, day, session, period)), { striped }),
        );
        row++;
      }
      if (multi && row - 1 > sessionStart) sheet.mergeCells(sessionStart, 2, row - 1, 2);
    }
    if (row - 1 > dayStart) sheet.mergeCells(dayStart, 1, row - 1, 1);
  }
  setWidths(sheet, [9, ...(multi ? [7] : []), 6, ...plan.entities.map(() => 18)]);
  setUpPage(sheet, fixed, 4);
}

export function drawMau2(sheet: Worksheet, ctx: SheetContext): void {
  const { plan } = ctx;
  const multi = isMulti(plan);
  const headerEnd = multi ? 6 : 5;
  const columns: { day: number; session: number; period: number }[] = [];
  for (let day = 0; day < ctx.days; day++)
    for (const { session, periods } of plan.sessions)
      for (let period = 0; period < periods; period++) columns.push({ day, session, period });
  const last = 2 + columns.length;
  writeTitleRows(sheet, last, ctx.titleText, ctx.subtitleText);
  header(sheet, 4, 1, "TT", false, headerEnd, 1);
  header(sheet, 4, 2, plan.entityHeading, false, headerEnd, 2);
  columns.forEach((c, i) => header(sheet, headerEnd, 3 + i, c.period + 1, true));
  // Day names over their columns, session names under them.
  let at = 3;
  for (let day = 0; day < ctx.days; day++) {
    const dayStart = at;
    for (const { session, periods } of plan.sessions) {
      if (multi && periods > 0) header(sheet, 5, at, SESSION_LABELS[session], true, 5, at + periods - 1);
      at += periods;
    }
    if (at > dayStart) header(sheet, 4, dayStart, dayCaps(day), false, 4, at - 1);
  }
  sheet.getRow(4).height = 24;
  sheet.getRow(5).height = 22;
  if (multi) sheet.getRow(6).height = 20;

  plan.entities.forEach((e, index) => {
    const row = headerEnd + 1 + index;
    const striped = index % 2 === 1;
    sheet.getRow(row).height = 26;
    styleData(put(sheet, row, 1, index + 1), { bold: true, striped });
    styleData(put(sheet, row, 2, e.name), { bold: true, striped, left: plan.view === "teacher" });
    columns.forEach((c, i) => styleData(put(sheet, row, 3 + i, ctx.label(e.id, c.day, c.session, c.period)), { striped }));
  });
  setWidths(sheet, [6, nameWidth(plan), ...columns.map(() => 14)]);
  setUpPage(sheet, 2, headerEnd);
}

export function drawMau3(sheet: Worksheet, ctx: SheetContext): void {
  const { plan } = ctx;
  const multi = isMulti(plan);
  const fixed = multi ? 3 : 2;
  const p = maxPeriods(plan);
  const last = fixed + ctx.days * p;
  writeTitleRows(sheet, last, ctx.titleText, ctx.subtitleText);
  header(sheet, 4, 1, "TT", false, 5, 1);
  header(sheet, 4, 2, plan.entityHeading, false, 5, 2);
  if (multi) header(sheet, 4, 3, "BUỔI", false, 5, 3);
  for (let day = 0; day < ctx.days; day++) {
    const start = fixed + 1 + day * p;
    header(sheet, 4, start, dayCaps(day), false, 4, start + p - 1);
    for (let period = 0; period < p; period++) header(sheet, 5, start + period, period + 1, true);
  }
  sheet.getRow(4).height = 24;
  sheet.getRow(5).height = 20;

  let row = 6;
  plan.entities.forEach((e, index) => {
    const striped = index % 2 === 1;
    const first = row;
    for (const { session, periods } of plan.sessions) {
      sheet.getRow(row).height = 24;
      styleData(put(sheet, row, 1, index + 1), { bold: true, striped });
      styleData(put(sheet, row, 2, e.name), { bold: true, striped, left: plan.view === "teacher" });
      if (multi) styleData(put(sheet, row, 3, initial(session)), { bold: true, striped });
      for (let day = 0; day < ctx.days; day++)
        for (let period = 0; period < p; period++) {
          const text = period < periods ? ctx.label(e.id, day, session, period) : "";
          styleData(put(sheet, row, fixed + 1 + day * p + period, text), { striped });
        }
      row++;
    }
    if (row - 1 > first) {
      sheet.mergeCells(first, 1, row - 1, 1);
      sheet.mergeCells(first, 2, row - 1, 2);
    }
  });
  setWidths(sheet, [6, nameWidth(plan), ...(multi ? [8] : []), ...Array(ctx.days * p).fill(14)]);
  setUpPage(sheet, fixed, 5);
}

export function drawMau4(sheet: Worksheet, ctx: SheetContext): void {
  const { plan } = ctx;
  const multi = isMulti(plan);
  const headerEnd = multi ? 5 : 4;
  const s = plan.sessions.length;
  const p = maxPeriods(plan);
  const last = 3 + ctx.days * s;
  writeTitleRows(sheet, last, ctx.titleText, ctx.subtitleText);
  header(sheet, 4, 1, "TT", false, headerEnd, 1);
  header(sheet, 4, 2, plan.entityHeading, false, headerEnd, 2);
  header(sheet, 4, 3, "TIẾT", false, headerEnd, 3);
  for (let day = 0; day < ctx.days; day++) {
    const start = 4 + day * s;
    header(sheet, 4, start, dayCaps(day), false, 4, start + s - 1);
    if (multi) plan.sessions.forEach((sess, i) => header(sheet, 5, start + i, SESSION_LABELS[sess.session], true));
  }
  sheet.getRow(4).height = 24;
  if (multi) sheet.getRow(5).height = 20;

  let row = headerEnd + 1;
  plan.entities.forEach((e, index) => {
    const striped = index % 2 === 1;
    const first = row;
    for (let period = 0; period < p; period++) {
      sheet.getRow(row).height = 23;
      styleData(put(sheet, row, 1, index + 1), { bold: true, striped });
      styleData(put(sheet, row, 2, e.name), { bold: true, striped, left: plan.view === "teacher" });
      styleData(put(sheet, row, 3, period + 1), { bold: true, striped });
      for (let day = 0; day < ctx.days; day++)
        plan.sessions.forEach((sess, i) => {
          const text = period < sess.periods ? ctx.label(e.id, day, sess.session, period) : "";
          styleData(put(sheet, row, 4 + day * s + i, text), { striped });
        });
      row++;
    }
    if (row - 1 > first) {
      sheet.mergeCells(first, 1, row - 1, 1);
      sheet.mergeCells(first, 2, row - 1, 2);
    }
  });
  setWidths(sheet, [6, nameWidth(plan), 7, ...Array(ctx.days * s).fill(16)]);
  setUpPage(sheet, 3, headerEnd);
}

export function drawMau5(sheet: Worksheet, ctx: SheetContext): void {
  const { plan } = ctx;
  const last = 4 + ctx.days;
  writeTitleRows(sheet, last, ctx.titleText, ctx.subtitleText);
  ["TT", plan.entityHeading, "BUỔI", "TIẾT"].forEach((h, i) => header(sheet, 4, i + 1, h));
  for (let day = 0; day < ctx.days; day++) header(sheet, 4, 5 + day, dayCaps(day));
  sheet.getRow(4).height = 26;

  let row = 5;
  let number = 1;
  for (const e of plan.entities)
    for (const { session, periods } of plan.sessions) {
      const labels: string[][] = [];
      for (let period = 0; period < periods; period++)
        labels.push(Array.from({ length: ctx.days }, (_, day) => ctx.label(e.id, day, session, period)));
      const hasLesson = labels.some((line) => line.some((text) => text !== ""));
      // A class's row leaves out a session it does not attend, unless a
      // lesson stands there.
      if (plan.view === "class" && !e.attends.includes(session) && !hasLesson) continue;
      labels.forEach((line, period) => {
        const striped = (row - 5) % 2 === 1;
        sheet.getRow(row).height = 22;
        styleData(put(sheet, row, 1, number++), { striped });
        styleData(put(sheet, row, 2, e.name), { bold: true, striped, left: plan.view === "teacher" });
        styleData(put(sheet, row, 3, initial(session)), { striped });
        styleData(put(sheet, row, 4, period + 1), { striped });
        line.forEach((text, day) => styleData(put(sheet, row, 5 + day, text), { striped }));
        row++;
      });
    }
  setWidths(sheet, [6, nameWidth(plan), 8, 7, ...Array(ctx.days).fill(20)]);
  setUpPage(sheet, 4, 4);
}

export function drawMau6(sheet: Worksheet, ctx: SheetContext): void {
  const { plan } = ctx;
  const multi = isMulti(plan);
  const s = Math.max(1, plan.sessions.length);
  const e = plan.entities.length;
  const last = Math.max(6, 2 + e * s);
  const blockEnd = Math.min(5, last - 1);

  sheet.mergeCells(1, 1, 2, blockEnd);
  const block = put(sheet, 1, 1, `${ctx.schoolName}\nNăm học ${ctx.schoolYear}\n${ctx.semester}`);
  block.font = { name: FONT_NAME, size: 10, bold: true, color: { argb: COLORS.darkBlue } };
  block.alignment = { horizontal: "left", vertical: "middle", wrapText: true };
  block.fill = paleFill();
  sheet.mergeCells(1, blockEnd + 1, 1, last);
  sheet.mergeCells(2, blockEnd + 1, 2, last);
  const title = put(sheet, 1, blockEnd + 1, `THỜI KHÓA BIỂU SỐ ${ctx.timetableNumber} — ${plan.title.toUpperCase()}`);
  title.font = { name: FONT_NAME, size: 13, bold: true, color: { argb: COLORS.darkBlue } };
  const date = put(sheet, 2, blockEnd + 1, `Thực hiện từ ${ctx.dateText}`);
  date.font = { name: FONT_NAME, size: 10, italic: true, color: { argb: COLORS.grey } };
  for (const cell of [title, date]) {
    cell.alignment = { horizontal: "center", vertical: "middle" };
    cell.fill = paleFill();
  }
  sheet.getRow(1).height = 24;
  sheet.getRow(2).height = 24;
  sheet.getRow(3).height = 8;

  const headerEnd = multi ? 5 : 4;
  header(sheet, 4, 1, "THỨ", false, headerEnd, 1);
  header(sheet, 4, 2, "TIẾT", false, headerEnd, 2);
  plan.entities.forEach((entity, i) => {
    const start = 3 + i * s;
    const heading = entity.homeroomCode ? `${entity.name}${multi ? " " : "\n"}(${entity.homeroomCode})` : entity.name;
    header(sheet, 4, start, heading, false, 4, start + s - 1);
    if (multi) plan.sessions.forEach((sess, k) => header(sheet, 5, start + k, SESSION_LABELS[sess.session], true));
  });
  sheet.getRow(4).height = multi ? 24 : 32;
  if (multi) sheet.getRow(5).height = 20;

  const p = maxPeriods(plan);
  const firstData = headerEnd + 1;
  let row = firstData;
  for (let day = 0; day < ctx.days; day++) {
    const dayStart = row;
    for (let period = 0; period < p; period++) {
      const striped = (row - firstData) % 2 === 1;
      sheet.getRow(row).height = 24;
      styleData(put(sheet, row, 1, dayName(day)), { bold: true });
      styleData(put(sheet, row, 2, period + 1), { bold: true, striped });
      plan.entities.forEach((entity, i) =>
        plan.sessions.forEach((sess, k) => {
          const text = period < sess.periods ? ctx.label(entity.id, day, sess.session, period) : "";
          styleData(put(sheet, row, 3 + i * s + k, text), { striped });
        }),
      );
      row++;
    }
    if (row - 1 > dayStart) sheet.mergeCells(dayStart, 1, row - 1, 1);
  }
  setWidths(sheet, [9, 6, ...Array(Math.max(0, last - 2)).fill(16)]);
  setUpPage(sheet, 2, headerEnd);
}

// One drawer for each of the layout ids the file names know.
export const LAYOUTS: Record<LayoutId, typeof drawMau1> = {
  mau1: drawMau1,
  mau2: drawMau2,
  mau3: drawMau3,
  mau4: drawMau4,
  mau5: drawMau5,
  mau6: drawMau6,
};

export type { LayoutId };

// A ready-to-print Word document: one landscape page per class, teacher or
// room, with the school's header lines, the week as a table (sessions down,
// days across, a lunch-break row between sessions) and, for classes, the
// legend of their GDPT 2018 elective blocks.
//
// Units follow the Word format: font sizes in half-points, borders in
// eighths of a point, margins and spacing in twentieths of a point.
import {
  AlignmentType,
  BorderStyle,
  Document,
  HeightRule,
  Packer,
  PageOrientation,
  Paragraph,
  ShadingType,
  Table,
  TableCell,
  TableLayoutType,
  TableRow,
  TextRun,
  VerticalAlignSection,
  VerticalAlignTable,
  WidthType,
} from "docx";
import type { ProjectData } from "../../commands/generated";
import { sessionsInUse, type SessionInUse } from "../../lib/calendar";
import { indexProject, lessonView, type LessonView } from "../../lib/lessonView";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";
import { cellLabel, DEFAULT_CELL_OPTIONS, type CellDisplayOptions, type CellView } from "../cellLabel";
import { electiveLegendLines } from "../electiveLegend";
import { effectiveDateText } from "../excel/effectiveDate";
import { personFullName } from "../../lib/labels";

export { timetableDocumentName } from "../fileNames";

export type DocumentTarget = "class" | "teacher" | "room";
export type SessionFilter = "all" | "morning" | "afternoon" | "evening";

const FONT = "Segoe UI";
const SESSION_OF_FILTER: Record<string, number> = { morning: 0, afternoon: 1, evening: 2 };

interface Entity {
  id: number;
  title: string;
  meta: string;
}

function entitiesOf(project: ProjectData, target: DocumentTarget): Entity[] {
  const teachers = new Map(project.teachers.map((t) => [t.id, t]));
  const rooms = new Map(project.rooms.map((r) => [r.id, r]));
  const groups = new Map(project.teacherGroups.map((g) => [g.id, g]));
  if (target === "class")
    return project.classes.map((c) => {
      const homeroom = c.homeroomTeacherId != null ? teachers.get(c.homeroomTeacherId) : undefined;
      const room = c.defaultRoomId != null ? rooms.get(c.defaultRoomId) : undefined;
      const meta = [
        homeroom ? `GVCN: ${personFullName(homeroom)} (${homeroom.code})` : "",
        room ? `Phòng học: ${room.name}` : "",
      ].filter(Boolean);
      return { id: c.id, title: `LỚP ${c.name}`, meta: meta.join("  •  ") };
    });
  if (target === "teacher")
    return project.teachers.map((t) => {
      const group = t.groupId != null ? groups.get(t.groupId) : undefined;
      return { id: t.id, title: `GIÁO VIÊN: ${personFullName(t)} (${t.code})`, meta: group ? `Tổ chuyên môn: ${group.name}` : "" };
    });
  return project.rooms.map((r) => ({ id: r.id, title: `PHÒNG HỌC: ${r.name}`, meta: r.code ? `Mã phòng: ${r.code}` : "" }));
}

function text(value: string, size: number, color: string, extra: { bold?: boolean; italics?: boolean } = {}): TextRun {
  return new TextRun({ text: value, size, color, font: FONT, ...extra });
}

function paragraph(runs: TextRun[], options: { alignment?: (typeof AlignmentType)[keyof typeof AlignmentType]; before?: number; after?: number } = {}) {
  return new Paragraph({
    children: runs,
    alignment: options.alignment ?? AlignmentType.CENTER,
    spacing: { before: options.before, after: options.after },
  });
}

const border = (size: number, color: string) => ({ style: BorderStyle.SINGLE, size, color });
const BODY_BORDERS = {
  top: border(4, "CBD5E1"),
  bottom: border(4, "CBD5E1"),
  left: border(4, "CBD5E1"),
  right: border(4, "CBD5E1"),
};
const CELL_MARGINS = { top: 80, bottom: 80, left: 90, right: 90 };
const shade = (fill: string) => ({ type: ShadingType.CLEAR, color: "auto", fill });

function headingCell(label: string, widthPercent: number): TableCell {
  return new TableCell({
    children: [paragraph([text(label, 19, "FFFFFF", { bold: true })])],
    width: { size: widthPercent, type: WidthType.PERCENTAGE },
    shading: shade("1E3A8A"),
    verticalAlign: VerticalAlignTable.CENTER,
    margins: CELL_MARGINS,
    borders: { top: border(6, "1E3A8A"), bottom: border(6, "1E3A8A"), left: border(4, "3B5998"), right: border(4, "3B5998") },
  });
}

function weekTable(
  project: ProjectData,
  lessons: LessonView[],
  view: CellView,
  entityId: number,
  sessions: SessionInUse[],
  days: number,
  options: CellDisplayOptions,
): Table {
  const dayWidth = Math.floor(8600 / days) / 100;
  const rows: TableRow[] = [
    new TableRow({
      tableHeader: true,
      children: [
        headingCell("BUỔI", 8),
        headingCell("TIẾT", 6),
        ...Array.from({ length: days }, (_, d) => headingCell((DAY_LABELS[d] ?? `Thứ ${d + 2}`).toUpperCase(), dayWidth)),
      ],
    }),
  ];
  sessions.forEach(({ session, periods }, index) => {
    if (index > 0)
      rows.push(
        new TableRow({
          children: [
            new TableCell({
              columnSpan: days + 2,
              children: [paragraph([text("NGHỈ TRƯA", 18, "1E3A8A", { bold: true, italics: true })])],
              shading: shade("EEF2FF"),
              margins: { top: 65, bottom: 65, left: 100, right: 100 },
              borders: { top: border(8, "6366F1"), bottom: border(8, "6366F1"), left: border(4, "CBD5E1"), right: border(4, "CBD5E1") },
              verticalAlign: VerticalAlignTable.CENTER,
            }),
          ],
        }),
      );
    for (let period = 0; period < periods; period++) {
      const cells: TableCell[] = [];
      if (period === 0)
        cells.push(
          new TableCell({
            rowSpan: periods,
            children: [paragraph([text(SESSION_LABELS[session].toUpperCase(), 19, "1E3A8A", { bold: true })])],
            shading: shade("EEF2FF"),
            verticalAlign: VerticalAlignTable.CENTER,
            margins: CELL_MARGINS,
            borders: BODY_BORDERS,
          }),
        );
      cells.push(
        new TableCell({
          children: [paragraph([text(String(period + 1), 19, "1E293B", { bold: true })])],
          shading: shade("F1F5F9"),
          verticalAlign: VerticalAlignTable.CENTER,
          margins: CELL_MARGINS,
          borders: BODY_BORDERS,
        }),
      );
      for (let day = 0; day < days; day++) {
        const label = cellLabel(project, lessons, view, entityId, day, session, period, options, false);
        const children: Paragraph[] = [];
        if (label.primary || label.secondary) {
          children.push(
            paragraph([text(label.primary, 19, label.isException ? "6D28D9" : "0F172A", { bold: true })], {
              after: label.secondary ? 30 : undefined,
            }),
          );
          if (label.secondary) children.push(paragraph([text(label.secondary, 16, "475569")]));
        } else children.push(new Paragraph({}));
        cells.push(
          new TableCell({
            children,
            shading: shade(label.isException ? "F5F3FF" : period % 2 === 0 ? "FFFFFF" : "F8FAFC"),
            verticalAlign: VerticalAlignTable.CENTER,
            margins: CELL_MARGINS,
            borders: BODY_BORDERS,
          }),
        );
      }
      rows.push(new TableRow({ children: cells, height: { value: 0, rule: HeightRule.AUTO } }));
    }
  });
  return new Table({ rows, width: { size: 100, type: WidthType.PERCENTAGE }, layout: TableLayoutType.FIXED });
}

// The elective blocks a class takes part in, each once, in slot order.
function electiveLegend(project: ProjectData, lessons: LessonView[], classId: number): Paragraph[] {
  const lines = electiveLegendLines(project, lessons, classId);
  if (lines.length === 0) return [];
  return [
    paragraph([text("Chú thích Kíp chạy / Lớp tổ hợp GDPT 2018:", 17, "1E3A8A", { bold: true })], {
      alignment: AlignmentType.LEFT,
      before: 120,
      after: 30,
    }),
    ...lines.map((line) =>
      paragraph([text(line.head, 16, "5B21B6", { bold: true }), text(line.groups, 16, "334155")], {
        alignment: AlignmentType.LEFT,
        before: 40,
      }),
    ),
  ];
}

export function buildTimetableDocument(
  project: ProjectData,
  target: DocumentTarget,
  filter: SessionFilter | string,
  options: CellDisplayOptions = DEFAULT_CELL_OPTIONS,
): Document {
  const info = project.schoolInfo;
  const index = indexProject(project);
  const lessons = project.scheduleSlots.map((slot) => lessonView(slot, index));
  const wanted = SESSION_OF_FILTER[filter];
  const sessions = sessionsInUse(info).filter((s) => wanted === undefined || s.session === wanted);
  const days = info.daysPerWeek;
  const number = info.timetableNumber?.trim() || "1";
  const dateText = effectiveDateText(info.effectiveDate);

  const sections = entitiesOf(project, target).map((entity) => ({
    properties: {
      page: {
        size: { orientation: PageOrientation.LANDSCAPE },
        margin: { top: 650, bottom: 650, left: 720, right: 720 },
      },
      verticalAlign: VerticalAlignSection.CENTER,
    },
    children: [
      paragraph([text(`${info.semester.toUpperCase()}  •  NĂM HỌC ${info.schoolYear}`, 19, "1E3A8A", { bold: true })], { after: 60 }),
      paragraph([text(`THỜI KHÓA BIỂU SỐ ${number} — ${entity.title}`, 28, "0F172A", { bold: true })], { after: 60 }),
      paragraph([text(`Thực hiện từ ${dateText}`, 18, "475569", { italics: true })], { after: entity.meta ? 50 : 180 }),
      ...(entity.meta ? [paragraph([text(entity.meta, 18, "1E3A8A", { bold: true })], { after: 180 })] : []),
      weekTable(project, lessons, target, entity.id, sessions, days, options),
      ...(target === "class" ? electiveLegend(project, lessons, entity.id) : []),
      paragraph([text(`${info.name} — Năm học ${info.schoolYear}`, 16, "64748B", { italics: true })], {
        alignment: AlignmentType.LEFT,
        before: 140,
      }),
    ],
  }));
  return new Document({ styles: { default: { document: { run: { font: FONT } } } }, sections });
}

export async function documentBytes(document: Document): Promise<Uint8Array> {
  return new Uint8Array(await Packer.toArrayBuffer(document));
}

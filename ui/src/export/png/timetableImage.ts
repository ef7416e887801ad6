// The sharp timetable image of one class, teacher or room: a 1240 px wide
// page drawn at twice its size (2480 px) on a canvas and saved as PNG from
// the print page.  Positions, sizes, colours and the cuts of long texts
// are fixed here; text measurement and smoothing are the canvas's.
import type { ProjectData } from "../../commands/generated";
import type { LessonView, SubClass } from "../../lib/lessonView";
import { subClassForView } from "../../lib/lessonView";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";
import { cellFact, underExceptionMark, type CellDisplayOptions, type CellView } from "../cellLabel";
import { effectiveDateText } from "../excel/effectiveDate";
import { classRanges, twoLines } from "./classRanges";
import { keptSessions, projectLessons, teacherLessonCount } from "../print/printSheets";
import { box, centredText, fitsWidth, font, shrunkToFit, type Canvas2D, type SurfaceFactory } from "./canvas";
import { prefixedName } from "../../lib/text";
import { personFullName } from "../../lib/labels";

export const IMAGE_WIDTH = 1240;
export const IMAGE_SCALE = 2;
const MARGIN = 40;
const TABLE_TOP = 128;
const HEADING_ROW = 42;
const PERIOD_ROW = 58;
const SEPARATOR_ROW = 30;
const TABLE_WIDTH = 1160;
const SESSION_COLUMN = 74;
const PERIOD_COLUMN = 54;
const CELL_INSET = 4;

export const NO_CANVAS_ERROR = "Không khởi tạo được Canvas xuất ảnh PNG.";
export const NO_PNG_ERROR = "Không tạo được ảnh PNG.";
const MISSING: Record<CellView, string> = {
  class: "Không tìm thấy lớp học.",
  teacher: "Không tìm thấy giáo viên.",
  room: "Không tìm thấy phòng học.",
};

export interface ImageTexts {
  title: string;
  subLine: string;
  fileBase: string;
}

export function imageTexts(project: ProjectData, view: CellView, entityId: number, lessons: readonly LessonView[]): ImageTexts {
  const join = (parts: string[]) => parts.filter(Boolean).join("  •  ");
  if (view === "class") {
    const c = project.classes.find((x) => x.id === entityId);
    if (!c) throw new Error(MISSING.class);
    const homeroom = project.teachers.find((t) => t.id === c.homeroomTeacherId);
    const room = project.rooms.find((r) => r.id === c.defaultRoomId);
    return {
      title: `THỜI KHÓA BIỂU LỚP ${c.name.toLocaleUpperCase("vi")}`,
      subLine: join([homeroom ? `GVCN: ${personFullName(homeroom)}`.trim() : "", room ? `Phòng: ${room.name}` : ""]),
      fileBase: `TKB_Lop_${c.name}`,
    };
  }
  if (view === "teacher") {
    const t = project.teachers.find((x) => x.id === entityId);
    if (!t) throw new Error(MISSING.teacher);
    const group = project.teacherGroups.find((g) => g.id === t.groupId);
    return {
      title: `THỜI KHÓA BIỂU GV: ${personFullName(t).toLocaleUpperCase("vi")} (${t.code})`,
      subLine: join([group ? prefixedName("Tổ", group.name) : "", `Tổng số tiết dạy: ${teacherLessonCount(project, lessons, t.id)} tiết/tuần`]),
      fileBase: `TKB_GV_${t.code}`,
    };
  }
  const r = project.rooms.find((x) => x.id === entityId);
  if (!r) throw new Error(MISSING.room);
  return {
    title: `THỜI KHÓA BIỂU ${prefixedName("Phòng", r.name).toLocaleUpperCase("vi")}`,
    subLine: r.code ? `Mã phòng: ${r.code}` : "",
    fileBase: `TKB_Phong_${r.code || r.name}`,
  };
}

// Logical height: head, heading row, the kept periods and separators, the
// space for the footer line.
export function imageHeight(periods: number, sessions: number): number {
  return TABLE_TOP + HEADING_ROW + PERIOD_ROW * periods + SEPARATOR_ROW * Math.max(0, sessions - 1) + 44 + 24;
}

interface CellTexts {
  main: string;
  second: string;
  // The subject's short name, drawn where its full name (the main text)
  // does not fit the cell.
  mainShort?: string;
  // The classes the main text lists (teacher and room views), written as
  // ranges, and on two lines when even that is too wide.
  mainClasses?: string[];
}

export function imageCellTexts(lesson: LessonView, view: CellView, id: number, options: CellDisplayOptions): CellTexts {
  const sub: SubClass | undefined = view === "class" ? undefined : subClassForView(lesson, view, id);
  const byName = options.subjectLabelMode === "name";
  const subject = sub ? (byName ? sub.subjectName : sub.subjectCode) : byName ? lesson.subjectName : lesson.subjectCode;
  const teacher = sub ? sub.teacherCode : lesson.teacherCode;
  const room = sub ? sub.roomCode || sub.roomName : lesson.roomCode;
  const join = (parts: (string | false)[]) => parts.filter((p): p is string => typeof p === "string" && p !== "").join(" • ");
  // A running block reads as on the print page: the block and its
  // electives, since its classes split over several teachers and rooms.
  if (view === "class" && lesson.combinedKind === "split_groups")
    return { main: lesson.blockCode || lesson.subjectCode, second: lesson.subjectShort || "Lớp chạy" };
  if (view === "class") {
    if (options.showSubject) {
      const texts = { main: subject, second: join([options.showTeacher && teacher, options.showRoom && room]) };
      const short = lesson.subjectShort.trim();
      return byName && short && short !== "?" && short !== subject ? { ...texts, mainShort: short } : texts;
    }
    if (options.showTeacher) return { main: teacher, second: options.showRoom ? room : "" };
    return { main: room, second: "" };
  }
  const classNames = sub ? sub.classNames : lesson.classNames;
  const classIds = sub ? sub.classIds : lesson.classIds;
  const other = view === "teacher" ? options.showRoom && room : options.showTeacher && teacher;
  const mainClasses = classIds.length > 2 ? classNames.split(sub ? ", " : "+") : undefined;
  return { main: classNames, second: join([options.showSubject && subject, other]), ...(mainClasses ? { mainClasses } : {}) };
}

export interface TimetableImageRequest {
  view: CellView;
  entityId: number;
  sessionFilter: string;
  options: CellDisplayOptions;
}

// Draws the image and returns its PNG bytes with the file base.
export async function drawTimetableImage(
  project: ProjectData,
  request: TimetableImageRequest,
  surfaceFactory: SurfaceFactory,
  lessons: readonly LessonView[] = projectLessons(project),
): Promise<{ png: Uint8Array; fileBase: string; width: number; height: number }> {
  const { view, entityId, options } = request;
  const texts = imageTexts(project, view, entityId, lessons);
  const sessions = keptSessions(project, request.sessionFilter);
  const periods = sessions.reduce((n, s) => n + s.periods, 0);
  const height = imageHeight(periods, sessions.length);
  const surface = surfaceFactory(IMAGE_WIDTH * IMAGE_SCALE, height * IMAGE_SCALE);
  const ctx = surface.context;
  if (!ctx) throw new Error(NO_CANVAS_ERROR);
  ctx.scale(IMAGE_SCALE, IMAGE_SCALE);
  drawPage(ctx, project, texts, sessions, height, (day, session, period) => {
    const fact = cellFact(project, lessons, view, entityId, day, session, period);
    if (fact.exception) return { exception: fact.exception.name.slice(0, 18) };
    if (!fact.lesson) return null;
    const texts = imageCellTexts(fact.lesson, view, entityId, options);
    if (!fact.underException) return texts;
    const mark = underExceptionMark(fact.underException.name);
    return { ...texts, second: texts.second ? `${texts.second} • ${mark}` : mark };
  }, options.subjectLabelMode === "name");
  const png = await surface.toPng();
  if (!png || png.length === 0) throw new Error(NO_PNG_ERROR);
  return { png, fileBase: texts.fileBase, width: IMAGE_WIDTH * IMAGE_SCALE, height: height * IMAGE_SCALE };
}

type CellContent = CellTexts | { exception: string } | null;

function drawPage(
  ctx: Canvas2D,
  project: ProjectData,
  texts: ImageTexts,
  sessions: { session: number; periods: number }[],
  height: number,
  cellAt: (day: number, session: number, period: number) => CellContent,
  namesShown: boolean,
): void {
  const info = project.schoolInfo;
  const days = info.daysPerWeek;
  const dayWidth = (TABLE_WIDTH - SESSION_COLUMN - PERIOD_COLUMN) / days;
  const centre = IMAGE_WIDTH / 2;

  ctx.fillStyle = "#ffffff";
  ctx.fillRect(0, 0, IMAGE_WIDTH, height);
  ctx.fillStyle = "#1e1b4b";
  ctx.fillRect(MARGIN, 24, TABLE_WIDTH, 4);

  ctx.textBaseline = "alphabetic";
  ctx.textAlign = "left";
  ctx.fillStyle = "#475569";
  ctx.font = font("600", 13);
  ctx.fillText(info.name.toLocaleUpperCase("vi"), MARGIN, 48);
  ctx.font = font("400", 12);
  ctx.fillText(`${info.semester} • Năm học ${info.schoolYear}`, MARGIN, 66);

  ctx.textAlign = "center";
  ctx.fillStyle = "#1e1b4b";
  ctx.font = font("800", 22);
  ctx.fillText(texts.title, centre, 68);
  ctx.fillStyle = "#475569";
  ctx.font = font("italic", 13);
  ctx.fillText(`TKB số ${info.timetableNumber?.trim() || "1"} — Thực hiện từ ${effectiveDateText(info.effectiveDate)}`, centre, 90);
  if (texts.subLine) {
    ctx.fillStyle = "#3730a3";
    ctx.font = font("600", 13);
    ctx.fillText(texts.subLine, centre, 112);
  }

  // Heading row.
  let y = TABLE_TOP;
  box(ctx, MARGIN, y, TABLE_WIDTH, HEADING_ROW, "#1e1b4b", null);
  ctx.fillStyle = "#ffffff";
  ctx.font = font("700", 13);
  centredText(ctx, "BUỔI", MARGIN, y, SESSION_COLUMN, HEADING_ROW);
  centredText(ctx, "TIẾT", MARGIN + SESSION_COLUMN, y, PERIOD_COLUMN, HEADING_ROW);
  for (let d = 0; d < days; d++) {
    const label = (DAY_LABELS[d] ?? `Thứ ${d + 2}`).toLocaleUpperCase("vi");
    centredText(ctx, label, MARGIN + SESSION_COLUMN + PERIOD_COLUMN + d * dayWidth, y, dayWidth, HEADING_ROW);
  }
  y += HEADING_ROW;

  sessions.forEach(({ session, periods }, index) => {
    if (index > 0) {
      box(ctx, MARGIN, y, TABLE_WIDTH, SEPARATOR_ROW, "#eef2ff", "#818cf8");
      ctx.fillStyle = "#312e81";
      ctx.font = font("italic 700", 12);
      centredText(ctx, session === 1 ? "— NGHỈ TRƯA —" : "— CHUYỂN CA TỐI —", MARGIN, y, TABLE_WIDTH, SEPARATOR_ROW);
      y += SEPARATOR_ROW;
    }
    const sessionTop = y;
    for (let period = 0; period < periods; period++) {
      const x0 = MARGIN + SESSION_COLUMN;
      box(ctx, x0, y, TABLE_WIDTH - SESSION_COLUMN, PERIOD_ROW, (period + 1) % 2 === 1 ? "#f8fafc" : "#ffffff", null);
      box(ctx, x0, y, PERIOD_COLUMN, PERIOD_ROW, "#f1f5f9", "#cbd5e1");
      ctx.fillStyle = "#1e293b";
      ctx.font = font("700", 13);
      centredText(ctx, String(period + 1), x0, y, PERIOD_COLUMN, PERIOD_ROW);
      for (let day = 0; day < days; day++) {
        const x = x0 + PERIOD_COLUMN + day * dayWidth;
        const content = cellAt(day, session, period);
        if (content && "exception" in content) {
          box(ctx, x, y, dayWidth, PERIOD_ROW, "#f3e8ff", "#cbd5e1");
          ctx.fillStyle = "#6b21a8";
          ctx.font = font("700", 13);
          centredText(ctx, content.exception, x, y, dayWidth, PERIOD_ROW);
          continue;
        }
        box(ctx, x, y, dayWidth, PERIOD_ROW, null, "#cbd5e1");
        if (!content || (!content.main && !content.second)) continue;
        // Every text stays inside its cell: a long one (the classes of a
        // wide block) is drawn smaller, and cut only below the least size.
        const inner = dayWidth - 2 * CELL_INSET;
        ctx.fillStyle = "#0f172a";
        const mainPx = namesShown && content.main.length > 14 ? 12.5 : 14;
        ctx.font = font("700", mainPx);
        let mainText = content.mainShort && !fitsWidth(ctx, content.main, inner) ? content.mainShort : content.main;
        // A list of many classes too wide even at the least size: ranges,
        // then two lines, so that every class is named.
        let lines: [string, string] | null = null;
        if (content.mainClasses) {
          ctx.font = font("700", 9);
          if (!fitsWidth(ctx, mainText, inner)) mainText = classRanges(content.mainClasses);
          if (!fitsWidth(ctx, mainText, inner)) lines = twoLines(mainText);
        }
        if (lines) {
          centredText(ctx, shrunkToFit(ctx, lines[0], inner, "700", 11, 8), x, y, dayWidth, PERIOD_ROW, content.second ? -16 : -6);
          centredText(ctx, shrunkToFit(ctx, lines[1], inner, "700", 11, 8), x, y, dayWidth, PERIOD_ROW, content.second ? -3 : 7);
        } else {
          const main = shrunkToFit(ctx, mainText, inner, "700", mainPx, 9);
          centredText(ctx, main, x, y, dayWidth, PERIOD_ROW, content.second ? -9 : 0);
        }
        if (content.second) {
          ctx.fillStyle = "#475569";
          centredText(ctx, shrunkToFit(ctx, content.second, inner, "500", 11.5, 8.5), x, y, dayWidth, PERIOD_ROW, lines ? 14 : 11);
        }
      }
      y += PERIOD_ROW;
    }
    box(ctx, MARGIN, sessionTop, SESSION_COLUMN, y - sessionTop, "#eef2ff", "#cbd5e1");
    ctx.fillStyle = "#1e1b4b";
    ctx.font = font("800", 13);
    centredText(ctx, SESSION_LABELS[session].toLocaleUpperCase("vi"), MARGIN, sessionTop, SESSION_COLUMN, y - sessionTop);
  });

  box(ctx, MARGIN, TABLE_TOP, TABLE_WIDTH, y - TABLE_TOP, null, "#1e1b4b", 2);
  ctx.textAlign = "left";
  ctx.textBaseline = "alphabetic";
  ctx.fillStyle = "#64748b";
  ctx.font = font("italic", 11.5);
  ctx.fillText(`Xuất từ Kestrova • ${info.name} (${info.schoolYear})`, MARGIN, y + 24);
}

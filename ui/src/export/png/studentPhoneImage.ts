// The tall phone-sized image of one GDPT 2018 student's week, 1080 px
// wide, and the archive of such images for a class, a grade or the school
// with a folder per homeroom class.  Texts are cut to what fits a phone
// screen's cell; nothing else is left out.
import type { GdptStudent, ProjectData } from "../../commands/generated";
import { cellKey } from "../../lib/cellKey";
import { sessionsInUse } from "../../lib/calendar";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";
import { effectiveDateText } from "../excel/effectiveDate";
import { slugify } from "../slug";
import { buildStoredZip, type ZipEntry } from "../storedZip";
import { buildStudentTimetable, studentDays, type StudentCell, type StudentTimetable } from "../studentTimetable";
import { box, centredText, fittedText, fitsWidth, font, type SurfaceFactory } from "./canvas";

export const PHONE_WIDTH = 1080;
const TABLE_X = 36;
const TABLE_WIDTH = 1008;
const TABLE_TOP = 220;
const HEADING_ROW = 54;
const PERIOD_ROW = 112;
const SEPARATOR_ROW = 42;
const PERIOD_COLUMN = 84;
const CELL_PADDING = 6;

export const NO_PHONE_CANVAS_ERROR = "Không tạo được canvas ảnh học sinh.";
export const NO_PHONE_PNG_ERROR = "Không xuất được ảnh PNG.";

export function phoneImageHeight(periods: number, sessions: number): number {
  return Math.max(1440, TABLE_TOP + HEADING_ROW + PERIOD_ROW * periods + SEPARATOR_ROW * Math.max(0, sessions - 1) + 150);
}

function separatorText(from: number, to: number): string {
  if (to === 2) return "— CHUYỂN CA TỐI —";
  if (from === 0 && to === 1) return "— NGHỈ TRƯA —";
  return "— CHUYỂN BUỔI —";
}

function cellFill(cell: StudentCell | undefined, period: number): string {
  if (cell?.kind === "running") return "#f5f3ff";
  if (cell?.kind === "exception") return "#faf5ff";
  if (cell?.kind === "free") return "#f8fafc";
  return (period + 1) % 2 === 1 ? "#fafafa" : "#ffffff";
}

const SUBJECT_COLOUR: Record<string, string> = { running: "#5b21b6", exception: "#7e22ce" };

export async function drawStudentPhoneImage(project: ProjectData, t: StudentTimetable, surfaceFactory: SurfaceFactory): Promise<Uint8Array> {
  const info = project.schoolInfo;
  const sessions = sessionsInUse(info);
  const periods = sessions.reduce((n, s) => n + s.periods, 0);
  const height = phoneImageHeight(periods, sessions.length);
  const days = studentDays(info);
  const dayWidth = (TABLE_WIDTH - PERIOD_COLUMN) / days;
  const surface = surfaceFactory(PHONE_WIDTH, height);
  const ctx = surface.context;
  if (!ctx) throw new Error(NO_PHONE_CANVAS_ERROR);
  const centre = PHONE_WIDTH / 2;

  box(ctx, 0, 0, PHONE_WIDTH, height, "#f8fafc", null);
  box(ctx, 0, 0, PHONE_WIDTH, 202, "#1e1b4b", null);
  ctx.textAlign = "center";
  ctx.textBaseline = "alphabetic";
  const line = (text: string, colour: string, spec: string, px: number, y: number) => {
    ctx.fillStyle = colour;
    ctx.font = font(spec, px);
    ctx.fillText(text, centre, y);
  };
  line(info.name.toLocaleUpperCase("vi"), "#c7d2fe", "600", 22, 52);
  line(`TKB CÁ NHÂN: ${t.student.fullName.toLocaleUpperCase("vi")}`, "#ffffff", "800", 34, 104);
  line(
    `Mã HS: ${t.student.code}  •  Lớp: ${t.homeroomClassName}` + (t.homeroomRoomName ? `  •  Phòng chính: ${t.homeroomRoomName}` : ""),
    "#e0e7ff",
    "600",
    23,
    144,
  );
  line(
    `${info.semester} (${info.schoolYear}) — TKB số ${info.timetableNumber?.trim() || "1"} • Áp dụng từ ${effectiveDateText(info.effectiveDate)}`,
    "#a5b4fc",
    "italic",
    20,
    180,
  );

  let y = TABLE_TOP;
  box(ctx, TABLE_X, y, TABLE_WIDTH, HEADING_ROW, "#312e81", null);
  ctx.fillStyle = "#ffffff";
  ctx.font = font("700", 20);
  centredText(ctx, "TIẾT", TABLE_X, y, PERIOD_COLUMN, HEADING_ROW);
  for (let d = 0; d < days; d++)
    centredText(ctx, (DAY_LABELS[d] ?? `Thứ ${d + 2}`).toLocaleUpperCase("vi"), TABLE_X + PERIOD_COLUMN + d * dayWidth, y, dayWidth, HEADING_ROW);
  y += HEADING_ROW;

  sessions.forEach(({ session, periods: count }, index) => {
    if (index > 0) {
      box(ctx, TABLE_X, y, TABLE_WIDTH, SEPARATOR_ROW, "#eef2ff", "#818cf8");
      ctx.fillStyle = "#312e81";
      ctx.font = font("italic 700", 19);
      centredText(ctx, separatorText(sessions[index - 1].session, session), TABLE_X, y, TABLE_WIDTH, SEPARATOR_ROW);
      y += SEPARATOR_ROW;
    }
    for (let period = 0; period < count; period++) {
      box(ctx, TABLE_X, y, PERIOD_COLUMN, PERIOD_ROW, "#f1f5f9", "#cbd5e1");
      ctx.fillStyle = "#1e293b";
      ctx.font = font("700", 20);
      centredText(ctx, `${SESSION_LABELS[session].charAt(0)}${period + 1}`, TABLE_X, y, PERIOD_COLUMN, PERIOD_ROW);
      for (let day = 0; day < days; day++) {
        const x = TABLE_X + PERIOD_COLUMN + day * dayWidth;
        const cell = t.cells[cellKey(day, session, period)];
        box(ctx, x, y, dayWidth, PERIOD_ROW, cellFill(cell, period), "#cbd5e1");
        if (!cell) continue;
        ctx.textAlign = "center";
        ctx.textBaseline = "middle";
        const mid = x + dayWidth / 2;
        // Six or seven days narrow the cells: every text is also cut to
        // the cell's width, so none runs into the next day.
        const inCell = (text: string, inset = CELL_PADDING) => fittedText(ctx, text, dayWidth - 2 * inset);
        if (cell.kind === "free") {
          ctx.fillStyle = "#94a3b8";
          ctx.font = font("italic 600", 18);
          ctx.fillText(inCell("Trống tiết"), mid, y + PERIOD_ROW / 2);
          continue;
        }
        ctx.fillStyle = SUBJECT_COLOUR[cell.kind] ?? "#0f172a";
        ctx.font = font("700", 20);
        // A full name too long for the cell gives way to the short name,
        // so two subjects never read alike ("Giáo dục…").
        const short = cell.subjectShort?.trim();
        const subjectText =
          ctx.measureText && fitsWidth(ctx, cell.subjectName, dayWidth - 2 * CELL_PADDING) ? cell.subjectName : short || cell.subjectName.slice(0, 14);
        ctx.fillText(inCell(subjectText), mid, y + 32);
        const teacher = cell.teacherCode || cell.teacherName.slice(0, 15);
        if (teacher) {
          ctx.fillStyle = "#475569";
          ctx.font = font("500", 16);
          ctx.fillText(inCell(teacher), mid, y + 60);
        }
        if (!cell.roomName) continue;
        if (cell.isAwayRoom) {
          box(ctx, x + 12, y + 74, dayWidth - 24, 28, "#fef3c7", "#f59e0b");
          ctx.fillStyle = "#92400e";
          ctx.font = font("700", 16);
          ctx.fillText(inCell(`→ ${cell.roomName.slice(0, 12)}`, 12 + CELL_PADDING), mid, y + 88);
        } else {
          ctx.fillStyle = "#64748b";
          ctx.font = font("600", 16);
          ctx.fillText(inCell(cell.roomName.slice(0, 14)), mid, y + 88);
        }
      }
      y += PERIOD_ROW;
    }
  });

  box(ctx, TABLE_X, TABLE_TOP, TABLE_WIDTH, y - TABLE_TOP, null, "#1e1b4b", 3);
  ctx.textAlign = "left";
  ctx.textBaseline = "alphabetic";
  ctx.fillStyle = "#1e293b";
  ctx.font = font("700", 21);
  ctx.fillText(`Tổng số tiết học: ${t.totalPeriods} tiết/tuần`, TABLE_X, y + 40);
  const elective =
    t.electiveSummary.length > 0
      ? `Môn tổ hợp / lớp chạy: ${t.electiveSummary.join(" • ")}`
      : "Ô màu vàng (→ Phòng): Tiết học khác phòng chính, cần di chuyển đúng phòng.";
  ctx.fillStyle = "#475569";
  ctx.font = font("500", 18);
  ctx.fillText(elective.slice(0, 88), TABLE_X, y + 74);
  ctx.fillStyle = "#92400e";
  ctx.font = font("600", 17);
  ctx.fillText("Lưu ý: Các phòng tô nền vàng (→) là tiết chạy sang phòng khác phòng hành chính.", TABLE_X, y + 106);

  const png = await surface.toPng();
  if (!png || png.length === 0) throw new Error(NO_PHONE_PNG_ERROR);
  return png;
}

export function studentPhoneEntryPath(t: StudentTimetable): string {
  return `${slugify(t.homeroomClassName) || "Lop"}/${slugify(t.student.code)}_${slugify(t.student.fullName)}.png`;
}

export function studentPhoneZipName(label: string, schoolYear: string): string {
  return `TKB_HocSinh_PNG_${slugify(label)}_${schoolYear}.zip`;
}

export async function buildStudentPhoneZip(
  project: ProjectData,
  students: readonly GdptStudent[],
  surfaceFactory: SurfaceFactory,
): Promise<Uint8Array> {
  const entries: ZipEntry[] = [];
  for (const student of students) {
    const timetable = buildStudentTimetable(project, student);
    entries.push({ path: studentPhoneEntryPath(timetable), data: await drawStudentPhoneImage(project, timetable, surfaceFactory) });
  }
  return buildStoredZip(entries);
}

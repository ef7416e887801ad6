// The workbooks of the statistics views: the school's density with the
// substitution log, the figures per period and per session, the periods of
// one subject or group, and the teaching load per teacher.  Each reads the
// same figures the page shows, so a sheet and its view never disagree.
import ExcelJS from "exceljs";
import type { ProjectData } from "../../commands/generated";
import type { LessonView } from "../../lib/lessonView";
import { cellKey, sessionKey } from "../../lib/cellKey";
import { cellFigures, dayName, periodRowLabel, sessionFigures, sessionName, statWeek } from "../../lib/statistics/cellFigures";
import { freeRooms } from "../../lib/statistics/freeTeachers";
import { groupKindLabel, groupRows, lessonsOfItem, roomText, sortLessons, type GroupKind } from "../../lib/statistics/groupStats";
import { type TeacherLoad } from "../../lib/statistics/teacherLoad";
import { addStatisticsSheet, sampleList, type StatColumn, type StatValue } from "./statisticsSheet";
import { personFullName } from "../../lib/labels";

export interface NamedWorkbook {
  workbook: ExcelJS.Workbook;
  fileName: string;
}

const centred = (heading: string, width: number): StatColumn => ({ heading, width, centred: true });
const left = (heading: string, width: number): StatColumn => ({ heading, width });

function teacherName(project: ProjectData, id: number | null | undefined): string {
  if (id == null) return "";
  const t = project.teachers.find((x) => x.id === id);
  return t ? personFullName(t) || t.code : "?";
}

export function substitutionKindText(kind: string): string {
  return kind === "swap" ? "Đổi tiết tạm" : "Dạy thay";
}

export function buildDensityWorkbook(project: ProjectData, lessons: LessonView[]): NamedWorkbook {
  const info = project.schoolInfo;
  const week = statWeek(project);
  const cells = cellFigures(project, lessons);
  const book = new ExcelJS.Workbook();
  const rows: StatValue[][] = [];
  for (const { session, periods } of week.sessions) {
    for (let period = 0; period < periods; period++) {
      rows.push([
        periodRowLabel(session, period),
        ...week.days.map((day) => {
          const cell = cells.get(cellKey(day, session, period))!;
          return `${cell.classIds.size} lớp / ${cell.teacherIds.size} GV / ${cell.roomIds.size} P`;
        }),
      ]);
    }
  }
  addStatisticsSheet(book, "MatDo_ToanTruong", "THỐNG KÊ MẬT ĐỘ THỜI KHÓA BIỂU TOÀN TRƯỜNG", info, [centred("Buổi / Tiết", 16), ...week.days.map((d) => centred(dayName(d), 22))], rows);

  const logs = project.substitutionLogs;
  if (logs.length > 0) {
    const className = (id: number) => project.classes.find((c) => c.id === id)?.name ?? "?";
    const subjectName = (id: number) => project.subjects.find((s) => s.id === id)?.name ?? "?";
    addStatisticsSheet(
      book,
      "NhatKy_DayThay",
      "LỊCH SỬ PHÂN CÔNG DẠY THAY & ĐỔI TIẾT TẠM",
      info,
      [centred("STT", 7), centred("Ngày", 14), centred("Loại", 15), centred("Lớp", 12), centred("Thời điểm", 18), left("Môn học", 20), left("GV vắng", 24), left("GV dạy thay / đổi", 24), left("Ghi chú", 28)],
      logs.map((log, i) => [
        i + 1,
        log.date,
        substitutionKindText(log.kind),
        className(log.classId),
        `${dayName(log.day)} ${sessionName(log.session)} T${log.period + 1}`,
        subjectName(log.subjectId),
        teacherName(project, log.absentTeacherId),
        teacherName(project, log.substituteTeacherId),
        log.note,
      ]),
    );
  }
  return { workbook: book, fileName: `ThongKe_ToanTruong_${info.schoolYear}.xlsx` };
}

export function buildTimeslotWorkbook(project: ProjectData, lessons: LessonView[]): NamedWorkbook {
  const info = project.schoolInfo;
  const week = statWeek(project);
  const cells = cellFigures(project, lessons);
  const rows: StatValue[][] = [];
  for (const day of week.days) {
    for (const { session, periods } of week.sessions) {
      for (let period = 0; period < periods; period++) {
        const cell = cells.get(cellKey(day, session, period))!;
        const free = freeRooms(project, cell);
        rows.push([
          dayName(day),
          sessionName(session),
          `Tiết ${period + 1}`,
          cell.classIds.size,
          project.classes.length - cell.classIds.size,
          cell.teacherIds.size,
          project.teachers.length - cell.teacherIds.size,
          cell.roomIds.size,
          free.length,
          sampleList(
            free.map((r) => r.name || r.code),
            12,
          ),
        ]);
      }
    }
  }
  const book = new ExcelJS.Workbook();
  addStatisticsSheet(
    book,
    "ThongKe_ThoiDiem",
    "THỐNG KÊ LỚP / GIÁO VIÊN / PHÒNG THEO TỪNG THỜI ĐIỂM",
    info,
    [
      centred("Thứ", 12),
      centred("Buổi", 10),
      centred("Tiết", 10),
      centred("Lớp học", 11),
      centred("Lớp trống", 11),
      centred("GV dạy", 11),
      centred("GV rảnh", 11),
      centred("Phòng dùng", 12),
      centred("Phòng trống", 12),
      left("Danh sách phòng trống (mẫu)", 42),
    ],
    rows,
  );
  return { workbook: book, fileName: `ThongKe_TheoThoiDiem_${info.schoolYear}.xlsx` };
}

export function buildSessionWorkbook(project: ProjectData, lessons: LessonView[]): NamedWorkbook {
  const info = project.schoolInfo;
  const week = statWeek(project);
  const figures = sessionFigures(project, lessons);
  const rows: StatValue[][] = [];
  for (const day of week.days) {
    for (const { session } of week.sessions) {
      const figure = figures.get(sessionKey(day, session))!;
      const idle = project.teachers.filter((t) => !figure.teacherIds.has(t.id));
      rows.push([
        dayName(day),
        `Buổi ${sessionName(session)}`,
        figure.classIds.size,
        figure.teacherIds.size,
        idle.length,
        figure.roomIds.size,
        figure.lessons.length,
        sampleList(
          idle.map((t) => `${t.code} (${t.shortName})`),
          15,
        ),
      ]);
    }
  }
  const book = new ExcelJS.Workbook();
  addStatisticsSheet(
    book,
    "ThongKe_BuoiHoc",
    "THỐNG KÊ HOẠT ĐỘNG THEO TỪNG BUỔI HỌC",
    info,
    [
      centred("Thứ", 12),
      centred("Buổi học", 14),
      centred("Số lớp học", 13),
      centred("GV có tiết", 13),
      centred("GV nghỉ buổi", 14),
      centred("Phòng sử dụng", 14),
      centred("Tổng số tiết", 13),
      left("Giáo viên không có tiết (mẫu)", 48),
    ],
    rows,
  );
  return { workbook: book, fileName: `ThongKe_TheoBuoiHoc_${info.schoolYear}.xlsx` };
}

// The list of the kind's items, and every lesson of the selected item
// (of the whole week without one).
export function buildGroupWorkbook(project: ProjectData, lessons: LessonView[], kind: GroupKind, selectedId: number | null): NamedWorkbook {
  const info = project.schoolInfo;
  const rows = groupRows(project, lessons, kind);
  const selected = rows.find((r) => r.item.id === selectedId) ?? null;
  const book = new ExcelJS.Workbook();
  addStatisticsSheet(
    book,
    "TongHop_DanhMuc",
    `THỐNG KÊ SỐ TIẾT (${groupKindLabel(kind).toLocaleUpperCase("vi")})`,
    info,
    [centred("STT", 7), centred("Mã", 14), left("Tên đối tượng", 32), centred("Tổng số tiết", 15), centred("Đỉnh / 1 thời điểm", 18), centred("Đỉnh / 1 buổi học", 18)],
    rows.map((r, i) => [i + 1, r.item.code, r.item.name, r.total, r.peakCell, r.peakSession]),
  );
  const own = selected ? lessonsOfItem(project, lessons, kind, selected.item.id) : lessons;
  const teacherText = (l: LessonView) =>
    l.teacherIds.length === 0
      ? "Chưa gán"
      : l.teacherIds
          .map((id) => {
            const t = project.teachers.find((x) => x.id === id);
            return t ? `${personFullName(t)} (${t.code})` : "?";
          })
          .join(", ");
  addStatisticsSheet(
    book,
    "ChiTiet_TietHoc",
    `CHI TIẾT CÁC TIẾT ĐÃ XẾP — ${(selected ? selected.item.name : "TatCa").toLocaleUpperCase("vi")}`,
    info,
    [
      centred("STT", 7),
      centred("Thứ", 11),
      centred("Buổi / Tiết", 14),
      centred("Lớp học", 16),
      centred("Mã môn", 14),
      left("Tên môn học", 24),
      left("Giáo viên", 26),
      centred("Phòng học", 16),
    ],
    sortLessons(own).map((l, i) => [
      i + 1,
      dayName(l.slot.day),
      `${sessionName(l.slot.session)} T${l.slot.period + 1}`,
      l.classNames,
      l.subjectCode,
      l.subjectName,
      teacherText(l),
      roomText(l),
    ]),
  );
  return { workbook: book, fileName: `ThongKe_TheoMonNhom_${info.schoolYear}.xlsx` };
}

export function buildTeacherLoadWorkbook(project: ProjectData, loads: TeacherLoad[]): NamedWorkbook {
  const info = project.schoolInfo;
  const book = new ExcelJS.Workbook();
  addStatisticsSheet(
    book,
    "ThongKe_PCGD_GV",
    "THỐNG KÊ BẢNG PCGD & SỐ TIẾT DẠY GIÁO VIÊN",
    info,
    [
      centred("STT", 7),
      centred("Mã GV", 14),
      left("Họ và tên", 26),
      left("Tổ chuyên môn", 20),
      centred("Số lớp", 10),
      centred("Định mức", 11),
      centred("Tổng PCGD", 12),
      centred("Chênh lệch", 12),
      centred("Đã xếp", 11),
      centred("Số ngày", 10),
      centred("Số buổi", 10),
      centred("Tiết trống", 12),
      centred("Buổi lẻ (1t)", 12),
    ],
    loads.map((l, i) => [
      i + 1,
      l.teacher.code,
      personFullName(l.teacher),
      l.groupName,
      l.classCount,
      l.teacher.quotaPeriods,
      l.totalPcgd,
      l.diff,
      l.placed,
      l.activeDays,
      l.activeSessions,
      l.gaps,
      l.singleSessions,
    ]),
  );
  return { workbook: book, fileName: `ThongKe_PCGD_SoTietDay_${info.schoolYear}.xlsx` };
}

// The exam schedule for printing and posting: one row per exam slot with
// its date, session, times, level and grade, subject, duration and rooms.
import ExcelJS from "exceljs";
import type { ExamCampaignBundle, ProjectData } from "../../commands/generated";
import { displayDate, examSubtitle, indexBundle, levelGradeText, roomLabelsOf, sessionWord, sortedSlots } from "./examFormat";
import { setExamWidths, setUpExamPage, writeBodyRow, writeHeadingRow, writeSheetSubtitle, writeSheetTitle } from "./examStyles";

export const SCHEDULE_SHEET = "LichKiemTra";
const HEADINGS = ["TT", "Ngày thi", "Buổi", "Khung giờ", "Cấp / Khối", "Môn thi", "Thời lượng", "Danh sách phòng thi"];

export function buildExamScheduleWorkbook(project: Pick<ProjectData, "schoolInfo">, bundle: ExamCampaignBundle): ExcelJS.Workbook {
  const workbook = new ExcelJS.Workbook();
  const sheet = workbook.addWorksheet(SCHEDULE_SHEET);
  setUpExamPage(sheet, "landscape");
  setExamWidths(sheet, [6, 14, 10, 16, 20, 22, 14, 42]);
  writeSheetTitle(sheet, 8, `LỊCH KIỂM TRA — ${bundle.campaign.name.toUpperCase()}`, 14, 28);
  writeSheetSubtitle(sheet, 8, examSubtitle(project, bundle.campaign));
  writeHeadingRow(sheet.getRow(3), HEADINGS);
  const index = indexBundle(bundle);
  sortedSlots(bundle.slots).forEach((slot, i) => {
    const rooms = roomLabelsOf(index.positionsOfSlot.get(slot.id) ?? []);
    writeBodyRow(
      sheet.getRow(4 + i),
      [
        i + 1,
        displayDate(slot.date),
        sessionWord(slot.session),
        `${slot.startTime} – ${slot.endTime}`,
        levelGradeText(slot.level, slot.grade, " — Khối "),
        slot.subjectName,
        `${slot.durationMinutes} phút`,
        rooms.join(", "),
      ],
      i % 2 === 1,
      [1, 2, 3, 4, 7],
    );
  });
  return workbook;
}

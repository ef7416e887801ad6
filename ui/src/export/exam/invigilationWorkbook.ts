// The invigilation workbook: the assignment table of the whole campaign
// with its signature block, each invigilator's own duties, and the count
// of duties per staff member with substitutions noted.
import ExcelJS from "exceljs";
import type { ExamCampaignBundle, ExamSlotPosition, ExamStaffProfile, ProjectData } from "../../commands/generated";
import {
  arrivalTime,
  displayDate,
  dutiesOf,
  examSubtitle,
  indexBundle,
  levelGradeText,
  levelLabel,
  postLabel,
  roleLabel,
  roomLabelsOf,
  sessionWord,
  sortedSlots,
  staffText,
  type BundleIndex,
} from "./examFormat";
import { EXAM_FONT, setExamWidths, setUpExamPage, writeBodyRow, writeHeadingRow, writeSheetSubtitle, writeSheetTitle } from "./examStyles";

export const SUMMARY_SHEET = "BangPhanCongTongHop";
export const PERSONAL_SHEET = "LichCoiThiGiaoVien";
export const COUNT_SHEET = "ThongKeSoCaCoiThi";

// The counts of one staff member over the campaign.
export interface StaffCounts {
  total: number;
  byType: Record<string, number>;
  substitutedIn: number;
  substitutedOut: number;
}

export function staffCounts(staffId: number, bundle: ExamCampaignBundle, index: BundleIndex = indexBundle(bundle)): StaffCounts {
  const byType: Record<string, number> = { gt1: 0, gt2: 0, hallway: 0, standby: 0, it_tech: 0 };
  let total = 0;
  for (const a of bundle.assignments) {
    if (a.staffId !== staffId) continue;
    total++;
    const type = index.positionById.get(a.positionId)?.positionType;
    if (type) byType[type] = (byType[type] ?? 0) + 1;
  }
  return {
    total,
    byType,
    substitutedIn: bundle.substitutions.filter((s) => s.substituteStaffId === staffId).length,
    substitutedOut: bundle.substitutions.filter((s) => s.originalStaffId === staffId).length,
  };
}

// "Miễn coi", "Coi thay +2", "Nhờ thay -1", those that apply.
export function substitutionNotes(staff: Pick<ExamStaffProfile, "isExempt">, counts: StaffCounts): string[] {
  const notes: string[] = [];
  if (staff.isExempt) notes.push("Miễn coi");
  if (counts.substitutedIn > 0) notes.push(`Coi thay +${counts.substitutedIn}`);
  if (counts.substitutedOut > 0) notes.push(`Nhờ thay -${counts.substitutedOut}`);
  return notes;
}

function staffOn(position: ExamSlotPosition | undefined, index: BundleIndex, missing: string): string {
  const staff = position ? index.staffOfPosition.get(position.id) : undefined;
  return staff ? staffText(staff) : missing;
}

// The rows of the assignment table, one per room of each slot (or one for
// a slot without rooms), the hallway and standby texts on its first row.
export function summaryRows(bundle: ExamCampaignBundle, index: BundleIndex = indexBundle(bundle)): string[][] {
  const rows: string[][] = [];
  for (const slot of sortedSlots(bundle.slots)) {
    const posts = index.positionsOfSlot.get(slot.id) ?? [];
    const time = `${slot.startTime}–${slot.endTime}\n(Có mặt: ${arrivalTime(slot.startTime, slot.bufferMinutes)})`;
    const subject = `${levelGradeText(slot.level, slot.grade)}\n${slot.subjectName} (${slot.durationMinutes}p)`;
    const hallway = posts
      .filter((p) => p.positionType === "hallway")
      .map((p) => `${p.label}: ${staffOn(p, index, "—")}`)
      .join("\n");
    const standby = posts
      .filter((p) => p.positionType === "standby" || p.positionType === "it_tech")
      .map((p) => `[${postLabel(p.positionType)}] ${staffOn(p, index, "—")}`)
      .join("\n");
    const date = displayDate(slot.date);
    const session = sessionWord(slot.session);
    const rooms = roomLabelsOf(posts);
    if (rooms.length === 0) {
      rows.push([date, session, time, subject, "—", "—", "—", hallway || "—", standby || "—"]);
      continue;
    }
    rooms.forEach((room, i) => {
      const gt1 = posts.find((p) => p.positionType === "gt1" && p.label === room);
      const gt2 = posts.find((p) => p.positionType === "gt2" && p.label === room);
      rows.push([
        date,
        session,
        time,
        subject,
        room,
        staffOn(gt1, index, "Chưa xếp"),
        gt2 ? staffOn(gt2, index, "Chưa xếp") : "—",
        i === 0 ? hallway : "",
        i === 0 ? standby : "",
      ]);
    });
  }
  return rows;
}

function writeSummarySheet(workbook: ExcelJS.Workbook, project: Pick<ProjectData, "schoolInfo">, bundle: ExamCampaignBundle, index: BundleIndex): void {
  const sheet = workbook.addWorksheet(SUMMARY_SHEET);
  setUpExamPage(sheet, "landscape");
  setExamWidths(sheet, [13, 9, 18, 22, 16, 24, 24, 28, 24]);
  writeSheetTitle(sheet, 9, `BẢNG PHÂN CÔNG GIÁM THỊ COI THI — ${bundle.campaign.name.toUpperCase()}`, 14, 28);
  writeSheetSubtitle(sheet, 9, examSubtitle(project, bundle.campaign));
  writeHeadingRow(sheet.getRow(3), [
    "Ngày thi",
    "Buổi",
    "Khung giờ (Nhận đề)",
    "Cấp / Khối / Môn",
    "Phòng / Vị trí",
    "Giám thị 1 (GT1)",
    "Giám thị 2 (GT2)",
    "Giám thị hành lang",
    "Dự phòng / Trực IT",
  ]);
  const rows = summaryRows(bundle, index);
  rows.forEach((values, i) => writeBodyRow(sheet.getRow(4 + i), values, i % 2 === 1, [1, 2, 3, 5]));
  // An empty row, then who drew the table up and who signs it off.
  const signRow = 4 + rows.length + 1;
  const bold = { name: EXAM_FONT, size: 10, bold: true };
  const plain = { name: EXAM_FONT, size: 10, italic: true };
  const put = (row: number, column: number, text: string, font: Partial<ExcelJS.Font>) => {
    const cell = sheet.getCell(row, column);
    cell.value = text;
    cell.font = font;
    cell.alignment = { horizontal: "center", vertical: "middle" };
  };
  put(signRow, 2, "NGƯỜI LẬP BẢNG", bold);
  put(signRow, 7, "HIỆU TRƯỞNG / CHỦ TỊCH HỘI ĐỒNG THI", bold);
  put(signRow + 1, 2, "(Ký, ghi rõ họ tên)", plain);
  put(signRow + 1, 7, "(Ký tên, đóng dấu)", plain);
}

function writePersonalSheet(workbook: ExcelJS.Workbook, bundle: ExamCampaignBundle, index: BundleIndex): void {
  const sheet = workbook.addWorksheet(PERSONAL_SHEET);
  setUpExamPage(sheet, "portrait");
  setExamWidths(sheet, [14, 24, 13, 15, 15, 22, 24, 13]);
  writeSheetTitle(sheet, 8, `LỊCH COI THI CÁ NHÂN GIÁO VIÊN — ${bundle.campaign.name.toUpperCase()}`, 13, 26);
  writeHeadingRow(sheet.getRow(2), ["Mã GV", "Họ và tên", "Ngày thi", "Khung giờ", "Có mặt nhận đề", "Phòng / Vị trí", "Môn thi / Khối", "Vai trò"]);
  let row = 3;
  for (const staff of bundle.staffProfiles) {
    for (const { slot, position } of dutiesOf(staff.id, bundle, index)) {
      writeBodyRow(
        sheet.getRow(row),
        [
          staff.code,
          staff.fullName,
          displayDate(slot.date),
          `${slot.startTime} – ${slot.endTime}`,
          arrivalTime(slot.startTime, slot.bufferMinutes),
          position.label,
          `${slot.subjectName} (${levelGradeText(slot.level, slot.grade)})`,
          postLabel(position.positionType),
        ],
        (row - 3) % 2 === 1,
        [3, 4, 5, 8],
      );
      row++;
    }
  }
}

function writeCountSheet(workbook: ExcelJS.Workbook, bundle: ExamCampaignBundle, index: BundleIndex): void {
  const sheet = workbook.addWorksheet(COUNT_SHEET);
  setUpExamPage(sheet, "landscape");
  setExamWidths(sheet, [6, 14, 24, 18, 12, 15, 8, 8, 12, 12, 11, 24]);
  writeSheetTitle(sheet, 12, `THỐNG KÊ SỐ CA COI THI THỰC TẾ — ${bundle.campaign.name.toUpperCase()}`, 13, 26);
  writeHeadingRow(sheet.getRow(2), [
    "TT",
    "Mã GV",
    "Họ và tên",
    "Nhóm vai trò",
    "Cấp học",
    "Tổng ca thực tế",
    "GT1",
    "GT2",
    "Hành lang",
    "Dự phòng",
    "Định mức",
    "Ghi chú thay thế",
  ]);
  bundle.staffProfiles.forEach((staff, i) => {
    const counts = staffCounts(staff.id, bundle, index);
    writeBodyRow(
      sheet.getRow(3 + i),
      [
        i + 1,
        staff.code,
        staff.fullName,
        roleLabel(staff.role),
        levelLabel(staff.level),
        counts.total,
        counts.byType.gt1,
        counts.byType.gt2,
        counts.byType.hallway,
        counts.byType.standby,
        staff.maxShifts ?? "—",
        substitutionNotes(staff, counts).join("; "),
      ],
      i % 2 === 1,
      [1, 6, 7, 8, 9, 10, 11],
    );
  });
}

export function buildInvigilationWorkbook(project: Pick<ProjectData, "schoolInfo">, bundle: ExamCampaignBundle): ExcelJS.Workbook {
  const workbook = new ExcelJS.Workbook();
  const index = indexBundle(bundle);
  writeSummarySheet(workbook, project, bundle, index);
  writePersonalSheet(workbook, bundle, index);
  writeCountSheet(workbook, bundle, index);
  return workbook;
}

// The audit log as a workbook: the rows the page shows after its filters,
// with the action's Vietnamese name, in the statistics sheet form.
import ExcelJS from "exceljs";
import type { AuditLog, ProjectData } from "../../commands/generated";
import { addStatisticsSheet } from "./statisticsSheet";
import type { NamedWorkbook } from "./statisticsWorkbooks";

export function buildAuditLogWorkbook(project: Pick<ProjectData, "schoolInfo">, rows: readonly AuditLog[], label: (code: string) => string): NamedWorkbook {
  const book = new ExcelJS.Workbook();
  addStatisticsSheet(
    book,
    "NhatKy_ThaoTac",
    "NHẬT KÝ THAO TÁC HỆ THỐNG",
    project.schoolInfo,
    [
      { heading: "STT", width: 7, centred: true },
      { heading: "Thời gian", width: 22, centred: true },
      { heading: "Loại thao tác", width: 24 },
      { heading: "Phạm vi", width: 16, centred: true },
      { heading: "Nội dung chi tiết", width: 64 },
    ],
    rows.map((r, i) => [i + 1, r.createdAt, label(r.action) || r.action, r.entityType, r.summary]),
  );
  return { workbook: book, fileName: `NhatKy_ThaoTac_${project.schoolInfo.schoolYear}.xlsx` };
}

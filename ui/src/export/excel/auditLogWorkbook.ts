// The audit log as a workbook: the rows the page shows after its filters,
// as the page shows them: the time as dd/mm/yyyy hh:mm, the action, scope
// and summary in Vietnamese (the page hands its names in), in the
// statistics sheet form.
import ExcelJS from "exceljs";
import type { AuditLog, ProjectData } from "../../commands/generated";
import { addStatisticsSheet } from "./statisticsSheet";
import type { NamedWorkbook } from "./statisticsWorkbooks";
import { dateTimeToVietnamese } from "../../lib/dates";

export interface AuditLabels {
  action: (code: string) => string;
  entity: (code: string) => string;
  summary: (row: AuditLog) => string;
}

export function buildAuditLogWorkbook(project: Pick<ProjectData, "schoolInfo">, rows: readonly AuditLog[], labels: AuditLabels): NamedWorkbook {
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
    rows.map((r, i) => [i + 1, dateTimeToVietnamese(r.createdAt), labels.action(r.action) || r.action, labels.entity(r.entityType), labels.summary(r)]),
  );
  return { workbook: book, fileName: `NhatKy_ThaoTac_${project.schoolInfo.schoolYear}.xlsx` };
}

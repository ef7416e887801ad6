// What the audit-log page does with the rows the project carries: the
// Vietnamese name of each action, the action filter in order of first
// appearance, and the search over summary, scope, time and action name.
import type { AuditLog } from "../../commands/generated";
import { dateTimeToVietnamese } from "../../lib/dates";
import { matchesQuery } from "../../lib/text";

export const ACTION_LABELS: Record<string, string> = {
  save_schedule: "Lưu lưới TKB",
  auto_solve: "Xếp TKB tự động",
  background_solve: "Xếp TKB nền",
  auto_optimize: "Tối ưu TKB",
  snapshot_scenario: "Lưu phương án",
  update_scenario: "Cập nhật phương án",
  delete_batch: "Xóa hàng loạt",
  clear_all: "Xóa toàn bộ bảng",
  rollover_year: "Chuyển năm học / học kỳ",
  // The rollover's own row, as the back end writes it.
  rollover: "Chuyển năm học / học kỳ",
  solve_for_subjects: "Xếp TKB theo môn",
  solve_for_homeroom: "Xếp tiết GVCN",
  activate_scenario: "Chuyển phương án",
  import_gdpt_students: "Nhập HS GDPT 2018",
  save_gdpt_running_classes: "Lưu lớp chạy GDPT 2018",
  assign_substitution: "Phân công dạy thay",
  temp_swap: "Đổi tiết tạm thời",
  apply_relaxation: "Áp dụng nới lỏng",
};

// The tables and scopes an audit row names, in Vietnamese.
export const ENTITY_LABELS: Record<string, string> = {
  schedule_slots: "Lưới TKB",
  scenarios: "Phương án TKB",
  constraints: "Ràng buộc",
  project: "Dự án",
  substitution_logs: "Dạy thay / đổi tiết",
  gdpt_students: "Học sinh GDPT 2018",
  gdpt_running_classes: "Lớp chạy GDPT 2018",
  rooms: "Phòng học",
  grades: "Khối học",
  locations: "Địa điểm",
  room_groups: "Nhóm phòng",
  assignments: "Phân công (PCGD)",
  class_groups: "Nhóm lớp",
  teacher_groups: "Tổ chuyên môn",
  subject_groups: "Nhóm môn học",
  classes: "Lớp học",
  teachers: "Giáo viên",
  subjects: "Môn học",
  exceptions: "Ngoại lệ",
  blocked_slots: "Tiết nghỉ cố định",
  concurrent_limits: "Giới hạn số tiết",
  teacher_constraints: "Yêu cầu giáo viên",
  subject_constraints: "Yêu cầu môn học",
  combined_assignments: "Tiết ghép",
  subject_group_constraints: "Yêu cầu nhóm môn",
};

export function entityLabel(code: string): string {
  return Object.hasOwn(ENTITY_LABELS, code) ? ENTITY_LABELS[code] : code;
}

// The row's summary as shown: the deletes name their table by its code
// ("Xóa 3 bản ghi trong bảng rooms"), which reads in Vietnamese here.
export function summaryText(row: Pick<AuditLog, "action" | "entityType" | "summary">): string {
  if (row.action !== "delete_batch" && row.action !== "clear_all") return row.summary;
  const tail = ` bảng ${row.entityType}`;
  return row.summary.endsWith(tail) && Object.hasOwn(ENTITY_LABELS, row.entityType) ? `${row.summary.slice(0, -tail.length)} bảng "${ENTITY_LABELS[row.entityType]}"` : row.summary;
}

// A code the program does not name yet is shown as it is.
export function actionLabel(code: string): string {
  return Object.hasOwn(ACTION_LABELS, code) ? ACTION_LABELS[code] : code;
}

export function actionChoices(rows: readonly AuditLog[]): string[] {
  return [...new Set(rows.map((r) => r.action))];
}

// Rows passing the action filter ("" for all) and the search, in the order
// received.  The search finds a row by what the page shows of it (its
// time as dd/mm/yyyy, its scope and summary in Vietnamese) as well as by
// the stored codes.
export function filterAuditRows(rows: readonly AuditLog[], query: string, action: string): AuditLog[] {
  return rows.filter(
    (r) =>
      (action === "" || r.action === action) &&
      matchesQuery(query, [r.summary, summaryText(r), r.entityType, entityLabel(r.entityType), r.createdAt, dateTimeToVietnamese(r.createdAt), actionLabel(r.action)]),
  );
}

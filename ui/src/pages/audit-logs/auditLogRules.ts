// What the audit-log page does with the rows the project carries: the
// Vietnamese name of each action, the action filter in order of first
// appearance, and the search over summary, scope, time and action name.
import type { AuditLog } from "../../commands/generated";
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
  import_gdpt_students: "Nhập HS GDPT 2018",
  save_gdpt_running_classes: "Lưu lớp chạy GDPT 2018",
  assign_substitution: "Phân công dạy thay",
  temp_swap: "Đổi tiết tạm thời",
  apply_relaxation: "Áp dụng nới lỏng",
};

// A code the program does not name yet is shown as it is.
export function actionLabel(code: string): string {
  return Object.hasOwn(ACTION_LABELS, code) ? ACTION_LABELS[code] : code;
}

export function actionChoices(rows: readonly AuditLog[]): string[] {
  return [...new Set(rows.map((r) => r.action))];
}

// Rows passing the action filter ("" for all) and the search, in the order
// received.
export function filterAuditRows(rows: readonly AuditLog[], query: string, action: string): AuditLog[] {
  return rows.filter((r) => (action === "" || r.action === action) && matchesQuery(query, [r.summary, r.entityType, r.createdAt, actionLabel(r.action)]));
}

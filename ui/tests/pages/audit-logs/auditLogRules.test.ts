// The audit-log page's rules: action names, the action choices in order of
// first appearance, and search and filter together.
import { describe, expect, it } from "vitest";
import type { AuditLog } from "../../../src/commands/generated";
import { actionChoices, actionLabel, entityLabel, filterAuditRows, summaryText } from "../../../src/pages/audit-logs/auditLogRules";

const row = (id: number, action: string, createdAt: string, summary: string, entityType = "schedule_slots"): AuditLog => ({
  id,
  action,
  createdAt,
  entityType,
  summary,
  detailJson: "{}",
});

const rows = [
  row(5, "auto_solve", "2026-12-30 14:05:11", "Xếp tự động: 120 tiết, tỷ lệ 98.5%."),
  row(4, "snapshot_scenario", "2026-12-29 09:00:00", "Lưu phương án \"Học kỳ 1\".", "scenarios"),
  row(3, "auto_solve", "2026-12-29 08:30:00", "Xếp tự động: 118 tiết, tỷ lệ 97.0%."),
  row(2, "merge_legacy_file", "2026-11-02 10:00:00", "Gộp tệp cũ.", "projects"),
  row(1, "clear_all", "2026-11-01 07:00:00", "Xóa toàn bộ bảng giáo viên.", "teachers"),
];

describe("audit log rules", () => {
  it.each([
    ["auto_solve", "Xếp TKB tự động"],
    ["apply_relaxation", "Áp dụng nới lỏng"],
    ["rollover_year", "Chuyển năm học / học kỳ"],
    // The code the rollover's row is written with.
    ["rollover", "Chuyển năm học / học kỳ"],
    ["merge_legacy_file", "merge_legacy_file"],
    ["toString", "toString"],
  ])("%s reads %j", (code, label) => {
    expect(actionLabel(code)).toBe(label);
  });

  it("offers each action once, in order of first appearance", () => {
    expect(actionChoices(rows)).toEqual(["auto_solve", "snapshot_scenario", "merge_legacy_file", "clear_all"]);
  });

  it.each([
    ["", "", [5, 4, 3, 2, 1]],
    ["", "auto_solve", [5, 3]],
    ["2026-12-29", "", [4, 3]],
    ["2026-12-29", "auto_solve", [3]],
    ["hoc ky", "", [4]],
    ["tu dong", "", [5, 3]],
    ["teachers", "", [1]],
    ["merge_legacy", "", [2]],
    ["2026-12-29", "clear_all", []],
    // As the page shows the time, the scope and the summary.
    ["29/12/2026", "", [4, 3]],
    ["30/12/2026 14:05", "", [5]],
    ["giao vien", "", [1]],
    ["phuong an tkb", "", [4]],
  ])("search %j with action %j keeps %j", (query, action, ids) => {
    expect(filterAuditRows(rows, query, action).map((r) => r.id)).toEqual(ids);
  });
});

describe("what the page shows of a row", () => {
  it.each([
    ["schedule_slots", "Lưới TKB"],
    ["rooms", "Phòng học"],
    ["project", "Dự án"],
    ["projects", "projects"],
  ])("scope %s reads %j", (code, label) => {
    expect(entityLabel(code)).toBe(label);
  });
  it.each([
    [row(1, "delete_batch", "", "Xóa 3 bản ghi trong bảng rooms", "rooms"), 'Xóa 3 bản ghi trong bảng "Phòng học"'],
    [row(2, "clear_all", "", "Xóa toàn bộ dữ liệu bảng scenarios", "scenarios"), 'Xóa toàn bộ dữ liệu bảng "Phương án TKB"'],
    [row(3, "clear_all", "", "Xóa toàn bộ dữ liệu bảng odd_table", "odd_table"), "Xóa toàn bộ dữ liệu bảng odd_table"],
    [row(4, "auto_solve", "", "Xếp tự động: trong bảng rooms", "rooms"), "Xếp tự động: trong bảng rooms"],
  ])("summary of %j", (r, text) => {
    expect(summaryText(r)).toBe(text);
  });
});

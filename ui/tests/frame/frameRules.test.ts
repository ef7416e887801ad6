// The frame's pure rules: navigation look-ups, shortcuts, palette filter,
// and the texts and names of the file and update dialogs.
import { describe, expect, it } from "vitest";
import { filterPalette } from "../../src/frame/CommandPalette";
import {
  backupDefaultName,
  lastGradeForLevel,
  nextSchoolYear,
  passwordRequiredPath,
  progressPercent,
  releaseNoteLines,
  shortFileName,
  updateFailureText,
} from "../../src/frame/fileRules";
import { groupOfPage, NAV_GROUPS, PALETTE_ENTRIES, shortSemester, visibleTabs } from "../../src/frame/navigation";
import { shortcutFor, type KeyPress, type ShortcutState } from "../../src/frame/shortcuts";
import { PAGES } from "../../src/pages/registry";
import { makeProject } from "../fakeBridge";

describe("navigation", () => {
  it("every tab, default page and palette page has a page", () => {
    const pages = new Set(Object.keys(PAGES));
    for (const group of NAV_GROUPS) {
      expect(pages.has(group.defaultPage), group.defaultPage).toBe(true);
      for (const tab of group.tabs) expect(pages.has(tab.page), tab.page).toBe(true);
    }
    for (const entry of PALETTE_ENTRIES) if (!entry.dialog) expect(pages.has(entry.id), entry.id).toBe(true);
  });

  it("an unknown page belongs to the dashboard group", () => {
    expect(groupOfPage("no_such_page").id).toBe("dashboard");
    expect(groupOfPage("teachers").id).toBe("data");
    expect(groupOfPage("scenarios").id).toBe("timetable");
  });

  it("drops the GDPT 2018 and audit-log badges while their count is 0, keeping the tabs; other badges show 0", () => {
    const project = makeProject();
    const assignments = visibleTabs(NAV_GROUPS.find((g) => g.id === "assignments")!, project);
    expect(assignments.map((t) => [t.page, t.count])).toEqual([
      ["assignments", 0],
      ["combined_assignments", 0],
      ["gdpt_2018", undefined],
    ]);
    const stats = visibleTabs(NAV_GROUPS.find((g) => g.id === "stats")!, project);
    expect(stats.find((t) => t.page === "audit_logs")).toMatchObject({ count: undefined });
    const withLogs = visibleTabs(NAV_GROUPS.find((g) => g.id === "stats")!, makeProject({ auditLogs: [{} as never] }));
    expect(withLogs.find((t) => t.page === "audit_logs")?.count).toBe(1);
  });

  it.each([
    ["Học kỳ 2", "HK2"],
    ["  học   kỳ 1 ", "HK1"],
    ["HK 2", "HK2"],
    ["HỌC KỲ 1", "HK1"],
    ["Cả năm", "Cả năm"],
  ])("semester %j is shown as %j", (semester, short) => {
    expect(shortSemester(semester)).toBe(short);
  });

  it("filters the palette without regard to accents, by label and group", () => {
    expect(filterPalette("phuong an").map((e) => e.id)).toEqual(["scenarios"]);
    expect(filterPalette("HỆ THỐNG").map((e) => e.id)).toEqual(["audit_logs", "backup", "merge", "password", "rollover"]);
    expect(filterPalette("").length).toBe(PALETTE_ENTRIES.length);
    expect(filterPalette("zzz")).toEqual([]);
  });
});

describe("shortcuts", () => {
  const press = (key: string, mods: Partial<KeyPress> = {}): KeyPress => ({ key, ctrlKey: false, metaKey: false, shiftKey: false, ...mods });
  const state = (over: Partial<ShortcutState> = {}): ShortcutState => ({ editing: false, projectOpen: true, activePage: "dashboard", ...over });

  it.each([
    ["Ctrl+K in a text field still opens the palette", press("k", { ctrlKey: true }), state({ editing: true }), { kind: "palette" }],
    ["Cmd+K counts as Ctrl+K", press("k", { metaKey: true }), state(), { kind: "palette" }],
    ["Ctrl+N", press("n", { ctrlKey: true }), state({ projectOpen: false }), { kind: "new_file" }],
    ["Ctrl+O", press("O", { ctrlKey: true }), state(), { kind: "open_file" }],
    ["F2 opens the main grid", press("F2"), state(), { kind: "page", page: "timetable_home" }],
    ["F2 while typing does nothing", press("F2"), state({ editing: true }), null],
    ["F2 without a project does nothing", press("F2"), state({ projectOpen: false }), null],
    ["F6 opens the four panes", press("F6"), state(), { kind: "page", page: "timetable_multi" }],
    ["F11 opens the whole school", press("F11"), state(), { kind: "page", page: "timetable_school" }],
    ["Ctrl+Z on the dashboard does nothing", press("z", { ctrlKey: true }), state(), null],
    ["Ctrl+Z on the whole-school view undoes", press("z", { ctrlKey: true }), state({ activePage: "timetable_school" }), { kind: "undo" }],
    ["Ctrl+Shift+Z redoes", press("Z", { ctrlKey: true, shiftKey: true }), state({ activePage: "timetable_home" }), { kind: "redo" }],
    ["Ctrl+Y redoes", press("y", { ctrlKey: true }), state({ activePage: "timetable_multi" }), { kind: "redo" }],
    ["Ctrl+Z in a field of the grid page is the field's", press("z", { ctrlKey: true }), state({ activePage: "timetable_home", editing: true }), null],
    ["a plain letter is nothing", press("k"), state(), null],
  ])("%s", (_name, key, current, expected) => {
    expect(shortcutFor(key, current)).toEqual(expected);
  });
});

describe("file and update dialog rules", () => {
  const now = new Date(2026, 11, 31, 9, 5, 7);

  it.each([
    ["/home/a/Truong_20260101_101010_123_20260102_111111.qvt", "Truong_20261231_090507.qvt"],
    ["C:\\TKB\\Truong.QVT", "Truong_20261231_090507.qvt"],
    ["", "ThoiKhoaBieu_20261231_090507.qvt"],
    ["/x/_20260101_101010.qvt", "ThoiKhoaBieu_20261231_090507.qvt"],
  ])("backup name for %j is %j", (path, name) => {
    expect(backupDefaultName(path, now)).toBe(name);
  });

  it.each([
    ["2025-2026", "2026-2027"],
    ["Năm học 2025 – 2026", "2026-2027"],
    ["2025", "2027-2028"],
    ["", "2027-2028"],
  ])("school year %j proposes %j", (year, next) => {
    expect(nextSchoolYear(year)).toBe(next);
  });

  it("picks the leaving grade from the level and shortens long names", () => {
    expect(["tieu_hoc", "thcs", "thpt", "gdtx"].map(lastGradeForLevel)).toEqual([5, 9, 12, 12]);
    expect(shortFileName("Ngan.qvt")).toBe("Ngan.qvt");
    const long = "TruongTHPTNguyenDuHaiPhong_HK1_2026.qvt";
    expect(shortFileName(long)).toBe(`${long.slice(0, 19)}…${long.slice(-14)}`);
    expect(shortFileName(long).length).toBe(34);
  });

  it("reads release notes, failures and progress", () => {
    expect(releaseNoteLines("- Sửa lỗi A\n\n  • Thêm B  \n* C\nD")).toEqual(["Sửa lỗi A", "Thêm B", "C", "D"]);
    expect(updateFailureText("Bad SIGNATURE on package")).toBe(
      "Không thể xác thực chữ ký gói cập nhật. Quá trình cập nhật đã bị hủy để bảo vệ an toàn.",
    );
    expect(updateFailureText("timeout")).toBe("Cập nhật không thành công: timeout");
    expect([progressPercent(50, 200), progressPercent(300, 200), progressPercent(10, 0)]).toEqual([25, 100, 0]);
  });

  it("finds the path after the password marker", () => {
    expect(passwordRequiredPath("PASSWORD_REQUIRED:: /a/b.qvt ", "/r.qvt")).toBe("/a/b.qvt");
    expect(passwordRequiredPath("PASSWORD_REQUIRED::", "/r.qvt")).toBe("/r.qvt");
    expect(passwordRequiredPath("Không tìm thấy tệp", "/r.qvt")).toBeNull();
  });
});

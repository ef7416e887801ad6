// The statistics tabs and the audit-log page drawn in jsdom from a store
// holding a small project: what each view shows, what a click selects, and
// what the commands and exports are asked to do.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { client } from "../../../src/commands/client";
import type { AuditLog, ProjectData } from "../../../src/commands/generated";
import AuditLogsPage from "../../../src/pages/audit-logs/AuditLogsPage";
import StatisticsPage from "../../../src/pages/statistics/StatisticsPage";
import { appStore } from "../../../src/store";
import { makeProject } from "../../fakeBridge";
import { assignment, placed, schoolClass, subject, teacher } from "../../fixtures";
import { container, root, mountContainer, unmountContainer, click } from "../../helpers/dom";

beforeEach(mountContainer);

afterEach(() => {
  unmountContainer();
  appStore.setState({ project: null, toast: null, activePage: "dashboard" });
  vi.restoreAllMocks();
});

const settle = () => act(async () => new Promise((resolve) => setTimeout(resolve, 0)));

function draw(page: string, project: ProjectData, element: React.ReactElement = <StatisticsPage />): void {
  appStore.setState({ project, activePage: page });
  act(() => root.render(element));
}

const text = (css: string) => container.querySelector(css)?.textContent ?? null;
const buttonNamed = (name: string) => [...container.querySelectorAll("button")].find((b) => b.textContent === name || b.title === name);

// Three teachers, two classes; GV1 teaches 6A1 on Monday periods 1 and 3,
// GV2 teaches 6A2 on Monday period 1.
// Its placement as the back end publishes it with the project.
function school(over: Partial<ProjectData> = {}): ProjectData {
  const base = makeProject({
    classes: [schoolClass(1), schoolClass(2)],
    teachers: [teacher(1, { quotaPeriods: 1 }), teacher(2), teacher(3)],
    subjects: [subject(1), subject(2)],
    assignments: [assignment(1, 1, 1, 1, 2), assignment(2, 2, 2, 2, 1)],
    scheduleSlots: [placed(1, 1, 0, 0, 0), placed(2, 2, 0, 0, 0), placed(3, 1, 0, 0, 2)],
  });
  return { ...base, schoolFacts: { ...base.schoolFacts, placement: { requiredPeriods: 3, placedPeriods: 3, placementRate: 100 } }, ...over };
}

describe("statistics overview", () => {
  it("shows the totals and, for the first cell, the free teachers and rooms", () => {
    draw("statistics", school());
    expect(text("h1")).toBe("Thống kê TKB toàn trường & Bố trí dạy thay");
    expect(text('[data-stat-tile="rate"]')).toBe("Tỷ lệ đã xếp100.0%3/3 tiết");
    expect(text('[data-stat-tile="gaps"]')).toBe("Tiết trống GV11 GV có tiết trống");
    expect(text('[data-stat-cell="0-0-0"]')).toBe("2 lớp2 GV • 0 P");
    expect(container.querySelector('[data-stat-cell="0-0-0"]')?.getAttribute("aria-selected")).toBe("true");
    expect(text('[data-side-list="free-teachers"] h3')).toBe("Giáo viên đang rảnh (1 GV)");
    expect(text('[data-side-list="free-teachers"] li')).toContain("20đGV3");
    expect(text('[data-side-list="free-rooms"]')).toContain("Không có phòng trống.");
  });

  it("a click on another cell ranks the teacher already at school first", () => {
    draw("statistics", school());
    click(container.querySelector('[data-stat-cell="0-0-1"]'));
    expect(container.querySelector('[data-stat-cell="0-0-1"]')?.getAttribute("aria-selected")).toBe("true");
    const lines = [...container.querySelectorAll('[data-side-list="free-teachers"] li')].map((li) => li.textContent);
    expect(lines).toHaveLength(3);
    expect(lines[0]).toMatch(/^50đGV1.*Đang ở trường/);
    expect(lines[2]).toMatch(/^20đGV3/);
  });

  it("the coordination button opens that page", () => {
    draw("statistics", school());
    click(buttonNamed("Mở Tab Điều phối TKB (Xem theo Lớp & ghi sổ dạy thay)"));
    expect(appStore.getState().activePage).toBe("coordination");
  });

  it("lists the substitution log and deletes a row through the command", async () => {
    const log = { id: 4, date: "2026-12-01", day: 0, session: 0, period: 0, classId: 1, subjectId: 1, absentTeacherId: 1, substituteTeacherId: 3, kind: "swap", swapTargetInfo: "", note: "", createdAt: "" };
    const after = school();
    const remove = vi.spyOn(client, "deleteSubstitutionLog").mockResolvedValue(after);
    draw("statistics", school({ substitutionLogs: [log] }));
    expect(container.textContent).toContain("Lịch sử phân công dạy thay & đổi tiết tạm (1)");
    const cells = [...container.querySelectorAll("[data-substitution-log] tbody td")].map((td) => td.textContent);
    expect(cells.slice(0, 7)).toEqual(["01/12/2026", "Đổi tiết tạm", "6A1 / Thứ 2 Sáng T1", "Mn1", "Nguyễn Văn 1", "Nguyễn Văn 3", "—"]);
    click(buttonNamed("Xóa bản ghi"));
    await settle();
    expect(remove).toHaveBeenCalledWith(4);
    expect(appStore.getState().project).toBe(after);
    expect(appStore.getState().toast).toEqual({ type: "success", text: "Đã xóa bản ghi dạy thay / đổi tiết." });
  });

  it("a failed save is an error notice, not a success", async () => {
    vi.spyOn(client, "saveExportFile").mockRejectedValue("Không ghi được tệp vào thư mục xuất.");
    draw("statistics", school());
    click(container.querySelector("[data-stats-export]"));
    await vi.waitFor(() => expect(appStore.getState().toast).toEqual({ type: "error", text: "Không ghi được tệp vào thư mục xuất." }));
  });

  it("a saved workbook is named in the success notice", async () => {
    const save = vi.spyOn(client, "saveExportFile").mockResolvedValue("/tmp/out/ThongKe_ToanTruong_2026-2027.xlsx");
    draw("statistics", school());
    click(container.querySelector("[data-stats-export]"));
    await vi.waitFor(() =>
      expect(appStore.getState().toast).toEqual({ type: "success", text: "Đã xuất thống kê toàn trường: /tmp/out/ThongKe_ToanTruong_2026-2027.xlsx" }),
    );
    expect(save.mock.calls[0].slice(1)).toEqual(["ThongKe_ToanTruong_2026-2027.xlsx", "Tệp Excel Thống kê", ["xlsx"], { exportDir: "", openAfterSave: true, mode: "direct" }]);
  });
});

describe("a school without a week", () => {
  it.each(["statistics", "stats_timeslot", "stats_session", "stats_by_group"])("%s says what is missing and opens the school settings", (page) => {
    const base = school();
    draw(page, { ...base, schoolInfo: { ...base.schoolInfo, hasMorning: false, hasAfternoon: false } });
    expect(container.querySelector("[data-stats-grid]")).toBeNull();
    expect(text("[data-empty-week]")).toContain("Chưa bật buổi học hoặc ngày học nào");
    click(buttonNamed("Mở Thông tin chung"));
    expect(appStore.getState().activePage).toBe("school_info");
  });
});

describe("statistics per period and per session", () => {
  it("switches the figures and details the chosen period", () => {
    draw("stats_timeslot", school());
    expect(text("h1")).toBe("Thống kê số lớp học / giáo viên / phòng học trên 1 thời điểm");
    click(container.querySelector('[data-choice="teachers"]'));
    expect(text('[data-stat-cell="0-0-0"]')).toBe("2 / 3");
    click(container.querySelector('[data-stat-cell="0-0-2"]'));
    expect(container.textContent).toContain("Chi tiết Thứ 2 — Sáng Tiết 3");
    expect(text('[data-side-list="idle-classes"] h3')).toBe("Lớp trống tiết (1)");
    expect(text('[data-side-list="free-teachers"]')).toContain("GV2 — Nguyễn Văn 2");
  });

  it("shows the sessions and the teachers without a lesson", () => {
    draw("stats_session", school());
    expect(text('[data-stat-cell="0-0"]')).toBe("2 lớp2 giáo viên0 phòng • 3 tiết");
    expect(text('[data-side-list="idle-teachers"] h3')).toBe("Giáo viên không có tiết buổi này (1)");
    click(container.querySelector('[data-stat-cell="1-1"]'));
    expect(container.textContent).toContain("Thứ 3 — Buổi Chiều");
    expect(text('[data-side-list="idle-teachers"] h3')).toBe("Giáo viên không có tiết buổi này (3)");
  });
});

describe("periods per subject or group", () => {
  it("lists the subjects, draws the first one's spread and filters the detail by a cell", () => {
    draw("stats_by_group", school());
    expect([...container.querySelectorAll("[data-group-item]")].map((r) => r.textContent)).toEqual(["M1Môn 121", "M2Môn 211"]);
    expect(container.textContent).toContain("Phân bố theo từng tiết: Môn 1 (2 tiết)");
    expect(text('[data-stat-cell="0-0-0"]')).toBe("1 tiết6A1");
    expect(text('[data-stat-cell="1-0-0"]')).toBe("—");
    expect(container.querySelectorAll("[data-group-detail] tbody tr")).toHaveLength(2);
    click(container.querySelector('[data-stat-cell="0-0-2"]'));
    expect(container.textContent).toContain("Chi tiết tiết học — Môn 1 tại Thứ 2 Sáng T3 (1 tiết)");
    expect(container.querySelectorAll("[data-group-detail] tbody tr")).toHaveLength(1);
    click(container.querySelector('[data-stat-cell="0-0-2"]'));
    expect(container.querySelectorAll("[data-group-detail] tbody tr")).toHaveLength(2);
  });

  it("says so when the kind has no items", () => {
    draw("stats_by_group", school());
    const select = container.querySelector("[data-group-kind]") as HTMLSelectElement;
    act(() => {
      select.value = "room_group";
      select.dispatchEvent(new Event("change", { bubbles: true }));
    });
    expect(container.textContent).toContain("Chưa có dữ liệu nhóm trong danh mục này.");
    expect(container.textContent).toContain("Chọn 1 đối tượng ở bảng bên trái");
  });
});

describe("teaching load", () => {
  it("colours the difference and filters by the search", () => {
    // GV1's load of 2 against a quota of 1, as the back end publishes it.
    draw("stats_pcgd", school({ schoolFacts: { classes: [], teachers: [{ teacherId: 1, load: 2, effectiveQuota: 1, excess: 1 }], combinedRooms: [], placement: { requiredPeriods: 0, placedPeriods: 0, placementRate: 100 } } }));
    const row = container.querySelector('[data-load-row="GV1"]')!;
    expect(row.querySelector("[data-diff]")?.textContent).toBe("+1");
    expect(row.querySelector("[data-diff]")?.className).toContain("text-red-700");
    expect(row.textContent).toContain("1 ngày / 1 buổi");
    const search = container.querySelector("[data-load-search]") as HTMLInputElement;
    act(() => {
      const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
      setter.call(search, "không có ai");
      search.dispatchEvent(new Event("input", { bubbles: true }));
    });
    expect(container.textContent).toContain("Không tìm thấy giáo viên phù hợp.");
  });
});

describe("audit log page", () => {
  const rows: AuditLog[] = [
    { id: 3, createdAt: "2026-12-30 14:05:11", action: "auto_solve", entityType: "schedule_slots", summary: "Xếp tự động: 3 tiết.", detailJson: "{}" },
    { id: 2, createdAt: "2026-12-29 09:00:00", action: "merge_legacy_file", entityType: "projects", summary: "Gộp tệp.", detailJson: "{}" },
    { id: 1, createdAt: "2026-12-29 08:00:00", action: "auto_solve", entityType: "schedule_slots", summary: "Xếp tự động: 1 tiết.", detailJson: "{}" },
  ];
  const typeInto = (css: string, value: string) =>
    act(() => {
      const input = container.querySelector(css) as HTMLInputElement;
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, value);
      input.dispatchEvent(new Event("input", { bubbles: true }));
    });
  const chooseAction = (value: string) =>
    act(() => {
      const select = container.querySelector("[data-audit-action]") as HTMLSelectElement;
      select.value = value;
      select.dispatchEvent(new Event("change", { bubbles: true }));
    });

  it("lists the rows with their labels and the actions to filter by", () => {
    draw("audit_logs", school({ auditLogs: rows }), <AuditLogsPage />);
    expect(text("h1")).toBe("Nhật ký thao tác hệ thống (3 bản ghi)");
    expect([...container.querySelectorAll("[data-audit-action] option")].map((o) => o.textContent)).toEqual(["Tất cả thao tác (3)", "Xếp TKB tự động", "merge_legacy_file"]);
    expect(text('[data-audit-row="3"]')).toBe("30/12/2026 14:05Xếp TKB tự độngLưới TKBXếp tự động: 3 tiết.");
  });

  it("exports only the rows that pass the action and the search", async () => {
    const save = vi.spyOn(client, "saveExportFile").mockResolvedValue("/tmp/out/NhatKy_ThaoTac_2026-2027.xlsx");
    draw("audit_logs", school({ auditLogs: rows }), <AuditLogsPage />);
    chooseAction("auto_solve");
    typeInto("[data-audit-search]", "12-29");
    expect([...container.querySelectorAll("[data-audit-row]")].map((r) => (r as HTMLElement).dataset.auditRow)).toEqual(["1"]);
    click(container.querySelector("[data-stats-export]"));
    await vi.waitFor(() => expect(appStore.getState().toast).toEqual({ type: "success", text: "Đã xuất nhật ký thao tác: /tmp/out/NhatKy_ThaoTac_2026-2027.xlsx" }));
    const ExcelJS = (await import("exceljs")).default;
    const book = new ExcelJS.Workbook();
    await book.xlsx.load((save.mock.calls[0][0] as Uint8Array).buffer as ArrayBuffer);
    const sheet = book.getWorksheet("NhatKy_ThaoTac")!;
    expect(sheet.rowCount).toBe(4);
    expect(sheet.getRow(4).values).toEqual([undefined, 1, "29/12/2026 08:00", "Xếp TKB tự động", "Lưới TKB", "Xếp tự động: 1 tiết."]);
  });

  it("offers no export while nothing passes, and clears the log after asking", async () => {
    const cleared = school();
    const clear = vi.spyOn(client, "clearAuditLogs").mockResolvedValue(cleared);
    draw("audit_logs", school({ auditLogs: rows }), <AuditLogsPage />);
    typeInto("[data-audit-search]", "không khớp gì");
    expect(container.textContent).toContain("Chưa có nhật ký thao tác nào phù hợp.");
    expect(container.querySelector("[data-stats-export]")).toBeNull();
    click(container.querySelector("[data-audit-clear]"));
    expect(document.body.textContent).toContain("Bạn có chắc muốn xóa sạch lịch sử nhật ký thao tác trong tệp dự án này?");
    expect(clear).not.toHaveBeenCalled();
    click([...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent === "Xác nhận xóa"));
    await settle();
    expect(clear).toHaveBeenCalledTimes(1);
    expect(appStore.getState().toast).toEqual({ type: "success", text: "Đã xóa nhật ký hoạt động." });
    expect(text("h1")).toBe("Nhật ký thao tác hệ thống (0 bản ghi)");
    expect(container.querySelector("[data-audit-clear]")).toBeNull();
  });
});

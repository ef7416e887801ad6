// @vitest-environment node
// The exam outputs: the shared formats (arrival time, dates, order, file
// names), the assignment table's rows, the personal notice, the saving
// path, and the two workbooks read back by openpyxl.
import { describe, expect, it } from "vitest";
import { arrivalTime, displayDate, fileSafeName, invigilationWorkbookName, levelGradeText, scheduleWorkbookName, sortedSlots } from "../../src/export/exam/examFormat";
import { exportExamScheduleWorkbook } from "../../src/export/exam/examExports";
import { buildExamScheduleWorkbook } from "../../src/export/exam/examScheduleWorkbook";
import { buildInvigilationNotice } from "../../src/export/exam/invigilationNotice";
import { buildInvigilationWorkbook, staffCounts, substitutionNotes, summaryRows } from "../../src/export/exam/invigilationWorkbook";
import { workbookBytes } from "../../src/export/excel/timetableWorkbook";
import { FakeBridge, makeProject } from "../fakeBridge";
import { bundle, campaign, examSlot, staff } from "../fixtures/exam";
import { hasOpenpyxl, readWithOpenpyxl } from "../helpers/openpyxl";

const school = makeProject();

describe("exam formats", () => {
  it.each([
    ["07:10", 15, "06:55"],
    ["00:05", 15, "00:00"],
    ["8:00", 30, "07:30"],
    ["13:30", 0, "13:30"],
    ["8h00", 15, "8h00"],
  ])("start %s with %i minutes' buffer: arrival %s", (start, buffer, arrival) => {
    expect(arrivalTime(start, buffer)).toBe(arrival);
  });

  it.each([
    ["2026-10-20", "20/10/2026"],
    ["2026-1-2", "2026-1-2"],
    ["20/10/2026", "20/10/2026"],
  ])("date %s shows %s", (date, shown) => {
    expect(displayDate(date)).toBe(shown);
  });

  it("orders slots by date, session and start", () => {
    const slots = [
      examSlot(1, { date: "2026-10-21", session: 0, startTime: "07:00" }),
      examSlot(2, { date: "2026-10-20", session: 1, startTime: "13:00" }),
      examSlot(3, { date: "2026-10-20", session: 0, startTime: "09:00" }),
      examSlot(4, { date: "2026-10-20", session: 0, startTime: "07:30" }),
    ];
    expect(sortedSlots(slots).map((s) => s.id)).toEqual([4, 3, 2, 1]);
  });

  it.each([
    ["thcs", 8, " — Khối ", "THCS — Khối 8"],
    ["tieu_hoc", 3, " K", "Tiểu học K3"],
    ["all", 0, " K", "Liên cấp"],
  ] as const)("level %s grade %i reads %s", (level, grade, separator, text) => {
    expect(levelGradeText(level, grade, separator)).toBe(text);
  });

  it("puts underscores for blanks and slashes in file names", () => {
    expect(fileSafeName("Giữa kỳ 1 / 2026-2027")).toBe("Giữa_kỳ_1_2026-2027");
    expect(scheduleWorkbookName(campaign({ name: "HK1 // Khối 6" }))).toBe("LichKiemTra_HK1_Khối_6.xlsx");
    expect(invigilationWorkbookName(campaign({ name: "Cuối kỳ" }))).toBe("LichCoiThi_Cuối_kỳ.xlsx");
  });
});

describe("assignment table and counts", () => {
  it("gives one row per room, GT2 as — without its post, and the other posts on the first row; a slot without rooms one row", () => {
    expect(summaryRows(bundle())).toEqual([
      ["20/10/2026", "Chiều", "13:30–15:00\n(Có mặt: 13:15)", "THCS K8\nToán (90p)", "P101", "Trần An (GV1)", "Lê Bình (GV2)", "Hành lang Khu 1: Lê Bình (GV2)", "[Dự phòng] —"],
      ["20/10/2026", "Chiều", "13:30–15:00\n(Có mặt: 13:15)", "THCS K8\nToán (90p)", "P102", "Chưa xếp", "—", "", ""],
      ["21/10/2026", "Sáng", "07:10–08:00\n(Có mặt: 06:55)", "Tiểu học K3\nTiếng Việt (45p)", "—", "—", "—", "Hành lang Tầng 1: Trần An (GV1)", "—"],
    ]);
  });

  it("shows an unfilled GT2 post as not yet assigned", () => {
    const b = bundle();
    b.assignments = b.assignments.filter((a) => a.positionId !== 11);
    expect(summaryRows(b)[0][6]).toBe("Chưa xếp");
  });

  it("counts duties by type and substitutions both ways", () => {
    const b = bundle();
    expect(staffCounts(2, b)).toEqual({ total: 2, byType: { gt1: 0, gt2: 1, hallway: 1, standby: 0, it_tech: 0 }, substitutedIn: 1, substitutedOut: 0 });
    expect(substitutionNotes(b.staffProfiles[2], staffCounts(3, b))).toEqual(["Miễn coi", "Nhờ thay -1"]);
  });
});

describe("personal notice", () => {
  it("lists the duties in slot order with arrival, subject, post and type", () => {
    const notice = buildInvigilationNotice(school, bundle(), staff(1, { fullName: "Trần An" }));
    expect(notice.subject).toBe("[Trường THPT Nguyễn Du] Lịch coi thi — Giữa kỳ 1");
    expect(notice.text.split("\n")).toEqual([
      "Kính gửi Thầy/Cô Trần An (GV1),",
      'Trường THPT Nguyễn Du trân trọng thông báo lịch coi thi đợt "Giữa kỳ 1" (2026-2027):',
      "",
      "1. Ngày 20/10/2026 (Chiều 13:30–15:00, có mặt nhận đề: 13:15) — Toán (THCS K8) — Vị trí: P101 [GT1]",
      "2. Ngày 21/10/2026 (Sáng 07:10–08:00, có mặt nhận đề: 06:55) — Tiếng Việt (Tiểu học K3) — Vị trí: Hành lang Tầng 1 [Hành lang]",
      "",
      "Trân trọng cảm ơn Thầy/Cô.",
    ]);
  });

  it("says when there is no duty, and escapes the mail body", () => {
    const b = bundle({ campaign: campaign({ name: "Thi <HK1> & bù", schoolYear: "" }) });
    const notice = buildInvigilationNotice(school, b, staff(3, { fullName: "Phạm Chi" }));
    expect(notice.text).toContain("Hiện chưa có phân công ca coi thi nào trong đợt này.");
    expect(notice.text).toContain('đợt "Thi <HK1> & bù" (2026-2027)');
    expect(notice.html).toContain("Thi &lt;HK1&gt; &amp; bù");
    expect(notice.html).not.toContain("<HK1>");
    expect(notice.html).toMatch(/^<div style="font-family: Arial, sans-serif; font-size: 14px; line-height: 1.6; color: #1e293b;">Kính gửi.*<br><br>Trân trọng cảm ơn Thầy\/Cô.<\/div>$/);
  });
});

describe("saving", () => {
  it("saves through the save dialog with the workbook filter", async () => {
    const bridge = new FakeBridge()
      .on("resolve_unique_export_path_cmd", (args) => `/x/${args.filename}`)
      .on("dialog|save", () => "/x/a.xlsx")
      .on("write_export_file_cmd", () => null);
    expect(await exportExamScheduleWorkbook(school, bundle(), bridge.client())).toBe("/x/a.xlsx");
    expect(bridge.calls[0].args.filename).toBe("LichKiemTra_Giữa_kỳ_1.xlsx");
    expect(bridge.calls[1].args.filters).toEqual([{ name: "Excel Workbook", extensions: ["xlsx"] }]);
  });

  it("passes a failed write on as an error instead of downloading", async () => {
    const bridge = new FakeBridge()
      .on("resolve_unique_export_path_cmd", () => "/x/a.xlsx")
      .on("dialog|save", () => "/x/a.xlsx")
      .on("write_export_file_cmd", () => {
        throw "Không ghi được tệp: ổ đĩa đầy.";
      });
    await expect(exportExamScheduleWorkbook(school, bundle(), bridge.client())).rejects.toBe("Không ghi được tệp: ổ đĩa đầy.");
  });
});

const READER = `
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {}
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                cells[c.coordinate] = [c.value if isinstance(c.value, (int, float)) else str(c.value), bool(c.font.b), c.font.name, c.fill.fgColor.rgb if c.fill and c.fill.fill_type else None, c.alignment.horizontal]
    out[ws.title] = {"merged": sorted(str(r) for r in ws.merged_cells.ranges), "orientation": ws.page_setup.orientation, "paper": ws.page_setup.paperSize,
        "fit": [ws.sheet_properties.pageSetUpPr.fitToPage if ws.sheet_properties.pageSetUpPr else None, ws.page_setup.fitToWidth, ws.page_setup.fitToHeight],
        "widths": {k: v.width for k, v in ws.column_dimensions.items()}, "cells": cells}
print(json.dumps(out, ensure_ascii=False))`;

type Cell = [string | number, boolean, string, string | null, string | null];
type Sheet = { merged: string[]; orientation: string; paper: number; fit: [boolean, number, number]; widths: Record<string, number>; cells: Record<string, Cell> };

const readBack = (bytes: Uint8Array) => readWithOpenpyxl<Record<string, Sheet>>(bytes, READER);

describe.runIf(hasOpenpyxl)("exam workbooks read back by openpyxl", { timeout: 60_000 }, () => {
  it("schedule: title, subtitle, one row per slot in order, rooms, A4 landscape one page wide", async () => {
    const book = await readBack(await workbookBytes(buildExamScheduleWorkbook(school, bundle())));
    const sheet = book["LichKiemTra"];
    expect(sheet.cells.A1[0]).toBe("LỊCH KIỂM TRA — GIỮA KỲ 1");
    expect(sheet.cells.A2[0]).toBe("Trường THPT Nguyễn Du • Năm học 2026-2027 • Học kỳ 1");
    expect(sheet.merged).toEqual(["A1:H1", "A2:H2"]);
    expect(["A", "B", "C", "D", "E", "F", "G", "H"].map((c) => sheet.cells[`${c}3`][0])).toEqual(["TT", "Ngày thi", "Buổi", "Khung giờ", "Cấp / Khối", "Môn thi", "Thời lượng", "Danh sách phòng thi"]);
    expect(["A", "B", "C", "D", "E", "F", "G", "H"].map((c) => sheet.cells[`${c}4`][0])).toEqual([1, "20/10/2026", "Chiều", "13:30 – 15:00", "THCS — Khối 8", "Toán", "90 phút", "P101, P102"]);
    expect(sheet.cells.B5[0]).toBe("21/10/2026");
    expect(sheet.cells.H5[0]).toBe("");
    expect(sheet.cells.A4.slice(2)).toEqual(["Arial", null, "center"]);
    expect(sheet.cells.A5[3]).toBe("FFF8FAFC");
    expect(sheet.cells.A3.slice(1, 4)).toEqual([true, "Arial", "FF312E81"]);
    expect([sheet.paper, sheet.orientation, sheet.fit]).toEqual([9, "landscape", [true, 1, 0]]);
    expect(sheet.widths.H).toBe(42);
  });

  it("invigilation: the three sheets with their rows, signature block and counts", async () => {
    const book = await readBack(await workbookBytes(buildInvigilationWorkbook(school, bundle())));
    expect(Object.keys(book)).toEqual(["BangPhanCongTongHop", "LichCoiThiGiaoVien", "ThongKeSoCaCoiThi"]);
    const summary = book["BangPhanCongTongHop"];
    expect(summary.cells.A1[0]).toBe("BẢNG PHÂN CÔNG GIÁM THỊ COI THI — GIỮA KỲ 1");
    expect(summary.merged).toEqual(["A1:I1", "A2:I2"]);
    expect(summary.cells.C4[0]).toBe("13:30–15:00\n(Có mặt: 13:15)");
    expect([summary.cells.E5[0], summary.cells.F5[0], summary.cells.G5[0]]).toEqual(["P102", "Chưa xếp", "—"]);
    expect(summary.cells.A5[3]).toBe("FFF8FAFC");
    // Three rows of slots, an empty row, then the signatures.
    expect([summary.cells.B8[0], summary.cells.G8[0], summary.cells.B9[0], summary.cells.G9[0]]).toEqual([
      "NGƯỜI LẬP BẢNG",
      "HIỆU TRƯỞNG / CHỦ TỊCH HỘI ĐỒNG THI",
      "(Ký, ghi rõ họ tên)",
      "(Ký tên, đóng dấu)",
    ]);
    expect(summary.cells.B8[1]).toBe(true);

    const personal = book["LichCoiThiGiaoVien"];
    expect(personal.orientation).toBe("portrait");
    expect(["A", "B", "C", "D", "E", "F", "G", "H"].map((c) => personal.cells[`${c}3`][0])).toEqual([
      "GV1",
      "Trần An",
      "20/10/2026",
      "13:30 – 15:00",
      "13:15",
      "P101",
      "Toán (THCS K8)",
      "GT1",
    ]);
    expect([personal.cells.A4[0], personal.cells.H4[0], personal.cells.A5[0], personal.cells.H6[0]]).toEqual(["GV1", "Hành lang", "GV2", "Hành lang"]);
    expect(personal.cells.A7).toBeUndefined();

    const counts = book["ThongKeSoCaCoiThi"];
    expect(["A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"].map((c) => counts.cells[`${c}3`]?.[0])).toEqual([1, "GV1", "Trần An", "GV bộ môn", "THCS", 2, 1, 0, 1, 0, 1, ""]);
    expect([counts.cells.K4[0], counts.cells.L4[0], counts.cells.L5[0]]).toEqual(["—", "Coi thay +1", "Miễn coi; Nhờ thay -1"]);
    expect(counts.cells.F3[4]).toBe("center");
  });
});

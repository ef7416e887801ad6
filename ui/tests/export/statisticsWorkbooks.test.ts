// @vitest-environment node
// Statistics and audit-log workbooks read back by openpyxl, an independent
// reader of the xlsx format: sheet names, title rows, merges, frozen panes,
// fonts, fills, widths and the rows; and the save settings they go out with.
import type ExcelJS from "exceljs";
import { describe, expect, it } from "vitest";
import type { CommandClient } from "../../src/commands/client";
import type { AuditLog, ProjectData, SubstitutionLog } from "../../src/commands/generated";
import { buildAuditLogWorkbook } from "../../src/export/excel/auditLogWorkbook";
import { sampleList } from "../../src/export/excel/statisticsSheet";
import { buildDensityWorkbook, buildGroupWorkbook, buildSessionWorkbook, buildTeacherLoadWorkbook, buildTimeslotWorkbook } from "../../src/export/excel/statisticsWorkbooks";
import { workbookBytes } from "../../src/export/excel/timetableWorkbook";
import { exportAuditLogWorkbook, exportDensityWorkbook } from "../../src/export/saveStatisticsExports";
import { lessonViewsOf } from "../../src/lib/timetable/timetableData";
import { actionLabel, entityLabel, summaryText } from "../../src/pages/audit-logs/auditLogRules";
import { filterLoads, teacherLoads } from "../../src/lib/statistics/teacherLoad";
import { assignment, project, room, schoolClass, schoolInfo, slot, subject, teacher } from "../fixtures/records";
import { hasOpenpyxl, readWithOpenpyxl } from "../helpers/openpyxl";

const rooms = Array.from({ length: 14 }, (_, i) => room({ id: i + 1, name: `P${101 + i}` }));
const school: ProjectData = project({
  schoolInfo: schoolInfo({ name: "THCS Kiểm Thử", schoolYear: "2026-2027", semester: "Học kỳ 2", daysPerWeek: 2, morningPeriods: 2, hasAfternoon: true, afternoonPeriods: 1 }),
  classes: [schoolClass({ id: 1, name: "6A1" }), schoolClass({ id: 2, name: "6A2" })],
  teacherGroups: [{ id: 1, name: "Toán", note: "" }],
  teachers: [
    teacher({ id: 1, code: "GV1", lastName: "Lê", firstName: "An", shortName: "An", groupId: 1, quotaPeriods: 3 }),
    teacher({ id: 2, code: "GV2", lastName: "Đỗ", firstName: "Bình", shortName: "Bình" }),
  ],
  subjects: [subject({ id: 1, code: "TOAN", name: "Toán" })],
  rooms,
  assignments: [assignment({ id: 1, classId: 1, subjectId: 1, teacherId: 1, roomId: 3, periodsPerWeek: 2 })],
  scheduleSlots: [slot({ id: 1, assignmentId: 1, day: 0, session: 0, period: 1 }), slot({ id: 2, assignmentId: 1, day: 1, session: 1, period: 0 })],
  // As the back end publishes them for this school.
  schoolFacts: {
    classes: [1, 2].map((classId) => ({ classId, sessions: [{ session: 0, periods: 2 }], load: 0, capacity: 0 })),
    teachers: [
      { teacherId: 1, load: 2, effectiveQuota: 3, excess: 0 },
      { teacherId: 2, load: 0, effectiveQuota: 0, excess: 0 },
    ],
    combinedRooms: [],
    placement: { requiredPeriods: 0, placedPeriods: 0, placementRate: 100 },
  },
});
const lessons = lessonViewsOf(school);

const substitution: SubstitutionLog = {
  id: 1,
  date: "2026-12-07",
  day: 0,
  session: 0,
  period: 1,
  classId: 1,
  subjectId: 1,
  absentTeacherId: 1,
  substituteTeacherId: 2,
  kind: "substitute",
  swapTargetInfo: "",
  note: "Ốm",
  createdAt: "",
};

const READER = `
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {}
def widths(ws):
    found = {}
    for dim in ws.column_dimensions.values():
        for i in range(dim.min, dim.max + 1):
            found[i] = dim.width
    return [found.get(i + 1) for i in range(ws.max_column)]
for ws in wb.worksheets:
    rows = [[c.value for c in row] for row in ws.iter_rows()]
    def style(ref):
        c = ws[ref]
        return {"bold": bool(c.font.b), "italic": bool(c.font.i), "size": c.font.sz, "font": c.font.name,
                "color": c.font.color.rgb if c.font.color else None,
                "fill": c.fill.fgColor.rgb if c.fill and c.fill.fill_type else None,
                "h": c.alignment.horizontal, "wrap": bool(c.alignment.wrap_text),
                "border": c.border.left.style}
    out[ws.title] = {
        "rows": rows,
        "merged": sorted(str(r) for r in ws.merged_cells.ranges),
        "freeze": ws.freeze_panes,
        "widths": widths(ws),
        "heights": [ws.row_dimensions[i].height for i in range(1, min(ws.max_row, 5) + 1)],
        "styles": {ref: style(ref) for ref in ["A1", "A2", "A3", "A4", "B4", "A5", "B5"]},
    }
print(json.dumps(out, ensure_ascii=False, default=str))
`;

interface ReadSheet {
  rows: (string | number | null)[][];
  merged: string[];
  freeze: string;
  widths: number[];
  heights: number[];
  styles: Record<string, { bold: boolean; italic: boolean; size: number; font: string; color: string | null; fill: string | null; h: string | null; wrap: boolean; border: string | null }>;
}

async function readBack(book: ExcelJS.Workbook): Promise<Record<string, ReadSheet>> {
  return readWithOpenpyxl(await workbookBytes(book), READER);
}

describe("sample lists", () => {
  it.each([
    [["a", "b"], 2, "a, b"],
    [["a", "b", "c"], 2, "a, b..."],
    [[], 12, ""],
  ])("%j cut at %i is %j", (names, limit, text) => {
    expect(sampleList(names, limit)).toBe(text);
  });
});

describe.runIf(hasOpenpyxl)("statistics workbooks read back by openpyxl", { timeout: 60_000 }, () => {
  it("the density sheet: title rows, headings, the week's figures, and no log sheet without log rows", async () => {
    const { workbook, fileName } = buildDensityWorkbook(school, lessons);
    expect(fileName).toBe("ThongKe_ToanTruong_2026-2027.xlsx");
    const book = await readBack(workbook);
    expect(Object.keys(book)).toEqual(["MatDo_ToanTruong"]);
    const sheet = book.MatDo_ToanTruong;
    expect(sheet.rows[0][0]).toBe("THỐNG KÊ MẬT ĐỘ THỜI KHÓA BIỂU TOÀN TRƯỜNG");
    expect(sheet.rows[1][0]).toBe("THCS Kiểm Thử • Học kỳ 2 (2026-2027)");
    expect(sheet.merged).toEqual(["A1:C1", "A2:C2"]);
    expect(sheet.freeze).toBe("A4");
    expect(sheet.rows.slice(2)).toEqual([
      ["Buổi / Tiết", "Thứ 2", "Thứ 3"],
      ["Sáng T1", "0 lớp / 0 GV / 0 P", "0 lớp / 0 GV / 0 P"],
      ["Sáng T2", "1 lớp / 1 GV / 1 P", "0 lớp / 0 GV / 0 P"],
      ["Chiều T1", "0 lớp / 0 GV / 0 P", "1 lớp / 1 GV / 1 P"],
    ]);
    expect(sheet.widths).toEqual([16, 22, 22]);
    expect(sheet.heights).toEqual([26, 20, 24, 20, 20]);
    const { A1, A2, A3, A4, A5, B5 } = sheet.styles;
    expect(A1).toMatchObject({ bold: true, size: 13, font: "Segoe UI", color: "FF1E3A8A", fill: "FFEEF2FF", h: "center" });
    expect(A2).toMatchObject({ italic: true, size: 9.5, color: "FF475569", fill: "FFEEF2FF", h: "center" });
    expect(A3).toMatchObject({ bold: true, size: 10, color: "FFFFFFFF", fill: "FF1E3A8A", h: "center", wrap: true, border: "thin" });
    expect(A4).toMatchObject({ bold: false, size: 10, color: "FF0F172A", fill: null, h: "center", wrap: true, border: "thin" });
    // The second data row is striped.
    expect([A5.fill, B5.fill]).toEqual(["FFF8FAFC", "FFF8FAFC"]);
  });

  it("the log sheet follows with the substitution rows", async () => {
    const withLog = { ...school, substitutionLogs: [substitution, { ...substitution, id: 2, kind: "swap", absentTeacherId: null, note: "", classId: 9 }] };
    const book = await readBack(buildDensityWorkbook(withLog, lessons).workbook);
    expect(Object.keys(book)).toEqual(["MatDo_ToanTruong", "NhatKy_DayThay"]);
    const log = book.NhatKy_DayThay;
    expect(log.rows[0][0]).toBe("LỊCH SỬ PHÂN CÔNG DẠY THAY & ĐỔI TIẾT TẠM");
    expect(log.rows.slice(2)).toEqual([
      ["STT", "Ngày", "Loại", "Lớp", "Thời điểm", "Môn học", "GV vắng", "GV dạy thay / đổi", "Ghi chú"],
      [1, "2026-12-07", "Dạy thay", "6A1", "Thứ 2 Sáng T2", "Toán", "Lê An", "Đỗ Bình", "Ốm"],
      [2, "2026-12-07", "Đổi tiết tạm", "?", "Thứ 2 Sáng T2", "Toán", null, "Đỗ Bình", null],
    ]);
    expect(log.widths).toEqual([7, 14, 15, 12, 18, 20, 24, 24, 28]);
    expect(log.styles.B4.h).toBe("center");
  });

  it("the per-period sheet: counts, free counts and the first twelve free rooms", async () => {
    const { workbook, fileName } = buildTimeslotWorkbook(school, lessons);
    expect(fileName).toBe("ThongKe_TheoThoiDiem_2026-2027.xlsx");
    const sheet = (await readBack(workbook)).ThongKe_ThoiDiem;
    expect(sheet.rows[0][0]).toBe("THỐNG KÊ LỚP / GIÁO VIÊN / PHÒNG THEO TỪNG THỜI ĐIỂM");
    expect(sheet.rows[2]).toEqual(["Thứ", "Buổi", "Tiết", "Lớp học", "Lớp trống", "GV dạy", "GV rảnh", "Phòng dùng", "Phòng trống", "Danh sách phòng trống (mẫu)"]);
    expect(sheet.rows.length).toBe(3 + 2 * 3);
    expect(sheet.rows[4]).toEqual(["Thứ 2", "Sáng", "Tiết 2", 1, 1, 1, 1, 1, 13, "P101, P102, P104, P105, P106, P107, P108, P109, P110, P111, P112, P113..."]);
    expect(sheet.rows[3][9]).toBe("P101, P102, P103, P104, P105, P106, P107, P108, P109, P110, P111, P112...");
    expect(sheet.styles.B4.h).toBe("center");
    expect(sheet.widths.at(-1)).toBe(42);
  });

  it("the per-session sheet: lessons and the teachers without a lesson", async () => {
    const { workbook, fileName } = buildSessionWorkbook(school, lessons);
    expect(fileName).toBe("ThongKe_TheoBuoiHoc_2026-2027.xlsx");
    const sheet = (await readBack(workbook)).ThongKe_BuoiHoc;
    expect(sheet.rows.slice(2)).toEqual([
      ["Thứ", "Buổi học", "Số lớp học", "GV có tiết", "GV nghỉ buổi", "Phòng sử dụng", "Tổng số tiết", "Giáo viên không có tiết (mẫu)"],
      ["Thứ 2", "Buổi Sáng", 1, 1, 1, 1, 1, "GV2 (Bình)"],
      ["Thứ 2", "Buổi Chiều", 0, 0, 2, 0, 0, "GV1 (An), GV2 (Bình)"],
      ["Thứ 3", "Buổi Sáng", 0, 0, 2, 0, 0, "GV1 (An), GV2 (Bình)"],
      ["Thứ 3", "Buổi Chiều", 1, 1, 1, 1, 1, "GV2 (Bình)"],
    ]);
  });

  it("the group workbook: the list of the kind and the lessons of the selected item", async () => {
    const { workbook, fileName } = buildGroupWorkbook(school, lessons, "subject", 1);
    expect(fileName).toBe("ThongKe_TheoMonNhom_2026-2027.xlsx");
    const book = await readBack(workbook);
    expect(Object.keys(book)).toEqual(["TongHop_DanhMuc", "ChiTiet_TietHoc"]);
    expect(book.TongHop_DanhMuc.rows[0][0]).toBe("THỐNG KÊ SỐ TIẾT (THEO MÔN HỌC)");
    expect(book.TongHop_DanhMuc.rows.slice(2)).toEqual([
      ["STT", "Mã", "Tên đối tượng", "Tổng số tiết", "Đỉnh / 1 thời điểm", "Đỉnh / 1 buổi học"],
      [1, "TOAN", "Toán", 2, 1, 1],
    ]);
    const detail = book.ChiTiet_TietHoc;
    expect(detail.rows[0][0]).toBe("CHI TIẾT CÁC TIẾT ĐÃ XẾP — TOÁN");
    expect(detail.rows.slice(3)).toEqual([
      [1, "Thứ 2", "Sáng T2", "6A1", "TOAN", "Toán", "Lê An (GV1)", "P103"],
      [2, "Thứ 3", "Chiều T1", "6A1", "TOAN", "Toán", "Lê An (GV1)", "P103"],
    ]);
    const empty = await readBack(buildGroupWorkbook(school, lessons, "class_group", null).workbook);
    expect(empty.TongHop_DanhMuc.rows[0][0]).toBe("THỐNG KÊ SỐ TIẾT (THEO NHÓM LỚP HỌC)");
    expect(empty.ChiTiet_TietHoc.rows[0][0]).toBe("CHI TIẾT CÁC TIẾT ĐÃ XẾP — TATCA");
  });

  it("the teaching-load sheet holds the teachers shown", async () => {
    const shown = filterLoads(teacherLoads(school, lessons), "", 1);
    const { workbook, fileName } = buildTeacherLoadWorkbook(school, shown);
    expect(fileName).toBe("ThongKe_PCGD_SoTietDay_2026-2027.xlsx");
    const sheet = (await readBack(workbook)).ThongKe_PCGD_GV;
    expect(sheet.rows.slice(2)).toEqual([
      ["STT", "Mã GV", "Họ và tên", "Tổ chuyên môn", "Số lớp", "Định mức", "Tổng PCGD", "Chênh lệch", "Đã xếp", "Số ngày", "Số buổi", "Tiết trống", "Buổi lẻ (1t)"],
      [1, "GV1", "Lê An", "Toán", 1, 3, 2, -1, 2, 2, 2, 0, 2],
    ]);
    expect(sheet.merged).toEqual(["A1:M1", "A2:M2"]);
  });

  // The sheet wrote the stored "2026-12-30 10:00:00" and the table codes:
  // it writes what the page shows.
  it("the audit-log sheet: the rows given as shown, an unnamed action as its code", async () => {
    const rows: AuditLog[] = [
      { id: 2, createdAt: "2026-12-30 10:00:00", action: "auto_solve", entityType: "schedule_slots", summary: "Xếp tự động: 2 tiết.", detailJson: "{}" },
      { id: 1, createdAt: "2026-12-29 09:00:00", action: "merge_legacy_file", entityType: "projects", summary: "Gộp tệp.", detailJson: "{}" },
    ];
    const { workbook, fileName } = buildAuditLogWorkbook(school, rows, { action: actionLabel, entity: entityLabel, summary: summaryText });
    expect(fileName).toBe("NhatKy_ThaoTac_2026-2027.xlsx");
    const sheet = (await readBack(workbook)).NhatKy_ThaoTac;
    expect(sheet.rows[0][0]).toBe("NHẬT KÝ THAO TÁC HỆ THỐNG");
    expect(sheet.rows.slice(2)).toEqual([
      ["STT", "Thời gian", "Loại thao tác", "Phạm vi", "Nội dung chi tiết"],
      [1, "30/12/2026 10:00", "Xếp TKB tự động", "Lưới TKB", "Xếp tự động: 2 tiết."],
      [2, "29/12/2026 09:00", "merge_legacy_file", "projects", "Gộp tệp."],
    ]);
    expect(sheet.widths).toEqual([7, 22, 24, 16, 64]);
    expect([sheet.styles.B4.h, sheet.styles.A4.h]).toEqual(["center", "center"]);
    expect(sheet.freeze).toBe("A4");
  });
});

describe("saving", () => {
  type Call = [Uint8Array, string, string, string[], { mode?: string; exportDir?: string; openAfterSave?: boolean }];
  const recorder = (answer: () => Promise<string | null>) => {
    const calls: Call[] = [];
    const commands = {
      saveExportFile: (...args: Call) => {
        calls.push(args);
        return answer();
      },
    } as unknown as CommandClient;
    return { calls, commands };
  };

  it("saves directly with the statistics filter and the xlsx extension", async () => {
    const { calls, commands } = recorder(async () => "/home/u/Documents/ThongKe.xlsx");
    expect(await exportDensityWorkbook(school, lessons, commands)).toBe("/home/u/Documents/ThongKe.xlsx");
    expect(calls.map(([bytes, name, filter, extensions, options]) => [bytes.subarray(0, 2), name, filter, extensions, options])).toEqual([
      [new Uint8Array([0x50, 0x4b]), "ThongKe_ToanTruong_2026-2027.xlsx", "Tệp Excel Thống kê", ["xlsx"], { exportDir: "", openAfterSave: true, mode: "direct" }],
    ]);
  });

  it("passes a failed write on as the back end's error", async () => {
    const { commands } = recorder(() => Promise.reject("Không ghi được tệp: thư mục chỉ đọc"));
    await expect(exportAuditLogWorkbook(school, [], { action: actionLabel, entity: entityLabel, summary: summaryText }, commands)).rejects.toBe("Không ghi được tệp: thư mục chỉ đọc");
  });
});

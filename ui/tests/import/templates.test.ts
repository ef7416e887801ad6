// @vitest-environment node
// Import templates: the plan of each kind (rows, lists, guide) and the
// written workbook read back by openpyxl, an independent reader of the
// xlsx format (sheet order and state, frozen panes, merges, validations,
// fonts, fills and row counts).
import { describe, expect, it } from "vitest";
import { buildTemplate, templateFileName, templateSpec, TEMPLATE_KINDS, type TemplateKind } from "../../src/import/excel/templateKinds";
import { bodyRowCount, columnLetters, listFormula, listValues, templateBytes } from "../../src/import/excel/templateSheets";
import { combined, project, room, schoolClass, schoolInfo } from "../fixtures/records";
import { smallSchool } from "./school";
import { MAX_WEEKLY_PERIODS } from "../../src/lib/weeklyPeriods";
import { hasOpenpyxl, readWithOpenpyxl } from "../helpers/openpyxl";

const READER = `
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    def cell(ref):
        c = ws[ref]
        return {"value": c.value, "font": c.font.name, "size": c.font.sz, "bold": bool(c.font.b), "italic": bool(c.font.i),
                "color": c.font.color.rgb if c.font.color is not None and isinstance(c.font.color.rgb, str) else None,
                "fill": c.fill.fgColor.rgb if c.fill is not None and c.fill.fill_type and isinstance(c.fill.fgColor.rgb, str) else None,
                "h": c.alignment.horizontal, "wrap": bool(c.alignment.wrap_text), "border": c.border.left.style}
    out.append({
        "title": ws.title,
        "state": ws.sheet_state,
        "freeze": ws.freeze_panes,
        "maxRow": ws.max_row,
        "merged": sorted(str(r) for r in ws.merged_cells.ranges),
        "validations": sorted([str(dv.sqref), dv.formula1, bool(dv.allow_blank)] for dv in ws.data_validations.dataValidation),
        "widths": {k: v.width for k, v in ws.column_dimensions.items()},
        "heights": {str(k): v.height for k, v in ws.row_dimensions.items() if v.height is not None and k <= 5},
        "cells": {ref: cell(ref) for ref in ["A1", "A2", "A3", "B3", "A4", "B4", "B5", "C1", "C2", "C3"]},
    })
print(json.dumps(out, ensure_ascii=False))
`;

type Sheet = {
  title: string;
  state: string;
  freeze: string | null;
  maxRow: number;
  merged: string[];
  validations: [string, string, boolean][];
  widths: Record<string, number>;
  heights: Record<string, number>;
  cells: Record<string, { value: unknown; font: string; size: number; bold: boolean; italic: boolean; color: string | null; fill: string | null; h: string | null; wrap: boolean; border: string | null }>;
};

async function readBack(kind: TemplateKind, p = smallSchool(), grade = 6): Promise<Sheet[]> {
  return readWithOpenpyxl(await templateBytes(buildTemplate(kind, p, grade)), READER);
}

describe("template plans", () => {
  it.each([
    [1, "A"],
    [26, "Z"],
    [27, "AA"],
    [28, "AB"],
    [52, "AZ"],
    [53, "BA"],
  ])("list column %i is %s", (column, letters) => {
    expect(columnLetters(column)).toBe(letters);
  });

  it("a list formula spans rows 2 to count + 1 of its column; an empty list has none", () => {
    expect(listFormula(2, 3)).toBe("=DanhMuc!$B$2:$B$4");
    expect(listFormula(27, 1)).toBe("=DanhMuc!$AA$2:$AA$2");
    expect(listFormula(1, 0)).toBeNull();
  });

  it("list values drop blanks and keep the first of repeats", () => {
    expect(listValues(["Phòng 1", " ", "Phòng 2", "Phòng 1", ""])).toEqual(["Phòng 1", "Phòng 2"]);
  });

  it.each([
    [0, 25, 25],
    [40, 25, 65],
    [3, 12, 25],
    [20, 10, 30],
  ])("%i filled rows and %i spare give %i body rows", (filled, spare, rows) => {
    expect(bodyRowCount(filled, spare)).toBe(rows);
  });

  it("pre-fills each kind with the project's records", () => {
    const p = smallSchool();
    expect(templateSpec("grades", p).data.rows).toEqual([
      [1, "Khối 6", "2 buổi", "Khối đầu cấp"],
      [2, "Khối 7", "Sáng", ""],
    ]);
    expect(templateSpec("rooms", p).data.rows[1]).toEqual([2, "LAB", "Phòng Lý", "Phòng thí nghiệm", "", 30, "Phòng bộ môn", "Có máy chiếu"]);
    expect(templateSpec("classes", p).data.rows[0]).toEqual([1, "6A1", "Khối 6", "Sáng", "Khối 6", "GV01 - Nguyễn Thị Lan", "Cơ sở chính", "", "Phòng 101"]);
    expect(templateSpec("classes", p).data.rows[1][3]).toBe("Cả 3 buổi");
    expect(templateSpec("teachers", p).data.rows[1]).toEqual([2, "GV02", "Trần", "Minh", "Minh", "", "", "", 0, "", 3, "Thỉnh giảng"]);
    expect(templateSpec("subjects", p).data.rows[1]).toEqual([2, "LY", "Vật lý", "Lý", "", "Phòng Lý", "", "", "Lựa chọn", 2]);
    expect(templateSpec("exceptions", p).data.rows[1]).toEqual([2, "Sinh hoạt lớp", "Lớp học", "6A1", "Thứ 6", "Chiều", "Tiết 4", "Không", "GVCN"]);
    expect(templateSpec("exceptions", p).data.rows[2].slice(2, 4)).toEqual(["Tổ chuyên môn", "Tổ Toán"]);
    expect(templateSpec("pcgd", p).data.rows).toEqual([
      [1, "6A1", "TOAN", "GV01", 4, "Sáng", "Phòng 101", ""],
      [2, "6A2", "LY", "", 2, "Cả hai", "", "Chưa có GV"],
    ]);
    expect(templateSpec("combined", p).data.rows[0]).toEqual([1, "Ghép TD 6A1 + 6A2", "Ghép lớp", "6A1, 6A2", "Thể dục", "GV02", 2, "Chiều", ""]);
    expect(templateSpec("gdpt_students", p, 6).data.rows).toEqual([[1, "HS01", "Lê Văn Bình", "6A1", "b@x.vn", "", "2013-01-02", "LY, TOAN", "", ""]]);
  });

  it("standards list each grade of the grades and classes with every subject", () => {
    const rows = templateSpec("standards", smallSchool()).data.rows;
    expect(rows.map((r) => [r[1], r[2], r[4], r[5], r[6]])).toEqual([
      ["Khối 6", "TOAN", 4, 2, ""],
      ["Khối 6", "LY", "", "", ""],
      ["Khối 6", "TD", "", "", ""],
      ["Khối 7", "TOAN", 4, "", ""],
      ["Khối 7", "LY", "", "", ""],
      ["Khối 7", "TD", "", "", "Sân ngoài"],
    ]);
    const empty = templateSpec("standards", project());
    expect(empty.lists[0].values).toEqual(["Khối 10", "Khối 11", "Khối 12"]);
  });

  it("titles end with the school in capitals and subtitles begin with the year", () => {
    const data = templateSpec("rooms", smallSchool()).data;
    expect(data.title).toBe("DANH SÁCH PHÒNG HỌC — THCS HÒA BÌNH");
    expect(data.subtitle).toBe('Năm học 2026-2027 • Xem hướng dẫn nhập ở trang "Hướng dẫn nhập"');
  });

  it("the exceptions template offers only the school's days", () => {
    const spec = templateSpec("exceptions", smallSchool());
    expect(spec.lists.find((l) => l.name === "Thu")!.values).toEqual(["Thứ 2", "Thứ 3", "Thứ 4", "Thứ 5", "Thứ 6"]);
  });

  it("two groups of one class write the class twice; a vanished class is left out", () => {
    const p = project({
      classes: [schoolClass({ id: 1, name: "10A1" })],
      combinedAssignments: [combined({ id: 1, kind: "split_groups", items: [{ id: 1, classId: 1, subjectId: 1 }, { id: 2, classId: 1, subjectId: 1 }, { id: 3, classId: 9, subjectId: 1 }] })],
    });
    expect(templateSpec("combined", p).data.rows[0].slice(2, 4)).toEqual(["Chia nhóm", "10A1, 10A1"]);
  });

  it("the student template of a grade without classes has no sample row and names an example class", () => {
    const spec = templateSpec("gdpt_students", smallSchool(), 9);
    expect(spec.data.rows).toEqual([]);
    expect(spec.lists[0].values).toEqual([]);
    expect(spec.guide[3][2]).toBe("Chọn lớp từ danh sách thả xuống thuộc Khối 9 (VD: 10A1)");
    const sample = templateSpec("gdpt_students", smallSchool(), 7).data.rows;
    expect(sample).toHaveLength(1);
    expect(sample[0].slice(0, 4)).toEqual([1, "HS001", "Nguyễn Minh An", "7A1"]);
    expect(sample[0][9]).toBe("Dòng mẫu (có thể xóa)");
  });

  // The assignment guide said 0 to 20 where the import takes 0 to 25: the
  // guides state the range the readers check.
  it.each<[TemplateKind, string, string]>([
    ["pcgd", "Số tiết/tuần", `Số nguyên từ 1 đến ${MAX_WEEKLY_PERIODS} (muốn bỏ một phân công, hãy xóa nó ở trang Phân công giảng dạy)`],
    ["standards", "Số tiết/1 tuần", `Số nguyên từ 1 đến ${MAX_WEEKLY_PERIODS}; để trống hoặc 0 nếu khối không học môn này`],
  ])("%s: the guide states the periods range the import takes", (kind, field, text) => {
    expect(MAX_WEEKLY_PERIODS).toBe(25);
    expect(templateSpec(kind, smallSchool()).guide.find((line) => line[0] === field)?.[2]).toBe(text);
  });

  it("names each kind's download", () => {
    expect(TEMPLATE_KINDS.map((k) => templateFileName(k, 11))).toEqual([
      "DanhSachKhoiHoc.xlsx",
      "DanhSachPhongHoc.xlsx",
      "DanhSachLopHoc.xlsx",
      "DanhSachGiaoVien.xlsx",
      "DanhSachMonHoc.xlsx",
      "SoTietChuanMonHoc.xlsx",
      "DuLieuNgoaiLe.xlsx",
      "BangPhanCongGiangDay.xlsx",
      "BangPCGDGhep.xlsx",
      "HocSinh_GDPT2018_Khoi11.xlsx",
    ]);
  });
});

describe.skipIf(!hasOpenpyxl)("template workbooks read by openpyxl", () => {
  it("rooms: data sheet, very hidden lists, guide; layout and styles", async () => {
    const [data, lists, guide, ...rest] = await readBack("rooms");
    expect(rest).toEqual([]);
    expect([data.title, lists.title, guide.title]).toEqual(["PhongHoc", "DanhMuc", "Hướng dẫn nhập"]);
    expect([data.state, lists.state, guide.state]).toEqual(["visible", "veryHidden", "visible"]);
    expect(data.freeze).toBe("A4");
    expect(data.merged).toEqual(["A1:H1", "A2:H2"]);
    expect(data.maxRow).toBe(3 + 27);
    expect(data.heights).toEqual({ "1": 28, "2": 20, "3": 28, "4": 22, "5": 22 });
    expect(data.widths.B).toBe(14);
    expect(data.cells.A1).toMatchObject({ font: "Segoe UI", size: 13, bold: true, color: "FF1E3A8A", fill: "FFEEF2FF", h: "center" });
    expect(data.cells.A2).toMatchObject({ size: 10, italic: true, color: "FF475569", fill: null });
    expect(data.cells.B3).toMatchObject({ value: "Mã phòng", bold: true, color: "FFFFFFFF", fill: "FF1E3A8A", wrap: true, border: "thin" });
    expect(data.cells.B4).toMatchObject({ value: "P101", size: 10, color: "FF0F172A", fill: null, h: "center", border: "thin" });
    expect(data.cells.B5).toMatchObject({ value: "LAB", fill: "FFF8FAFC" });
    // The room groups list feeds column D, locations E, room kinds G.
    expect(data.validations).toEqual([
      ["D4:D30", "DanhMuc!$A$2:$A$2", true],
      ["E4:E30", "DanhMuc!$B$2:$B$2", true],
      ["G4:G30", "DanhMuc!$C$2:$C$3", true],
    ]);
    expect(guide.merged).toEqual(["A1:C1"]);
    expect(guide.cells.A1.value).toBe("HƯỚNG DẪN NHẬP DỮ LIỆU — PHÒNG HỌC");
    expect(guide.cells.C2).toMatchObject({ value: "Hướng dẫn nhập & Ví dụ hợp lệ", bold: true, fill: "FF1E3A8A" });
    expect(guide.cells.A3).toMatchObject({ value: "Mã phòng", bold: true, fill: null });
    expect(guide.cells.A4).toMatchObject({ value: "Tên phòng học", bold: true, fill: "FFF8FAFC" });
    expect(guide.widths).toMatchObject({ A: 24, B: 22, C: 66 });
  });

  it("an empty project still gives 25 body rows and no validation for empty lists", async () => {
    const [data, lists] = await readBack("rooms", project({ schoolInfo: schoolInfo() }));
    expect(data.maxRow).toBe(28);
    expect(data.validations.map((v) => v[0])).toEqual(["G4:G28"]);
    expect(lists.cells.A1.value).toBe("NhomPhong");
    expect(lists.cells.A2.value).toBeNull();
  });

  it("40 rooms give 65 body rows; two rooms of one name give one list entry", async () => {
    const rooms = Array.from({ length: 40 }, (_, i) => room({ id: i + 1, name: i < 2 ? "Phòng chung" : `Phòng ${i}` }));
    const [data] = await readBack("subjects", project({ rooms }));
    expect(data.validations.find((v) => v[0].startsWith("F"))).toEqual(["F4:F28", "DanhMuc!$B$2:$B$40", true]);
    const [roomSheet] = await readBack("rooms", project({ rooms }));
    expect(roomSheet.maxRow).toBe(3 + 65);
  });

  it("the assignment template has the code look-up sheet between the lists and the guide", async () => {
    const sheets = await readBack("pcgd");
    expect(sheets.map((s) => [s.title, s.state])).toEqual([
      ["BangPCGD", "visible"],
      ["DanhMuc", "veryHidden"],
      ["Tra cứu mã", "visible"],
      ["Hướng dẫn nhập", "visible"],
    ]);
    const lookUp = sheets[2];
    expect(lookUp.freeze).toBe("A4");
    expect(lookUp.maxRow).toBe(28);
    expect(lookUp.cells.A2.value).toBe('Dùng các mã dưới đây để điền vào cột "Mã môn học" và "Mã giáo viên" ở trang BangPCGD');
    expect([lookUp.cells.A4.value, lookUp.cells.B4.value]).toEqual(["TOAN", "Toán"]);
  });

  it.each(TEMPLATE_KINDS)("%s: the data sheet comes first and the guide last", async (kind) => {
    const sheets = await readBack(kind);
    expect(sheets[1]).toMatchObject({ title: "DanhMuc", state: "veryHidden" });
    expect(sheets[sheets.length - 1].title).toBe("Hướng dẫn nhập");
    expect(sheets[0].freeze).toBe("A4");
  });
});

// @vitest-environment node
// Timetable workbooks: the sheet plan (names, titles, errors) and every
// layout read back by openpyxl (merges, frozen panes, page set-up, fonts
// and cell texts), an independent reader of the xlsx format.
import { describe, expect, it } from "vitest";
import { uniqueSheetName } from "../../src/export/excel/sheetNames";
import { effectiveDateText } from "../../src/export/excel/effectiveDate";
import {
  NO_LOCATION_ERROR,
  NO_SESSION_ERROR,
  NO_TEACHER_GROUP_ERROR,
  buildTimetableWorkbook,
  planSheets,
  timetableWorkbookName,
  workbookBytes,
} from "../../src/export/excel/timetableWorkbook";
import { assignment, project, room, schoolClass, schoolInfo, slot, subject, teacher } from "../fixtures/records";
import { hasOpenpyxl, readWithOpenpyxl } from "../helpers/openpyxl";

const school = project({
  schoolInfo: schoolInfo({
    name: "THPT Kiểm Thử",
    schoolYear: "2025-2026",
    semester: "Học kỳ 1",
    effectiveDate: "2025-09-08",
    daysPerWeek: 2,
    hasMorning: true,
    morningPeriods: 3,
    hasAfternoon: true,
    afternoonPeriods: 2,
  }),
  classes: [schoolClass({ id: 1, name: "10A1", homeroomTeacherId: 5, sessionMode: "morning" }), schoolClass({ id: 2, name: "10A2", sessionMode: "both" })],
  teachers: [teacher({ id: 5, code: "GV05", lastName: "Lê", firstName: "An", groupId: 9 })],
  teacherGroups: [{ id: 9, name: "Toán/Tin", leaderId: null, note: "" } as never],
  subjects: [subject({ id: 20, code: "TOAN", name: "Toán" })],
  rooms: [room({ id: 30, code: "P201", name: "P.201" })],
  assignments: [assignment({ id: 100, classId: 1, subjectId: 20, teacherId: 5, roomId: 30 })],
  scheduleSlots: [slot({ day: 1, session: 0, period: 2, assignmentId: 100 })],
  // The sessions each class attends, as the back end publishes them.
  schoolFacts: {
    classes: [
      { classId: 1, sessions: [{ session: 0, periods: 3 }], load: 0, capacity: 0 },
      { classId: 2, sessions: [{ session: 0, periods: 3 }, { session: 1, periods: 2 }], load: 0, capacity: 0 },
    ],
    teachers: [],
    combinedRooms: [],
    placement: { requiredPeriods: 0, placedPeriods: 0, placementRate: 100 },
  },
});

describe("sheet plan", () => {
  it("names sheets by session set, the second name de-duplicated", () => {
    expect(planSheets(school, "school_class", "three_sheets").map((p) => p.name)).toEqual(["TKB_SC", "TKB_S", "TKB_C"]);
    const morningOnly = { ...school, schoolInfo: { ...school.schoolInfo, hasAfternoon: false } };
    expect(planSheets(morningOnly, "school_class", "three_sheets").map((p) => [p.name, p.title])).toEqual([
      ["TKB_S", "Sáng"],
      ["TKB_S_2", "Buổi Sáng"],
    ]);
  });

  it("replaces forbidden characters and compares names without case", () => {
    const taken = new Set<string>();
    expect(uniqueSheetName("Toán/Tin", taken)).toBe("Toán_Tin");
    expect(uniqueSheetName("TOÁN/TIN", taken)).toBe("TOÁN_TIN_2");
    expect(uniqueSheetName("x".repeat(40), taken)).toBe("x".repeat(31));
    expect(uniqueSheetName("x".repeat(40), taken)).toBe("x".repeat(28) + "_2");
    expect(planSheets(school, "by_teacher_group", "all").map((p) => [p.name, p.title])).toEqual([["Toán_Tin", "Tổ Toán/Tin"]]);
  });

  it.each([
    ["school_class", "evening", NO_SESSION_ERROR],
    ["by_location", "all", NO_LOCATION_ERROR],
  ])("%s / %s fails with its text", (kind, mode, text) => {
    expect(() => planSheets(school, kind, mode)).toThrow(text);
  });

  it("needs a teacher in a group for the group workbook", () => {
    const ungrouped = { ...school, teachers: [teacher({ id: 5, code: "GV05" })] };
    expect(() => planSheets(ungrouped, "by_teacher_group", "all")).toThrow(NO_TEACHER_GROUP_ERROR);
  });

  it.each([
    ["2025-09-08", "ngày 08 tháng 09 năm 2025"],
    ["8/9/2025", "ngày 08 tháng 09 năm 2025"],
    ["đầu năm", "ngày đầu năm"],
    ["", "ngày ... tháng ... năm ......"],
  ])("effective date %j reads %j", (input, text) => {
    expect(effectiveDateText(input)).toBe(text);
  });

  it("names the file after kind, layout and year; an unknown layout is mau6", () => {
    expect(timetableWorkbookName(school, "school_room", "mau9")).toBe("TKB_school_room_mau6_2025-2026.xlsx");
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
                cells[c.coordinate] = [str(c.value), bool(c.font.b), c.font.name, c.fill.fgColor.rgb if c.fill and c.fill.fill_type else None]
    out[ws.title] = {
        "merged": sorted(str(r) for r in ws.merged_cells.ranges),
        "freeze": ws.freeze_panes,
        "paper": ws.page_setup.paperSize,
        "orientation": ws.page_setup.orientation,
        "fit": [ws.sheet_properties.pageSetUpPr.fitToPage if ws.sheet_properties.pageSetUpPr else None, ws.page_setup.fitToWidth, ws.page_setup.fitToHeight],
        "cells": cells,
        "widths": {k: (d.width if d.customWidth else None) for k, d in ws.column_dimensions.items()},
    }
print(json.dumps(out, ensure_ascii=False))
`;

type Sheet = {
  merged: string[];
  freeze: string;
  paper: number;
  orientation: string;
  fit: [boolean, number, number];
  cells: Record<string, [string, boolean, string, string | null]>;
  widths: Record<string, number | null>;
};

async function readBack(kind: string, mode: string, layout: string): Promise<Record<string, Sheet>> {
  return readWithOpenpyxl(await workbookBytes(buildTimetableWorkbook(school, kind, mode, layout)), READER);
}

describe.runIf(hasOpenpyxl)("layouts read back by openpyxl", { timeout: 60_000 }, () => {
  it("mau1: days and periods down, entities across, title rows, A4 landscape one page wide", async () => {
    const book = await readBack("school_class", "all", "mau1");
    const sheet = book["TKB_SC"];
    expect(sheet.cells.A1[0]).toBe("THPT KIỂM THỬ — THỜI KHÓA BIỂU SỐ 1 (Sáng & Chiều)");
    expect(sheet.cells.A2[0]).toBe("Học kỳ 1 • Năm học 2025-2026 • Thực hiện từ ngày 08 tháng 09 năm 2025");
    expect(sheet.merged).toContain("A1:E1");
    expect([sheet.cells.A4[0], sheet.cells.B4[0], sheet.cells.C4[0], sheet.cells.D4[0]]).toEqual(["THỨ", "BUỔI", "TIẾT", "10A1"]);
    expect(sheet.cells.A4[2]).toBe("Segoe UI");
    expect(sheet.cells.A4[3]).toBe("FF1E3A8A");
    // Day 1 starts at row 5 + 5 periods; its third morning period holds the lesson.
    expect(sheet.cells.A10[0]).toBe("Thứ 3");
    expect(sheet.cells.D12[0]).toBe("TOAN - GV05 - P201");
    expect(sheet.merged).toEqual(expect.arrayContaining(["A5:A9", "B5:B7", "B8:B9", "A10:A14"]));
    expect(sheet.freeze).toBe("D5");
    expect(sheet.paper).toBe(9);
    expect(sheet.orientation).toBe("landscape");
    expect(sheet.fit).toEqual([true, 1, 0]);
  });

  // A width equal to the writer's own default must still be written, or a
  // spreadsheet program draws the day column at its own default.
  it.each([
    ["mau1", { A: 9, B: 7, C: 6, D: 18 }],
    ["mau6", { A: 9, B: 6, C: 16 }],
  ])("%s writes every column width, the 9-wide day column included", async (layout, widths) => {
    const sheet = (await readBack("school_class", "all", layout))["TKB_SC"];
    for (const [column, width] of Object.entries(widths)) expect(sheet.widths[column]).toBe(width);
  });

  it("mau2: one row per entity with day and session headings merged over their columns", async () => {
    const sheet = (await readBack("school_teacher", "all", "mau2"))["TKB_GV_SC"];
    expect(sheet.merged).toEqual(expect.arrayContaining(["A4:A6", "B4:B6", "C4:G4", "C5:E5", "F5:G5"]));
    expect(sheet.cells.C4[0]).toBe("THỨ 2");
    expect(sheet.cells.B7[0]).toBe("GV05 - Lê An");
    expect(sheet.cells.J7[0]).toBe("10A1 - TOAN - P201");
    expect(sheet.freeze).toBe("C7");
  });

  it("mau3: a row per entity and session, surplus periods empty but bordered", async () => {
    const sheet = (await readBack("school_class", "all", "mau3"))["TKB_SC"];
    expect(sheet.merged).toEqual(expect.arrayContaining(["A6:A7", "B6:B7", "D4:F4"]));
    expect(sheet.cells.I6[0]).toBe("TOAN - GV05 - P201");
    expect(sheet.cells.C7[0]).toBe("C");
    expect(sheet.freeze).toBe("D6");
  });

  it("mau4 and mau6 draw, mau5 leaves out the afternoon of a morning class without lessons then", async () => {
    const mau4 = (await readBack("school_room", "all", "mau4"))["TKB_Phong_SC"];
    expect(mau4.cells.F8[0]).toBe("10A1 - TOAN - GV05");
    const mau5 = (await readBack("school_class", "all", "mau5"))["TKB_SC"];
    const rowsOf = (name: string) => Object.entries(mau5.cells).filter(([k, v]) => k.startsWith("B") && v[0] === name).length;
    expect(rowsOf("10A1")).toBe(3); // morning only
    expect(rowsOf("10A2")).toBe(5);
    const mau6 = (await readBack("school_class", "all", "mau6"))["TKB_SC"];
    expect(mau6.cells.A1[0]).toBe("THPT Kiểm Thử\nNăm học 2025-2026\nHọc kỳ 1");
    expect(mau6.cells.C4[0]).toBe("10A1 (GV05)");
    expect(mau6.merged).toEqual(expect.arrayContaining(["A1:E2", "C4:D4", "A4:A5"]));
    expect(mau6.freeze).toBe("C6");
  });
});

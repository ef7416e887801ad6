// @vitest-environment node
// The export page's rules: which choices appear, the cell switches that
// may not all go off, the success texts and the Netlify refusal.
import { describe, expect, it } from "vitest";
import { DEFAULT_CELL_OPTIONS } from "../../../src/export/cellLabel";
import { exportTeacherSummaryWorkbook, exportTimetableWebsite } from "../../../src/export/saveExports";
import {
  excelButtonText,
  folderInUse,
  fspLevelChoices,
  fspSuccessText,
  netlifyRequest,
  sectionOfPage,
  sheetModeChoices,
  toggleCellSwitch,
  wordSessionChoices,
  WORKBOOK_LAYOUTS,
  workbookSuccessText,
} from "../../../src/pages/export/exportChoices";
import { FakeBridge, makeProject } from "../../fakeBridge";
import { schoolClass } from "../../fixtures/records";

describe("export page choices", () => {
  it.each([
    ["export_print", "print"],
    ["export_files", "files"],
    ["export_web", "web"],
    ["export_notify", "notify"],
    ["dashboard", "files"],
  ])("page %s shows the %s section", (page, section) => {
    expect(sectionOfPage(page)).toBe(section);
  });

  it("offers the evening sheet and Word session only with an evening", () => {
    const info = makeProject().schoolInfo;
    expect(sheetModeChoices({ ...info, hasEvening: false }).map((c) => c.id)).toEqual(["three_sheets", "all", "morning", "afternoon"]);
    expect(sheetModeChoices({ ...info, hasEvening: true }).map((c) => c.id)).toContain("evening");
    expect(wordSessionChoices({ ...info, hasEvening: false }).map((c) => c.id)).not.toContain("evening");
    expect(wordSessionChoices({ ...info, hasEvening: true }).map((c) => c.id)).toContain("evening");
  });

  it("lists the seven layouts, the FSP upload last", () => {
    expect(WORKBOOK_LAYOUTS.map((l) => l.id)).toEqual(["mau1", "mau2", "mau3", "mau4", "mau5", "mau6", "mau7_fsp"]);
  });

  it("counts classes per level: up to 5, 6 to 9, from 10", () => {
    const project = makeProject({
      classes: [5, 6, 9, 10, 12, 12].map((grade, i) => schoolClass({ id: i + 1, grade })),
    });
    expect(fspLevelChoices(project).map((c) => c.label)).toEqual(["Tiểu học (1 lớp)", "THCS (2 lớp)", "THPT (3 lớp)"]);
  });

  it.each([
    ["mau3", "Tải xuống tệp Excel TKB (MAU3)"],
    ["mau7_fsp", "Tải xuống tệp Excel mẫu FSP (Mẫu 7)"],
  ])("layout %s reads %s on its button", (layout, text) => {
    expect(excelButtonText(layout)).toBe(text);
  });

  it("words the success notices", () => {
    expect(workbookSuccessText("mau1", "/x/a.xlsx")).toBe("Đã xuất tệp Excel (MAU1): /x/a.xlsx");
    expect(fspSuccessText([])).toBeNull();
    expect(fspSuccessText(["/x/a.xlsx"])).toBe("Đã xuất tệp Excel chuẩn FSP (Mẫu 7): /x/a.xlsx");
    expect(fspSuccessText(["/x/a.xlsx", "/x/b.xlsx"])).toBe("Đã xuất 2 tệp Excel mẫu FSP (/x/a.xlsx • /x/b.xlsx)");
  });

  it.each([
    ["showSubject", false, { ...DEFAULT_CELL_OPTIONS, showSubject: false }],
    ["showRoom", true, DEFAULT_CELL_OPTIONS],
  ] as const)("switching %s to %s changes the options", (key, on, expected) => {
    expect(toggleCellSwitch(DEFAULT_CELL_OPTIONS, key, on)).toEqual(expected);
  });

  it("ignores switching off the last switch still on", () => {
    const onlyRoom = { ...DEFAULT_CELL_OPTIONS, showSubject: false, showTeacher: false };
    expect(toggleCellSwitch(onlyRoom, "showRoom", false)).toBe(onlyRoom);
  });

  it("shows the default folder again once the custom one is cleared", () => {
    expect(folderInUse("/home/x/TKB", "/home/x/Documents")).toBe("/home/x/TKB");
    expect(folderInUse("  ", "/home/x/Documents")).toBe("/home/x/Documents");
  });

  it.each([
    ["tok", "", null],
    ["  ", "site", null],
    [" tok ", " site ", { apiToken: "tok", siteId: "site" }],
  ])("Netlify token %j and site %j give %j", (token, site, expected) => {
    expect(netlifyRequest(token, site)).toEqual(expected);
  });
});

describe("website export", () => {
  it("writes the website straight into the export folder", async () => {
    const bridge = new FakeBridge().on("write_direct_export_file_cmd", (args) => `/x/${args.filename}`);
    expect(await exportTimetableWebsite(makeProject(), { showTitle: true, showSubtitle: true, onlyClasses: false, requireStudentPin: false }, bridge.client())).toBe(
      "/x/ThoiKhoaBieu_Website.html",
    );
    const text = new TextDecoder().decode(Uint8Array.from(Object.values(bridge.calls[0].args.bytes as Record<string, number>)));
    expect(text).toContain("<html");
  });
});

describe("teacher summary export", () => {
  it("writes the summary workbook straight into the export folder", async () => {
    const bridge = new FakeBridge().on("write_direct_export_file_cmd", (args) => `/x/${args.filename}`);
    expect(await exportTeacherSummaryWorkbook(makeProject(), bridge.client())).toBe("/x/BangPhanCongGiangDay_TongHopGV.xlsx");
  });
});

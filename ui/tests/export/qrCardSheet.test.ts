import { describe, expect, it } from "vitest";
import { buildQrCardSheet, NO_STUDENTS_ERROR, qrCardSheetName, SITE_LINK_ERROR, siteLinkBase, studentLink } from "../../src/export/qr/qrCardSheet";
import { project, schoolClass, schoolInfo } from "../fixtures/records";

const school = project({ schoolInfo: schoolInfo({ name: "THPT <A&B>" }), classes: [schoolClass({ id: 1, name: "10A1" })] });
const student = (code: string, birthDate = "") => ({
  id: 1,
  code,
  fullName: "Đỗ \"Bé\" An",
  classId: 1,
  birthDate,
  electiveSubjectIds: [],
  topicSubjectIds: [],
  note: "",
});

describe("QR card sheet", () => {
  it("keeps only the part of the site link before a fragment, and encodes the code", () => {
    expect(siteLinkBase("  https://tkb.example.vn/#lop  ")).toBe("https://tkb.example.vn/");
    expect(studentLink("https://tkb.example.vn/", "HS 01/2")).toBe("https://tkb.example.vn/#student=HS%2001%2F2");
  });

  it("refuses an empty list", () => {
    expect(() => buildQrCardSheet(school, [], "https://x")).toThrow(NO_STUDENTS_ERROR);
  });

  // A card scanned for a year must lead to the school's own https page.
  it.each([
    ["", false],
    ["   ", false],
    ["#student=HS01", false],
    ["http://tkb.example.vn", false],
    ["tkb.example.vn", false],
    ["https://", false],
    ["https://tkb example.vn", false],
    ["javascript:alert(1)", false],
    ["https://tkb.example.vn", true],
    ["  https://tkb.example.vn/lop/#x ", true],
  ])("site link %j accepted: %s", (link, accepted) => {
    const build = () => buildQrCardSheet(school, [student("HS01")], link);
    if (accepted) expect(build()).toContain("#student=HS01");
    else expect(build).toThrow(SITE_LINK_ERROR);
  });

  it("writes one escaped card per student with the PIN hint when he has a birth date", () => {
    const html = buildQrCardSheet(school, [student("HS01", "2009-01-02"), student("HS02")], "https://tkb.example.vn/#x");
    expect(html.split('class="card"').length - 1).toBe(2);
    expect(html).toContain("THPT &lt;A&amp;B&gt;");
    expect(html).toContain("Đỗ &quot;Bé&quot; An");
    expect(html).toContain("Quét mã QR để xem TKB mới nhất (PIN: Ngày sinh)");
    expect(html).toContain("https://tkb.example.vn/#student=HS02</div>");
    expect(html).toContain("Thẻ Mã QR Tra cứu TKB Cá nhân (2 học sinh)");
    expect(html).toContain("@page{size:A4 portrait;margin:8mm}");
    expect(qrCardSheetName("Lop_10A1")).toBe("TheQR_TKB_HocSinh_Lop_10A1.html");
  });
});

describe("QR card sheet export", () => {
  // The planner's export folder and opening choice go with the save.
  it("is saved straight into the export folder under its scope's name", async () => {
    localStorage.setItem("qv_export_dir", "/home/u/Xuat");
    localStorage.setItem("qv_export_auto_open", "false");
    const { exportQrCardSheet } = await import("../../src/export/saveExports");
    const saved: unknown[][] = [];
    const commands = { saveExportFile: async (...args: unknown[]) => (saved.push(args), "/x/TheQR.html") };
    await exportQrCardSheet(school, [student("HS1")], "Lop_10A1", "https://tkb.example/#x", commands as never);
    expect(saved[0].slice(1)).toEqual(["TheQR_TKB_HocSinh_Lop_10A1.html", "Trang in Mã QR (.html)", ["html"], { exportDir: "/home/u/Xuat", openAfterSave: false, mode: "direct" }]);
    expect(new TextDecoder().decode(saved[0][0] as Uint8Array)).toContain("https://tkb.example/#student=HS1");
    localStorage.clear();
  });
});

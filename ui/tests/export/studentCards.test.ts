import { describe, expect, it } from "vitest";
import type { GdptStudent } from "../../src/commands/generated";
import { buildStudentCardsPage, studentCardsFileName } from "../../src/export/print/studentCards";
import { project, schoolClass, schoolInfo } from "../fixtures/records";

const students: GdptStudent[] = Array.from({ length: 9 }, (_, i) => ({
  id: i + 1,
  code: `HS${i + 1}`,
  fullName: `Học sinh <${i + 1}>`,
  classId: 1,
  electiveSubjectIds: [],
  topicSubjectIds: [],
  note: "",
}));
const school = project({
  schoolInfo: schoolInfo({ hasAfternoon: true, afternoonPeriods: 2, hasEvening: true, eveningPeriods: 1 }),
  classes: [schoolClass({ id: 1, name: "10A1" })],
  gdptStudents: students,
});

describe("student timetable cards", () => {
  it.each([
    [4, 3, "A4 landscape"],
    [2, 5, "A4 portrait"],
    [1, 9, "A4 landscape"],
  ] as const)("%i per page gives %i pages on %s", (perPage, pages, paper) => {
    const html = buildStudentCardsPage(school, students, perPage);
    expect(html.split('<div class="page">').length - 1).toBe(pages);
    expect(html).toContain(`@page{size:${paper};margin:7mm}`);
    expect(html.split('class="card"').length - 1).toBe(9);
  });

  it("names the breaks between sessions and escapes names", () => {
    const html = buildStudentCardsPage(school, students.slice(0, 1), 1);
    expect(html).toContain("— NGHỈ TRƯA —");
    expect(html).toContain("— CHUYỂN CA TỐI —");
    expect(html).toContain("PHIẾU TKB CÁ NHÂN — Học sinh &lt;1&gt; (HS1)");
    expect(html).toContain("Phiếu TKB Cá nhân học sinh (1 em • Bố cục 1 phiếu/trang A4 có đường cắt nét đứt)");
    expect(studentCardsFileName(4, "Khối 10")).toBe("PhieuTKB_HocSinh_4TrenTrang_Khoi_10.html");
  });
});

describe("student cards export", () => {
  it("is saved straight into the export folder under its layout's name", async () => {
    const { exportStudentTimetableCards } = await import("../../src/export/saveExports");
    const saved: unknown[][] = [];
    const commands = { saveExportFile: async (...args: unknown[]) => (saved.push(args), "/x/Phieu.html") };
    await exportStudentTimetableCards(school, students, 4, "Lớp 10A1", commands as never);
    expect(saved[0].slice(1)).toEqual(["PhieuTKB_HocSinh_4TrenTrang_Lop_10A1.html", "Trang in / PDF phiếu học sinh (.html)", ["html"], { exportDir: "", openAfterSave: true, mode: "direct" }]);
  });
});

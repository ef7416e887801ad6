// @vitest-environment node
// The FSP upload workbook and the missing-contacts list.
import ExcelJS from "exceljs";
import { describe, expect, it } from "vitest";
import {
  buildFspWorkbooks,
  buildMissingContactsWorkbook,
  defaultFspTerm,
  fspSlots,
  isMonday,
  levelNotFoundError,
  proposedMonday,
} from "../../src/export/excel/fspWorkbook";
import { assignment, exception, project, room, schoolClass, schoolInfo, slot, subject, teacher } from "../fixtures/records";

const school = project({
  schoolInfo: schoolInfo({ schoolYear: "2025 - 2026", daysPerWeek: 5, hasMorning: true, morningPeriods: 2, hasAfternoon: true, afternoonPeriods: 1 }),
  classes: [schoolClass({ id: 1, name: "6A", grade: 6 }), schoolClass({ id: 2, name: "11B", grade: 11 })],
  teachers: [teacher({ id: 5, code: "GV05" })],
  subjects: [subject({ id: 20, code: "TOAN" })],
  rooms: [room({ id: 30, code: "P1" })],
  assignments: [assignment({ id: 100, classId: 1, subjectId: 20, teacherId: 5, roomId: 30 })],
  scheduleSlots: [slot({ day: 1, session: 1, period: 0, assignmentId: 100 })],
});

async function rows(workbook: ExcelJS.Workbook, sheet: string): Promise<unknown[][]> {
  const copy = new ExcelJS.Workbook();
  await copy.xlsx.load(await workbook.xlsx.writeBuffer());
  const out: unknown[][] = [];
  copy.getWorksheet(sheet)!.eachRow({ includeEmpty: false }, (row) => out.push((row.values as unknown[]).slice(1)));
  return out;
}

describe("FSP workbook", () => {
  it.each([
    ["Học kỳ 1", 1],
    ["Học kỳ II", 2],
    ["HK2", 2],
    ["Học kỳ hè", 3],
  ])("term of %j is %i", (semester, term) => expect(defaultFspTerm(semester)).toBe(term));

  it("proposes the Monday of the effective week and tells a Monday apart", () => {
    const monday = proposedMonday("2025-09-14"); // a Sunday
    expect([monday.getFullYear(), monday.getMonth() + 1, monday.getDate()]).toEqual([2025, 9, 15]);
    // An effective date stored day/month/year: 05/09/2026 is a Saturday.
    const written = proposedMonday("05/09/2026", new Date(2027, 0, 1));
    expect([written.getFullYear(), written.getMonth() + 1, written.getDate()]).toEqual([2026, 8, 31]);
    expect(isMonday("2025-09-15")).toBe(true);
    expect(isMonday("2025-09-16")).toBe(false);
  });

  it("numbers morning then afternoon slots by the calendar's session lengths; none at all gives 8", () => {
    expect(fspSlots(school.schoolInfo).map((s) => [s.number, s.session, s.period])).toEqual([
      [1, 0, 0],
      [2, 0, 1],
      [3, 1, 0],
    ]);
    // A morning of 0 periods has none, as on every other page.
    expect(fspSlots({ ...school.schoolInfo, morningPeriods: 0, afternoonPeriods: 3 }).map((s) => [s.session, s.period])).toEqual([
      [1, 0],
      [1, 1],
      [1, 2],
    ]);
    expect(fspSlots({ ...school.schoolInfo, morningPeriods: 0, hasAfternoon: false }).length).toBe(8);
    expect(fspSlots({ ...school.schoolInfo, hasMorning: false, hasAfternoon: false }).length).toBe(8);
  });

  it("writes one row per class, day and slot with the lesson's room, teacher and subject", async () => {
    const [book] = buildFspWorkbooks(school, { mondayDate: "2025-09-08", term: 1, sheetMode: "single_level", selectedLevel: "THCS" });
    expect(book.fileName).toBe("TKB_FSP_THCS_HK1_2025 - 2026.xlsx");
    const table = await rows(book.workbook, "THCS");
    expect(table[0].length).toBe(14);
    expect(table.length).toBe(1 + 5 * 3);
    // Tuesday 9 September, slot 3 (the afternoon's first period).
    const tuesdaySlot3 = table[1 + 3 + 2];
    expect(tuesdaySlot3.slice(1, 12)).toEqual([1, 2025, 2026, 9, 9, 2025, 3, "P1", "GV05", "TOAN", "6A"]);
  });

  // The timetable applies from the effective date: the rows of its week
  // begin there and the days before it are dated a week on.
  it.each([
    ["2025-09-10", [10, 11, 12, 15, 16], "16/9"],
    ["10/9/2025", [10, 11, 12, 15, 16], "16/9"],
    ["2025-09-08", [8, 9, 10, 11, 12], "9/9"],
    ["2025-09-01", [8, 9, 10, 11, 12], "9/9"],
    ["", [8, 9, 10, 11, 12], "9/9"],
  ])("effective %j gives the days %j, Tuesday's lesson on %s", async (effectiveDate, days, tuesday) => {
    const dated = { ...school, schoolInfo: { ...school.schoolInfo, effectiveDate } };
    const [book] = buildFspWorkbooks(dated, { mondayDate: "2025-09-08", term: 1, sheetMode: "single_level", selectedLevel: "THCS" });
    const table = (await rows(book.workbook, "THCS")).slice(1);
    const sixA = table.filter((r) => r[11] === "6A");
    expect([...new Set(sixA.map((r) => r[4]))]).toEqual(days);
    const lesson = sixA.find((r) => r[10] === "TOAN")!;
    expect(`${lesson[4]}/${lesson[5]}`).toBe(tuesday);
  });

  it("leaves the row of a lesson under the class's exception empty, as the class's timetable shows it", async () => {
    const under = { ...school, exceptions: [exception({ name: "Chào cờ", targetType: "class", targetId: 1, day: 1, session: 1, period: 0 })] };
    const [book] = buildFspWorkbooks(under, { mondayDate: "2025-09-08", term: 1, sheetMode: "single_level", selectedLevel: "THCS" });
    const table = await rows(book.workbook, "THCS");
    expect(table[1 + 3 + 2].slice(7, 12)).toEqual([3, "", "", "", "6A"]);
  });

  it("splits by level into files or sheets, and refuses a level without classes", () => {
    const three = buildFspWorkbooks(school, { mondayDate: "2025-09-08", term: 2, sheetMode: "three_files", selectedLevel: "TH" });
    expect(three.map((b) => b.fileName)).toEqual(["TKB_FSP_THCS_HK2_2025 - 2026.xlsx", "TKB_FSP_THPT_HK2_2025 - 2026.xlsx"]);
    const [one] = buildFspWorkbooks(school, { mondayDate: "2025-09-08", term: 2, sheetMode: "one_file_by_level", selectedLevel: "TH" });
    expect(one.workbook.worksheets.map((w) => w.name)).toEqual(["THCS", "THPT"]);
    expect(() => buildFspWorkbooks(school, { mondayDate: "2025-09-08", term: 1, sheetMode: "single_level", selectedLevel: "TH" })).toThrow(
      levelNotFoundError("TH"),
    );
  });
});

describe("missing contacts", () => {
  it("lists each student with what is missing", async () => {
    const book = buildMissingContactsWorkbook(school, [
      { id: 1, code: "HS1", fullName: "An", classId: 1, email: " ", phone: "", electiveSubjectIds: [], topicSubjectIds: [], note: "" },
      { id: 2, code: "HS2", fullName: "Bình", classId: 2, email: "b@x.vn", electiveSubjectIds: [], topicSubjectIds: [], note: "" },
    ]);
    const table = await rows(book.workbook, "Thieu_LienHe");
    expect(table[1][6]).toBe("Thiếu Email, Thiếu SĐT/Zalo");
    expect(table[2][6]).toBe("Thiếu SĐT/Zalo");
    expect(table[2][3]).toBe("11B");
  });
});

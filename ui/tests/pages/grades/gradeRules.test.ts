// The grades page's rules: the next grade, the period cells, lengths,
// cleaning and the overlaps between levels.
import { describe, expect, it } from "vitest";
import { cleanLevelTimes, crossLevelOverlaps, lengthText, modeLabel, newGrade, nextGradeNumber, openingLevel, periodCell, templateTimes, timesButtonLabel } from "../../../src/pages/grades/gradeRules";
import { grade, schoolInfo } from "../../fixtures/records";

describe("grades", () => {
  it.each([
    [[1, 2, 4], 3],
    [[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12], 1],
    [[], 1],
  ])("with grades %j the next is %i", (numbers, next) => {
    expect(nextGradeNumber(numbers.map((n) => ({ gradeNumber: n })))).toBe(next);
  });
  it("a new grade is named after its number and inherits the school's counts", () => {
    expect(newGrade([grade({ gradeNumber: 1 })])).toMatchObject({ id: 0, gradeNumber: 2, name: "Khối 2", defaultSessionMode: "morning", morningPeriods: null });
  });
  it.each([
    [5, 4, 0, "5 tiết"],
    [null, 4, 0, "Mặc định (4)"],
    [null, 3, 2, "—"],
    [2, 3, 2, "2 tiết"],
  ] as const)("own %j with school %i in session %i", (own, school, session, text) => {
    expect(periodCell(own, school, session)).toBe(text);
  });
  it.each([
    ["both", "Sáng + Chiều"],
    ["all", "Cả 3 buổi"],
    ["x", "Cả hai"],
  ])("mode %s", (mode, label) => {
    expect(modeLabel(mode)).toBe(label);
  });
  it.each([
    [{ start: "07:30", end: "08:05" }, "35 phút"],
    [{ start: "07:30", end: "07:30" }, "—"],
    [{ start: "7h", end: "08:05" }, "—"],
    [undefined, "—"],
  ])("length of %j", (range, text) => {
    expect(lengthText(range)).toBe(text);
  });
  it("the times button reads own times or the level", () => {
    expect(timesButtonLabel(grade({ gradeNumber: 3, periodTimes: { "0_0": { start: "07:00", end: "07:35" }, "0_1": { start: "", end: "" } } }), "tieu_hoc")).toBe("Riêng (1 tiết)");
    expect(timesButtonLabel(grade({ gradeNumber: 7 }), "thcs")).toBe("Theo THCS");
  });
  it("cleaning keeps entries with both parts and drops empty levels", () => {
    expect(cleanLevelTimes({ tieu_hoc: { "0_0": { start: "", end: "" } }, thcs: { "0_0": { start: " 07:00 ", end: "07:45" }, "0_1": { start: "07:50", end: " " } } })).toEqual({
      thcs: { "0_0": { start: "07:00", end: "07:45" } },
    });
  });
  it("primary period 2 and secondary period 3 overlap; the same period number is not compared", () => {
    const lines = crossLevelOverlaps(
      {
        tieu_hoc: { "0_1": { start: "08:10", end: "08:45" } },
        thcs: { "0_1": { start: "08:00", end: "08:45" }, "0_2": { start: "08:20", end: "09:05" } },
      },
      [{ session: 0, periods: 5 }],
    );
    expect(lines).toEqual(["Sáng T2 Tiểu học (08:10–08:45) chồng giờ với Sáng T3 THCS (08:20–09:05)"]);
  });
  it("a zero-length period is left out of the overlap test", () => {
    expect(crossLevelOverlaps({ tieu_hoc: { "0_0": { start: "07:30", end: "07:30" } }, thpt: { "0_1": { start: "07:00", end: "08:00" } } }, [{ session: 0, periods: 2 }])).toEqual([]);
  });
  it("the templates use the school's counts, 5 each when unset as in the school record", () => {
    const times = templateTimes(schoolInfo({ morningPeriods: 0, afternoonPeriods: 0, morningBreakAfter: 0 }), 35);
    expect(Object.keys(times).length).toBe(10);
    expect(Object.keys(templateTimes(schoolInfo({ morningPeriods: 4, afternoonPeriods: 3 }), 35)).length).toBe(7);
    expect(times["0_0"]).toEqual({ start: "07:30", end: "08:05" });
  });
});

// The period-times section opened on primary whatever the school taught.
describe("the level the period-times section opens on", () => {
  it.each<[string, number[], string]>([
    ["thpt", [10, 11, 12], "thpt"],
    ["thcs", [], "thcs"],
    ["lien_cap", [6, 7, 10], "thcs"],
    ["gdtx", [10, 12], "thpt"],
    ["trung_tam", [], "tieu_hoc"],
  ])("a school of level %s with grades %j opens on %s", (level, grades, opening) => {
    expect(openingLevel(level, grades)).toBe(opening);
  });
});

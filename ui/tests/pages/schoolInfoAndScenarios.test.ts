// School settings draft and the scenario page's rules and comparison.
import { describe, expect, it } from "vitest";
import type { Scenario } from "../../src/commands/generated";
import { draftProblem, draftProblems, NO_NAME_TEXT, NO_SESSION_TEXT, schoolInfoDraft, SCHOOL_YEAR_TEXT } from "../../src/pages/school-info/draft";
import { changedCellCount, classCellTexts } from "../../src/pages/scenarios/comparison";
import { comparisonPair, deletableSelection, isDeletable, signedOneDecimal, snapshotName, statusText, validityProblem, validityText } from "../../src/pages/scenarios/scenarioRules";
import { makeProject } from "../fakeBridge";
import { assignment, placed, schoolClass, subject, teacher } from "../fixtures";

describe("school settings draft", () => {
  it("fills a record without evening fields with evening off and 3 periods", () => {
    const info = { ...makeProject().schoolInfo };
    delete info.hasEvening;
    delete info.eveningPeriods;
    delete info.periodTimes;
    const draft = schoolInfoDraft(info);
    expect(draft).toMatchObject({ hasEvening: false, eveningPeriods: 3, periodTimes: {} });
  });

  it("keeps a switched-off morning's counts and refuses all sessions off", () => {
    const info = makeProject().schoolInfo;
    const draft = { ...schoolInfoDraft(info), hasMorning: false };
    expect(draft.morningPeriods).toBe(info.morningPeriods);
    expect(draftProblem(draft)).toBeNull();
    expect(draftProblem({ ...draft, hasAfternoon: false, hasEvening: false })).toBe(NO_SESSION_TEXT);
  });
});

function scenario(id: number, over: Partial<Scenario> = {}): Scenario {
  return { id, name: `PA ${id}`, description: "", sortOrder: id, createdAt: "", updatedAt: "", isActive: false, placementRate: 0, qualityScore: 0, effectiveFrom: "", effectiveTo: "", isLockedHistory: false, isValid: false, ...over } as Scenario;
}

describe("what the school settings refuse", () => {
  const good = () => schoolInfoDraft({ ...makeProject().schoolInfo, name: "THPT Hòa Bình", schoolYear: "2026-2027", timetableNumber: "1", hasMorning: true, morningPeriods: 5, hasAfternoon: false, afternoonPeriods: 0 });
  it.each<[string, Record<string, unknown>, string[]]>([
    ["a complete record", {}, []],
    ["an empty name", { name: "" }, ["name"]],
    ["a blank name", { name: "   " }, ["name"]],
    ["a year that is not YYYY-YYYY", { schoolYear: "2026" }, ["schoolYear"]],
    ["years that do not follow each other", { schoolYear: "2026-2028" }, ["schoolYear"]],
    ["years backwards", { schoolYear: "2027-2026" }, ["schoolYear"]],
    ["a year with blanks around the dash", { schoolYear: "2026 - 2027" }, []],
    ["a negative timetable number", { timetableNumber: "-3" }, ["timetableNumber"]],
    ["a timetable number like 01/HK1", { timetableNumber: "01/HK1" }, []],
    ["an afternoon switched on with 0 periods", { hasAfternoon: true, afternoonPeriods: 0 }, ["afternoonPeriods"]],
    ["an afternoon switched off with 0 periods", { hasAfternoon: false, afternoonPeriods: 0 }, []],
    ["no session at all", { hasMorning: false }, ["sessions"]],
  ])("%s", (_name, change, fields) => {
    expect(draftProblems({ ...good(), ...change }).map((p) => p.field)).toEqual(fields);
  });

  it("names the first problem in Vietnamese", () => {
    expect(draftProblem({ ...good(), name: " ", schoolYear: "x" })).toBe(NO_NAME_TEXT);
    expect(draftProblem({ ...good(), schoolYear: "2026/2027" })).toBe(SCHOOL_YEAR_TEXT);
  });
});

describe("scenario rules", () => {
  it("names an unnamed snapshot after the next number", () => {
    expect(snapshotName("   ", 3)).toBe("Phương án 4");
    expect(snapshotName("  Đợt 2 ", 3)).toBe("Đợt 2");
  });

  it("keeps the active and the locked ones out of every deletion", () => {
    const list = [scenario(1, { isActive: true }), scenario(2), scenario(3, { isLockedHistory: true }), scenario(4)];
    expect(list.map(isDeletable)).toEqual([false, true, false, true]);
    // Two selected, then one of them activated: only the other is deleted.
    const afterActivation = [scenario(1), scenario(2, { isActive: true }), scenario(3, { isLockedHistory: true }), scenario(4)];
    expect(deletableSelection(afterActivation, new Set([2, 4]))).toEqual([4]);
  });

  it.each([
    [{ effectiveFrom: "", effectiveTo: "" }, "—"],
    [{ effectiveFrom: "2026-09-05", effectiveTo: "" }, "05/09/2026 → nay"],
    [{ effectiveFrom: "", effectiveTo: "2026-12-31" }, "... → 31/12/2026"],
  ])("validity %j reads %s", (dates, text) => {
    expect(validityText(scenario(1, dates))).toBe(text);
  });

  // A period of validity that ends before it starts was saved as typed.
  it.each<[string, string, string | null]>([
    ["2026-09-05", "2026-12-31", null],
    ["2026-09-05", "2026-09-05", null],
    ["2026-09-05", "", null],
    ["", "2026-01-01", null],
    ["2026-09-05", "2026-09-04", "Ngày hết hiệu lực (04/09/2026) trước ngày bắt đầu hiệu lực (05/09/2026): vui lòng chọn lại."],
  ])("validity from %s to %s is refused with %s", (from, to, problem) => {
    expect(validityProblem(from, to)).toBe(problem);
  });

  it("status and signed differences", () => {
    expect(statusText(scenario(1, { isLockedHistory: true, isValid: true }))).toBe("Khóa lịch sử");
    expect(statusText(scenario(1, { isValid: true }))).toBe("Hợp lệ");
    expect(statusText(scenario(1))).toBe("Chưa kín");
    expect([0, -0.04, 1.25, -2.5].map(signedOneDecimal)).toEqual(["+0.0", "+0.0", "+1.3", "-2.5"]);
  });

  it("picks the comparison pair from the previous choice when it still exists", () => {
    const list = [scenario(1), scenario(2), scenario(3)];
    expect(comparisonPair(list, null, null)).toEqual([1, 2]);
    expect(comparisonPair(list, 3, 1)).toEqual([3, 1]);
    expect(comparisonPair(list, 9, 9)).toEqual([1, 2]);
    expect(comparisonPair(list, 2, 2)).toEqual([2, 1]);
  });
});

describe("comparison", () => {
  const project = makeProject({
    classes: [schoolClass(1), schoolClass(2)],
    teachers: [teacher(1)],
    subjects: [subject(1), subject(2)],
    assignments: [assignment(1, 1, 1, 1, 2), assignment(2, 2, 2, 1, 1)],
  });

  it("a cell with a lesson in A and none in B differs and counts as changed", () => {
    const a = [placed(1, 1, 0, 0, 0), placed(2, 2, 1, 0, 0)];
    const b = [placed(2, 2, 1, 0, 0)];
    expect(classCellTexts(project, a, 1).get("0-0-0")).toBe("M1 (GV1)");
    expect(classCellTexts(project, b, 1).get("0-0-0")).toBeUndefined();
    expect(changedCellCount(project, a, b)).toBe(1);
    expect(changedCellCount(project, b, a)).toBe(1);
  });

  it("a scenario compared with itself has no changed cell", () => {
    const a = [placed(1, 1, 0, 0, 0), placed(2, 2, 1, 0, 0)];
    expect(changedCellCount(project, a, a)).toBe(0);
  });

  it("a moved lesson changes two cells", () => {
    expect(changedCellCount(project, [placed(1, 1, 0, 0, 0)], [placed(1, 1, 0, 0, 1)])).toBe(2);
  });
});

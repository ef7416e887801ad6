// The automatic split: section sizes, blocks that never share a student
// or mix period structures, and the records it sends.
import { describe, expect, it } from "vitest";
import { sectionCount, sectionSizes, subjectDemand, suggestRunningClassSplit } from "../../../src/pages/gdpt-2018/autoSplit";
import { project, schoolClass, subject } from "../../fixtures/records";
import { student } from "./fixtures";

const classes = [schoolClass({ id: 1, name: "10A1", grade: 10 }), schoolClass({ id: 2, name: "10A2", grade: 10 }), schoolClass({ id: 3, name: "11A1", grade: 11 })];
const subjects = [
  subject({ id: 5, code: "TIN", name: "Tin học", shortName: "Tin", requiresRoomGroupId: 8 }),
  subject({ id: 6, code: "LY", name: "Vật lí", shortName: "Lí" }),
  subject({ id: 7, code: "HOA", name: "Hóa học", shortName: "Hóa", standardPeriods: { "10": 3 } }),
  subject({ id: 8, code: "SINH", name: "Sinh học", shortName: "Sinh", standardPeriods: { "10": 0 } }),
];
const settings = { classSize: 40, defaultPeriods: 2 };

function split(students: ReturnType<typeof student>[], size = 40) {
  const result = suggestRunningClassSplit(project({ classes, subjects, gdptStudents: students }), 10, { ...settings, classSize: size });
  if ("error" in result) throw new Error(result.error);
  return result;
}

describe("section sizes", () => {
  it.each([
    [95, 40, [31, 32, 32]],
    [40, 40, [40]],
    [41, 40, [20, 21]],
    [25, 5, [8, 8, 9]],
    [0, 40, [0]],
  ])("%i students with class size %i give sections %j", (n, size, sizes) => {
    expect(sectionSizes(n, sectionCount(n, size))).toEqual(sizes);
  });

  it("95 students wishing one subject become three running classes of 31, 32 and 32", () => {
    const students = Array.from({ length: 95 }, (_, i) => student(i + 1, 1 + (i % 2), [5]));
    const { items, blockCount } = split(students);
    expect(items.map((rc) => [rc.code, rc.name, rc.studentIds.length, rc.blockName])).toEqual([
      ["C10_TIN_1", "Tin 10.1", 31, "Kíp Lựa chọn A – Khối 10"],
      ["C10_TIN_2", "Tin 10.2", 32, "Kíp Lựa chọn A – Khối 10"],
      ["C10_TIN_3", "Tin 10.3", 32, "Kíp Lựa chọn A – Khối 10"],
    ]);
    expect(blockCount).toBe(1);
    expect(items[0]).toMatchObject({ blockCode: "K10-LC-A", blockColor: "#7c3aed", roomGroupId: 8, mode: "level3", maxStudents: 40, note: "31 HS", sourceClassIds: [1, 2] });
  });

  it("a class size below 10 counts as 10 for the split and the tile estimate", () => {
    const students = Array.from({ length: 25 }, (_, i) => student(i + 1, 1, [6]));
    expect(split(students, 5).items.map((rc) => rc.studentIds.length)).toEqual([8, 8, 9]);
    expect(sectionCount(25, 5)).toBe(3);
  });
});

describe("blocks", () => {
  it.each([
    ["overlapping students", [student(1, 1, [5, 6]), student(2, 2, [6])], [["TIN", "A"], ["LY", "B"]]],
    ["disjoint students", [student(1, 1, [5]), student(2, 2, [6])], [["TIN", "A"], ["LY", "A"]]],
    ["different periods", [student(1, 1, [7]), student(2, 2, [6])], [["HOA", "A"], ["LY", "B"]]],
  ])("%s", (_, students, expected) => {
    const { items } = split(students);
    expect(items.map((rc) => [rc.code.split("_")[1], rc.blockCode!.slice(-1)])).toEqual(expected);
  });

  it("a subject with three periods and one with two never share a block", () => {
    const { items, blockCount } = split([student(1, 1, [7]), student(2, 1, [5])]);
    expect(items.map((rc) => rc.periodsPerWeek)).toEqual([3, 2]);
    expect(blockCount).toBe(2);
  });

  it("the most-conflicted section picks its block first", () => {
    // LY meets TIN and SINH, which never meet: LY takes A, the other two
    // share B.  In plain section order TIN and SINH would take A.
    const { items, blockCount } = split([student(1, 1, [5, 6]), student(2, 1, [8, 6])]);
    expect(items.map((rc) => [rc.code, rc.blockCode])).toEqual([
      ["C10_TIN_1", "K10-LC-B"],
      ["C10_LY_1", "K10-LC-A"],
      ["C10_SINH_1", "K10-LC-B"],
    ]);
    expect(blockCount).toBe(2);
  });

  it("sources of a block are the homeroom classes of all its students", () => {
    const { items } = split([student(1, 2, [5]), student(2, 1, [6]), student(3, 2, [6])]);
    expect(items.map((rc) => rc.sourceClassIds)).toEqual([
      [2, 1],
      [2, 1],
    ]);
  });

  it("students of another grade and unknown subjects are left out; no student is an error", () => {
    const { items } = split([student(1, 3, [5]), student(2, 1, [99, 6])]);
    expect(items.map((rc) => [rc.code, rc.studentIds])).toEqual([["C10_LY_1", [2]]]);
    expect(suggestRunningClassSplit(project({ classes, subjects }), 10, settings)).toEqual({ error: "Khối 10 chưa có học sinh nào để chia lớp chạy tự động." });
  });
});

describe("demand", () => {
  it("counts each wish once per student, electives and topics, most wished first", () => {
    const p = project({ classes, subjects, gdptStudents: [student(1, 1, [6], [5]), student(2, 2, [6, 6]), student(3, 3, [7])] });
    expect(subjectDemand(p, 10).map((d) => [d.subject.code, d.count])).toEqual([
      ["LY", 2],
      ["TIN", 1],
      ["HOA", 0],
      ["SINH", 0],
    ]);
  });
});

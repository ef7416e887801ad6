// The classes page's rules: the code a save takes, the first grade of a
// new class, the search and the grade filter.
import { describe, expect, it } from "vitest";
import { classMembers, classToSave, filterClasses, gradesWithClasses, newClass, sessionModeLabel } from "../../../src/pages/classes/classRules";
import { grade, schoolClass } from "../../fixtures/records";

describe("classes", () => {
  it.each([
    // code, name → code sent, name sent
    ["", " 10A1 ", "10A1", "10A1"],
    ["C10", "10A1 chuyên Toán", "C10", "10A1 chuyên Toán"],
  ])("code %j and name %j", (code, name, sentCode, sentName) => {
    expect(classToSave({ ...newClass({ grades: [] }), code, name })).toMatchObject({ code: sentCode, name: sentName });
  });
  it("does nothing for a blank name", () => {
    expect(classToSave({ ...newClass({ grades: [] }), name: "  " })).toBeNull();
  });
  it("renaming keeps the old code", () => {
    expect(classToSave(schoolClass({ id: 3, code: "6A", name: "6A Chất lượng cao" }))?.code).toBe("6A");
  });
  it.each([
    [[], 10],
    [[grade({ gradeNumber: 6 }), grade({ gradeNumber: 7 })], 6],
  ])("a new class with grades %j starts in grade %i", (grades, expected) => {
    expect(newClass({ grades }).grade).toBe(expected);
  });
  const list = [schoolClass({ id: 1, name: "6A1", grade: 6 }), schoolClass({ id: 2, name: "9A2", grade: 9, sessionMode: "both" }), schoolClass({ id: 3, name: "6A2", grade: 6 })];
  it.each([
    ["", null, [1, 2, 3]],
    ["khoi 9", null, [2]],
    ["6a", null, [1, 3]],
    ["", 6, [1, 3]],
    ["9", 6, []],
  ])("query %j in grade %j", (query, g, ids) => {
    expect(filterClasses(list, query, g).map((c) => c.id)).toEqual(ids);
  });
  it("the grade filter lists only grades that have classes", () => {
    expect(gradesWithClasses(list)).toEqual([6, 9]);
  });
  it.each([
    ["morning", "Sáng"],
    ["all", "Cả 3 buổi"],
    ["both", "2 buổi"],
  ])("mode %s reads %s", (mode, label) => {
    expect(sessionModeLabel(mode)).toBe(label);
  });
  it("members read Lớp {name} with grade and mode", () => {
    expect(classMembers(list).map((m) => [m.name, m.sub])).toEqual([
      ["Lớp 6A1", "Khối 6 • Sáng"],
      ["Lớp 9A2", "Khối 9 • 2 buổi"],
      ["Lớp 6A2", "Khối 6 • Sáng"],
    ]);
  });
});

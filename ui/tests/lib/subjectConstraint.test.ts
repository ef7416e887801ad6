// Which subject requirement governs a class: the class's own row over its
// group's, both over the per-grade maximum and the school-wide row, and the
// first row of each rank.
import { describe, expect, it } from "vitest";
import type { SubjectConstraint } from "../../src/commands/generated";
import { maxPeriodsPerSessionFor } from "../../src/lib/subjectConstraint";
import { project, schoolClass, subject } from "../fixtures/records";

const row = (id: number, fields: Partial<SubjectConstraint>) => ({ id, subjectId: 5, maxPeriodsPerSession: null, ...fields }) as SubjectConstraint;
const tenA1 = schoolClass({ id: 1, grade: 10, groupId: 7 });

describe("the per-session maximum that governs a class", () => {
  it.each<[string, SubjectConstraint[], Record<string, number>, number | null]>([
    ["nothing set", [], {}, null],
    ["the school-wide row", [row(1, { maxPeriodsPerSession: 3 })], {}, 3],
    ["the per-grade maximum over the school-wide row", [row(1, { maxPeriodsPerSession: 3 })], { "10": 2 }, 2],
    ["a per-grade 0 is no maximum", [row(1, { maxPeriodsPerSession: 3 })], { "10": 0 }, 3],
    ["the group's row over the per-grade maximum", [row(1, { classGroupId: 7, maxPeriodsPerSession: 1 })], { "10": 2 }, 1],
    // The group row listed first does not beat the class's own row.
    ["the class's own row over its group's", [row(1, { classGroupId: 7, maxPeriodsPerSession: 1 }), row(2, { classId: 1, maxPeriodsPerSession: 4 })], {}, 4],
    ["another class's row is not the class's", [row(1, { classId: 2, maxPeriodsPerSession: 1 })], {}, null],
    ["another group's row is not the class's", [row(1, { classGroupId: 8, maxPeriodsPerSession: 1 }), row(2, { maxPeriodsPerSession: 2 })], {}, 2],
    ["the own row without a maximum falls to the per-grade one", [row(1, { classId: 1 }), row(2, { maxPeriodsPerSession: 2 })], { "10": 3 }, 3],
    ["another subject's rows do not count", [{ ...row(1, { maxPeriodsPerSession: 1 }), subjectId: 6 }], {}, null],
  ])("%s", (_name, rows, byGrade, expected) => {
    const school = project({ subjects: [subject({ id: 5, maxPeriodsPerSessionByGrade: byGrade })], subjectConstraints: rows });
    expect(maxPeriodsPerSessionFor(school, tenA1, 5)).toBe(expected);
  });
});

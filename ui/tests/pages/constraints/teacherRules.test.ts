// Teacher requirements: the weight clamp, the calendar's bounds, empty
// limit fields and the records a save to one or many teachers writes.
import { describe, expect, it } from "vitest";
import type { TeacherConstraint } from "../../../src/commands/generated";
import { readLimit } from "../../../src/lib/limitField";
import { defaultTeacherConstraint } from "../../../src/lib/teacherConstraint";
import { calendarBounds, clampWeight, limitSpecs, recordsToSave, ruleLabels } from "../../../src/pages/constraints-teacher/teacherRules";
import { makeProject } from "../../fakeBridge";

describe("weight clamp", () => {
  it.each([
    [0, 1],
    [12, 9],
    [4.6, 5],
    [4.4, 4],
    [-3, 1],
    ["7", 7],
    ["", 5],
    ["abc", 5],
    [NaN, 5],
    [undefined, 5],
    [null, 5],
  ])("%j becomes %j", (input, expected) => {
    expect(clampWeight(input)).toBe(expected);
  });
});

describe("calendar bounds", () => {
  const info = makeProject().schoolInfo;
  it.each([
    ["5 days, sessions of 5 and 4", { daysPerWeek: 5, morningPeriods: 5, afternoonPeriods: 4 }, { days: 5, sessionsPerWeek: 10, longestSession: 5, periodsPerDay: 9 }],
    ["morning only", { daysPerWeek: 6, hasAfternoon: false, morningPeriods: 5 }, { days: 6, sessionsPerWeek: 6, longestSession: 5, periodsPerDay: 5 }],
    ["evening without a count is 3", { daysPerWeek: 5, hasMorning: false, hasAfternoon: false, hasEvening: true, eveningPeriods: undefined }, { days: 5, sessionsPerWeek: 5, longestSession: 3, periodsPerDay: 3 }],
    ["no session at all", { daysPerWeek: 5, hasMorning: false, hasAfternoon: false, hasEvening: false }, { days: 5, sessionsPerWeek: 5, longestSession: 1, periodsPerDay: 0 }],
  ])("%s", (_name, over, expected) => {
    expect(calendarBounds({ ...info, ...over })).toEqual(expected);
  });

  it("the fields' ranges follow the calendar; the per-day field accepts at least 1", () => {
    const specs = new Map(limitSpecs(calendarBounds({ ...info, daysPerWeek: 5, morningPeriods: 5, afternoonPeriods: 4 })).map((s) => [s.field, s.max]));
    expect([specs.get("maxSessionsPerWeek"), specs.get("maxPeriodsPerSession"), specs.get("maxPeriodsPerDay")]).toEqual([10, 5, 9]);
    const empty = new Map(limitSpecs(calendarBounds({ ...info, hasMorning: false, hasAfternoon: false })).map((s) => [s.field, s.max]));
    expect(empty.get("maxPeriodsPerDay")).toBe(1);
  });
});

describe("limit fields", () => {
  it.each([
    ["", 1, 6, { ok: true, value: null }],
    ["  ", 0, 4, { ok: true, value: null }],
    ["0", 0, 4, { ok: true, value: 0 }],
    ["0", 1, 6, { ok: false }],
    ["7", 1, 6, { ok: false }],
    ["2.5", 1, 6, { ok: false }],
    ["6", 1, 6, { ok: true, value: 6 }],
  ])("%j in %i–%i reads %j", (text, min, max, expected) => {
    expect(readLimit(text, min, max)).toEqual(expected);
  });
});

describe("records of a save", () => {
  const stored: TeacherConstraint = { ...defaultTeacherConstraint(2), minDaysPerWeek: 2, maxDaysPerWeek: 4, maxGapsPerSession: 1, weight: 8 };

  it("one teacher: the form as it stands, with the clamped weight and untouched minimum days", () => {
    const form = { ...stored, maxDaysPerWeek: null, weight: 12 };
    expect(recordsToSave(form, [2], [stored])).toEqual([{ ...stored, maxDaysPerWeek: null, weight: 9 }]);
  });

  // Three teachers of whom one has a record: that record is overwritten and
  // two are created, all with the form's values; the minimums the form does
  // not show stay each teacher's own (none for the new ones), even when the
  // form was loaded from the teacher who has them.
  it("several teachers: every record takes the form's values and its own hidden minimums", () => {
    const form = { ...stored, teacherId: 2, maxPeriodsPerDay: 5, avoidFirstPeriod: true };
    const items = recordsToSave(form, [1, 2, 3], [stored]);
    expect(items.map((i) => i.teacherId)).toEqual([1, 2, 3]);
    expect(items.map((i) => [i.maxDaysPerWeek, i.maxGapsPerSession, i.maxPeriodsPerDay, i.avoidFirstPeriod, i.weight])).toEqual([
      [4, 1, 5, true, 8],
      [4, 1, 5, true, 8],
      [4, 1, 5, true, 8],
    ]);
    expect(items.map((i) => [i.minDaysPerWeek, i.minSessionsPerWeek])).toEqual([
      [null, null],
      [2, null],
      [null, null],
    ]);
  });

  it("an emptied field saves null (no limit), not 0", () => {
    const form = { ...stored, maxGapsPerSession: null };
    const [one] = recordsToSave(form, [2], [stored]);
    expect(one.maxGapsPerSession).toBeNull();
    const many = recordsToSave(form, [2, 5], [stored]);
    expect(many[0].maxGapsPerSession).toBeNull();
  });

  it("lists the rule labels in their order", () => {
    const c = { ...defaultTeacherConstraint(1), avoidLastPeriod: true, oneSessionPerDay: true, maxConsecutivePeriods: 3, softAvoidSlots: [{ day: 0, session: 0, period: 0 }] };
    expect(ruleLabels(c)).toEqual(["1 buổi/ngày", "Tránh tiết cuối (mềm)", "≤3 tiết liên tiếp", "Né mềm 1 ô"]);
  });
});

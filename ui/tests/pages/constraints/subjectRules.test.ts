// Subject rules: calendar limits, the targets and ids of a save to many
// subjects and classes, and the double-period check.
import { describe, expect, it } from "vitest";
import type { ProjectData, SubjectConstraint } from "../../../src/commands/generated";
import { recordsFor, saveToTargets, type SaveSpec } from "../../../src/pages/constraints-subject/saveTargets";
import { calendarLimits, checkDoublePeriodFeasibility, defaultSubjectConstraint, governingSubjectRule, inheritedSubjectRule, ruleTargets, subjectOptionsText, type EditorScope } from "../../../src/pages/constraints-subject/subjectRules";
import { makeProject } from "../../fakeBridge";
import { assignment, combined, schoolClass, subject } from "../../fixtures";

describe("calendar limits", () => {
  const info = makeProject().schoolInfo;
  it.each([
    ["6 days, 5 + 4", {}, { sessionsPerWeek: 12, longestSession: 5, periodsPerDay: 9, morningPerWeek: 30, afternoonPerWeek: 24 }],
    ["no afternoon periods counts the afternoon as 5 periods a day", { afternoonPeriods: 0 }, { sessionsPerWeek: 6, longestSession: 5, periodsPerDay: 5, morningPerWeek: 30, afternoonPerWeek: 30 }],
    ["no morning periods on a 5-day week", { morningPeriods: 0, daysPerWeek: 5 }, { sessionsPerWeek: 5, longestSession: 4, periodsPerDay: 4, morningPerWeek: 25, afternoonPerWeek: 20 }],
    ["nothing taught", { hasMorning: false, hasAfternoon: false }, { sessionsPerWeek: 6, longestSession: 1, periodsPerDay: 1, morningPerWeek: 30, afternoonPerWeek: 24 }],
  ])("%s", (_name, over, expected) => {
    expect(calendarLimits({ ...info, ...over })).toEqual(expected);
  });
});

describe("multi-target save", () => {
  it.each([
    ["all", [7, 8], [], null, [[7, null, null], [8, null, null]]],
    ["classes", [7, 8], [1, 2, 3], null, [[7, 1, null], [7, 2, null], [7, 3, null], [8, 1, null], [8, 2, null], [8, 3, null]]],
    ["class_group", [7], [1], 4, [[7, null, 4]]],
  ] as const)("scope %s", (scope, owners, classes, group, expected) => {
    expect(ruleTargets(owners, scope, classes, group).map((t) => [t.ownerId, t.classId, t.classGroupId])).toEqual(expected);
  });

  // A fake back end: upsert stores the item under a new id when its id is 0.
  function backEnd(start: SubjectConstraint[]) {
    let project = makeProject({ subjectConstraints: start });
    let next = 100;
    const calls: SubjectConstraint[] = [];
    const upsert = async (item: SubjectConstraint): Promise<ProjectData> => {
      calls.push(item);
      const saved = item.id === 0 ? { ...item, id: next++ } : item;
      project = { ...project, subjectConstraints: [...project.subjectConstraints.filter((r) => r.id !== saved.id), saved] };
      return project;
    };
    return { get project() { return project; }, calls, upsert };
  }

  function spec(form: SubjectConstraint, owners: number[], classIds: number[], edited: string[], upsert: SaveSpec<SubjectConstraint>["upsert"]): SaveSpec<SubjectConstraint> {
    return {
      form,
      edited: new Set(edited),
      targets: ruleTargets(owners, classIds.length > 0 ? "classes" : "all", classIds, null),
      stored: (p) => p.subjectConstraints,
      ownerOf: (r) => r.subjectId,
      patch: (t, id) => ({ id, subjectId: t.ownerId, classId: t.classId, classGroupId: t.classGroupId }),
      upsert,
    };
  }

  it("two subjects and three classes write six records; a second save updates the same six", async () => {
    const be = backEnd([]);
    const form = { ...defaultSubjectConstraint(7), doublePeriodSessions: 1 };
    await saveToTargets(be.project, spec(form, [7, 8], [1, 2, 3], ["doublePeriodSessions"], be.upsert));
    expect(be.project.subjectConstraints).toHaveLength(6);
    const ids = be.project.subjectConstraints.map((r) => r.id).sort();
    await saveToTargets(be.project, spec({ ...form, maxPeriodsPerSession: 3 }, [7, 8], [1, 2, 3], ["maxPeriodsPerSession"], be.upsert));
    expect(be.project.subjectConstraints.map((r) => r.id).sort()).toEqual(ids);
    expect(be.project.subjectConstraints.every((r) => r.maxPeriodsPerSession === 3 && r.doublePeriodSessions === 1)).toBe(true);
  });

  it("editing a stored whole-school record keeps its id; a second subject gets a new record", async () => {
    const stored = { ...defaultSubjectConstraint(7), id: 5, alternateDays: true };
    const be = backEnd([stored]);
    await saveToTargets(be.project, spec({ ...stored, maxSessionsPerWeek: 4 }, [7], [], ["maxSessionsPerWeek"], be.upsert));
    expect(be.calls[0].id).toBe(5);
    await saveToTargets(be.project, spec({ ...stored, maxSessionsPerWeek: 3 }, [7, 8], [], ["maxSessionsPerWeek"], be.upsert));
    expect(be.calls.slice(1).map((c) => [c.id, c.subjectId])).toEqual([
      [5, 7],
      [0, 8],
    ]);
    expect(be.project.subjectConstraints.find((r) => r.id === 5)?.maxSessionsPerWeek).toBe(3);
  });

  it("a stored target of several keeps the fields the planner did not change", () => {
    const stored = { ...defaultSubjectConstraint(7), id: 5, classId: 1, alternateDays: true, sessionOnly: "morning" };
    const project = makeProject({ subjectConstraints: [stored] });
    const form = { ...defaultSubjectConstraint(7), doublePeriodSessions: 2 };
    const s = spec(form, [7], [1, 2], ["doublePeriodSessions"], async () => project);
    expect(recordsFor(project, s, s.targets[0])).toEqual({ ...stored, doublePeriodSessions: 2 });
    expect(recordsFor(project, s, s.targets[1])).toEqual({ ...form, id: 0, classId: 2, classGroupId: null });
  });

  // 11A2's own rule replaces the school's entirely, so a class rule made
  // from the defaults allowed the double across the break the school-wide
  // rule forbids.
  describe("a new class rule starts from the rule that governs the class", () => {
    const school = { ...defaultSubjectConstraint(7), id: 5, doublePeriodSessions: 1, avoidDoubleAcrossBreak: true, maxPeriodsPerSession: 2 };
    const group = { ...defaultSubjectConstraint(7), id: 6, classGroupId: 9, doublePeriodSessions: 1, avoidDoubleAcrossBreak: true, alternateDays: true };
    const project = makeProject({ classes: [schoolClass(1), schoolClass(2, { groupId: 9 })], subjectConstraints: [school, group] });
    const withInheritance = (form: SubjectConstraint, classIds: number[], edited: string[]) => ({
      ...spec(form, [7], classIds, edited, async () => project),
      inherited: inheritedSubjectRule,
    });
    it.each<[string, number, SubjectConstraint]>([
      ["from the school's rule", 1, school],
      ["from its class group's rule", 2, group],
    ])("%s", (_name, classId, governing) => {
      expect(governingSubjectRule(project, 7, classId)).toBe(governing);
      const s = withInheritance({ ...defaultSubjectConstraint(7), maxPeriodsPerSession: 3 }, [classId], ["maxPeriodsPerSession"]);
      expect(recordsFor(project, s, s.targets[0])).toEqual({ ...governing, maxPeriodsPerSession: 3, id: 0, classId, classGroupId: null });
    });
    it("the school's rule opened and saved for one class makes a class rule and stays", () => {
      const s = withInheritance({ ...school }, [1], []);
      expect(recordsFor(project, s, s.targets[0])).toEqual({ ...school, id: 0, classId: 1, classGroupId: null });
    });
  });

  it("a failure stops at its target; the records written before it stay", async () => {
    const be = backEnd([]);
    let count = 0;
    const failing = async (item: SubjectConstraint) => {
      if (++count === 2) throw "Lỗi ghi";
      return be.upsert(item);
    };
    await expect(saveToTargets(be.project, spec(defaultSubjectConstraint(7), [7], [1, 2, 3], [], failing))).rejects.toBe("Lỗi ghi");
    expect(be.project.subjectConstraints.map((r) => r.classId)).toEqual([1]);
  });
});

describe("double-period check", () => {
  const base = makeProject();
  // The classes below attend the morning only, and the class of both
  // sessions two sessions a day, as the back end publishes them.
  const morning = [{ session: 0, periods: 5 }];
  const both = [...morning, { session: 1, periods: 4 }];
  const project = (over: Partial<ProjectData>, sessions = morning) => ({
    ...base,
    schoolFacts: { classes: (over.classes ?? []).map((c) => ({ classId: c.id, sessions, load: 0, capacity: 0 })), teachers: [], combinedRooms: [], placement: { requiredPeriods: 0, placedPeriods: 0, placementRate: 100 } },
    ...over,
  });
  const math = subject(7, { name: "Toán", standardPeriods: { "10": 4 } });

  it.each([
    ["3 weekly periods refuse 2 sessions", { assignments: [assignment(1, 1, 7, null, 3)] }, 2, "classes", ["Lớp 6A1 — môn Toán chỉ có 3 tiết/tuần → không thể đặt 2 buổi tiết đôi (tối đa 1 buổi)."]],
    ["3 weekly periods allow 1 session", { assignments: [assignment(1, 1, 7, null, 3)] }, 1, "classes", []],
    ["a morning class on 6 days refuses 7 sessions with 14 periods", { assignments: [assignment(1, 1, 7, null, 14)] }, 7, "classes", ["Lớp 6A1 chỉ học 6 buổi/tuần → không thể đặt 7 buổi tiết đôi cho môn Toán."]],
    ["combined lessons count", { assignments: [assignment(1, 1, 7, null, 2)], combinedAssignments: [combined(1, 2, [{ classId: 1, subjectId: 7, teacherId: null }])] }, 2, "classes", []],
    ["unknown periods are reported for chosen classes", {}, 1, "classes", ["Lớp 6A1 — môn Toán chưa có số tiết phân công (hoặc tiết chuẩn), chưa thể kiểm tra tiết đôi."]],
    ["unknown periods are passed over for the whole school", {}, 1, "all", []],
    ["no double sessions, no check", { assignments: [assignment(1, 1, 7, null, 1)] }, 0, "classes", []],
  ] as [string, Partial<ProjectData>, number, EditorScope, string[]][])("%s", (_name, over, sessions, scope, expected) => {
    const p = project({ subjects: [math], classes: [schoolClass(1)], ...over });
    expect(checkDoublePeriodFeasibility(p, [7], sessions, scope, [1], null)).toEqual(expected);
  });

  it("falls back to the grade's standard periods", () => {
    const p = project({ subjects: [math], classes: [schoolClass(1, { grade: 10, name: "10A1", sessionMode: "both" })] }, both);
    expect(checkDoublePeriodFeasibility(p, [7], 2, "all", [], null)).toEqual([]);
    expect(checkDoublePeriodFeasibility(p, [7], 3, "all", [], null)).toHaveLength(1);
  });

  it("stops after twelve problems", () => {
    const classes = Array.from({ length: 20 }, (_, i) => schoolClass(i + 1));
    const p = project({ subjects: [math], classes, assignments: classes.map((c, i) => assignment(i + 1, c.id, 7, null, 2)) });
    expect(checkDoublePeriodFeasibility(p, [7], 2, "all", [], null)).toHaveLength(12);
  });
});

describe("subject options", () => {
  it("lists the double-period flags only when there are double periods", () => {
    const r = { ...defaultSubjectConstraint(1), avoidDouble23: true, alternateDays: true, avoidDoubleDays: [0, 2] };
    expect(subjectOptionsText(r)).toBe("Cách ngày • Tránh đôi: Thứ 2, Thứ 4");
    expect(subjectOptionsText({ ...r, doublePeriodSessions: 1 })).toBe("Tránh 2–3 • Cách ngày • Tránh đôi: Thứ 2, Thứ 4");
    expect(subjectOptionsText(defaultSubjectConstraint(1))).toBe("—");
  });
});

// The dashboard's figures on small schools.
import { describe, expect, it } from "vitest";
import {
  classCapacity,
  classesOverCapacity,
  classLoads,
  overQuotaTeachers,
  placedFigures,
  unplacedLessons,
} from "../../src/pages/dashboard/figures";
import { problemCards, problemData, teacherPillarDetail, teacherPillarWarns } from "../../src/pages/dashboard/problems";
import { makeProject } from "../fakeBridge";
import { assignment, combined, placed, schoolClass, subject, teacher } from "../fixtures";

describe("loads", () => {
  it("charge a combined lesson of three classes once to each class", () => {
    const project = makeProject({
      classes: [schoolClass(1), schoolClass(2), schoolClass(3)],
      teachers: [teacher(7)],
      combinedAssignments: [
        combined(1, 2, [
          { classId: 1, subjectId: 1, teacherId: 7 },
          { classId: 2, subjectId: 1, teacherId: 7 },
          { classId: 3, subjectId: 1, teacherId: 7 },
        ]),
      ],
    });
    expect([...classLoads(project).values()]).toEqual([2, 2, 2]);
  });

  // The back end works out each teacher's load, quota and excess (its own
  // tests hold the rules); the dashboard lists those it puts over quota,
  // the largest excess first, with its figures unchanged.
  it("lists the teachers the published facts put over quota", () => {
    const project = makeProject({
      teachers: [teacher(1), teacher(2), teacher(3)],
      schoolFacts: {
        classes: [],
        teachers: [
          { teacherId: 1, load: 16, effectiveQuota: 15, excess: 1 },
          { teacherId: 2, load: 17, effectiveQuota: 17, excess: 0 },
          { teacherId: 3, load: 23, effectiveQuota: 18, excess: 5 },
        ],
        combinedRooms: [],
        placement: { requiredPeriods: 0, placedPeriods: 0, placementRate: 100 },
      },
    });
    expect(overQuotaTeachers(project).map((t) => [t.teacherId, t.load, t.quota, t.excess])).toEqual([
      [3, 23, 18, 5],
      [1, 16, 15, 1],
    ]);
  });
});

describe("weekly capacity", () => {
  // The counting itself is the back end's (the assignment check's stages);
  // the dashboard shows the published load and capacity of each class.
  it("shows each class's published load against its published capacity", () => {
    const project = makeProject({
      classes: [schoolClass(1), schoolClass(2), schoolClass(3)],
      schoolFacts: {
        classes: [
          // A whole morning closed by an exception: 25 cells for 27 periods.
          { classId: 1, sessions: [{ session: 0, periods: 5 }], load: 27, capacity: 25 },
          { classId: 2, sessions: [{ session: 0, periods: 5 }], load: 28, capacity: 30 },
          { classId: 3, sessions: [], load: 2, capacity: 0 },
        ],
        teachers: [],
        combinedRooms: [],
        placement: { requiredPeriods: 0, placedPeriods: 0, placementRate: 100 },
      },
    });
    expect(classCapacity(project, project.classes[0])).toEqual({ capacity: 25, load: 27 });
    expect(classesOverCapacity(project).map((c) => [c.classId, c.load, c.capacity])).toEqual([
      [1, 27, 25],
      [3, 2, 0],
    ]);
  });
});

describe("placed lessons", () => {
  it("lessons in periods 0 and 3 of one session make 2 gaps in 1 gap session", () => {
    const project = makeProject({
      classes: [schoolClass(1)],
      teachers: [teacher(1)],
      subjects: [subject(1)],
      assignments: [assignment(1, 1, 1, 1, 2)],
      scheduleSlots: [placed(1, 1, 0, 0, 0), placed(2, 1, 0, 0, 3)],
    });
    const figures = placedFigures(project);
    expect(figures.teacherGaps.map((t) => [t.gaps, t.gapSessions])).toEqual([[2, 1]]);
    expect(figures.singleSessions).toEqual([]);
  });

  it("without afternoon periods there is no cross-shift analysis and its card shows 0", () => {
    const base = makeProject();
    const project = makeProject({
      schoolInfo: { ...base.schoolInfo, hasAfternoon: false, afternoonPeriods: 0 },
      classes: [schoolClass(1)],
      teachers: [teacher(1)],
      subjects: [subject(1)],
      assignments: [assignment(1, 1, 1, 1, 1)],
      scheduleSlots: [placed(1, 1, 0, 0, 4)],
    });
    const data = problemData(project);
    expect(data.placed.crossShiftAnalysed).toBe(false);
    const cards = problemCards(project, data);
    expect(cards.find((c) => c.key === "cross_shift")?.number).toBe(0);
    // One location: no location card.
    expect(cards.some((c) => c.key === "multi_location")).toBe(false);
    expect(cards.find((c) => c.key === "single_sessions")).toMatchObject({ number: 1, subtext: "1 buổi lẻ 1 tiết", severity: "warning" });
  });

  it("a subject rule for the class without a per-session maximum falls back to the per-grade maximum", () => {
    const project = makeProject({
      classes: [schoolClass(1, { grade: 6 })],
      teachers: [teacher(1)],
      subjects: [subject(1, { maxPeriodsPerSessionByGrade: { "6": 1 } })],
      assignments: [assignment(1, 1, 1, 1, 2)],
      subjectConstraints: [{ id: 1, subjectId: 1, classId: 1, classGroupId: null, maxPeriodsPerSession: null } as never],
      scheduleSlots: [placed(1, 1, 2, 0, 0), placed(2, 1, 2, 0, 1)],
    });
    expect(placedFigures(project).overLimit).toEqual([{ className: "6A1", subjectCode: "M1", session: "Thứ 4 • Sáng", count: 2, limit: 1 }]);
  });

  it("lists assignments with fewer slots than periods", () => {
    const project = makeProject({
      classes: [schoolClass(1)],
      teachers: [teacher(1)],
      subjects: [subject(1)],
      assignments: [assignment(1, 1, 1, 1, 3), assignment(2, 1, 1, null, 1)],
      scheduleSlots: [placed(1, 1, 0, 0, 0)],
    });
    expect(unplacedLessons(project).map((u) => [u.subject, u.teacher, u.missing, u.total])).toEqual([
      ["M1 — Môn 1", "Nguyễn Văn 1 (GV1)", 2, 3],
      ["M1 — Môn 1", "Chưa gán", 1, 1],
    ]);
  });
});

describe("one figure for a teacher changing campus", () => {
  it.each<[string, [number, number], number]>([
    ["two classes at two campuses in one morning", [1, 2], 1],
    ["two classes at one campus", [1, 1], 0],
  ])("%s: the card and the teacher pillar give the same number", (_name, [first, second], count) => {
    const project = makeProject({
      locations: [
        { id: 1, code: "CS1", name: "Cơ sở 1", address: "", note: "" },
        { id: 2, code: "CS2", name: "Cơ sở 2", address: "", note: "" },
      ],
      classes: [schoolClass(1, { locationId: first }), schoolClass(2, { locationId: second })],
      teachers: [teacher(1)],
      subjects: [subject(1)],
      assignments: [assignment(1, 1, 1, 1, 1), assignment(2, 2, 1, 1, 1)],
      scheduleSlots: [placed(1, 1, 0, 0, 0), placed(2, 2, 0, 0, 2)],
    });
    const data = problemData(project);
    const campusCard = problemCards(project, data).find((c) => c.key === "multi_location");
    expect(campusCard?.number).toBe(count);
    // The score's own count of broken location rules is 0: the teacher has no rule.
    expect(teacherPillarDetail({ teacherGaps: 1, singlePeriodSessions: 0 }, data)).toBe(`1 tiết trống · 0 buổi lẻ · ${count} GV chuyển CS`);
    // One colour: no hard rule is broken, so the card is a warning (not the
    // red of the errors the hard-error card says there are none of), and
    // the pillar is marked exactly when the card counts someone.
    expect(campusCard?.severity).toBe(count > 0 ? "warning" : "ok");
    expect(teacherPillarWarns(data)).toBe(count > 0);
  });
});

// The statistics figures: cells and sessions of the week, free teachers and
// rooms with the substitute ranking, the overview totals and the teaching
// load per teacher.
import { describe, expect, it } from "vitest";
import type { ProjectData, SubstitutionLog } from "../../../src/commands/generated";
import { lessonViewsOf } from "../../../src/lib/timetable/timetableData";
import { cellKey, sessionKey } from "../../../src/lib/cellKey";
import { cellFigures, firstCell, orderedCells, sessionFigures, statWeek } from "../../../src/lib/statistics/cellFigures";
import { currentMonthPrefix, freeRooms, freeTeachers, rankSubstitutes } from "../../../src/lib/statistics/freeTeachers";
import { overviewFigures, rateText } from "../../../src/lib/statistics/overviewFigures";
import { diffText, diffTone, filterLoads, gapTone, singleTone, teacherLoads } from "../../../src/lib/statistics/teacherLoad";
import { assignment, blockedSlot, combined, exception, grade, project, room, schoolClass, schoolInfo, slot, subject, teacher } from "../../fixtures/records";

// Two classes, three teachers, two rooms; morning of 5 and afternoon of 4
// periods over 5 days.
function school(fields: Partial<ProjectData> = {}): ProjectData {
  return project({
    schoolInfo: schoolInfo({ daysPerWeek: 5, hasAfternoon: true, afternoonPeriods: 4 }),
    classes: [schoolClass({ id: 1, name: "6A1" }), schoolClass({ id: 2, name: "6A2" })],
    teachers: [
      teacher({ id: 1, code: "GV1", lastName: "Nguyễn Văn", firstName: "An", groupId: 7 }),
      teacher({ id: 2, code: "GV2", lastName: "Trần Thị", firstName: "Bình" }),
      teacher({ id: 3, code: "GV3", lastName: "Lê", firstName: "Cường" }),
    ],
    teacherGroups: [{ id: 7, name: "Toán", note: "" }],
    subjects: [subject({ id: 1, code: "TOAN", name: "Toán" }), subject({ id: 2, code: "VAN", name: "Ngữ văn" })],
    rooms: [room({ id: 1, name: "P101" }), room({ id: 2, name: "P102" })],
    assignments: [
      assignment({ id: 1, classId: 1, subjectId: 1, teacherId: 1, roomId: 1, periodsPerWeek: 4 }),
      assignment({ id: 2, classId: 2, subjectId: 2, teacherId: 2, periodsPerWeek: 3 }),
    ],
    ...fields,
  });
}

const at = (id: number, assignmentId: number, day: number, session: number, period: number) => slot({ id, assignmentId, day, session, period });

describe("cells and sessions of the week", () => {
  const p = school({ scheduleSlots: [at(1, 1, 0, 0, 0), at(2, 2, 0, 0, 0), at(3, 1, 0, 0, 2), at(4, 2, 4, 1, 3), at(5, 1, 6, 0, 0), at(6, 2, 0, 0, 7)] });
  const lessons = lessonViewsOf(p);

  it("covers days 0 … daysPerWeek − 1 and the sessions in use", () => {
    expect(statWeek(p)).toEqual({ days: [0, 1, 2, 3, 4], sessions: [{ session: 0, periods: 5 }, { session: 1, periods: 4 }] });
    expect(cellFigures(p, lessons).size).toBe(5 * 9);
    expect(sessionFigures(p, lessons).size).toBe(5 * 2);
    expect(firstCell(p)).toEqual({ day: 0, session: 0, period: 0 });
  });

  it.each([
    ["Monday morning period 1", cellKey(0, 0, 0), 2, 2, 1, 2],
    ["Monday morning period 3", cellKey(0, 0, 2), 1, 1, 1, 1],
    ["Friday afternoon period 4", cellKey(4, 1, 3), 1, 1, 0, 1],
    ["an empty cell", cellKey(1, 0, 0), 0, 0, 0, 0],
  ])("%s: classes, teachers, rooms and lessons", (_name, key, classes, teachers, rooms, count) => {
    const cell = cellFigures(p, lessons).get(key)!;
    expect([cell.classIds.size, cell.teacherIds.size, cell.roomIds.size, cell.lessons.length]).toEqual([classes, teachers, rooms, count]);
  });

  it("leaves out lessons outside the week and counts a session's lessons once per slot", () => {
    const monday = sessionFigures(p, lessons).get(sessionKey(0, 0))!;
    expect(monday.lessons.map((l) => l.slot.id)).toEqual([1, 2, 3]);
    expect([monday.classIds.size, monday.teacherIds.size, monday.roomIds.size]).toEqual([2, 2, 1]);
    expect([...cellFigures(p, lessons).values()].flatMap((c) => c.lessons.map((l) => l.slot.id))).not.toContain(5);
  });

  it("orders the cells row by row, Monday first", () => {
    const order = orderedCells(p, cellFigures(p, lessons)).slice(0, 6).map((c) => cellKey(c.day, c.session, c.period));
    expect(order).toEqual(["0-0-0", "1-0-0", "2-0-0", "3-0-0", "4-0-0", "0-0-1"]);
  });

  it("has no cells without days or sessions", () => {
    const none = school({ schoolInfo: schoolInfo({ daysPerWeek: 0 }) });
    expect(cellFigures(none, []).size).toBe(0);
    expect(firstCell(none)).toBeNull();
  });
});

describe("free teachers and rooms of a cell", () => {
  const cellOf = (p: ProjectData, day: number, session: number, period: number) => cellFigures(p, lessonViewsOf(p)).get(cellKey(day, session, period))!;
  const freeCodes = (p: ProjectData, day: number, session: number, period: number) => freeTeachers(p, lessonViewsOf(p), cellOf(p, day, session, period)).map((t) => t.code);

  it.each<[string, Partial<ProjectData>, string[]]>([
    ["the teacher of the cell is busy", { scheduleSlots: [at(1, 1, 0, 0, 0)] }, ["GV2", "GV3"]],
    ["a teacher blocked in the period", { blockedSlots: [blockedSlot({ targetType: "teacher", targetId: 3, day: 0, session: 0, period: 0 })] }, ["GV1", "GV2"]],
    ["a block of a class does not make a teacher busy", { blockedSlots: [blockedSlot({ targetType: "class", targetId: 3, day: 0, session: 0, period: 0 })] }, ["GV1", "GV2", "GV3"]],
    ["a block at another period", { blockedSlots: [blockedSlot({ targetType: "teacher", targetId: 3, day: 0, session: 0, period: 1 })] }, ["GV1", "GV2", "GV3"]],
    ["an exception of the teacher", { exceptions: [exception({ name: "Họp", targetType: "teacher", targetId: 2 })] }, ["GV1", "GV3"]],
    ["an exception of the teacher's department", { exceptions: [exception({ name: "Họp tổ", targetType: "teacher_group", targetId: 7 })] }, ["GV2", "GV3"]],
    ["a whole-school exception leaves teachers free", { exceptions: [exception({ name: "Chào cờ", targetType: "school" })] }, ["GV1", "GV2", "GV3"]],
  ])("%s", (_name, fields, expected) => {
    expect(freeCodes(school(fields), 0, 0, 0)).toEqual(expected);
  });

  // Class 1 in grade 6 at the school's times, class 3 in grade 1 with its
  // own shorter periods: primary period 2 (07:40–08:15) overlaps secondary
  // period 1 (07:00–07:45).
  const mixed = (times: boolean) =>
    school({
      classes: [schoolClass({ id: 1, name: "6A1", grade: 6 }), schoolClass({ id: 2, name: "6A2", grade: 6 }), schoolClass({ id: 3, name: "1A", grade: 1 })],
      grades: times ? [grade({ gradeNumber: 1, periodTimes: { "0_1": { start: "07:40", end: "08:15" } } })] : [],
      schoolInfo: schoolInfo({ daysPerWeek: 5, periodTimes: times ? { "0_0": { start: "07:00", end: "07:45" }, "0_1": { start: "07:50", end: "08:35" } } : {} }),
      assignments: [
        assignment({ id: 1, classId: 1, subjectId: 1, teacherId: 1, periodsPerWeek: 2 }),
        assignment({ id: 3, classId: 3, subjectId: 2, teacherId: 3, periodsPerWeek: 2 }),
      ],
      scheduleSlots: [at(1, 1, 0, 0, 0), at(2, 3, 0, 0, 1)],
    });

  it("a teacher of another grade at an overlapping clock time is busy", () => {
    expect(freeCodes(mixed(true), 0, 0, 0)).toEqual(["GV2"]);
  });

  it("without clock times only the same period counts", () => {
    expect(freeCodes(mixed(false), 0, 0, 0)).toEqual(["GV2", "GV3"]);
  });

  it("an empty cell asks for no clock check", () => {
    // Period 3 holds nothing: GV3's primary lesson elsewhere does not matter.
    expect(freeCodes(mixed(true), 0, 0, 2)).toEqual(["GV1", "GV2", "GV3"]);
  });

  it("lists the rooms not used in the cell", () => {
    const p = school({ scheduleSlots: [at(1, 1, 0, 0, 0)] });
    expect(freeRooms(p, cellOf(p, 0, 0, 0)).map((r) => r.name)).toEqual(["P102"]);
  });
});

describe("substitute ranking", () => {
  const log = (id: number, teacherId: number, date: string, kind = "substitute"): SubstitutionLog => ({
    id,
    date,
    day: 0,
    session: 0,
    period: 0,
    classId: 1,
    subjectId: 1,
    absentTeacherId: 1,
    substituteTeacherId: teacherId,
    kind,
    swapTargetInfo: "",
    note: "",
    createdAt: "",
  });
  const now = new Date("2026-12-31T23:30:00Z");

  it("takes the month in UTC", () => {
    expect(currentMonthPrefix(now)).toBe("2026-12");
    expect(currentMonthPrefix(new Date("2027-01-01T00:10:00+07:00"))).toBe("2026-12");
  });

  it("ranks teachers at school first, then fewer substitutions this month", () => {
    const p = school({ scheduleSlots: [at(1, 2, 0, 0, 3)] });
    const lessons = lessonViewsOf(p);
    const logs = [log(1, 1, "2026-12-02"), log(2, 1, "2026-12-09"), log(3, 3, "2026-11-30"), log(4, 3, "2026-12-01", "swap")];
    const cell = { day: 0, session: 0 };
    const ranked = rankSubstitutes(p.teachers, lessons, logs, cell, now);
    expect(ranked.map((r) => [r.teacher.code, r.score, r.atSchool, r.monthCount])).toEqual([
      ["GV2", 50, true, 0],
      ["GV3", 20, false, 0],
      ["GV1", 10, false, 2],
    ]);
  });

  it.each([
    [0, 20],
    [3, 5],
    [4, 0],
    [6, 0],
  ])("%i substitutions this month leave %i points", (count, points) => {
    const p = school();
    const logs = Array.from({ length: count }, (_, i) => log(i + 1, 2, "2026-12-15"));
    expect(rankSubstitutes([p.teachers[1]], [], logs, { day: 0, session: 0 }, now)[0].score).toBe(points);
  });

  it("breaks equal scores by the count, then list order", () => {
    const p = school();
    const logs = [log(1, 1, "2026-12-01"), log(2, 1, "2026-12-02"), log(3, 1, "2026-12-03"), log(4, 1, "2026-12-04"), log(5, 1, "2026-12-05")];
    // GV1 has 5 (0 points), GV2 and GV3 none (20): ties keep list order.
    const ranked = rankSubstitutes(p.teachers, [], logs, { day: 0, session: 0 }, now);
    expect(ranked.map((r) => r.teacher.code)).toEqual(["GV2", "GV3", "GV1"]);
  });
});

describe("teaching load", () => {
  const loadOf = (p: ProjectData, id: number) => teacherLoads(p, lessonViewsOf(p)).find((l) => l.teacher.id === id)!;

  it("a morning with lessons in periods 1, 2 and 5 has 2 gaps; a lone afternoon lesson is a single session", () => {
    const p = school({ scheduleSlots: [at(1, 1, 0, 0, 0), at(2, 1, 0, 0, 1), at(3, 1, 0, 0, 4), at(4, 1, 2, 1, 2)] });
    expect(loadOf(p, 1)).toMatchObject({ placed: 4, gaps: 2, singleSessions: 1, activeSessions: 2, activeDays: 2 });
  });

  // The total and the quota are the back end's published facts (its own
  // tests hold how they are counted); the table shows them as they come.
  const facts = (...teachers: [number, number, number][]): ProjectData["schoolFacts"] => ({
    classes: [],
    teachers: teachers.map(([teacherId, load, effectiveQuota]) => ({ teacherId, load, effectiveQuota, excess: Math.max(0, load - effectiveQuota) })),
    combinedRooms: [],
    placement: { requiredPeriods: 0, placedPeriods: 0, placementRate: 100 },
  });

  it("quota 19 less 2 concurrent duties against 18 assigned periods is +1", () => {
    const p = school({
      teachers: [teacher({ id: 1, code: "GV1", quotaPeriods: 19, concurrentDutyPeriods: 2 })],
      assignments: [assignment({ id: 1, classId: 1, subjectId: 1, teacherId: 1, periodsPerWeek: 18 })],
      schoolFacts: facts([1, 18, 17]),
    });
    const load = loadOf(p, 1);
    expect([load.totalPcgd, load.diff, diffText(load.diff), diffTone(load.diff)]).toEqual([18, 1, "+1", "red"]);
  });

  it("adds each combined lesson once and the exceptions that count, and counts distinct classes", () => {
    const p = school({
      combinedAssignments: [
        combined({
          id: 1,
          kind: "merge_classes",
          periodsPerWeek: 2,
          items: [
            { id: 1, classId: 1, subjectId: 2, teacherId: 1 },
            { id: 2, classId: 2, subjectId: 2, teacherId: 1 },
          ],
        }),
      ],
      exceptions: [
        exception({ name: "Sinh hoạt", targetType: "teacher", targetId: 1, countsAsPeriod: true }),
        exception({ name: "Họp tổ", targetType: "teacher_group", targetId: 7, countsAsPeriod: true }),
        exception({ name: "Họp", targetType: "teacher", targetId: 1, countsAsPeriod: false }),
        exception({ name: "Chào cờ", targetType: "school", countsAsPeriod: true }),
      ],
      // The two counted exceptions of GV1 name one cell: one period of his
      // week, as the back end counts it.
      schoolFacts: facts([1, 7, 0], [2, 3, 0]),
    });
    expect(loadOf(p, 1)).toMatchObject({ groupName: "Toán", assigned: 4, combined: 2, exc: 1, totalPcgd: 7, classCount: 2 });
    expect(loadOf(p, 2)).toMatchObject({ groupName: "—", assigned: 3, combined: 0, exc: 0, classCount: 1 });
  });

  it("a quota below the concurrent duties asks for nothing", () => {
    const p = school({ teachers: [teacher({ id: 2, quotaPeriods: 2, concurrentDutyPeriods: 4 })], schoolFacts: facts([2, 3, 0]) });
    expect(loadOf(p, 2).diff).toBe(3);
  });

  it.each([
    ["", null, ["GV1", "GV2", "GV3"]],
    ["binh", null, ["GV2"]],
    ["TOÁN", null, ["GV1"]],
    ["gv3", null, ["GV3"]],
    ["", 7, ["GV1"]],
    ["binh", 7, []],
  ])("search %j in group %j shows %j", (query, group, codes) => {
    const p = school();
    expect(filterLoads(teacherLoads(p, []), query, group).map((l) => l.teacher.code)).toEqual(codes);
  });

  it.each([
    [0, "green"],
    [2, "amber"],
    [3, "red"],
  ])("%i gaps are %s", (gaps, tone) => {
    expect(gapTone(gaps)).toBe(tone);
  });

  it("marks single sessions and a missing or exact load", () => {
    expect([singleTone(0), singleTone(1), diffTone(0), diffTone(-2), diffText(-2), diffText(0)]).toEqual(["plain", "amber", "green", "amber", "-2", "0"]);
  });
});

describe("overview totals", () => {
  // The totals are the back end's (each lesson counted up to its own
  // periods), whatever the stored slots would add up to: nine slots of a
  // 7-period school with one lesson short are not "9/7" nor 100 %.
  it.each([
    [{ requiredPeriods: 7, placedPeriods: 3, placementRate: (3 / 7) * 100 }, 42.9, "3/7 tiết"],
    [{ requiredPeriods: 7, placedPeriods: 6, placementRate: (6 / 7) * 100 }, 85.7, "6/7 tiết"],
    [{ requiredPeriods: 7, placedPeriods: 7, placementRate: 100 }, 100, "7/7 tiết"],
    [{ requiredPeriods: 3000, placedPeriods: 2999, placementRate: (2999 / 3000) * 100 }, 99.9, "2999/3000 tiết"],
  ])("published %j: rate %f", (placement, rate, sub) => {
    const p = school({
      assignments: [assignment({ id: 1, classId: 1, subjectId: 1, teacherId: 1, periodsPerWeek: 3 }), assignment({ id: 2, classId: 1, subjectId: 2, teacherId: 1, periodsPerWeek: 4 })],
      scheduleSlots: Array.from({ length: 9 }, (_, i) => at(i + 1, 1, i % 5, 0, Math.floor(i / 5))),
    });
    p.schoolFacts = { ...p.schoolFacts, placement };
    const figures = overviewFigures(p, teacherLoads(p, lessonViewsOf(p)));
    expect(figures.placedRate).toBe(rate);
    expect(`${figures.placedSlots}/${figures.plannedPeriods} tiết`).toBe(sub);
  });

  it("counts the lists and the teachers' gaps", () => {
    const p = school({ scheduleSlots: [at(1, 1, 0, 0, 0), at(2, 1, 0, 0, 3), at(3, 2, 1, 0, 0), at(4, 2, 1, 0, 2)], roomGroups: [{ id: 1, name: "Tin", note: "" }] });
    expect(overviewFigures(p, teacherLoads(p, lessonViewsOf(p)))).toMatchObject({
      classes: 2,
      classGroups: 0,
      teachers: 3,
      teacherGroups: 1,
      rooms: 2,
      roomGroups: 1,
      teacherGaps: 3,
      teachersWithGaps: 2,
    });
    expect(rateText(50)).toBe("50.0%");
  });
});

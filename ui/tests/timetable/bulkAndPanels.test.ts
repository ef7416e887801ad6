// Bulk lock, colour and clear by filter; the teachers' gap list of the main
// grid; the heat-map colours; the comparison panes' texts; the notices of
// the partial re-solves.
import { describe, expect, it } from "vitest";
import { applyBulk, bulkMatches, startingBulkFilter, type BulkFilter } from "../../src/lib/timetable/bulkEdit";
import { paneText } from "../../src/lib/timetable/cardText";
import { heatCellLines, heatCellTitle, heatRows, pressureTone } from "../../src/lib/timetable/heatMap";
import { teacherGapList } from "../../src/lib/timetable/timetableData";
import { partialNotice } from "../../src/pages/solver-panel/PartialSolves";
import { schoolInfo, slot } from "../fixtures/records";
import { baseSchool, lessonsOf, withSlots } from "./school";

const filter = (fields: Partial<BulkFilter>): BulkFilter => ({ ...startingBulkFilter(), ...fields });

describe("bulk edits", () => {
  it.each([
    ["everything", filter({}), [1, 2, 3, 4]],
    ["a scope without an object matches everything", filter({ scope: "teacher" }), [1, 2, 3, 4]],
    ["one teacher", filter({ scope: "teacher", objectId: 1 }), [1, 3]],
    ["one class and one period", filter({ scope: "class", objectId: 1, period: 1 }), [2]],
    ["one subject", filter({ scope: "subject", objectId: 1 }), [1, 4]],
    ["another day", filter({ day: 3 }), []],
    ["the afternoon", filter({ session: 1 }), []],
  ] as const)("%s", (_name, f, ids) => {
    const lessons = lessonsOf(baseSchool());
    expect(lessons.filter((l) => bulkMatches(l, f)).map((l) => l.slot.id)).toEqual(ids);
  });

  it("clearing keeps locked lessons and the others outside the filter", () => {
    const data = baseSchool();
    data.scheduleSlots = data.scheduleSlots.map((s) => (s.id === 3 ? { ...s, isLocked: true } : s));
    const after = applyBulk(data.scheduleSlots, lessonsOf(data), "clear", filter({ scope: "teacher", objectId: 1 }));
    expect(after.map((s) => s.id)).toEqual([2, 3, 4]);
  });

  it("lock, unlock and colour touch only the matching slots; no colour removes the tag", () => {
    const data = baseSchool();
    const lessons = lessonsOf(data);
    const locked = applyBulk(data.scheduleSlots, lessons, "lock", filter({ scope: "class", objectId: 2 }));
    expect(locked.map((s) => s.isLocked)).toEqual([false, false, true, true]);
    const coloured = applyBulk(locked, lessons, "color", filter({}));
    expect(coloured.every((s) => s.colorTag === "#fef08a")).toBe(true);
    const plain = applyBulk(coloured, lessons, "color", filter({ color: null, scope: "subject", objectId: 1 }));
    expect(plain.map((s) => s.colorTag)).toEqual([null, "#fef08a", "#fef08a", null]);
    expect(applyBulk(locked, lessons, "unlock", filter({})).some((s) => s.isLocked)).toBe(false);
  });
});

describe("teacherGapList", () => {
  it("counts each step minus one per session, most gaps first, then most lessons", () => {
    // GV1: periods 0 and 2 on day 0 (one gap) and 0, 3 on day 1 (two gaps).
    const data = withSlots(baseSchool(), [slot({ id: 5, assignmentId: 1, day: 1, session: 0, period: 0 }), slot({ id: 6, assignmentId: 3, day: 1, session: 0, period: 3 })]);
    const rows = teacherGapList(data, lessonsOf(data));
    expect(rows.map((r) => [r.code, r.gaps, r.sessions, r.placed])).toEqual([
      ["GV1", 3, 2, 4],
      ["GV2", 0, 1, 1],
      ["GV3", 0, 1, 1],
    ]);
  });
});

describe("heat map", () => {
  it.each([
    [60, "red"],
    [59.9, "orange"],
    [35, "orange"],
    [15, "amber"],
    [14.9, "green"],
    [0, "green"],
  ] as const)("pressure %d is %s", (pressure, tone) => expect(pressureTone(pressure)).toBe(tone));

  it("texts of a cell and of a missing one", () => {
    const cell = { day: 0, session: 0, period: 0, blockedTeachers: 2, blockedClasses: 1, blockedRooms: 0, softAvoidTeachers: 3, totalTeachers: 20, pressureScore: 42.6 };
    expect(heatCellLines(cell)).toEqual(["43%", "2 khóa · 3 né"]);
    expect(heatCellLines(undefined)).toEqual(["0%", null]);
    expect(heatCellTitle(cell)).toBe("Áp lực 43% | GV khóa: 2/20 | GV né mềm: 3 | Lớp khóa: 1 | Phòng khóa: 0");
  });

  it("rows follow the sessions in use, an unset evening with three periods", () => {
    const rows = heatRows(schoolInfo({ hasAfternoon: false, hasEvening: true, eveningPeriods: undefined, morningPeriods: 2 }));
    expect(rows).toEqual([
      { session: 0, period: 0 },
      { session: 0, period: 1 },
      { session: 2, period: 0 },
      { session: 2, period: 1 },
      { session: 2, period: 2 },
    ]);
  });
});

describe("comparison pane texts", () => {
  it.each([
    ["subject", "M2"],
    ["teacher", "GV2"],
    ["subject_teacher", "M2 (GV2)"],
    ["class", "Lớp 1"],
    ["class_subject", "Lớp 1 - M2"],
  ] as const)("%s", (content, text) => {
    const lesson = lessonsOf(baseSchool())[1];
    expect(paneText(lesson, content)).toBe(text);
  });
});

describe("partial re-solve notices", () => {
  it.each([
    [true, "Đã xếp xong môn đã chọn và tự động cố định (120ms)."],
    [false, "Đã xếp xong môn đã chọn (120ms)."],
  ])("lock after %s", (lock, text) => expect(partialNotice("Đã xếp xong môn đã chọn", lock, 120)).toBe(text));
});

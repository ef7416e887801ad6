// The whole-school table's columns, rows and cell texts, the four-pane
// fallback, the card texts of the main grid and the decision of a drop.
import { describe, expect, it } from "vitest";
import { cardLines, decideDrop } from "../../src/lib/timetable/cardText";
import type { DropEvaluation } from "../../src/lib/timetable/dropVerdicts";
import { indexByColumnCell, schoolCellKey, schoolCellLines, schoolColumns, schoolRows, teacherGapRows } from "../../src/lib/timetable/schoolGrid";
import { entityEntries, unplacedItemsOf } from "../../src/lib/timetable/timetableData";
import { paneDrop, paneEntity } from "../../src/pages/timetable-multi/TimetableMultiPage";
import { schoolInfo } from "../fixtures/records";
import { baseSchool, lessonsOf } from "./school";

const verdict = (over: Partial<DropEvaluation>): DropEvaluation => ({
  tone: "green",
  actionLabel: "",
  caseCode: 1,
  fixedBlocked: false,
  reasons: [],
  softWarnings: [],
  targetSlots: [],
  ...over,
});

describe("decideDrop", () => {
  it.each([
    ["own cell", { tone: "same", caseCode: 0 }, false, "nothing"],
    ["free cell", {}, false, "confirm"],
    ["direct swap with a soft warning", { tone: "yellow", caseCode: 3 }, false, "confirm"],
    ["fixed clash", { tone: "red", caseCode: 2, fixedBlocked: true }, false, "blocked"],
    ["fixed clash, forced", { tone: "red", caseCode: 2, fixedBlocked: true }, true, "force"],
    ["grey cell, forced", { tone: "gray", caseCode: 0, fixedBlocked: true }, true, "blocked"],
    ["movable clash", { tone: "red", caseCode: 2 }, false, "planner"],
    ["swap blocked on the way back", { tone: "red", caseCode: 4 }, true, "planner"],
  ] as const)("%s", (_name, over, forced, expected) => {
    expect(decideDrop(verdict(over as Partial<DropEvaluation>), forced)).toBe(expected);
  });
});

describe("main grid figures", () => {
  it("badges of classes and teachers count placed against required periods", () => {
    const data = baseSchool();
    const lessons = lessonsOf(data);
    expect(entityEntries(data, lessons, "class").map((e) => [e.label, e.badge, e.short])).toEqual([
      ["Lớp Lớp 1", "2/3", true],
      ["Lớp Lớp 2", "2/2", false],
      ["Lớp Lớp 3", "0/1", true],
    ]);
    expect(entityEntries(data, lessons, "teacher").map((e) => e.badge)).toEqual(["2/4", "1/1", "1/1"]);
  });
  it("the tray lists what is missing of the chosen class", () => {
    expect(unplacedItemsOf(baseSchool(), "class", 1).map((i) => [i.id, i.missing, i.teacherCode])).toEqual([["a-1", 1, "GV1"]]);
  });
  it.each([
    ["class", 1, "full_room", ["M1", "GV1"]],
    ["class", 1, "subject", ["M1", null]],
    ["class", 1, "room", ["M1", "—"]],
    ["teacher", 1, "full", ["Lớp 1 • M1", "Môn 1"]],
    ["room", 1, "full", ["Lớp 1 • M1", "GV1"]],
  ] as const)("card of a %s view (%i) in mode %s", (kind, id, mode, lines) => {
    const lesson = lessonsOf(baseSchool())[0];
    expect(cardLines(lesson, kind, id, mode)).toEqual(lines);
  });
});

describe("whole-school table", () => {
  it("lists days up to the school's days per week and filters sessions", () => {
    const data = { ...baseSchool(), schoolInfo: schoolInfo({ daysPerWeek: 5, hasAfternoon: true, afternoonPeriods: 2 }) };
    expect(schoolRows(data, "all").length).toBe(5 * 7);
    expect(schoolRows(data, 1).map((r) => r.session)).toEqual(Array(10).fill(1));
  });
  it("columns are filtered without regard to accents; cells read their column's lesson", () => {
    const data = baseSchool();
    expect(schoolColumns(data, "class", "lop 2").map((c) => c.label)).toEqual(["Lớp 2"]);
    const index = indexByColumnCell(lessonsOf(data), "teacher");
    const lesson = index.get(schoolCellKey(1, 0, 0, 2))!;
    expect(lesson.slot.id).toBe(3);
    expect(schoolCellLines(lesson, "teacher", 1)).toEqual(["Lớp 2", "M3"]);
    expect(schoolCellLines(lesson, "class", 2)).toEqual(["M3", "GV1"]);
  });
  it("teacher gaps count last − first + 1 − lessons per session", () => {
    const data = baseSchool();
    // GV1 teaches periods 1 and 3 on Monday morning: one gap.
    expect(teacherGapRows(data, lessonsOf(data)).map((g) => [g.id, g.gaps, g.sessions])).toEqual([[1, 1, 1]]);
  });
});

describe("four-pane fallback", () => {
  it.each([
    [[{ id: 4 }, { id: 7 }], 0, 0, 4],
    [[{ id: 4 }, { id: 7 }], 0, 2, 4],
    [[{ id: 4 }, { id: 7 }], 0, 1, 7],
    [[{ id: 4 }, { id: 7 }], 7, 0, 7],
    [[], 3, 1, 0],
  ])("options %j, entity %i in pane %i shows %i", (options, id, pane, shown) => {
    expect(paneEntity(options, id, pane)).toBe(shown);
  });
});

describe("four-pane drop", () => {
  const lesson = { ...lessonsOf(baseSchool())[0] };
  lesson.slot = { ...lesson.slot, roomId: 1 };
  const verdict = (patch: Partial<DropEvaluation>): DropEvaluation => ({
    tone: "green",
    actionLabel: "",
    caseCode: 1,
    fixedBlocked: false,
    reasons: [],
    softWarnings: [],
    targetSlots: [],
    moves: [],
    ...patch,
  });
  it.each([
    ["its own cell", verdict({ tone: "same", caseCode: 0 }), "nothing"],
    ["a fixed cell", verdict({ tone: "red", caseCode: 2, fixedBlocked: true }), "refused"],
    ["a free cell in another free lab", verdict({ moves: [{ slotId: lesson.slot.id, day: 1, session: 0, period: 0, roomId: 2 }] }), "move"],
    ["a free cell in its own room", verdict({ moves: [{ slotId: lesson.slot.id, day: 1, session: 0, period: 0, roomId: 1 }] }), "planner"],
    ["a swap", verdict({ caseCode: 3, moves: [{ slotId: lesson.slot.id, day: 1, session: 0, period: 0, roomId: 2 }] }), "planner"],
    ["a clash", verdict({ tone: "red", caseCode: 2 }), "planner"],
    ["no verdict", undefined, "planner"],
  ])("%s: %s", (_name, v, action) => {
    expect(paneDrop(lesson, v)).toBe(action);
  });
});

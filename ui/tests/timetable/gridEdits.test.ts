// Grid shape, the verdict on a stored rate, next free cell, slot edits and the reading of a
// move plan.
import { describe, expect, it } from "vitest";
import type { MovePreview, PlannedMove } from "../../src/commands/generated";
import { rateIsComplete, scenarioRateText, shownVerdict, validBadgeText } from "../../src/lib/timetable/completeness";
import { displayCells, gridDayCount, gridRows, gridSessions, nextFreeCell, placementRateOf } from "../../src/lib/timetable/gridLayout";
import { readPlan } from "../../src/lib/timetable/movePlan";
import { approvalMessages } from "../../src/lib/timetable/solveRun";
import { applyMoves, applySlotMoves, forcedDrop, moveLabel, moveWithSwap, toggleLock } from "../../src/lib/timetable/slotEdits";
import { combined, schoolInfo, slot } from "../fixtures/records";
import { plannedMove } from "../helpers/plannedMove";
import { baseSchool, lessonsOf, withSlots } from "./school";

describe("a stored rate judged alone", () => {
  it.each([
    [100, true, "Phương án hợp lệ (100%)"],
    [99.99, false, "Chưa kín (99.9%)"],
    [99.95, false, "Chưa kín (99.9%)"],
    [99.92, false, "Chưa kín (99.9%)"],
    [99.89, false, "Chưa kín (99.9%)"],
    [50, false, "Chưa kín (50.0%)"],
  ])("rate %f: complete %s, badge %s", (rate, complete, badge) => {
    expect(rateIsComplete(rate)).toBe(complete);
    expect(validBadgeText(shownVerdict(null, rate))).toBe(badge);
  });
  it.each([
    [0, 0, 0],
    [5, 10, 50],
    [12, 10, 100],
  ])("%i slots of %i required give the rate %f", (slots, total, rate) => {
    expect(placementRateOf(slots, total)).toBe(rate);
  });
});

describe("grid shape", () => {
  it.each([
    [0, 6],
    [3, 5],
    [5, 5],
    [7, 7],
    [9, 7],
  ])("%i days per week show %i columns", (days, shown) => {
    expect(gridDayCount(schoolInfo({ daysPerWeek: days }))).toBe(shown);
  });
  it("with no session in use shows morning and afternoon of five periods", () => {
    const rows = gridRows(gridSessions(schoolInfo({ hasMorning: false, hasAfternoon: false })));
    expect(rows.length).toBe(10);
    expect(rows[5]).toEqual({ session: 1, period: 0 });
  });
});

describe("next free cell", () => {
  const cells = displayCells(gridRows([{ session: 0, periods: 2 }]), 3);
  const key = (c: { day: number; period: number }) => `${c.day}/${c.period}`;
  it.each([
    ["the next cell of the row", { day: 0, session: 0, period: 0 }, [], [], "1/0"],
    ["the next row after the last day", { day: 2, session: 0, period: 0 }, [], [], "0/1"],
    ["wraps round from the last cell", { day: 2, session: 0, period: 1 }, [], [], "0/0"],
    ["skips taken and blocked cells", { day: 0, session: 0, period: 0 }, ["1/0"], ["2/0"], "0/1"],
    ["none when all are taken", { day: 0, session: 0, period: 0 }, ["1/0", "2/0", "0/1", "1/1", "2/1"], [], null],
  ])("%s", (_name, current, taken, skipped, expected) => {
    const found = nextFreeCell(
      cells,
      current,
      (c) => (skipped as string[]).includes(key(c)),
      (c) => (taken as string[]).includes(key(c)),
    );
    expect(found ? key(found) : null).toBe(expected);
  });
});

describe("slot edits", () => {
  it("a swap moves the lesson and sends the occupants to its old cell", () => {
    const data = baseSchool();
    const next = moveWithSwap(data.scheduleSlots, 1, { day: 0, session: 0, period: 1 }, [2]);
    expect(next.map((s) => [s.id, s.period])).toEqual([[1, 1], [2, 0], [3, 2], [4, 1]]);
    expect(data.scheduleSlots[0].period).toBe(0);
  });
  it.each([
    ["takes the room the back end gave it at the new cell", 7, 7],
    ["leaves the room with no room in the move", undefined, 3],
    ["drops the room for a move without one", null, null],
  ])("a judged move %s", (_name, moveRoom, expected) => {
    const slots = [slot({ id: 1, assignmentId: 1, day: 0, session: 0, period: 0, roomId: 3 }), slot({ id: 2, assignmentId: 1, day: 0, session: 0, period: 1, roomId: 3 })];
    const next = applySlotMoves(slots, [{ slotId: 1, day: 2, session: 0, period: 4, ...(moveRoom === undefined ? {} : { roomId: moveRoom }) }]);
    expect(next[0]).toMatchObject({ day: 2, period: 4, roomId: expected });
    expect(next[1]).toBe(slots[1]);
    expect(slots[0].roomId).toBe(3);
  });
  it("a forced drop takes clashing lessons off the grid, a locked one refuses it", () => {
    const data = baseSchool();
    const lessons = lessonsOf(data);
    const dropped = forcedDrop(data.scheduleSlots, lessons, lessons[0], { day: 0, session: 0, period: 2 });
    expect(dropped).toMatchObject({ ok: true, removed: 1 });
    if (dropped.ok) expect(dropped.slots.map((s) => s.id)).toEqual([1, 2, 4]);
    const locked = lessonsOf({ ...data, scheduleSlots: toggleLock(data.scheduleSlots, 3) });
    expect(forcedDrop(data.scheduleSlots, locked, locked[0], { day: 0, session: 0, period: 2 })).toEqual({
      ok: false,
      error: "Không thể ép thả vì trùng với tiết đã cố định (M3 — Lớp Lớp 2).",
    });
  });
  it("labels a move and a swap", () => {
    const lessons = lessonsOf(baseSchool());
    expect(moveLabel(lessons[0], { day: 1, session: 0, period: 0 }, [])).toBe("Chuyển M1 (Lớp 1): Thứ 2 S1 → Thứ 3 S1");
    expect(moveLabel(lessons[0], { day: 0, session: 0, period: 1 }, [lessons[1]])).toBe("Đổi M1 (Thứ 2 S1) ↔ M2 (Thứ 2 S2) — Lớp 1");
    expect(moveLabel(lessons[0], { day: 1, session: 0, period: 0 }, [lessons[0]])).toBe("Chuyển M1 (Lớp 1): Thứ 2 S1 → Thứ 3 S1");
  });
  it("applies a plan's moves to the named slots only", () => {
    const move = { slotId: 3, toDay: 4, toSession: 0, toPeriod: 3 } as PlannedMove;
    const next = applyMoves(baseSchool().scheduleSlots, [move]);
    expect(next.find((s) => s.id === 3)).toMatchObject({ day: 4, period: 3 });
    expect(next.filter((s) => s.day === 0).length).toBe(3);
  });
});

describe("move plan reading", () => {
  const move = (slotId: number, className: string, teacherCode = "") => plannedMove({ slotId, teacherId: null, teacherCode, className, toDay: 1 });
  const plan = (moves: PlannedMove[]): MovePreview => ({ feasible: true, moves, warnings: [], brokenConstraints: [], summary: "" });

  it("splits the main change from secondary moves by class and completes moves from their lessons", () => {
    const data = baseSchool();
    const lessons = new Map(lessonsOf(data).map((l) => [l.slot.id, l]));
    const reading = readPlan(data, plan([move(1, ""), move(2, "Lớp 1"), move(3, "Lớp 2"), move(4, "Lớp 2")]), lessons, [1]);
    expect(reading.main.map((m) => m.slotId)).toEqual([1, 2]);
    expect(reading.secondary).toEqual([{ className: "Lớp 2", moves: [reading.moves[2], reading.moves[3]] }]);
    expect(reading.moves[0]).toMatchObject({ teacherId: 1, teacherCode: "GV1", className: "Lớp 1", subjectCode: "M1" });
    expect(reading.teachers.map((t) => t.code)).toEqual(["GV1", "GV2", "GV3"]);
    expect(reading.classes).toEqual(["Lớp 1", "Lớp 2"]);
  });
  it("a combined lesson's own classes are never listed as other classes", () => {
    const base = baseSchool();
    const data = withSlots(
      {
        ...base,
        combinedAssignments: [
          combined({
            id: 9,
            kind: "merge",
            items: [
              { id: 1, classId: 1, subjectId: 1, teacherId: 1 },
              { id: 2, classId: 2, subjectId: 1, teacherId: 3 },
            ],
          }),
        ],
      },
      [slot({ id: 9, combinedId: 9, day: 1, session: 0, period: 0 })],
    );
    const lessons = new Map(lessonsOf(data).map((l) => [l.slot.id, l]));
    // The combined lesson moves; lessons of its class 2 and of class 3 make way.
    const reading = readPlan(data, plan([move(9, ""), move(3, ""), move(5, "")]), lessons, [9]);
    expect(reading.main.map((m) => m.slotId)).toEqual([9, 3]);
    expect(reading.secondary.map((g) => g.moves.map((m) => m.slotId))).toEqual([[5]]);
  });
  it("a move without a teacher shows Chưa gán GV", () => {
    const data = { ...baseSchool(), assignments: baseSchool().assignments.map((a) => (a.id === 1 ? { ...a, teacherId: null } : a)) };
    const lessons = new Map(lessonsOf(data).map((l) => [l.slot.id, l]));
    expect(readPlan(data, plan([move(1, "")]), lessons, []).moves[0].teacherCode).toBe("Chưa gán GV");
  });
});

describe("approval messages", () => {
  const result = (rate: number, unplaced: number) => ({
    slots: [],
    totalLessons: 1000,
    placedLessons: Math.round(rate * 10),
    placementRate: rate,
    complete: rate === 100 && unplaced === 0, // as the back end judges these figures
    qualityScore: 80,
    elapsedMs: 1234,
    unplacedItems: Array.from({ length: unplaced }, () => ({ label: "L1 Toán", missingCount: 1, reason: "" })),
    qualityBreakdown: {} as never,
  });
  it.each([
    [100, 0, "success", "Đã lưu TKB hợp lệ 100%"],
    [99.92, 1, "info", "Đã lưu TKB (chưa kín 100%)"],
    [99.96, 1, "info", "Đã lưu TKB (chưa kín 100%)"],
    [99.94, 0, "info", "Đã lưu TKB (chưa kín 100%)"],
    [80, 3, "info", "Đã lưu TKB (chưa kín 100%)"],
  ])("a result at %f with %i unplaced: notice %s, banner %s", (rate, unplaced, notice, title) => {
    const shown = approvalMessages(result(rate, unplaced));
    expect([shown.noticeType, shown.banner.title]).toEqual([notice, title]);
    expect(shown.banner.detail.endsWith(unplaced > 0 ? "xem gợi ý nới lỏng tối thiểu bên dưới." : "giây.")).toBe(true);
  });
});

describe("scenario switcher rate", () => {
  it.each([
    [100, "100%"],
    [99.99, "99%"],
    [99.98, "99%"],
    [99.5, "99%"],
    [87.6, "87%"],
    [0, "0%"],
    [null, "0%"],
    [Number.NaN, "0%"],
    [-3, "0%"],
  ])("%s reads %s", (rate, text) => {
    expect(scenarioRateText(rate)).toBe(text);
  });
});

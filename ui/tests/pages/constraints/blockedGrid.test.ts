// Blocked-cell edits of one target: single cells, whole days and periods,
// inverting, pasting, and the target lists' search.
import { describe, expect, it } from "vitest";
import type { BlockedSlot } from "../../../src/commands/generated";
import { blockedTargets, gridShape, invertCells, pasteCells, toggleCell, toggleDay, togglePeriod } from "../../../src/pages/constraints-blocked/blockedGrid";
import { matchesQuery } from "../../../src/lib/text";
import { makeProject } from "../../fakeBridge";
import { schoolClass } from "../../fixtures";

const info = { ...makeProject().schoolInfo, daysPerWeek: 5, morningPeriods: 5, afternoonPeriods: 4, hasEvening: false };
const shape = gridShape(info);
const ctx = { type: "teacher", id: 7, reason: "Cố định nghỉ" };
const cell = (day: number, session: number, period: number, reason = "Cố định nghỉ", id = 0): BlockedSlot => ({ id, targetType: "teacher", targetId: 7, day, session, period, reason });
const keys = (list: BlockedSlot[]) => list.map((c) => `${c.day}-${c.session}-${c.period}`).sort();

describe("blocked grid edits", () => {
  it.each([
    ["adds a free cell with the current reason", [], [0, 0, 0], ["0-0-0"]],
    ["removes a blocked cell", [cell(0, 0, 0, "x", 5)], [0, 0, 0], []],
    ["keeps the other cells", [cell(1, 1, 2, "x", 5)], [0, 0, 0], ["0-0-0", "1-1-2"]],
  ] as const)("cell click %s", (_name, start, [d, s, p], expected) => {
    expect(keys(toggleCell([...start], ctx, { day: d, session: s, period: p }))).toEqual(expected);
  });

  it("blocks a partly blocked day's whole session, and frees it on the second click", () => {
    const start = [cell(2, 0, 1, "cũ", 9), cell(2, 1, 0, "chiều", 10)];
    const once = toggleDay(start, { ...ctx, reason: "Họp" }, shape, 2, 0);
    expect(keys(once)).toEqual(["2-0-0", "2-0-1", "2-0-2", "2-0-3", "2-0-4", "2-1-0"]);
    expect(once.filter((c) => c.session === 0).every((c) => c.id === 0 && c.reason === "Họp")).toBe(true);
    expect(keys(toggleDay(once, ctx, shape, 2, 0))).toEqual(["2-1-0"]);
  });

  it("blocks a period on every day, then frees it on every day", () => {
    const once = togglePeriod([cell(0, 1, 3)], ctx, shape, 1, 3);
    expect(keys(once)).toEqual(["0-1-3", "1-1-3", "2-1-3", "3-1-3", "4-1-3"]);
    expect(togglePeriod(once, ctx, shape, 1, 3)).toEqual([]);
  });

  it("inverts an empty week into every shown cell and back to empty", () => {
    const all = invertCells([], ctx, shape);
    expect(all).toHaveLength(5 * (5 + 4));
    expect(all.some((c) => c.session === 2)).toBe(false);
    expect(invertCells(all, ctx, shape)).toEqual([]);
  });

  it("inverting keeps only the free cells, with the current reason", () => {
    const result = invertCells([cell(0, 0, 0, "cũ", 3)], { ...ctx, reason: "Rảnh" }, shape);
    expect(result).toHaveLength(44);
    expect(result.every((c) => c.reason === "Rảnh" && !(c.day === 0 && c.session === 0 && c.period === 0))).toBe(true);
  });

  it("never shows or adds evening cells while the evening is not taught", () => {
    expect(shape.sessions.map((s) => s.session)).toEqual([0, 1]);
    const evening = gridShape({ ...info, hasEvening: true, eveningPeriods: undefined });
    expect(evening.sessions).toEqual([
      { session: 0, periods: 5 },
      { session: 1, periods: 4 },
      { session: 2, periods: 3 },
    ]);
  });

  it("a new cell takes the reason typed before it; existing cells keep theirs", () => {
    const list = toggleCell([cell(0, 0, 0, "Nghỉ thứ 2", 4)], { ...ctx, reason: "Đi học" }, { day: 1, session: 0, period: 0 });
    expect(list.map((c) => c.reason)).toEqual(["Nghỉ thứ 2", "Đi học"]);
  });

  it("pastes another target's cells as new rows of this target", () => {
    const copied: BlockedSlot[] = [{ id: 12, targetType: "class", targetId: 3, day: 4, session: 1, period: 2, reason: "Thể dục" }];
    expect(pasteCells(copied, ctx)).toEqual([{ id: 0, targetType: "teacher", targetId: 7, day: 4, session: 1, period: 2, reason: "Thể dục" }]);
  });
});

describe("blocked targets", () => {
  it("finds the classes of grade 10 by 'khoi 10'", () => {
    const project = makeProject({ classes: [schoolClass(1, { name: "10A1", grade: 10 }), schoolClass(2, { name: "11A1", grade: 11 })] });
    const found = blockedTargets(project, "class").filter((t) => matchesQuery("khoi 10", t.fields));
    expect(found.map((t) => t.label)).toEqual(["Lớp 10A1"]);
  });
});

describe("room labels of the target list", () => {
  const room = (id: number, code: string, name: string) => ({ id, code, name, groupId: null, locationId: null, capacity: 40, isSubjectRoom: false, note: "" });
  it.each([
    ["a name that says more", room(1, "P101", "Phòng Tin học"), "P101 — Phòng Tin học"],
    ["no name", room(2, "P102", ""), "P102"],
    ["the code again in another case", room(3, "lab1", "LAB1"), "lab1"],
  ])("%s", (_name, r, expected) => {
    expect(blockedTargets(makeProject({ rooms: [r] }), "room").map((t) => t.label)).toEqual([expected]);
  });
});

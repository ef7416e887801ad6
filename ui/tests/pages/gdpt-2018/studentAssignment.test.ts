// Students in a block's running classes: Shift-click ranges, moving one
// student, assigning the ticked ones and the assignment by wishes.
import { describe, expect, it } from "vitest";
import { deriveBlocks } from "../../../src/pages/gdpt-2018/gdptRules";
import { applyToTicked, autoAssignByWishes, moveStudent, tickRow } from "../../../src/pages/gdpt-2018/studentAssignment";
import { project, room, schoolClass } from "../../fixtures/records";
import { running, student } from "./fixtures";

const classes = [schoolClass({ id: 1, name: "10A1", grade: 10 }), schoolClass({ id: 2, name: "10A2", grade: 10 })];
const rooms = [room({ id: 30, code: "PM1", name: "Phòng máy 1", capacity: 2 })];

function block(subClasses: ReturnType<typeof running>[], students = [student(1, 1, [5]), student(2, 1, [6]), student(3, 2, [5, 6]), student(4, 2, [7])]) {
  const p = project({ classes, rooms, gdptStudents: students, gdptRunningClasses: subClasses });
  return { p, block: deriveBlocks(p, 10)[0] };
}

describe("ticks", () => {
  const ids = [10, 11, 12, 13, 14, 15, 16, 17, 18];
  it("Shift-clicking row 2 after row 7 ticks rows 2 to 7 and keeps earlier ticks", () => {
    const first = tickRow(ids, new Set([18]), null, 7, false);
    const range = tickRow(ids, first.ticked, first.lastIndex, 2, true);
    expect([...range.ticked].sort()).toEqual([12, 13, 14, 15, 16, 17, 18]);
    expect(range.lastIndex).toBe(2);
  });
  it.each([
    [new Set<number>(), null, true, [13]],
    [new Set([13]), 1, false, []],
  ])("a click on row 3 with ticks %j after row %j (shift %s)", (ticked, last, shift, expected) => {
    expect([...tickRow(ids, ticked, last, 3, shift).ticked]).toEqual(expected);
  });
});

describe("moving one student", () => {
  it.each([
    ["into a running class beyond its room", 2, [1, 2], 'Cảnh báo sức chứa: Lớp "Lớp con 1" đạt 3 HS, vượt sức chứa phòng PM1 — Phòng máy 1 (2 chỗ). Vẫn đã cập nhật.'],
    ["into a full running class", 3, [1, 2, 4], 'Lưu ý: Lớp "Lớp con 1" đạt 4/3 HS (vượt sĩ số tối đa dự kiến).'],
  ])("%s is done and only announced", (_, max, ids, info) => {
    const { block: b } = block([running({ id: 1, subjectId: 5, studentIds: ids, maxStudents: max, roomId: max === 2 ? 30 : null }), running({ id: 2, subjectId: 6, studentIds: [3] })]);
    const outcome = moveStudent(b, rooms, 3, 1);
    expect(outcome.info).toBe(info);
    expect(outcome.changed.map((rc) => [rc.id, rc.studentIds])).toEqual([
      [1, [...ids, 3]],
      [2, []],
    ]);
  });
  it("a move to where the student already is changes nothing", () => {
    const { block: b } = block([running({ id: 1, subjectId: 5, studentIds: [1] })]);
    expect(moveStudent(b, rooms, 1, 1)).toEqual({ changed: [], info: undefined });
    expect(moveStudent(b, rooms, 1, null).changed.map((rc) => rc.studentIds)).toEqual([[]]);
  });
});

describe("assigning ticked students", () => {
  it("asks before passing the room's capacity and moves them out of other running classes", () => {
    const { block: b } = block([running({ id: 1, subjectId: 5, studentIds: [1], roomId: 30 }), running({ id: 2, subjectId: 6, studentIds: [2, 3] })]);
    const outcome = applyToTicked(b, rooms, [1, 2, 3], 1);
    expect(outcome.confirm).toBe('Gán thêm 2 học sinh sẽ đưa lớp "Lớp con 1" lên 3 HS (vượt sức chứa phòng PM1 — Phòng máy 1 (2 chỗ)). Bạn vẫn muốn tiếp tục gán?');
    expect(outcome.changed.map((rc) => [rc.id, rc.studentIds])).toEqual([
      [1, [1, 2, 3]],
      [2, []],
    ]);
  });
  it("asks with the maximum as reason when there is no room", () => {
    const { block: b } = block([running({ id: 1, subjectId: 5, studentIds: [1], maxStudents: 1 })]);
    expect(applyToTicked(b, rooms, [2], 1).confirm).toBe('Gán thêm 1 học sinh sẽ đưa lớp "Lớp con 1" lên 2 HS (vượt sĩ số tối đa dự kiến (1 HS)). Bạn vẫn muốn tiếp tục gán?');
  });
  it("unassigning saves only the running classes whose lists changed", () => {
    const { block: b } = block([running({ id: 1, subjectId: 5, studentIds: [1, 2] }), running({ id: 2, subjectId: 6, studentIds: [3] })]);
    const outcome = applyToTicked(b, rooms, [2], null);
    expect(outcome).toEqual({ changed: [expect.objectContaining({ id: 1, studentIds: [1] })], confirm: undefined });
  });
  it("re-ticking students already in the target in another order saves the new order", () => {
    const { block: b } = block([running({ id: 1, subjectId: 5, studentIds: [1, 2] })]);
    expect(applyToTicked(b, rooms, [1], 1).changed.map((rc) => rc.studentIds)).toEqual([[2, 1]]);
  });
});

describe("automatic assignment by wishes", () => {
  it("a student wishing two subjects of the block goes once, to the emptier fitting class", () => {
    const { p, block: b } = block([running({ id: 1, subjectId: 5, studentIds: [1] }), running({ id: 2, subjectId: 6, studentIds: [] })], [student(1, 1, [5]), student(3, 2, [5, 6])]);
    const outcome = autoAssignByWishes(p, 10, b);
    expect(outcome).toMatchObject({ kind: "save", assigned: 1, unassigned: 1 });
    expect(outcome.kind === "save" && outcome.items.map((rc) => rc.studentIds)).toEqual([[1], [3]]);
  });
  it("skips full classes while another fits, counts this run's assignments, and leaves students without a match", () => {
    const students = [student(1, 1, [5]), student(2, 1, [5]), student(3, 2, [5]), student(4, 2, [7])];
    const { p, block: b } = block([running({ id: 1, subjectId: 5, maxStudents: 1 }), running({ id: 2, subjectId: 5, maxStudents: 1 })], students);
    const outcome = autoAssignByWishes(p, 10, b);
    expect(outcome.kind === "save" && [outcome.items.map((rc) => rc.studentIds), outcome.assigned, outcome.unassigned]).toEqual([[[1, 3], [2]], 3, 4]);
  });
  it.each([
    ["everybody assigned", [running({ id: 1, subjectId: 5, studentIds: [1, 2, 3, 4] })], "none-unassigned"],
    ["no wish matches", [running({ id: 1, subjectId: 9 })], "no-match"],
  ])("%s", (_, subs, kind) => {
    const { p, block: b } = block(subs);
    expect(autoAssignByWishes(p, 10, b).kind).toBe(kind);
  });
  it("only the stored source classes count, else the whole grade", () => {
    const { p, block: b } = block([running({ id: 1, subjectId: 5, sourceClassIds: [2] })]);
    expect(autoAssignByWishes(p, 10, b)).toMatchObject({ assigned: 1, unassigned: 2 });
  });
});

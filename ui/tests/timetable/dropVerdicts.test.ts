// The views' reading of the back end's cell verdicts, and the small helpers
// of the drag texts.  The verdicts themselves are the solver's (tested with
// the back end).
import { describe, expect, it } from "vitest";
import type { MoveCellVerdict } from "../../src/commands/generated";
import { cellShortLabel, gapsOf, plannerRequest, roomChangeOf, verdictsFromAnswer } from "../../src/lib/timetable/dropVerdicts";
import { slot } from "../fixtures/records";
import { baseSchool, lessonsOf, withSlots } from "./school";

function verdict(patch: Partial<MoveCellVerdict>): MoveCellVerdict {
  return {
    day: 0,
    session: 0,
    period: 0,
    caseCode: 1,
    tone: "green",
    actionLabel: "",
    fixedBlocked: false,
    reasons: [],
    hardRule: null,
    softWarnings: [],
    targetSlotIds: [],
    moves: [],
    ...patch,
  };
}

describe("verdictsFromAnswer", () => {
  it("keys each verdict by its cell and finds the lessons that would swap", () => {
    const project = withSlots(baseSchool(), [slot({ id: 7, assignmentId: 1, day: 1, session: 0, period: 2 })]);
    const lessons = lessonsOf(project);
    const rule = { kind: "teacher_constraint", recordId: 1, field: "max_consecutive_periods", message: "Ràng buộc GV A: Vượt tối đa 3 tiết dạy liên tiếp." };
    const map = verdictsFromAnswer(
      [
        verdict({ day: 1, period: 2, caseCode: 3, targetSlotIds: [7, 99], moves: [{ slotId: 7, day: 0, session: 0, period: 0 }] }),
        verdict({ day: 2, caseCode: 2, tone: "red", fixedBlocked: true, reasons: [rule.message], hardRule: rule }),
      ],
      lessons,
    );
    const swap = map.get("1-0-2")!;
    expect(swap.targetSlots.map((l) => l.slot.id)).toEqual([7]);
    expect(swap.moves).toEqual([{ slotId: 7, day: 0, session: 0, period: 0 }]);
    const refused = map.get("2-0-0")!;
    expect(refused.fixedBlocked).toBe(true);
    expect(refused.hardRule?.field).toBe("max_consecutive_periods");
    expect(map.has("0-0-0")).toBe(false);
  });
});

describe("plannerRequest", () => {
  // Slots 245 and 246 are a double at periods 1-2 of Tuesday; 247 and 248
  // a double of another subject at periods 3-4.
  const project = withSlots(baseSchool(), [
    slot({ id: 245, assignmentId: 1, day: 1, session: 0, period: 0 }),
    slot({ id: 246, assignmentId: 1, day: 1, session: 0, period: 1 }),
    slot({ id: 247, assignmentId: 1, day: 0, session: 0, period: 2 }),
    slot({ id: 248, assignmentId: 1, day: 0, session: 0, period: 3 }),
  ]);
  const lessons = lessonsOf(project);
  const target = { day: 1, session: 0, period: 3 };
  const read = (v: MoveCellVerdict) => verdictsFromAnswer([v], lessons).get(`${v.day}-${v.session}-${v.period}`);

  it.each([
    [
      "a double dragged by its second period moves as a pair from the cell its first period lands in",
      verdict({ ...target, moves: [{ slotId: 246, day: 1, session: 0, period: 3 }, { slotId: 245, day: 1, session: 0, period: 2 }] }),
      { slotIds: [245, 246], target: { day: 1, session: 0, period: 2 } },
    ],
    [
      "the periods a swap displaces stay out of the request",
      verdict({
        day: 0,
        period: 3,
        targetSlotIds: [247, 248],
        moves: [
          { slotId: 245, day: 0, session: 0, period: 2 },
          { slotId: 246, day: 0, session: 0, period: 3 },
          { slotId: 247, day: 1, session: 0, period: 0 },
          { slotId: 248, day: 1, session: 0, period: 1 },
        ],
      }),
      { slotIds: [245, 246], target: { day: 0, session: 0, period: 2 } },
    ],
    ["a single period is asked for alone", verdict({ ...target, moves: [{ slotId: 246, day: 1, session: 0, period: 3 }] }), { slotIds: [246], target }],
    ["a refused cell carries no moves: the dragged period alone", verdict({ ...target, tone: "red", moves: [] }), { slotIds: [246], target }],
  ])("%s", (_name, answer, expected) => {
    expect(plannerRequest(246, target, read(answer))).toEqual(expected);
  });

  it("without a verdict the dragged period is asked for alone", () => {
    expect(plannerRequest(246, target, undefined)).toEqual({ slotIds: [246], target });
  });
});

describe("roomChangeOf", () => {
  const lessons = lessonsOf(baseSchool());
  const evaluation = (moves: MoveCellVerdict["moves"]) => verdictsFromAnswer([verdict({ moves })], lessons).get("0-0-0")!;
  it.each([
    ["another lab", 1, [{ slotId: 1, day: 1, session: 0, period: 0, roomId: 2 }], { from: 1, to: 2 }],
    ["a room where it had none", null, [{ slotId: 1, day: 1, session: 0, period: 0, roomId: 2 }], { from: null, to: 2 }],
    ["its own room", 2, [{ slotId: 1, day: 1, session: 0, period: 0, roomId: 2 }], null],
    ["no room named", 2, [{ slotId: 1, day: 1, session: 0, period: 0 }], null],
    ["only the other lesson moves", 2, [{ slotId: 5, day: 1, session: 0, period: 0, roomId: 3 }], null],
  ])("the dragged period moving to %s", (_name, stored, moves, change) => {
    expect(roomChangeOf(1, stored, evaluation(moves))).toEqual(change);
  });
});

describe("small helpers", () => {
  it.each([
    [0, 0, 0, "Thứ 2 S1"],
    [1, 1, 1, "Thứ 3 C2"],
    [6, 2, 2, "Chủ nhật T3"],
    [7, 0, 0, "T9 S1"],
  ])("cell label of %i/%i/%i is %s", (day, session, period, text) => {
    expect(cellShortLabel(day, session, period)).toBe(text);
  });

  it.each([
    [[], 0],
    [[2], 0],
    [[0, 2], 1],
    [[4, 0, 2, 2], 2],
  ])("gaps of %j are %i", (periods, gaps) => {
    expect(gapsOf(periods)).toBe(gaps);
  });
});

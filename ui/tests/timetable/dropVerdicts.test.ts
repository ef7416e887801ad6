// The views' reading of the back end's cell verdicts, and the small helpers
// of the drag texts.  The verdicts themselves are the solver's (tested with
// the back end).
import { describe, expect, it } from "vitest";
import type { MoveCellVerdict } from "../../src/commands/generated";
import { cellShortLabel, gapsOf, verdictsFromAnswer } from "../../src/lib/timetable/dropVerdicts";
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

// The confirmation of a drop names both periods of a double on both sides:
// it named only the cell dropped on ("Thứ 2 S1 → Thứ 3 S3") for a move of
// S1–S2 to S3–S4 and a swap back of S3–S4 to S1–S2.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { ScheduleSlot } from "../../src/commands/generated";
import { DropConfirmDialog } from "../../src/components/timetable/DropDialogs";
import type { LessonView } from "../../src/lib/lessonView";
import { cellsText } from "../../src/lib/timetable/dropMoves";
import type { DropEvaluation } from "../../src/lib/timetable/dropVerdicts";
import { appStore } from "../../src/store";
import { makeProject } from "../fakeBridge";
import { placed } from "../fixtures";
import { draw, mountContainer, unmountContainer } from "../helpers/dom";

beforeEach(mountContainer);
afterEach(() => {
  unmountContainer();
  appStore.setState({ project: null });
});

describe("cells of one lesson", () => {
  it.each<[string, [number, number, number][], string]>([
    ["one period", [[0, 0, 0]], "Thứ 2 S1"],
    ["a double", [[0, 0, 1], [0, 0, 0]], "Thứ 2 S1–S2"],
    ["two periods apart", [[2, 1, 0], [2, 1, 2]], "Thứ 4 C1, C3"],
    ["two sessions", [[0, 0, 4], [0, 1, 0]], "Thứ 2 S5 + Thứ 2 C1"],
  ])("%s", (_name, cells, text) => {
    expect(cellsText(cells.map(([day, session, period]) => ({ day, session, period })))).toBe(text);
  });
});

describe("the drop dialog of a double", () => {
  it("names both periods of the moved double and of the double swapped back", () => {
    // Slots 1–2: 10A1's double on Monday S1–S2; 3–4: another double on Tuesday S3–S4.
    const slots: ScheduleSlot[] = [placed(1, 1, 0, 0, 0), placed(2, 1, 0, 0, 1), placed(3, 2, 1, 0, 2), placed(4, 2, 1, 0, 3)];
    appStore.setState({ project: makeProject({ scheduleSlots: slots }) });
    const view = (slot: ScheduleSlot, subjectCode: string) => ({ slot, subjectCode, classNames: "10A1", teacherCode: "GV1" }) as unknown as LessonView;
    const verdict: DropEvaluation = {
      tone: "yellow",
      actionLabel: "Đổi chỗ",
      caseCode: 2,
      fixedBlocked: false,
      reasons: [],
      softWarnings: [],
      targetSlots: [view(slots[2], "VAN")],
      moves: [
        { slotId: 1, day: 1, session: 0, period: 2 },
        { slotId: 2, day: 1, session: 0, period: 3 },
        { slotId: 3, day: 0, session: 0, period: 0 },
        { slotId: 4, day: 0, session: 0, period: 1 },
      ],
    } as unknown as DropEvaluation;
    draw(<DropConfirmDialog drop={{ lesson: view(slots[0], "TOAN"), target: { day: 1, session: 0, period: 2 }, verdict }} onConfirm={() => {}} onClose={() => {}} />);
    expect(document.querySelector("[data-drop-cells]")?.textContent).toBe("Thứ 2 S1–S2 → Thứ 3 S3–S4");
    expect(document.querySelector("[data-drop-back]")?.textContent).toContain("VAN — 10A1 (GV1): Thứ 3 S3–S4 → Thứ 2 S1–S2");
  });
});

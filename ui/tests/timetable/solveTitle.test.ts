// The title of a solve result: a timetable that is not complete never reads
// as 100 %, however close its rate comes.
import { describe, expect, it } from "vitest";
import type { SolveResult } from "../../src/commands/generated";
import { previewTitle } from "../../src/components/timetable/SolveDialogs";

// The back end calls a result complete when nothing is left unplaced.
const result = (placementRate: number, unplaced: number) =>
  ({ placementRate, complete: unplaced === 0, unplacedItems: Array.from({ length: unplaced }, () => ({ label: "x", missingCount: 1, reason: "" })) }) as unknown as SolveResult;

describe("previewTitle", () => {
  it.each([
    [100, 0, "Thuật toán đã xếp kín 100% Thời khóa biểu"],
    [99.97, 1, "Hiện tại mới xếp được 99.9% Thời khóa biểu"],
    [100, 1, "Hiện tại mới xếp được 99.9% Thời khóa biểu"],
    [96.4, 3, "Hiện tại mới xếp được 96.4% Thời khóa biểu"],
  ])("rate %f with %i unplaced", (rate, unplaced, title) => {
    expect(previewTitle(result(rate, unplaced), "solve")).toBe(title);
  });
});

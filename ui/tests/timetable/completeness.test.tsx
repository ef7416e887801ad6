// One verdict on completeness and one way of printing the rate, seen from
// every view that shows a solve or a stored timetable: the last period
// missing of a large school never reads as success or as 100, in the solve
// dialogs, the approval notices of the solver panel and the main grid, the
// panel's badge, the scenario switcher, the dashboard, the scenario list and
// the statistics.  The results are written as the back end sends them.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { SolveResult } from "../../src/commands/generated";
import { SolveProgressDialog, SolveResultPreview, previewTitle } from "../../src/components/timetable/SolveDialogs";
import { rateText } from "../../src/lib/statistics/overviewFigures";
import { isCompleteResult, percentText, scenarioRateText, shownVerdict, solveFigures, validBadgeText } from "../../src/lib/timetable/completeness";
import { fillRateOf, placementRateOf } from "../../src/lib/timetable/gridLayout";
import { approvalMessages, type SolveProgress } from "../../src/lib/timetable/solveRun";
import { mountContainer, root, unmountContainer } from "../helpers/dom";

// As the back end fills a result: the rate of placed over required, 100
// when nothing is required, and its verdict from the counts.
function backEndResult(placed: number, total: number): SolveResult {
  return {
    slots: [],
    totalLessons: total,
    placedLessons: placed,
    placementRate: total === 0 ? 100 : (placed / total) * 100,
    complete: placed >= total,
    qualityScore: 80,
    elapsedMs: 1234,
    unplacedItems: placed < total ? [{ label: "L1 Toán", missingCount: total - placed, reason: "" }] : [],
    qualityBreakdown: {} as never,
  };
}

// placed, required, complete, the rate with one decimal, in whole percent.
const cases: [number, number, boolean, string, string][] = [
  [2999, 3000, false, "99.9%", "99%"],
  [1799, 1800, false, "99.9%", "99%"],
  [3000, 3000, true, "100.0%", "100%"],
  [0, 0, true, "100.0%", "100%"],
  [0, 5, false, "0.0%", "0%"],
];

describe.each(cases)("%i of %i periods placed", (placed, total, complete, oneDecimal, whole) => {
  const result = backEndResult(placed, total);

  it("solve dialogs: the title and the verdict", () => {
    expect(isCompleteResult(result)).toBe(complete);
    expect(previewTitle(result, "solve")).toBe(complete ? "Thuật toán đã xếp kín 100% Thời khóa biểu" : `Hiện tại mới xếp được ${oneDecimal} Thời khóa biểu`);
  });

  it("solver panel: approval notice, banner and badge", () => {
    const shown = approvalMessages(result);
    expect(shown.noticeType).toBe(complete ? "success" : "info");
    expect(shown.banner.kind).toBe(complete ? "success" : "warn");
    expect(shown.banner.title).toBe(complete ? "Đã lưu TKB hợp lệ 100%" : "Đã lưu TKB (chưa kín 100%)");
    expect(shown.text).toContain(`Đã áp dụng ${placed}/${total} tiết (${oneDecimal}), `);
    expect(validBadgeText(shownVerdict(result))).toBe(complete ? "Phương án hợp lệ (100%)" : `Chưa kín (${oneDecimal})`);
  });

  it("main grid: the figures of the approval notice", () => {
    expect(solveFigures(result)).toBe(`${placed}/${total} tiết (${oneDecimal})`);
  });

  it("a stored timetable: badge, switcher, dashboard and scenario list judge the saved rate alike", () => {
    // Saved with a solve's result, or by a grid edit (which has no rate to
    // send when nothing is required; see the fill rate below).
    const saved = total > 0 ? [result.placementRate, placementRateOf(placed, total)] : [result.placementRate];
    for (const stored of saved) {
      const verdict = shownVerdict(null, stored);
      expect(verdict.complete).toBe(complete);
      expect(validBadgeText(verdict)).toBe(complete ? "Phương án hợp lệ (100%)" : `Chưa kín (${oneDecimal})`);
      expect(scenarioRateText(stored)).toBe(whole);
      expect(percentText(stored, undefined, 0)).toBe(whole);
      expect(percentText(stored)).toBe(oneDecimal);
    }
  });

  // The share of planned periods on the grid, 0 when none are planned.
  it("statistics and the grid's side panel: the fill rate", () => {
    const fill = total === 0 ? "0.0%" : oneDecimal;
    expect(rateText(fillRateOf(placed, total))).toBe(fill);
    expect(`${fillRateOf(placed, total)}%`).toBe(fill.replace(".0%", "%"));
  });
});

describe("the dialogs drawn", () => {
  beforeEach(mountContainer);
  afterEach(unmountContainer);
  const shown = () => document.body.textContent ?? "";

  it.each(cases)("%i of %i: progress and preview show the rate that goes with the verdict", async (placed, total, complete, oneDecimal) => {
    const result = backEndResult(placed, total);
    const progress: SolveProgress = { phase: "x", placedLessons: placed, totalLessons: total, placementRate: result.placementRate, qualityScore: 80, elapsedMs: 1, done: true, complete };
    await act(async () => root.render(<SolveProgressDialog open progress={progress} />));
    expect(shown()).toContain(`Tiến độ xếp kín${oneDecimal}`);
    await act(async () => root.render(<SolveResultPreview result={result} onClose={() => {}} />));
    expect(shown()).toContain(`Tỷ lệ xếp thỏa mãn ràng buộc${oneDecimal}`);
    expect(shown().includes("100.0%")).toBe(complete);
  });
});

describe("a stored rate out of range", () => {
  it.each([
    [150, "100.0%", "100%"],
    [100.4, "100.0%", "100%"],
    [-3, "0.0%", "0%"],
  ])("%d prints as a share of what is required", (stored, oneDecimal, whole) => {
    expect(percentText(stored)).toBe(oneDecimal);
    expect(percentText(stored, undefined, 0)).toBe(whole);
  });
});

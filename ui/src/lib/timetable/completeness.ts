// When a timetable reads as complete, and how its placement rate is printed.
//
// Complete means every required period is placed.  The back end counts it
// and sends the verdict with every solve result and progress event
// (`complete`); the views read that flag and never compare a rate with a
// threshold of their own, so 1,799 of 1,800 is not a success in one view
// and a warning in another.  Only a rate that comes without its counts (a
// scenario's stored rate, the fill rate of the grid) is judged here, by the
// same rule: placed over required in percent is 100 only when they are
// equal.
//
// A rate short of complete never prints as 100: rounding gives at most the
// largest figure below it ("99.9%" with one decimal, "99%" in whole
// percent), so the last missing period always shows.
import type { SolveResult } from "../../commands/generated";

// The verdict on a rate alone; a missing rate or one that is not a number
// is never complete.
export function rateIsComplete(rate: number | null | undefined): boolean {
  return typeof rate === "number" && rate >= 100;
}

export function isCompleteResult(result: Pick<SolveResult, "complete">): boolean {
  return result.complete === true;
}

// The rate rounded to `digits` decimals as shown, at most 100 - 10^-digits
// when not complete.  A rate that is not a number shows as 0; a share of
// what is required is never shown above 100 or below 0, whatever was stored.
export function shownRate(rate: number | null | undefined, complete = rateIsComplete(rate), digits = 1): number {
  const value = typeof rate === "number" && Number.isFinite(rate) ? Math.min(100, Math.max(0, rate)) : 0;
  const rounded = Number(value.toFixed(digits));
  if (complete) return rounded;
  const highest = Number((100 - 10 ** -digits).toFixed(digits));
  return Math.min(rounded, highest);
}

// "87.3%", "99.9%" for 2,999 of 3,000, "100.0%" only when complete.
export function percentText(rate: number | null | undefined, complete = rateIsComplete(rate), digits = 1): string {
  return `${shownRate(rate, complete, digits).toFixed(digits)}%`;
}

// A rate together with its verdict, as one view shows it.
export interface RateVerdict {
  rate: number;
  complete: boolean;
}

// The last solve result's rate and verdict when there is one, else the
// stored rate of the active scenario judged alone, else nothing placed.
export function shownVerdict(result: Pick<SolveResult, "placementRate" | "complete"> | null | undefined, storedRate?: number | null): RateVerdict {
  if (result) return { rate: result.placementRate, complete: isCompleteResult(result) };
  return { rate: storedRate ?? 0, complete: rateIsComplete(storedRate) };
}

// "Placed/required tiết (rate%)", as the notices of an approved solve say it.
export function solveFigures(result: Pick<SolveResult, "placedLessons" | "totalLessons" | "placementRate" | "complete">): string {
  return `${result.placedLessons}/${result.totalLessons} tiết (${percentText(result.placementRate, isCompleteResult(result))})`;
}

// The solver panel's header badge.
export function validBadgeText(shown: RateVerdict): string {
  return shown.complete ? "Phương án hợp lệ (100%)" : `Chưa kín (${percentText(shown.rate, false)})`;
}

// A scenario's rate in the header's switcher, in whole percent and rounded
// down: "100%" only for a complete timetable, so 99.5 reads "99%".
export function scenarioRateText(rate: number | null | undefined): string {
  const value = typeof rate === "number" && Number.isFinite(rate) ? rate : 0;
  if (rateIsComplete(value)) return "100%";
  return `${Math.max(0, Math.min(99, Math.floor(value)))}%`;
}

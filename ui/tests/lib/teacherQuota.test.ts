// Over quota: a load above the effective quota (quota less concurrent
// duty), by as little as one period; a quota of 0 sets none.  The PCGD
// report's teacher rows and the dashboard both ask here.
import { describe, expect, it } from "vitest";
import { effectiveQuota, quotaExcess } from "../../src/lib/teacherQuota";

describe("over quota", () => {
  it.each<[number, number, number, number]>([
    // quota, duty, load → excess (0: not over)
    [18, 2, 17, 1],
    [1, 0, 2, 1],
    [17, 0, 17, 0],
    [0, 0, 9, 0],
    [2, 5, 9, 0],
    [19, 0, 24, 5],
  ])("quota %i, duty %i, load %i: over by %i", (quota, duty, load, excess) => {
    expect(quotaExcess({ quotaPeriods: quota, concurrentDutyPeriods: duty }, load)).toBe(excess);
  });

  it("the effective quota never goes below zero", () => {
    expect(effectiveQuota({ quotaPeriods: 2, concurrentDutyPeriods: 5 })).toBe(0);
  });
});

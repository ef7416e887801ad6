// A teacher's effective quota: the weekly quota less the periods of his
// concurrent duties, never below zero.  The back end's assignment check
// counts over-quota against the same figure; every page asks here.
import type { Teacher } from "../commands/generated";

export function effectiveQuota(t: Pick<Teacher, "quotaPeriods" | "concurrentDutyPeriods">): number {
  return Math.max(0, t.quotaPeriods - (t.concurrentDutyPeriods ?? 0));
}

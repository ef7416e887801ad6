// A teacher's effective quota: the weekly quota less the periods of his
// concurrent duties, never below zero, and how far a load goes over it.
// Every page that says "over quota" asks here; the back end's assignment
// check warns from the same first period above it.
import type { Teacher } from "../commands/generated";

export function effectiveQuota(t: Pick<Teacher, "quotaPeriods" | "concurrentDutyPeriods">): number {
  return Math.max(0, t.quotaPeriods - (t.concurrentDutyPeriods ?? 0));
}

// The periods a load goes over the effective quota: load − quota when the
// quota is above 0 and the load above it, else 0 (a quota of 0 sets none).
export function quotaExcess(t: Pick<Teacher, "quotaPeriods" | "concurrentDutyPeriods">, load: number): number {
  const quota = effectiveQuota(t);
  return quota > 0 && load > quota ? load - quota : 0;
}

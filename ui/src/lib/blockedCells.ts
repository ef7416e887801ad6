// The blocked cells of one target (a teacher, class, subject, subject group
// or room), as the blocked-periods page edits them and the constraint
// overview lists them.
import type { BlockedSlot } from "../commands/generated";

export function cellsOf(slots: readonly BlockedSlot[], type: string, id: number): BlockedSlot[] {
  return slots.filter((s) => s.targetType === type && s.targetId === id);
}

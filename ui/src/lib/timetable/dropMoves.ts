// What a drop moves, told period by period: the dragged lesson's periods
// from where they stand to where they go, and each lesson swapped back with
// its own periods.  A double moves both of its periods; the confirmation
// named only the cell dropped on, so a planner read "Thứ 2 S1 → Thứ 3 S3"
// for a move of S1–S2 to S3–S4.
import type { ScheduleSlot, SlotMove } from "../../commands/generated";
import type { Cell } from "./dropVerdicts";
import { cellText } from "./slotEdits";

// Cells of one day and session written once: "Thứ 2 S1–S2", "Thứ 2 S1, S3";
// several days or sessions joined by " + ".
export function cellsText(cells: readonly Cell[]): string {
  const sorted = [...cells].sort((a, b) => a.day - b.day || a.session - b.session || a.period - b.period);
  const groups: Cell[][] = [];
  for (const cell of sorted) {
    const last = groups[groups.length - 1];
    if (last && last[0].day === cell.day && last[0].session === cell.session) last.push(cell);
    else groups.push([cell]);
  }
  return groups
    .map((group) => {
      const first = cellText(group[0]);
      if (group.length === 1) return first;
      const initial = first.slice(first.lastIndexOf(" ") + 1).replace(/\d+$/, "");
      const periods = group.map((c) => c.period + 1);
      const consecutive = periods.every((p, i) => i === 0 || p === periods[i - 1] + 1);
      const rest = consecutive ? `–${initial}${periods[periods.length - 1]}` : periods.slice(1).map((p) => `, ${initial}${p}`).join("");
      return `${first}${rest}`;
    })
    .join(" + ");
}

export interface MoveLine {
  from: string;
  to: string;
}

// The periods of `slotIds` as they stand and as the moves place them;
// null when the moves name none of them.
export function movedCells(slots: readonly ScheduleSlot[], moves: readonly SlotMove[] | undefined, slotIds: readonly number[]): MoveLine | null {
  const wanted = new Set(slotIds);
  const mine = (moves ?? []).filter((m) => wanted.has(m.slotId));
  if (mine.length === 0) return null;
  const byId = new Map(slots.map((s) => [s.id, s]));
  const from = mine.map((m) => byId.get(m.slotId)).filter((s): s is ScheduleSlot => s !== undefined);
  return { from: cellsText(from), to: cellsText(mine) };
}

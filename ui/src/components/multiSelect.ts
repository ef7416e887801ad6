// The choice rules of the multi-select picker, apart from React: which
// options a search keeps, and how ticks, "select the filtered" and the
// quick group toggles change the ordered list of chosen ids.
import { matchesQuery } from "../lib/text";

export interface PickerOption {
  id: number;
  code?: string;
  label: string;
  subLabel?: string;
  badge?: string;
  groupKey?: string;
}

export interface QuickGroup {
  key: string;
  label: string;
}

export const CHIP_LIMIT = 4;

export function filterOptions(options: readonly PickerOption[], query: string): PickerOption[] {
  return options.filter((o) => matchesQuery(query, [o.code, o.label, o.subLabel]));
}

// The chosen ids with the given ones appended where missing; order kept.
export function addIds(selected: readonly number[], ids: readonly number[]): number[] {
  const next = [...selected];
  const have = new Set(selected);
  for (const id of ids) {
    if (have.has(id)) continue;
    have.add(id);
    next.push(id);
  }
  return next;
}

export function toggleId(selected: readonly number[], id: number): number[] {
  return selected.includes(id) ? selected.filter((x) => x !== id) : [...selected, id];
}

export type GroupState = "all" | "some" | "none";

export function groupMembers(options: readonly PickerOption[], key: string): number[] {
  return options.filter((o) => o.groupKey === key).map((o) => o.id);
}

export function groupState(options: readonly PickerOption[], key: string, selected: readonly number[]): GroupState {
  const members = groupMembers(options, key);
  const chosen = members.filter((id) => selected.includes(id)).length;
  if (members.length > 0 && chosen === members.length) return "all";
  return chosen > 0 ? "some" : "none";
}

// A fully chosen group is unchosen as a whole (other choices stay);
// otherwise its missing members are added.
export function toggleGroup(options: readonly PickerOption[], key: string, selected: readonly number[]): number[] {
  const members = groupMembers(options, key);
  if (groupState(options, key, selected) === "all") {
    const drop = new Set(members);
    return selected.filter((id) => !drop.has(id));
  }
  return addIds(selected, members);
}

export function optionText(option: PickerOption): string {
  return option.code ? `${option.code} — ${option.label}` : option.label;
}

// The chips of the closed box: the first four chosen options in choice
// order, and how many more are chosen.
export function chipsOf(options: readonly PickerOption[], selected: readonly number[]): { chips: PickerOption[]; more: number } {
  const byId = new Map(options.map((o) => [o.id, o]));
  const chosen = selected.map((id) => byId.get(id)).filter((o): o is PickerOption => o !== undefined);
  return { chips: chosen.slice(0, CHIP_LIMIT), more: Math.max(0, chosen.length - CHIP_LIMIT) };
}

// Class names of the school-data tables, so every page's table reads alike:
// sticky header, 32 px rows, hover slate-50, selection sky-50, 13 px text
// with tabular figures.  The head cells themselves are sticky and opaque
// (WebKit paints neither the background nor the stacking of a sticky
// <thead>, so rows scrolled under it showed through); the inset shadow is
// their bottom line, which a collapsed border would leave behind.
export const TABLE = "w-full border-collapse text-[13px] tabular-nums";
export const THEAD = "text-left text-slate-600";
export const TH = "sticky top-0 z-10 bg-slate-50 shadow-[inset_0_-1px_0_var(--color-slate-200)] border-b border-slate-200 px-2 py-1.5 font-medium whitespace-nowrap";
export const TD = "border-b border-slate-100 px-2 py-1 align-middle";
export const TR = "h-8 hover:bg-slate-50";
export const TR_SELECTED = "h-8 bg-sky-50";
export const TR_EDITING = "h-8 bg-amber-50/60";
export const TR_ALERT = "h-8 bg-red-50 text-red-700";
export const CHECKBOX = "h-4 w-4 accent-sky-600 focus-visible:outline-2 focus-visible:outline-sky-500";
export const CELL_INPUT =
  "h-7 w-full min-w-0 rounded-md border border-slate-300 bg-white px-1.5 text-[13px] text-slate-900 placeholder:text-slate-400 focus-visible:border-sky-500 focus-visible:outline-2 focus-visible:outline-sky-500/40";

// The head box of a tick column: all ticked, some, or none of `ids`.
export function headTickState(ids: readonly number[], ticked: ReadonlySet<number>): "all" | "some" | "none" {
  let count = 0;
  for (const id of ids) if (ticked.has(id)) count++;
  if (count === 0) return "none";
  return count === ids.length ? "all" : "some";
}

// Clicking the head box: tick every shown id, or untick them all when all
// were ticked.
export function toggleAll(ids: readonly number[], ticked: ReadonlySet<number>): Set<number> {
  if (ids.length > 0 && headTickState(ids, ticked) === "all") {
    const next = new Set(ticked);
    for (const id of ids) next.delete(id);
    return next;
  }
  return new Set([...ticked, ...ids]);
}

export function toggleOne(id: number, ticked: ReadonlySet<number>): Set<number> {
  const next = new Set(ticked);
  if (next.has(id)) next.delete(id);
  else next.add(id);
  return next;
}

// Scenario rules of the page: what may be deleted, the snapshot's name,
// the figures and texts of the table.
import type { Scenario } from "../../commands/generated";
import { isoToVietnamese } from "../../lib/dates";

export const SCENARIO_LIMIT = 20;

export function isDeletable(scenario: Scenario): boolean {
  return !scenario.isActive && !scenario.isLockedHistory;
}

export function snapshotName(typed: string, scenarioCount: number): string {
  return typed.trim() || `Phương án ${scenarioCount + 1}`;
}

export function validityText(scenario: Scenario): string {
  const from = scenario.effectiveFrom ?? "";
  const to = scenario.effectiveTo ?? "";
  if (!from && !to) return "—";
  return `${from ? isoToVietnamese(from) : "..."} → ${to ? isoToVietnamese(to) : "nay"}`;
}

// A period of validity that ends before it starts is refused with its two
// days, as shown; either end may be open.  Days are ISO text, which orders
// as the calendar does.
export function validityProblem(from: string, to: string): string | null {
  if (!from || !to || to >= from) return null;
  return `Ngày hết hiệu lực (${isoToVietnamese(to)}) trước ngày bắt đầu hiệu lực (${isoToVietnamese(from)}): vui lòng chọn lại.`;
}

export function statusText(scenario: Scenario): string {
  if (scenario.isLockedHistory) return "Khóa lịch sử";
  return scenario.isValid ? "Hợp lệ" : "Chưa kín";
}

// "+1.5" / "-0.3" / "+0.0".
export function signedOneDecimal(value: number): string {
  const text = value.toFixed(1);
  return value >= 0 || text === "-0.0" ? `+${text.replace("-", "")}` : text;
}

// The selected ids that still name deletable scenarios.
export function deletableSelection(scenarios: Scenario[], selected: Set<number>): number[] {
  return scenarios.filter((s) => selected.has(s.id) && isDeletable(s)).map((s) => s.id);
}

// A: the previous A when it still exists, else the first; B: the previous B
// when set, not A and still there, else the first other than A.
export function comparisonPair(scenarios: Scenario[], previousA: number | null, previousB: number | null): [number, number] | null {
  if (scenarios.length === 0) return null;
  const exists = (id: number | null) => id !== null && scenarios.some((s) => s.id === id);
  const a = exists(previousA) ? previousA! : scenarios[0].id;
  const b = previousB !== null && previousB !== a && exists(previousB) ? previousB : (scenarios.find((s) => s.id !== a)?.id ?? a);
  return [a, b];
}

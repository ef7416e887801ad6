// The clock times of periods as the grid reads them during a drag, against
// the table of cases the back end's hard test runs too: a case that fails
// here or there is a drop the grid and the hard test would judge apart.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import type { GradeInfo, PeriodTimeRange, SchoolInfo } from "../../src/commands/generated";
import { clockToMinutes, timeOverlap } from "../../src/lib/calendar";
import { schoolInfo } from "../fixtures/records";

type Pair = [string, string];
interface SideCase {
  session?: number;
  period?: number;
  grade?: Pair;
  level?: Pair;
  school?: Pair;
}
interface CaseTable {
  clocks: { text: string; minutes: number | null }[];
  overlaps: { name: string; a: SideCase; b: SideCase; overlaps: boolean }[];
}

const table: CaseTable = JSON.parse(
  readFileSync(resolve(__dirname, "../../../solver/tests/cases/clock_overlap.json"), "utf8"),
);

const range = ([start, end]: Pair): PeriodTimeRange => ({ start, end });

function grade(gradeNumber: number, key: string, side: SideCase): GradeInfo {
  return {
    id: gradeNumber,
    gradeNumber,
    name: `Khối ${gradeNumber}`,
    defaultSessionMode: "morning",
    periodTimes: side.grade ? { [key]: range(side.grade) } : {},
    note: "",
  };
}

describe("clock overlap cases shared with the hard test", () => {
  it("has cases", () => {
    expect(table.clocks.length).toBeGreaterThan(0);
    expect(table.overlaps.length).toBeGreaterThan(0);
  });

  it.each(table.clocks)("reads $text as $minutes", ({ text, minutes }) => {
    expect(clockToMinutes(text)).toBe(minutes);
  });

  it.each(table.overlaps)("$name", ({ a, b, overlaps }) => {
    const cellA = { session: a.session ?? 0, period: a.period ?? 0 };
    const cellB = { session: b.session ?? 0, period: b.period ?? 1 };
    expect(cellA.session === cellB.session && cellA.period === cellB.period).toBe(false);
    const keyA = `${cellA.session}_${cellA.period}`;
    const keyB = `${cellB.session}_${cellB.period}`;
    const periodTimes: Record<string, PeriodTimeRange> = {};
    const levelPeriodTimes: Record<string, Record<string, PeriodTimeRange>> = { thpt: {}, thcs: {} };
    if (a.school) periodTimes[keyA] = range(a.school);
    if (b.school) periodTimes[keyB] = range(b.school);
    if (a.level) levelPeriodTimes.thpt[keyA] = range(a.level);
    if (b.level) levelPeriodTimes.thcs[keyB] = range(b.level);
    const info: SchoolInfo = schoolInfo({ periodTimes, levelPeriodTimes });
    const found = timeOverlap(info, { grade: grade(10, keyA, a), ...cellA }, { grade: grade(6, keyB, b), ...cellB });
    expect(found.overlaps).toBe(overlaps);
  });
});

// Rules of the grades page: a new grade, the labels of the table, the
// clock times of periods per level and per grade (length, cleaning, the
// 35- and 45-minute templates) and the overlaps between levels that a
// teacher of two levels would meet.
import type { GradeInfo, PeriodTimeRange, SchoolInfo } from "../../commands/generated";
import { clockToMinutes, defaultPeriodTimes, levelOfGrade, type SessionInUse } from "../../lib/calendar";
import { SESSION_LABELS } from "../../lib/vocabulary";

export type TimeMap = Record<string, PeriodTimeRange>;
export type LevelTimes = Record<string, TimeMap>;

export const LEVELS: [string, string][] = [
  ["tieu_hoc", "Tiểu học"],
  ["thcs", "THCS"],
  ["thpt", "THPT"],
];

// The level the period-times section opens on: the school's own when it is
// one of the three, else (a school of several levels, GDTX, a centre) the
// level of its lowest grade in use, else primary.
export function openingLevel(schoolLevel: string, gradeNumbers: readonly number[]): string {
  if (LEVELS.some(([code]) => code === schoolLevel)) return schoolLevel;
  return gradeNumbers.length > 0 ? levelOfGrade(Math.min(...gradeNumbers)) : "tieu_hoc";
}

export function levelLabel(code: string): string {
  return LEVELS.find(([c]) => c === code)?.[1] ?? code;
}

// The smallest of 1–12 not yet used, 1 when all are.
export function nextGradeNumber(grades: readonly Pick<GradeInfo, "gradeNumber">[]): number {
  const used = new Set(grades.map((g) => g.gradeNumber));
  for (let n = 1; n <= 12; n++) if (!used.has(n)) return n;
  return 1;
}

export function newGrade(grades: readonly GradeInfo[]): GradeInfo {
  const n = nextGradeNumber(grades);
  return { id: 0, gradeNumber: n, name: `Khối ${n}`, defaultSessionMode: "morning", morningPeriods: null, afternoonPeriods: null, eveningPeriods: null, note: "" };
}

export function gradeToSave(draft: GradeInfo): GradeInfo {
  return { ...draft, name: `Khối ${draft.gradeNumber}`, note: draft.note.trim() };
}

export const MODE_CHOICES: [string, string][] = [
  ["morning", "Sáng"],
  ["afternoon", "Chiều"],
  ["evening", "Tối"],
  ["both", "Sáng + Chiều"],
  ["all", "Cả 3 buổi"],
];

export function modeLabel(mode: string): string {
  return MODE_CHOICES.find(([m]) => m === mode)?.[1] ?? "Cả hai";
}

// "{n} tiết" when the grade overrides the school, else "Mặc định (…)" for
// morning and afternoon and "—" for evening.
export function periodCell(own: number | null | undefined, schoolValue: number, session: 0 | 1 | 2): string {
  if (own != null) return `${own} tiết`;
  return session === 2 ? "—" : `Mặc định (${schoolValue})`;
}

export function filledCount(map: TimeMap | undefined): number {
  return Object.values(map ?? {}).filter((r) => r.start.trim() !== "" && r.end.trim() !== "").length;
}

export function timesButtonLabel(grade: GradeInfo, level: string): string {
  const own = filledCount(grade.periodTimes);
  return own > 0 ? `Riêng (${own} tiết)` : `Theo ${levelLabel(level)}`;
}

// Minutes between start and end when both read and the end is later.
export function periodMinutes(range: PeriodTimeRange | undefined): number | null {
  if (!range) return null;
  const start = clockToMinutes(range.start);
  const end = clockToMinutes(range.end);
  if (start === null || end === null || end <= start) return null;
  return end - start;
}

export function lengthText(range: PeriodTimeRange | undefined): string {
  const m = periodMinutes(range);
  return m === null ? "—" : `${m} phút`;
}

// Only entries with both parts filled, trimmed.
export function cleanTimes(map: TimeMap | undefined): TimeMap {
  const out: TimeMap = {};
  for (const [key, r] of Object.entries(map ?? {})) {
    const start = r.start.trim();
    const end = r.end.trim();
    if (start && end) out[key] = { start, end };
  }
  return out;
}

// Levels left empty are dropped.
export function cleanLevelTimes(levels: LevelTimes | undefined): LevelTimes {
  const out: LevelTimes = {};
  for (const [level, map] of Object.entries(levels ?? {})) {
    const clean = cleanTimes(map);
    if (Object.keys(clean).length > 0) out[level] = clean;
  }
  return out;
}

// One part of one entry, the other part kept.
export function withTime(map: TimeMap | undefined, key: string, part: "start" | "end", value: string): TimeMap {
  const current = map?.[key] ?? { start: "", end: "" };
  return { ...map, [key]: { ...current, [part]: value } };
}

// The generated template for the school's period counts (5 each when
// unset, the school record's own defaults) and break positions (2 when
// unset).
export function templateTimes(info: SchoolInfo, minutes: 35 | 45): TimeMap {
  return defaultPeriodTimes(minutes, info.morningPeriods || 5, info.afternoonPeriods || 5, info.morningBreakAfter || 2, info.afternoonBreakAfter || 2);
}

// Pairs of periods of two levels in one session whose clock times overlap;
// the same period number is the same cell and is not compared.
export function crossLevelOverlaps(levels: LevelTimes, sessions: readonly SessionInUse[]): string[] {
  const present = LEVELS.filter(([code]) => filledCount(levels[code]) > 0);
  const lines: string[] = [];
  const text = (r: PeriodTimeRange) => `(${r.start}–${r.end})`;
  for (let i = 0; i < present.length; i++) {
    for (let j = i + 1; j < present.length; j++) {
      const [earlier, earlierLabel] = present[i];
      const [later, laterLabel] = present[j];
      for (const { session, periods } of sessions) {
        const label = SESSION_LABELS[session];
        for (let a = 0; a < periods; a++) {
          const ra = levels[earlier][`${session}_${a}`];
          if (periodMinutes(ra) === null) continue;
          for (let b = 0; b < periods; b++) {
            if (a === b) continue;
            const rb = levels[later][`${session}_${b}`];
            if (periodMinutes(rb) === null) continue;
            const as = clockToMinutes(ra.start)!;
            const ae = clockToMinutes(ra.end)!;
            const bs = clockToMinutes(rb.start)!;
            const be = clockToMinutes(rb.end)!;
            if (as < be && bs < ae) {
              lines.push(`${label} T${a + 1} ${earlierLabel} ${text(ra)} chồng giờ với ${label} T${b + 1} ${laterLabel} ${text(rb)}`);
            }
          }
        }
      }
    }
  }
  return lines;
}

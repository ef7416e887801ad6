// The school's week of a FET file: its days, and its hours laid into this
// program's sessions.
//
// FET knows one run of hours a day; a Vietnamese school has a morning of
// up to 5 periods and an afternoon (some also an evening).  The hours'
// names decide where they can: "Sáng 1", "Chiều 2", "S3", "C1", "Tối 1", a
// clock time (from 12:00 the afternoon, from 17:30 the evening).  "T1" is
// not the evening: "T" alone is the usual short form of "tiết", a period,
// and says nothing of the session.  Where the
// names say nothing the hours are counted: the first 5 are the morning,
// the next (up to 6) the afternoon, the rest the evening; so a 5-hour file
// is a morning school and a 10-hour file has 5 + 5 periods.  Names that
// put the sessions out of order, or more hours into one session than the
// school settings allow, are ignored for the counting.  A morning and an
// afternoon cut by the count or the clock alone are cut where the file's
// own timetable breaks the fewest lessons.
import { foldAccents } from "../../lib/text";
import { fetKey } from "./fetNames";

export const SESSION_LIMITS = [6, 6, 5] as const;

const COUNTED = [5, 6, 5] as const;

export interface FetCell {
  day: number;
  session: number;
  period: number;
}

export interface FetWeek {
  days: number;
  // Periods of the morning, afternoon and evening (0 = no such session).
  periods: [number, number, number];
  // Where FET's hour h (from 0) lies.
  hours: { session: number; period: number }[];
  // True when the hours' names said nothing of the sessions and they were
  // counted into them.
  counted: boolean;
  dayIndex: Map<string, number>;
  hourIndex: Map<string, number>;
}

export type FetWeekResult = { ok: true; week: FetWeek } | { ok: false; error: string };

const CLOCK = /(\d{1,2})\s*[:h]\s*(\d{2})/;
const WORDS = /\b(toi|evening|night|chieu|afternoon|pm|sang|morning|am)\b/;
const isClock = (name: string) => CLOCK.test(foldAccents(name)) && !WORDS.test(foldAccents(name));

function sessionSignal(name: string): number | null {
  const text = foldAccents(name);
  if (/\b(toi|evening|night)\b/.test(text)) return 2;
  if (/\b(chieu|afternoon|pm)\b/.test(text)) return 1;
  if (/\b(sang|morning|am)\b/.test(text)) return 0;
  const short = /^([sc])\s*\.?\s*\d+$/.exec(text);
  if (short) return "sc".indexOf(short[1]);
  const clock = CLOCK.exec(text);
  if (clock) {
    const minutes = Number(clock[1]) * 60 + Number(clock[2]);
    if (minutes >= 17 * 60 + 30) return 2;
    if (minutes >= 12 * 60) return 1;
    return 0;
  }
  return null;
}

function counted(hours: number): number[] {
  const sessions: number[] = [];
  let session = 0;
  let inSession = 0;
  for (let h = 0; h < hours; h++) {
    while (session < 2 && inSession >= COUNTED[session]) {
      session += 1;
      inSession = 0;
    }
    sessions.push(session);
    inSession += 1;
  }
  return sessions;
}

function named(names: readonly string[]): number[] | null {
  const signals = names.map(sessionSignal);
  if (signals.every((s) => s === null)) return null;
  const sessions: number[] = [];
  let current = 0;
  for (const signal of signals) {
    if (signal !== null) {
      if (signal < current) return null;
      current = signal;
    }
    sessions.push(current);
  }
  for (let s = 0; s < 3; s++) if (sessions.filter((x) => x === s).length > SESSION_LIMITS[s]) return null;
  return sessions;
}

// Where a day of a morning and an afternoon is cut when nothing but the
// count or the clock decides it: a timetable written into the file (fixed
// activities of several periods, `blocks` as [first hour, length]) keeps
// its lessons whole where a cut allows: the cut that breaks the fewest,
// nearest to the one counted or read from the clock, the longer morning
// between two as near.
function leastBrokenCut(sessions: number[], blocks: readonly (readonly [number, number])[]): number[] {
  if (sessions.some((s) => s > 1) || !sessions.includes(1) || !sessions.includes(0)) return sessions;
  const hours = sessions.length;
  const usual = sessions.filter((s) => s === 0).length;
  const broken = (cut: number) => blocks.filter(([start, length]) => start < cut && start + length > cut).length;
  let best = usual;
  // A day short enough for one morning may also stay whole.
  for (let cut = Math.max(1, hours - SESSION_LIMITS[1]); cut <= Math.min(SESSION_LIMITS[0], hours); cut++)
    if (broken(cut) < broken(best) || (broken(cut) === broken(best) && Math.abs(cut - usual) <= Math.abs(best - usual))) best = cut;
  return sessions.map((_, h) => (h < best ? 0 : 1));
}

export function fetWeek(dayNames: readonly string[], hourNames: readonly string[], blocks: readonly (readonly [number, number])[] = []): FetWeekResult {
  if (dayNames.length < 1 || dayNames.length > 7)
    return { ok: false, error: `Tệp FET có ${dayNames.length} ngày mỗi tuần; chương trình xếp từ 1 đến 7 ngày (Thứ 2 – Chủ nhật). Không có gì được nhập.` };
  const most = SESSION_LIMITS[0] + SESSION_LIMITS[1] + SESSION_LIMITS[2] - 1;
  if (hourNames.length < 1 || hourNames.length > most)
    return { ok: false, error: `Tệp FET có ${hourNames.length} tiết mỗi ngày; chương trình xếp từ 1 đến ${most} tiết một ngày (sáng, chiều, tối). Không có gì được nhập.` };
  const byName = named(hourNames);
  const cutFree = byName === null || hourNames.every(isClock);
  const sessions = cutFree ? leastBrokenCut(byName ?? counted(hourNames.length), blocks) : byName!;
  const periods: [number, number, number] = [0, 0, 0];
  const hours = sessions.map((session) => ({ session, period: periods[session]++ }));
  const index = (names: readonly string[]) => {
    const map = new Map<string, number>();
    names.forEach((name, i) => {
      if (!map.has(fetKey(name))) map.set(fetKey(name), i);
    });
    return map;
  };
  return { ok: true, week: { days: dayNames.length, periods, hours, counted: byName === null, dayIndex: index(dayNames), hourIndex: index(hourNames) } };
}

// The cell of a day and hour named as in the file, or null.
// The same week with every hour in the afternoon: a file of one session
// whose hours are not named, imported after the morning file of its school.
export function inAfternoon(week: FetWeek): FetWeek {
  return { ...week, periods: [0, week.periods[0], 0], hours: week.hours.map((h) => ({ session: 1, period: h.period })) };
}

export function fetCell(week: FetWeek, dayName: string, hourName: string): FetCell | null {
  const day = week.dayIndex.get(fetKey(dayName));
  const hour = week.hourIndex.get(fetKey(hourName));
  if (day === undefined || hour === undefined) return null;
  return { day, ...week.hours[hour] };
}

// The cells a lesson of `duration` periods starting at `start` covers, or
// null when it would run past the end of its session.
export function cellsFrom(week: FetWeek, start: FetCell, duration: number): FetCell[] | null {
  if (start.period + duration > week.periods[start.session]) return null;
  return Array.from({ length: duration }, (_, i) => ({ day: start.day, session: start.session, period: start.period + i }));
}

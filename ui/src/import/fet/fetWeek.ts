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
// own timetable breaks the fewest lessons and its free doubles keep their
// room, and a counted day that one session holds stays whole.  FET's
// mornings-afternoons mode gives each real day as two FET days, a morning
// and an afternoon of the hours' length.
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
  // How a continuous day was cut into a morning and an afternoon, or null.
  cut: DayCut | null;
  dayIndex: Map<string, number>;
  hourIndex: Map<string, number>;
  // In FET's mornings-afternoons mode each FET day is half a real day: the
  // session of each FET day by name (0 the morning, 1 the afternoon).
  halfDays?: Map<string, number>;
}

export type FetWeekResult = { ok: true; week: FetWeek } | { ok: false; error: string };

// "9:30", "9h30" and "9.30" alike.
const CLOCK = /(\d{1,2})\s*[:h.]\s*(\d{2})/;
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

// What the file's day holds that a cut between morning and afternoon can
// break: the fixed activities of several periods of its timetable (as
// [first hour, length]) and the lengths of its free activities of several
// periods.
export interface DayContent {
  blocks: readonly (readonly [number, number])[];
  freeLengths: readonly number[];
}

// How a day was cut: the fixed activities the cut runs through, and the
// most free activities of the longest length a day holds cut and whole.
export interface DayCut {
  brokenBlocks: number;
  length: number;
  perDay: number;
  perDayWhole: number;
}

const runs = (hours: number, length: number) => Math.floor(hours / length);

// Where a day of a morning and an afternoon is cut when nothing but the
// count or the clock decides it, by what the cut costs, in this order:
//   - the file's timetable keeps its lessons whole: the fewest fixed
//     activities the cut runs through;
//   - its free doubles (and longer activities) keep their room: the most
//     of them a day holds, as in the day uncut (10 hours cut 5 + 5 hold 4
//     doubles, 4 + 6 hold 5);
//   - a day of counted hours no longer than one session stays whole (one
//     of clock times may, when that costs less);
//   - nearest to the cut counted or read from the clock, the longer
//     morning between two as near.
function leastBrokenCut(sessions: number[], content: DayContent, counted: boolean): { sessions: number[]; cut: DayCut | null } {
  if (sessions.some((s) => s > 1) || !sessions.includes(0)) return { sessions, cut: null };
  const hours = sessions.length;
  const usual = sessions.filter((s) => s === 0).length;
  const broken = (cut: number) => content.blocks.filter(([start, length]) => start < cut && start + length > cut).length;
  const lost = (cut: number) => content.freeLengths.reduce((n, length) => n + runs(hours, length) - runs(cut, length) - runs(hours - cut, length), 0);
  const cost = (cut: number) => [broken(cut), lost(cut), counted && cut !== hours ? 1 : 0, Math.abs(cut - usual), -cut];
  const better = (a: number[], b: number[]) => {
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return a[i] < b[i];
    return false;
  };
  // A day the clock puts in one morning stays so; a day short enough for
  // one morning may also stay whole.
  if (!sessions.includes(1) && !counted) return { sessions, cut: null };
  let best = usual;
  for (let cut = Math.max(1, hours - SESSION_LIMITS[1]); cut <= Math.min(SESSION_LIMITS[0], hours); cut++) if (better(cost(cut), cost(best))) best = cut;
  const length = Math.max(0, ...content.freeLengths);
  const cut: DayCut | null =
    best === hours ? null : { brokenBlocks: broken(best), length, perDay: length > 1 ? runs(best, length) + runs(hours - best, length) : 0, perDayWhole: length > 1 ? runs(hours, length) : 0 };
  return { sessions: sessions.map((_, h) => (h < best ? 0 : 1)), cut };
}

// FET's mornings-afternoons mode: the days list gives each real day as a
// morning and then an afternoon, each of the hours list's length, which is
// the two-session day of a Vietnamese school.
function halfDayWeek(dayNames: readonly string[], hourNames: readonly string[]): FetWeekResult {
  const days = dayNames.length / 2;
  if (!Number.isInteger(days) || days < 1 || days > 7)
    return { ok: false, error: `Tệp FET ở chế độ sáng – chiều có ${dayNames.length} buổi mỗi tuần; chương trình xếp từ 1 đến 7 ngày, mỗi ngày một buổi sáng và một buổi chiều. Không có gì được nhập.` };
  const most = Math.min(SESSION_LIMITS[0], SESSION_LIMITS[1]);
  if (hourNames.length < 1 || hourNames.length > most)
    return { ok: false, error: `Tệp FET ở chế độ sáng – chiều có ${hourNames.length} tiết mỗi buổi; chương trình xếp từ 1 đến ${most} tiết một buổi. Không có gì được nhập.` };
  const dayIndex = new Map<string, number>();
  const halfDays = new Map<string, number>();
  dayNames.forEach((name, i) => {
    if (dayIndex.has(fetKey(name))) return;
    dayIndex.set(fetKey(name), Math.floor(i / 2));
    halfDays.set(fetKey(name), i % 2);
  });
  const hourIndex = new Map<string, number>();
  hourNames.forEach((name, i) => {
    if (!hourIndex.has(fetKey(name))) hourIndex.set(fetKey(name), i);
  });
  const periods: [number, number, number] = [hourNames.length, hourNames.length, 0];
  return { ok: true, week: { days, periods, hours: hourNames.map((_, period) => ({ session: 0, period })), counted: false, cut: null, dayIndex, hourIndex, halfDays } };
}

export function fetWeek(dayNames: readonly string[], hourNames: readonly string[], content: DayContent = { blocks: [], freeLengths: [] }, halfDays = false): FetWeekResult {
  if (halfDays) return halfDayWeek(dayNames, hourNames);
  if (dayNames.length < 1 || dayNames.length > 7)
    return { ok: false, error: `Tệp FET có ${dayNames.length} ngày mỗi tuần; chương trình xếp từ 1 đến 7 ngày (Thứ 2 – Chủ nhật). Không có gì được nhập.` };
  const most = SESSION_LIMITS[0] + SESSION_LIMITS[1] + SESSION_LIMITS[2] - 1;
  if (hourNames.length < 1 || hourNames.length > most)
    return { ok: false, error: `Tệp FET có ${hourNames.length} tiết mỗi ngày; chương trình xếp từ 1 đến ${most} tiết một ngày (sáng, chiều, tối). Không có gì được nhập.` };
  const byName = named(hourNames);
  const cutFree = byName === null || hourNames.every(isClock);
  const { sessions, cut } = cutFree ? leastBrokenCut(byName ?? counted(hourNames.length), content, byName === null) : { sessions: byName!, cut: null };
  const periods: [number, number, number] = [0, 0, 0];
  const hours = sessions.map((session) => ({ session, period: periods[session]++ }));
  const index = (names: readonly string[]) => {
    const map = new Map<string, number>();
    names.forEach((name, i) => {
      if (!map.has(fetKey(name))) map.set(fetKey(name), i);
    });
    return map;
  };
  return { ok: true, week: { days: dayNames.length, periods, hours, counted: byName === null, cut, dayIndex: index(dayNames), hourIndex: index(hourNames) } };
}

// The cell of a day and hour named as in the file, or null.
// The same week with every hour in the afternoon: a file of one session
// whose hours are not named, imported after the morning file of its school.
export function inAfternoon(week: FetWeek): FetWeek {
  if (week.halfDays) return week;
  return { ...week, periods: [0, week.periods[0], 0], hours: week.hours.map((h) => ({ session: 1, period: h.period })) };
}

export function fetCell(week: FetWeek, dayName: string, hourName: string): FetCell | null {
  const day = week.dayIndex.get(fetKey(dayName));
  const hour = week.hourIndex.get(fetKey(hourName));
  if (day === undefined || hour === undefined) return null;
  const half = week.halfDays?.get(fetKey(dayName));
  return half !== undefined ? { day, session: half, period: hour } : { day, ...week.hours[hour] };
}


// The cells of FET's hours from `start` on, `duration` of them, or null
// when they would run past the day: a fixed activity of the file's
// timetable keeps every hour it holds, also where the day's cut into a
// morning and an afternoon runs through it (its periods then lie at the
// end of one session and the start of the next).
export function cellsAcross(week: FetWeek, start: FetCell, duration: number): FetCell[] | null {
  if (week.halfDays) {
    // Half a real day is a session of its own.
    if (start.period + duration > week.periods[start.session]) return null;
    return Array.from({ length: duration }, (_, i) => ({ ...start, period: start.period + i }));
  }
  const first = week.hours.findIndex((h) => h.session === start.session && h.period === start.period);
  if (first < 0 || first + duration > week.hours.length) return null;
  return week.hours.slice(first, first + duration).map((h) => ({ day: start.day, ...h }));
}

// The weekday a FET day's name names (0 Monday … 6 Sunday), or null: the
// Vietnamese names ("Thứ 2", "Thứ Hai", "T2", "Chủ nhật"), and the English,
// French, Spanish, Portuguese and German ones and their short forms.
const WEEKDAY_WORDS: [RegExp, number][] = [
  [/^(thu\s*(2|hai)|t2|monday|mon|lundi|lun|lunes|segunda(-feira)?|seg|montag|mo)$/, 0],
  [/^(thu\s*(3|ba)|t3|tuesday|tue|tues|mardi|mar|martes|terca(-feira)?|ter|dienstag|di)$/, 1],
  [/^(thu\s*(4|tu)|t4|wednesday|wed|mercredi|mer|miercoles|mie|quarta(-feira)?|qua|mittwoch|mi)$/, 2],
  [/^(thu\s*(5|nam)|t5|thursday|thu|thur|thurs|jeudi|jeu|jueves|jue|quinta(-feira)?|qui|donnerstag|do)$/, 3],
  [/^(thu\s*(6|sau)|t6|friday|fri|vendredi|ven|viernes|vie|sexta(-feira)?|sex|freitag|fr)$/, 4],
  [/^(thu\s*(7|bay)|t7|saturday|sat|samedi|sam|sabado|sab|samstag|sa)$/, 5],
  [/^(chu\s*nhat|cn|sunday|sun|dimanche|dim|domingo|dom|sonntag|so)$/, 6],
];

export function weekdayOf(name: string): number | null {
  const text = foldAccents(name).toLowerCase().replace(/\s+/g, " ").trim().replace(/\.$/, "");
  for (const [pattern, day] of WEEKDAY_WORDS) if (pattern.test(text)) return day;
  return null;
}

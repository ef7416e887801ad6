// Which timetable cells a request line means: "sáng thứ 3 và chiều thứ 5",
// "thứ 2, 4, 6", "từ thứ 2 đến thứ 4", "cả tuần trừ thứ 7", "tiết 1-2
// thứ 4", "chỉ dạy thứ 2 và thứ 5".
//
// The line is read left to right into atoms (a set of days, a set of
// sessions, a set of periods) and markers (the day-off verb, its negation,
// "chỉ", "trừ").  Atoms gather into groups the way a planner pairs them:
// a session binds to the days written next to it, so "sáng thứ 3 và chiều
// thứ 5" is two half-days, not both sessions of both days.  A group closes
// when a kind it already holds comes again ("sáng thứ 3 chiều thứ 5"), or
// when "và" or a comma joins atoms of different kinds ("thứ 2 và sáng thứ
// 4"); the same kind after "và" or a comma extends the list ("sáng và chiều
// thứ 2").  What the school does not teach is reported, never widened into
// the whole day.
import { cellKey } from "../../lib/cellKey";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";
import { sessionLength } from "../../lib/calendar";
import type { Token } from "./sentenceTokens";

export interface SchoolCalendar {
  daysPerWeek: number;
  hasMorning: boolean;
  hasAfternoon: boolean;
  hasEvening?: boolean;
  morningPeriods: number;
  afternoonPeriods: number;
  eveningPeriods?: number;
}

export interface Cell {
  day: number;
  session: number;
  period: number;
}

// "teach" is a positive "dạy"/"vẫn dạy" after a day off: its cells are
// taken out, as a negation's ("không dạy thứ 2 nhưng dạy thứ 3").
type Verb = "dayoff" | "negated" | "only" | "teach";

interface PeriodSet {
  numbers: number[]; // 1-based, as typed
  first: number; // "2 tiết đầu"
  last: number; // "tiết cuối"
  from: number; // "từ tiết 3": 3 to the session's end; 0 when not said
}

interface Group {
  days: number[] | null; // null: no day named
  allDays: boolean;
  sessions: number[] | null;
  allSessions: boolean;
  periods: PeriodSet | null;
  except: boolean;
  position: number;
  kinds: Set<AtomKind>;
  atoms: number[];
  // Governed by the verb right after it ("…, thứ 3 không nghỉ").
  verbAfter: boolean;
}

type AtomKind = "D" | "S" | "P";

export interface TimeReading {
  // The cells the line asks to block; empty when it asks for none.
  cells: Cell[];
  // The only day-off phrases were negated ("không nghỉ thứ 2").
  negatedOnly: boolean;
  // Parts of the line that name something the school does not teach, or
  // that could be read two ways.
  problems: string[];
  doubts: string[];
  // Days and (1-based) periods named anywhere in the line.
  namedDays: number[];
  namedPeriods: number[];
  // The tokens the reading used: the days, sessions and periods of groups
  // a verb governs, the verbs that govern one, markers and joining words.
  used: Set<number>;
}

const LIST_SEPARATORS = new Set([",", "va", "&", "+", "/", "hoac", "voi", "cung"]);
const RANGE_SEPARATORS = new Set(["-", "–", "—", "~", "→", "den"]);
// A hyphen between two numbers is a range ("thứ 2-5", "tiết 1-3"), but a
// chain of three or more is the usual way of writing a list of alternating
// days ("thứ 2-4-6"); "đến", "tới", "→" and "~" always make a range.
const HYPHENS = new Set(["-", "–", "—"]);
// Two-word phrases that take a teacher, class or room out of the week:
// business trips, training, study, maintenance, personal matters.
const DAYOFF_PHRASES = new Set(["cong tac", "tap huan", "di hoc", "bao tri", "sua chua", "co viec", "viec rieng", "boi duong", "di hop"]);
const BREAKS = new Set([";", ".", "nhung", ":"]);
const VERB_TAILS: Record<string, string[][]> = {
  nghi: [["phep"], ["om"], ["le"]],
  hop: [["to"], ["hoi", "dong"], ["chuyen", "mon"], ["phu", "huynh"], ["giao", "ban"], ["chi", "bo"]],
};
// Words before which "dạy"/"học" belongs to another verb ("nghỉ học",
// "không dạy", "chỉ dạy").
const NOT_TEACH_BEFORE = new Set(["khong", "chi", "nghi", "ban", "hop", "vang", "khoa", "dung", "duoc"]);

const PERIOD_WORDS: Record<string, number> = { mot: 1, hai: 2, ba: 3, bon: 4, tu: 4, nam: 5, sau: 6 };

function dayNumber(token: Token | undefined): number | null {
  if (!token) return null;
  if (/^[2-7]$/.test(token.norm)) return Number(token.norm) - 2;
  switch (token.fold) {
    case "hai":
      return 0;
    case "ba":
      return 1;
    case "tu":
    case "bon":
      return token.raw === "từ" ? null : 2;
    case "nam":
      return 3;
    case "sau":
      return 4;
    case "bay":
      return 5;
  }
  return null;
}

export class TimeReader {
  private readonly tokens: readonly Token[];
  private readonly hidden: ReadonlySet<number>;
  private readonly info: SchoolCalendar;

  constructor(tokens: readonly Token[], hidden: ReadonlySet<number>, info: SchoolCalendar) {
    this.tokens = tokens;
    this.hidden = hidden;
    this.info = info;
  }

  private norm(i: number): string {
    if (i < 0 || i >= this.tokens.length || this.hidden.has(i)) return "";
    return this.tokens[i].norm;
  }

  private raw(i: number): string {
    if (i < 0 || i >= this.tokens.length || this.hidden.has(i)) return "";
    return this.tokens[i].raw;
  }

  // A day named at i: "thứ 3", "t3", "thứ Ba", "CN", "chủ nhật".
  dayAt(i: number): { day: number; next: number } | null {
    const word = this.norm(i);
    if (word === "thu" || word === "t") {
      if (this.hidden.has(i + 1)) return null;
      const day = dayNumber(this.tokens[i + 1]);
      if (day !== null && (word === "thu" || /^[2-7]$/.test(this.norm(i + 1)))) return { day, next: i + 2 };
      return null;
    }
    if (word === "cn") return { day: 6, next: i + 1 };
    if (word === "chu" && this.norm(i + 1) === "nhat") return { day: 6, next: i + 2 };
    return null;
  }

  private sessionWordAt(i: number): number | null {
    const word = this.norm(i);
    if (word === "sang") return 0;
    if (word === "chieu") return 1;
    if (word === "toi") {
      if (this.raw(i) === "tới") return null;
      if (this.norm(i + 1) === "da") return null;
      return 2;
    }
    return null;
  }

  // Whether a negated day-off verb begins at i ("không nghỉ", "ko bận").
  private negationAt(i: number): boolean {
    if (this.norm(i) !== "khong") return false;
    const k = ["duoc", "can", "phai", "co"].includes(this.norm(i + 1)) ? i + 2 : i + 1;
    return ["nghi", "ban", "hop", "vang"].includes(this.norm(k));
  }

  // "đến"/"tới" (or a bare "toi" that cannot be the evening) before a day.
  private isRangeWord(i: number): boolean {
    const word = this.norm(i);
    if (RANGE_SEPARATORS.has(word)) return true;
    return word === "toi" && this.raw(i) !== "tối";
  }

  private periodNumberAt(i: number): number | null {
    const word = this.norm(i);
    // Up to 15, so that "tiết 10" is reported as a period the session
    // does not have rather than read as no period at all.
    if (/^(?:[1-9]|1[0-5])$/.test(word)) return Number(word);
    // "tiết ba", "tiết năm": a period said in words ("từ" is never one).
    if (word === "" || this.raw(i) === "từ") return null;
    return PERIOD_WORDS[word] ?? null;
  }

  // Whether the hyphen at j, after a number, starts a chain of three or
  // more numbers ("2-4-6", "t2-t4-t6"); `isNumber` reads one number.
  private hyphenListAt(j: number, isNumber: (k: number) => boolean, prefixes: readonly string[]): boolean {
    let count = 1;
    for (let k = j; HYPHENS.has(this.norm(k)); ) {
      let n = k + 1;
      if (!isNumber(n) && prefixes.includes(this.norm(n))) n++;
      if (!isNumber(n)) break;
      count++;
      k = n + 1;
    }
    return count >= 3;
  }

  read(): TimeReading {
    const atoms: { kind: AtomKind; position: number; apply: (g: Group) => void; span: [number, number] }[] = [];
    const items: ({ type: "atom"; atom: number } | { type: "list" | "break" | "except" } | { type: "verb"; verb: Verb; span: [number, number] })[] = [];
    const used = new Set<number>();
    const useSpan = (from: number, to: number) => {
      for (let k = from; k < to; k++) used.add(k);
    };
    // A verb right after one of its kind is the same request said longer
    // ("bận việc riêng", "nghỉ phép"): one verb over both.
    const pushVerb = (verb: Verb, from: number, to: number) => {
      const last = items[items.length - 1];
      if (last?.type === "verb" && last.verb === verb && last.span[1] === from) {
        last.span = [last.span[0], to];
        return;
      }
      items.push({ type: "verb", verb, span: [from, to] });
    };
    const doubts: string[] = [];
    const unread: string[] = [];
    const namedDays = new Set<number>();
    const namedPeriods: number[] = [];
    const tokens = this.tokens;
    const usesEvening = this.info.hasEvening ?? false;
    let fromPending = false;
    let fromToken = -1;

    const pushAtom = (kind: AtomKind, position: number, apply: (g: Group) => void, end = position + 1) => {
      atoms.push({ kind, position, apply, span: [position, end] });
      items.push({ type: "atom", atom: atoms.length - 1 });
    };
    const pushDays = (days: number[], position: number, end: number) => {
      days.forEach((d) => namedDays.add(d));
      pushAtom("D", position, (g) => (g.days = [...(g.days ?? []), ...days]), end);
    };
    const range = (a: number, b: number) => {
      const out: number[] = [];
      for (let d = Math.min(a, b); d <= Math.max(a, b); d++) out.push(d);
      return out;
    };

    for (let i = 0; i < tokens.length; ) {
      if (this.hidden.has(i)) {
        i++;
        continue;
      }
      const word = this.norm(i);
      const next = this.norm(i + 1);

      // Days, with their lists and ranges.
      const day = this.dayAt(i);
      if (day) {
        const position = i;
        let days = [day.day];
        let j = day.next;
        let hyphenList = false;
        const isDayDigit = (k: number) => /^[2-7]$/.test(this.norm(k));
        for (;;) {
          let k = j;
          let separator: "list" | "range" | null = null;
          if (LIST_SEPARATORS.has(this.norm(k))) separator = "list";
          else if (this.isRangeWord(k)) separator = "range";
          if (!separator) break;
          if (HYPHENS.has(this.norm(k))) {
            hyphenList ||= this.hyphenListAt(k, isDayDigit, ["thu", "t"]);
            if (hyphenList) separator = "list";
          } else hyphenList = false;
          k++;
          if (this.norm(k) === "het") k++;
          let target = this.dayAt(k);
          // "thứ 4 đến hết tuần": to the school's last day.
          if (!target && separator === "range" && this.norm(k) === "tuan" && this.norm(k - 1) === "het")
            target = { day: Math.min(this.info.daysPerWeek, 7) - 1, next: k + 1 };
          if (!target) {
            const bare = /^[2-7]$/.test(this.norm(k)) ? Number(this.norm(k)) - 2 : null;
            if (bare === null) break;
            target = { day: bare, next: k + 1 };
          }
          // "thứ 2, thứ 3 không nghỉ": the day a negation follows is its
          // own, not the list's.
          if (separator === "list" && this.negationAt(target.next)) break;
          if (separator === "range") {
            if (this.norm(j) === "toi" && this.raw(j) !== "tới" && usesEvening)
              doubts.push(`“toi” được hiểu là “tới” (khoảng ngày), không phải buổi tối.`);
            days = [...days.slice(0, -1), ...range(days[days.length - 1], target.day)];
          } else days.push(target.day);
          j = target.next;
        }
        let start = position;
        if (fromPending) {
          fromPending = false;
          start = fromToken;
          if (days.length === 1) days = range(days[0], Math.min(this.info.daysPerWeek, 7) - 1);
          // "từ thứ 5 trở đi"
          if (this.norm(j) === "tro" && this.norm(j + 1) === "di") j += 2;
        }
        pushDays(days, start, j);
        i = j;
        continue;
      }

      // "từ thứ 4 (trở đi)", "từ thứ 2 đến thứ 4".
      if (word === "tu" && this.raw(i) !== "tư" && this.dayAt(i + 1)) {
        fromPending = true;
        fromToken = i;
        i++;
        continue;
      }
      // "từ tiết 3 (trở đi / đến hết buổi)": that period to the session's
      // end.  "từ tiết 2 đến tiết 4" is a range, read below.
      if (word === "tu" && this.raw(i) !== "tư" && this.norm(i + 1) === "tiet") {
        const from = this.periodNumberAt(i + 2);
        const after = this.norm(i + 3);
        const toEnd = (after === "den" || after === "toi") && ["het", "cuoi"].includes(this.norm(i + 4));
        if (from !== null && (toEnd || (!RANGE_SEPARATORS.has(after) && !LIST_SEPARATORS.has(after) && !this.isRangeWord(i + 3)))) {
          let end = i + 3;
          if (this.norm(end) === "tro" && this.norm(end + 1) === "di") end += 2;
          else if ((this.norm(end) === "den" || this.norm(end) === "toi") && ["het", "cuoi"].includes(this.norm(end + 1))) {
            end += 2;
            if (this.norm(end) === "buoi") end++;
          }
          namedPeriods.push(from);
          pushAtom("P", i, (g) => (g.periods = mergePeriods(g.periods, { numbers: [], first: 0, last: 0, from })), end);
          i = end;
          continue;
        }
        if (from !== null) {
          // The range after it is read as "tiết A đến B"; "từ" is its word.
          used.add(i);
          i++;
          continue;
        }
      }

      // "tới thứ 5", "đến hết thứ 5": from the first day up to that day.
      if (word === "den" || word === "toi") {
        const skip = this.norm(i + 1) === "het" ? 2 : 1;
        const target = this.dayAt(i + skip);
        if (target) {
          const typedEvening = this.raw(i) === "tối";
          if (word === "den" || this.raw(i) === "tới" || (!typedEvening && !usesEvening)) {
            pushDays(range(0, target.day), i, target.next);
            i = target.next;
            continue;
          }
          if (!typedEvening) doubts.push(`“toi ${this.tokens[i + 1].raw} …” có thể là “tối” (buổi tối) hoặc “tới” (đến ngày đó); đang hiểu là buổi tối.`);
        }
      }

      // Every day.
      if (
        ((word === "moi" || word === "hang" || word === "cac") && next === "ngay" && !this.dayAt(i + 2)) ||
        ((word === "ca" || word === "suot") && next === "tuan")
      ) {
        pushAtom("D", i, (g) => (g.allDays = true), i + 2);
        i += 2;
        continue;
      }
      if (word === "tat" && next === "ca" && this.norm(i + 2) === "cac" && this.norm(i + 3) === "ngay") {
        pushAtom("D", i, (g) => (g.allDays = true), i + 4);
        i += 4;
        continue;
      }

      // Every session of the day.
      if ((word === "ca" || word === "nguyen" || word === "tron") && next === "ngay") {
        pushAtom("S", i, (g) => (g.allSessions = true), i + 2);
        i += 2;
        continue;
      }
      if (word === "ca" && (next === "2" || next === "hai") && this.norm(i + 2) === "buoi") {
        pushAtom("S", i, (g) => (g.allSessions = true), i + 3);
        i += 3;
        continue;
      }

      const session = this.sessionWordAt(i);
      if (session !== null) {
        // "buổi sáng": the word before is the session's too.
        const start = this.norm(i - 1) === "buoi" && !this.hidden.has(i - 1) ? i - 1 : i;
        pushAtom("S", start, (g) => (g.sessions = [...(g.sessions ?? []), session]), i + 1);
        i++;
        continue;
      }

      // Periods: "tiết 1-3", "tiết 1, 2 và 4", "tiết đầu", "2 tiết cuối".
      if (word === "tiet") {
        const first = this.periodNumberAt(i + 1);
        if (first !== null) {
          const numbers = [first];
          let j = i + 2;
          let hyphenList = false;
          for (;;) {
            let k = j;
            let separator = LIST_SEPARATORS.has(this.norm(k)) ? "list" : this.isRangeWord(k) ? "range" : null;
            if (!separator) break;
            if (HYPHENS.has(this.norm(k))) {
              hyphenList ||= this.hyphenListAt(k, (n) => this.periodNumberAt(n) !== null, ["tiet"]);
              if (hyphenList) separator = "list";
            } else hyphenList = false;
            k++;
            if (this.norm(k) === "tiet") k++;
            const value = this.periodNumberAt(k);
            if (value === null) break;
            if (separator === "range") {
              const from = numbers.pop()!;
              for (let p = Math.min(from, value); p <= Math.max(from, value); p++) numbers.push(p);
            } else numbers.push(value);
            j = k + 1;
          }
          namedPeriods.push(...numbers);
          pushAtom("P", i, (g) => (g.periods = mergePeriods(g.periods, { numbers, first: 0, last: 0, from: 0 })), j);
          i = j;
          continue;
        }
        if (next === "dau" || next === "cuoi") {
          const set = next === "dau" ? { numbers: [], first: 1, last: 0, from: 0 } : { numbers: [], first: 0, last: 1, from: 0 };
          pushAtom("P", i, (g) => (g.periods = mergePeriods(g.periods, set)), i + 2);
          i += 2;
          continue;
        }
      }
      if (/^[1-9]$/.test(word) && next === "tiet" && (this.norm(i + 2) === "dau" || this.norm(i + 2) === "cuoi")) {
        const count = Number(word);
        const set = this.norm(i + 2) === "dau" ? { numbers: [], first: count, last: 0, from: 0 } : { numbers: [], first: 0, last: count, from: 0 };
        pushAtom("P", i, (g) => (g.periods = mergePeriods(g.periods, set)), i + 3);
        i += 3;
        continue;
      }

      // Markers.
      if (word === "tru" || (word === "ngoai" && next === "tru")) {
        items.push({ type: "except" });
        useSpan(i, i + (word === "ngoai" ? 2 : 1));
        i += word === "ngoai" ? 2 : 1;
        continue;
      }
      // "… chứ không phải thứ 3", "không phải thứ 3": the days after it
      // are not meant.
      if ((word === "chu" && next === "khong" && this.norm(i + 2) === "phai") || (word === "khong" && next === "phai" && !["nghi", "ban", "hop", "vang", "day", "hoc"].includes(this.norm(i + 2)))) {
        const end = word === "chu" ? i + 3 : i + 2;
        pushVerb("negated", i, end);
        i = end;
        continue;
      }
      if (word === "khong") {
        let k = i + 1;
        if (["duoc", "can", "phai", "co"].includes(this.norm(k)) && ["nghi", "ban", "hop", "vang"].includes(this.norm(k + 1))) k++;
        // "không thể dạy".
        if (this.norm(k) === "the" && ["day", "hoc", "len"].includes(this.norm(k + 1))) k++;
        if (["nghi", "ban", "hop", "vang"].includes(this.norm(k))) {
          pushVerb("negated", i, k + 1);
          i = k + 1;
          continue;
        }
        if (["day", "hoc", "xep", "len", "the", "co", "dung"].includes(this.norm(k))) {
          // "không lên lớp", "không thể dạy", "không dùng": the words of
          // the verb go with it.
          let end = k + 1;
          if (this.norm(k) === "len" && this.norm(end) === "lop") end++;
          if (this.norm(k) === "the" && ["day", "hoc", "len"].includes(this.norm(end))) end++;
          pushVerb("dayoff", i, end);
          i = end;
          continue;
        }
      }
      // "đừng xếp thứ 2": the cells are not to be used.
      if (word === "dung" && this.raw(i) === "đừng" && ["xep", "day", "cho"].includes(next)) {
        let end = i + 2;
        if (next === "cho" && ["day", "hoc"].includes(this.norm(end))) end++;
        pushVerb("dayoff", i, end);
        i = end;
        continue;
      }
      // "chỉ nghỉ thứ 2" is "nghỉ thứ 2" said firmly, not "only".
      if (word === "chi" && ["nghi", "ban", "hop", "vang"].includes(next)) {
        pushVerb("dayoff", i, i + 2);
        i += 2;
        continue;
      }
      if (word === "chi") {
        pushVerb("only", i, i + 1);
        i++;
        continue;
      }
      if (["nghi", "ban", "hop", "vang", "khoa"].includes(word)) {
        // "nghỉ phép", "họp tổ": the kind of leave or meeting.
        const tail = (VERB_TAILS[word] ?? []).find((t) => t.every((w, k) => this.norm(i + 1 + k) === w))?.length ?? 0;
        pushVerb("dayoff", i, i + 1 + tail);
        i += 1 + tail;
        continue;
      }
      const phrase = `${word} ${next}`;
      if (DAYOFF_PHRASES.has(phrase)) {
        pushVerb("dayoff", i, i + 2);
        i += 2;
        continue;
      }
      // "đi công tác", "đi tập huấn".
      if (word === "di" && DAYOFF_PHRASES.has(`${next} ${this.norm(i + 2)}`)) {
        pushVerb("dayoff", i, i + 3);
        i += 3;
        continue;
      }
      // "nhưng (vẫn) dạy tiết 1": teaching again, after a day off.
      if ((word === "van" && ["day", "hoc", "len"].includes(next)) || ((word === "day" || word === "hoc" || (word === "len" && next === "lop")) && !NOT_TEACH_BEFORE.has(this.norm(i - 1)))) {
        let end = i + 1;
        if (word === "van") end++;
        if (this.norm(end - 1) === "len" && this.norm(end) === "lop") end++;
        pushVerb("teach", i, end);
        i = end;
        continue;
      }
      // Clock times and misspelt sessions are not read: rather than widen
      // them into the whole day unnoticed, the line says what it left.
      // "từ 14 giờ", "sau 9h": the word before a clock time is part of it.
      const lead = ["tu", "den", "sau", "truoc", "luc"].includes(word) && this.unreadTimeAt(i + 1) > 0 ? 1 : 0;
      const unreadLength = lead + this.unreadTimeAt(i + lead);
      if (unreadLength > lead) {
        const clock = unreadLength - lead;
        const text = this.tokens
          .slice(i + lead, i + unreadLength)
          .map((t) => t.raw)
          .join(clock > 1 && this.norm(i + lead + 1) !== ":" ? " " : "");
        unread.push(text);
        // Said, not read: the note names it.
        useSpan(i, i + unreadLength);
        i += unreadLength;
        continue;
      }
      // "…, còn chiều thì dạy": "còn" opens a clause of its own.
      const opensClause = word === "con" && (this.raw(i) === "còn" || this.sessionWordAt(i + 1) !== null || this.dayAt(i + 1) !== null);
      if (LIST_SEPARATORS.has(word)) {
        items.push({ type: "list" });
        used.add(i);
      } else if (BREAKS.has(word) || opensClause) {
        items.push({ type: "break" });
        used.add(i);
      }
      i++;
    }

    // Gather atoms into groups.
    const groups: Group[] = [];
    const verbs: { verb: Verb; order: number; span: [number, number] }[] = [];
    type BuildingGroup = { position: number; except: boolean; kinds: Set<AtomKind>; atoms: number[]; atomOrders: number[]; listedFrom: number; verbAfter: boolean };
    const newGroup = (position: number): BuildingGroup => ({ position, except, kinds: new Set(), atoms: [], atomOrders: [], listedFrom: 0, verbAfter: false });
    let current: BuildingGroup | null = null;
    let lastKind: AtomKind | null = null;
    let listed = false;
    let except = false;
    const close = () => {
      const building = current as BuildingGroup | null;
      if (building && building.atoms.length > 0) {
        // "nghỉ thứ 2 nhưng chiều vẫn dạy", "…, sáng không nghỉ": a clause
        // whose own "dạy" or negation follows it is governed by that.
        const before = items[building.atomOrders[0] - 1];
        const after = items[building.atomOrders[building.atomOrders.length - 1] + 1];
        const startsClause = before?.type === "break" || before?.type === "list";
        if (startsClause && after?.type === "verb" && (after.verb === "teach" || after.verb === "negated")) building.verbAfter = true;
        const group: Group = {
          days: null,
          allDays: false,
          sessions: null,
          allSessions: false,
          periods: null,
          except: building.except,
          position: building.atomOrders[0],
          kinds: new Set(building.atoms.map((a) => atoms[a].kind)),
          atoms: building.atoms,
          verbAfter: building.verbAfter,
        };
        for (const a of building.atoms) atoms[a].apply(group);
        groups.push(group);
      }
      current = null;
      lastKind = null;
      listed = false;
    };
    items.forEach((item, order) => {
      if (item.type === "atom") {
        const atom = atoms[item.atom];
        const extendsList = atom.kind === lastKind;
        if (current && current.kinds.has(atom.kind) && !extendsList) close();
        else if (current && listed && lastKind !== null && !extendsList) close();
        if (!current) current = newGroup(order);
        if (listed) current.listedFrom = current.atoms.length;
        current.kinds.add(atom.kind);
        current.atoms.push(item.atom);
        current.atomOrders.push(order);
        lastKind = atom.kind;
        listed = false;
      } else if (item.type === "list") {
        if (lastKind !== null) listed = true;
      } else if (item.type === "break") {
        close();
        except = false;
      } else if (item.type === "except") {
        close();
        except = true;
      } else if (item.type === "verb") {
        // A second verb ends the group the first one governs: in "nghỉ
        // thứ 2, không nghỉ thứ 3" Tuesday belongs to the negation, not to
        // Monday's list.  A verb after its group ("thứ 2 nghỉ sáng") does
        // not cut it.
        const group = current as BuildingGroup | null;
        const ruled = group !== null && verbs.some((v) => v.order < group.position);
        // "nghỉ thứ 2, thứ 3 không nghỉ", "thứ 2 nghỉ, thứ 3 không nghỉ": a
        // negation right after a list takes the list's last part, which it
        // follows.
        const next = items[order + 1];
        const endsClause = !next || next.type === "break" || next.type === "list";
        if (group && item.verb === "negated" && endsClause && group.listedFrom > 0 && verbs.length > 0) {
          const tail = group.atoms.splice(group.listedFrom);
          const tailOrders = group.atomOrders.splice(group.listedFrom);
          close();
          current = { ...newGroup(tailOrders[0]), atoms: tail, atomOrders: tailOrders, verbAfter: true };
          close();
        } else if (ruled) close();
        verbs.push({ verb: item.verb, order, span: item.span });
      }
    });
    close();

    const verbEntryOf = (group: Group) => {
      if (group.verbAfter) return verbs.find((v) => v.order > group.position) ?? null;
      let before: (typeof verbs)[number] | null = null;
      for (const v of verbs) if (v.order < group.position) before = v;
      if (before) return before;
      return verbs.find((v) => v.order > group.position) ?? null;
    };
    const verbOf = (group: Group): Verb | null => {
      const entry = verbEntryOf(group);
      if (!entry) return null;
      // What a group says is used when a verb governs it; a "dạy" with no
      // day off in the line says nothing of cells.
      if (entry.verb !== "teach" || verbs.some((v) => v.verb === "dayoff" || v.verb === "only")) {
        useSpan(...entry.span);
        for (const a of group.atoms) useSpan(...atoms[a].span);
      }
      return entry.verb;
    };

    const problems: string[] = [];
    const blocked = new Map<string, Cell>();
    const allowed = new Map<string, Cell>();
    const removed = new Set<string>();
    let sawOnly = false;
    let sawDayoff = false;
    const key = (c: Cell) => cellKey(c.day, c.session, c.period);
    for (const group of groups) {
      const verb = verbOf(group);
      if (verb === null) continue;
      // "không nghỉ thứ 3" takes its cells out of what the line blocks.
      if (verb === "negated" || verb === "teach") {
        // What such a clause names must exist for the rest to be right:
        // "vẫn dạy tiết 5 chiều" in four-period afternoons cannot be kept,
        // so the proposal waits for the planner.
        const missing: string[] = [];
        for (const cell of this.expand(group, false, missing)) removed.add(key(cell));
        for (const problem of missing) doubts.push(`Phần không nghỉ: ${problem}`);
        continue;
      }
      if (group.except) {
        for (const cell of this.expand(group, true, problems)) removed.add(key(cell));
        continue;
      }
      const cells = this.expand(group, false, problems);
      if (verb === "only") {
        sawOnly = true;
        for (const cell of cells) allowed.set(key(cell), cell);
      } else {
        sawDayoff = true;
        for (const cell of cells) blocked.set(key(cell), cell);
      }
    }
    if (sawOnly && allowed.size > 0)
      for (const cell of this.allCells()) if (!allowed.has(key(cell))) blocked.set(key(cell), cell);
    for (const k of removed) blocked.delete(k);

    const cells = [...blocked.values()].sort((a, b) => a.day - b.day || a.session - b.session || a.period - b.period);
    const hasVerb = verbs.length > 0;
    const negatedOnly = hasVerb && verbs.every((v) => v.verb === "negated");
    if (!sawDayoff && !sawOnly && !negatedOnly) problems.length = 0;
    for (const text of unread) {
      problems.push(`Chưa đọc được “${text}”: hãy ghi theo buổi và tiết (ví dụ “tiết 1 sáng thứ 2”).`);
      doubts.push(`Có phần chưa đọc được (“${text}”): hãy kiểm tra các tiết đề xuất.`);
    }
    // "dạy" is a word of teaching wherever it stands.
    for (const v of verbs) if (v.verb === "teach") useSpan(...v.span);
    return { cells, negatedOnly, problems: [...new Set(problems)], doubts, namedDays: [...namedDays].sort((a, b) => a - b), namedPeriods, used };
  }

  // How many tokens at i make a time the reader does not understand: a
  // clock time ("7h30", "7:30", "14 giờ") or a misspelt session ("chìu").
  private unreadTimeAt(i: number): number {
    const word = this.norm(i);
    if (/^\d{1,2}[hg]\d{0,2}$/.test(word)) return 1;
    if (/^\d{1,2}$/.test(word) && this.norm(i + 1) === ":" && /^\d{2}$/.test(this.norm(i + 2))) return 3;
    if (/^\d{1,2}$/.test(word) && this.norm(i + 1) === "gio") return /^\d{1,2}$/.test(this.norm(i + 2)) ? 3 : 2;
    if (word === "chiu" && this.norm(i - 1) !== "khong") return 1;
    return 0;
  }

  private sessionsInUse(): number[] {
    const uses = [this.info.hasMorning, this.info.hasAfternoon, this.info.hasEvening ?? false];
    return [0, 1, 2].filter((s) => uses[s]);
  }

  sessionLength(session: number): number {
    return sessionLength(this.info, session);
  }

  private schoolDays(): number[] {
    return [...Array(Math.max(0, Math.min(7, this.info.daysPerWeek))).keys()];
  }

  private allCells(): Cell[] {
    const cells: Cell[] = [];
    for (const day of this.schoolDays())
      for (const session of this.sessionsInUse())
        for (let period = 0; period < this.sessionLength(session); period++) cells.push({ day, session, period });
    return cells;
  }

  // The cells of one group.  A group that subtracts ("trừ thứ 7") covers
  // everything it does not name; one that adds names at least one of its
  // parts, and a part it leaves out means all of it.
  private expand(group: Group, subtracting: boolean, problems: string[]): Cell[] {
    const inUse = this.sessionsInUse();
    const schoolDays = this.schoolDays();
    let days: number[];
    if (group.days) {
      days = [...new Set(group.days)].filter((d) => {
        if (d < this.info.daysPerWeek) return true;
        problems.push(`Trường chỉ học ${this.info.daysPerWeek} ngày/tuần: không có ${DAY_LABELS[d]}.`);
        return false;
      });
    } else if (group.allDays || subtracting || group.sessions || group.periods) days = schoolDays;
    else {
      problems.push("Chưa rõ thứ nào.");
      return [];
    }
    let sessions: number[];
    if (group.sessions && !group.allSessions) {
      sessions = [...new Set(group.sessions)].filter((s) => {
        if (inUse.includes(s)) return true;
        problems.push(`Trường không học buổi ${SESSION_LABELS[s].toLowerCase()}.`);
        return false;
      });
      sessions.sort((a, b) => a - b);
    } else sessions = inUse;

    const cells: Cell[] = [];
    const unplaced = new Set<number>();
    for (const day of days)
      for (const session of sessions) {
        const length = this.sessionLength(session);
        let periods: number[];
        if (!group.periods) periods = [...Array(length).keys()];
        else {
          const chosen = new Set<number>();
          for (const n of group.periods.numbers) if (n <= length) chosen.add(n - 1);
          for (let p = 0; p < Math.min(group.periods.first, length); p++) chosen.add(p);
          for (let p = Math.max(0, length - group.periods.last); p < length && group.periods.last > 0; p++) chosen.add(p);
          for (let p = group.periods.from - 1; p < length && group.periods.from > 0; p++) chosen.add(p);
          periods = [...chosen].sort((a, b) => a - b);
        }
        for (const period of periods) cells.push({ day, session, period });
      }
    if (group.periods && sessions.length > 0) {
      const longest = Math.max(...sessions.map((s) => this.sessionLength(s)));
      for (const n of group.periods.numbers) if (n > longest) unplaced.add(n);
    }
    if (unplaced.size > 0)
      problems.push(`Không có tiết ${[...unplaced].join(", ")} trong buổi ${sessions.map((s) => SESSION_LABELS[s].toLowerCase()).join("/")}.`);
    return cells;
  }
}

function mergePeriods(existing: PeriodSet | null, added: PeriodSet): PeriodSet {
  if (!existing) return added;
  return {
    numbers: [...existing.numbers, ...added.numbers],
    first: Math.max(existing.first, added.first),
    last: Math.max(existing.last, added.last),
    from: existing.from > 0 && added.from > 0 ? Math.min(existing.from, added.from) : Math.max(existing.from, added.from),
  };
}

// "Thứ 3 · Sáng; Thứ 5 · Chiều", "Thứ 2, Thứ 4 · Sáng/Chiều", "Thứ 4 · Sáng
// tiết 1-2": days with the same cells share one part.
export function describeCells(cells: readonly Cell[], reader: TimeReader): string {
  const byDay = new Map<number, Map<number, number[]>>();
  for (const cell of cells) {
    const sessions = byDay.get(cell.day) ?? new Map<number, number[]>();
    sessions.set(cell.session, [...(sessions.get(cell.session) ?? []), cell.period]);
    byDay.set(cell.day, sessions);
  }
  const parts = new Map<string, number[]>();
  for (const [day, sessions] of [...byDay.entries()].sort((a, b) => a[0] - b[0])) {
    const full = [...sessions.entries()].every(([s, periods]) => periods.length === reader.sessionLength(s));
    const samePeriods = new Set([...sessions.values()].map((p) => p.join(","))).size === 1;
    let text: string;
    const names = [...sessions.keys()].sort((a, b) => a - b).map((s) => SESSION_LABELS[s]);
    if (full) text = names.join("/");
    else if (samePeriods) text = `${names.join("/")} tiết ${periodText([...sessions.values()][0])}`;
    else
      text = [...sessions.entries()]
        .sort((a, b) => a[0] - b[0])
        .map(([s, periods]) => `${SESSION_LABELS[s]} tiết ${periodText(periods)}`)
        .join(", ");
    parts.set(text, [...(parts.get(text) ?? []), day]);
  }
  return [...parts.entries()].map(([text, days]) => `${days.map((d) => DAY_LABELS[d]).join(", ")} · ${text}`).join("; ");
}

function periodText(periods: readonly number[]): string {
  const sorted = [...periods].sort((a, b) => a - b);
  const runs: string[] = [];
  for (let i = 0; i < sorted.length; ) {
    let j = i;
    while (j + 1 < sorted.length && sorted[j + 1] === sorted[j] + 1) j++;
    runs.push(j > i ? `${sorted[i] + 1}-${sorted[j] + 1}` : `${sorted[i] + 1}`);
    i = j + 1;
  }
  return runs.join(", ");
}

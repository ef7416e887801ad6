// Which teachers, classes, rooms and subjects a request line names.
//
// Names are matched as whole words on the accent-free form, so "nguyen
// van" finds "Nguyễn Văn".  A name word that is also a day, session or
// period word ("Thu" and "thứ", "Sang" and "sáng", "Năm" and "thứ năm")
// is taken as a name only where the sentence does not use it as that word:
// not before a day number, not after "thứ", not where a session belongs
// ("nghỉ sáng", "sáng thứ 2").  Where the planner typed the word with its
// marks, the marks must agree too, so "thứ" is never "Thu".  A bare word
// whose reading the position does not settle gives an uncertain match,
// which is proposed but never pre-ticked.  A name that is also a day-off
// verb ("Nghi" and "nghỉ", "Hợp" and "họp", "Khoa" and "khóa") is a name
// only after a title, or at the head of the line typed as the name is.
import type { Room, SchoolClass, Subject, Teacher } from "../../commands/generated";
import { findSequences, tokenize, type Token } from "./sentenceTokens";
import { personFullName } from "../../lib/labels";

export type TargetKind = "teacher" | "class" | "room" | "subject";

export interface TargetMatch {
  kind: TargetKind;
  id: number;
  start: number; // first token
  end: number; // one past the last token
  // Typed with the name's own marks.
  exact: boolean;
  uncertain: boolean;
}

export interface MatchableProject {
  teachers: readonly Teacher[];
  subjects: readonly Subject[];
  classes?: readonly SchoolClass[];
  rooms?: readonly Room[];
}

// Words of the calendar that names can collide with.
const CALENDAR_WORDS = new Set(["thu", "t", "sang", "chieu", "toi", "cn", "chu", "nhat", "tiet", "hai", "ba", "tu", "bon", "nam", "sau", "bay", "buoi", "ngay", "tuan"]);
const SESSION_WORDS = new Set(["sang", "chieu", "toi"]);
const VERB_WORDS = new Set(["nghi", "hop", "ban", "vang", "khoa"]);
for (const word of VERB_WORDS) CALENDAR_WORDS.add(word);
const DAY_NUMBER_WORDS = new Set(["hai", "ba", "tu", "bon", "nam", "sau", "bay"]);
// Words after which a session word is a session ("nghỉ sáng", "buổi sáng").
const BEFORE_SESSION = new Set(["buoi", "nghi", "ban", "hop", "vang", "day", "hoc", "ca", "cac", "moi", "hang", "vao", "/", "tru", "khoa", "va", ","]);

export function isTitleBefore(tokens: readonly Token[], index: number): boolean {
  const before = tokens[index - 1]?.norm;
  if (!before) return false;
  if (["thay", "co", "gv", "gvcn", "gvbm"].includes(before)) return before !== "co" || tokens[index - 2]?.norm !== "khong";
  if (before === "vien" && tokens[index - 2]?.norm === "giao") return true;
  if (before === "giao" && ["thay", "co"].includes(tokens[index - 2]?.norm ?? "")) return true;
  return false;
}

function isDayStart(tokens: readonly Token[], i: number): boolean {
  const word = tokens[i]?.norm;
  if (word === "cn") return true;
  if (word === "chu" && tokens[i + 1]?.norm === "nhat") return true;
  if (word === "thu" || word === "t") return /^[2-7]$/.test(tokens[i + 1]?.norm ?? "") || (word === "thu" && DAY_NUMBER_WORDS.has(tokens[i + 1]?.fold ?? ""));
  return false;
}

type Reading = "name" | "calendar" | "unsure";

// Words that make the number before them a count, not a name.
const COUNT_UNITS = new Set(["tiet", "buoi", "ngay", "tuan", "lan", "cap", "gio", "lop", "mon"]);

// Whether the word at i comes right after "tiết" and its numbers.
function followsPeriods(tokens: readonly Token[], i: number): boolean {
  let k = i - 1;
  let sawNumber = false;
  while (k >= 0 && (/^[0-9]+$/.test(tokens[k].norm) || [",", "-", "–", "va", "&", "+", "den"].includes(tokens[k].norm))) {
    if (/^[0-9]+$/.test(tokens[k].norm)) sawNumber = true;
    k--;
  }
  return sawNumber && tokens[k]?.norm === "tiet";
}

// How the colliding word at i reads in its place.
function readingAt(tokens: readonly Token[], i: number): Reading {
  const token = tokens[i];
  const word = token.fold;
  const titled = isTitleBefore(tokens, i);
  if (word === "thu" || word === "t") return isDayStart(tokens, i) && !titled ? "calendar" : "name";
  if (DAY_NUMBER_WORDS.has(word)) {
    if (titled) return "name";
    // "thứ hai", "tiết ba", and counts: "hai tiết", "tối đa ba ngày".
    const before = tokens[i - 1]?.fold ?? "";
    const after = tokens[i + 1]?.fold ?? "";
    if (before === "thu" || before === "tiet" || COUNT_UNITS.has(after)) return "calendar";
    if (before === "da" || before === "qua" || (before === "nhat" && tokens[i - 2]?.fold === "nhieu")) return "calendar";
    return "name";
  }
  if (word === "tiet") return /^[0-9]$/.test(tokens[i + 1]?.norm ?? "") ? "calendar" : "name";
  if (word === "cn" || (word === "chu" && tokens[i + 1]?.fold === "nhat")) return titled ? "name" : "calendar";
  // "chủ nhật" is Sunday, whoever is called Nhật.
  if (word === "nhat" && tokens[i - 1]?.fold === "chu") return titled ? "name" : "calendar";
  if (word === "nhat" && tokens[i - 1]?.fold === "nhieu") return "calendar";
  if (SESSION_WORDS.has(word)) {
    if (titled) return "name";
    const before = tokens[i - 1]?.norm ?? "";
    const after = tokens[i + 1]?.norm ?? "";
    // "tiết 4 sáng", "tiết 1-2 chiều": the session of named periods.
    if (followsPeriods(tokens, i)) return "calendar";
    if (BEFORE_SESSION.has(before)) return "calendar";
    if (isDayStart(tokens, i + 1) || after === "tiet" || after === "cac" || after === "ca" || after === "hang" || after === "moi") return "calendar";
    if ((after === "va" || after === "/" || after === ",") && SESSION_WORDS.has(tokens[i + 2]?.norm ?? "")) return "calendar";
    if (word === "toi" && after === "da") return "calendar";
    return "unsure";
  }
  return "name";
}

interface NameForm {
  tokens: Token[];
  minLength: number;
  titled?: boolean; // only after a teacher title
}

function occurrences(kind: TargetKind, id: number, line: readonly Token[], form: NameForm): TargetMatch[] {
  const folded = form.tokens.map((t) => t.fold).join(" ");
  if (folded.replace(/[^a-z0-9]/g, "").length < form.minLength) return [];
  const found: TargetMatch[] = [];
  // A code written like a day ("T3", "CN") names the teacher only where a
  // name stands: after a title, in brackets after a name, or at the head of
  // the line ("T3 nghỉ thứ 2"); elsewhere it is the day ("GV A02 nghỉ T3").
  const looksLikeDay = isDayStart(form.tokens, 0) && form.tokens.length === (form.tokens[0].fold === "cn" ? 1 : 2);
  for (const start of findSequences(line, form.tokens)) {
    if (form.titled && !isTitleBefore(line, start)) continue;
    if (looksLikeDay && start > 0 && !isTitleBefore(line, start) && line[start - 1].norm !== "(") continue;
    let rejected = false;
    let uncertain = false;
    let exact = true;
    form.tokens.forEach((nameToken, k) => {
      const typed = line[start + k];
      if (typed.raw !== nameToken.raw) exact = false;
      if (!CALENDAR_WORDS.has(typed.fold) || !typed.isWord) return;
      // A bare-letter collision: marks typed must be the name's marks.
      if (typed.accented && typed.raw !== nameToken.raw) rejected = true;
      // In a name of several words the others settle it ("Phạm Thu Trang").
      if (form.tokens.length > 1) return;
      if (VERB_WORDS.has(typed.fold)) {
        if (isTitleBefore(line, start)) return;
        const head = start === 0 || line[start - 1].norm === "(";
        const typedAsName = typed.raw === nameToken.raw && line.some((t) => t.accented);
        if (!head) rejected = true;
        else if (!typedAsName) uncertain = true;
        return;
      }
      const reading = readingAt(line, start + k);
      if (reading === "calendar") rejected = true;
      if (reading === "unsure" && !typed.accented) uncertain = true;
    });
    if (!rejected) found.push({ kind, id, start, end: start + form.tokens.length, exact, uncertain });
  }
  return found;
}

const form = (text: string | null | undefined, minLength: number, titled = false): NameForm => ({
  tokens: tokenize(text ?? ""),
  minLength,
  titled,
});

export function teacherMatches(line: readonly Token[], teachers: readonly Teacher[]): TargetMatch[] {
  const first = teachers.flatMap((t) =>
    [form(t.code, 2), form(personFullName(t), 4), form(t.shortName, 3)].flatMap((f) =>
      occurrences("teacher", t.id, line, f),
    ),
  );
  // A title and a given name ("cô Lan", "thầy Hùng"), also where a short
  // name matched the same word, so that two teachers called Hoa both
  // answer to "cô Hoa".
  const titled = teachers.flatMap((t) => occurrences("teacher", t.id, line, form(t.firstName, 2, true)));
  return [...first, ...titled];
}

export function subjectMatches(line: readonly Token[], subjects: readonly Subject[]): TargetMatch[] {
  return subjects.flatMap((s) =>
    [form(s.name, 2), form(s.shortName, 2), form(s.code, 2)].flatMap((f) => occurrences("subject", s.id, line, f)),
  );
}

export function classMatches(line: readonly Token[], classes: readonly SchoolClass[]): TargetMatch[] {
  return classes.flatMap((c) => [form(c.code, 2), form(c.name, 2)].flatMap((f) => occurrences("class", c.id, line, f)));
}

export function roomMatches(line: readonly Token[], rooms: readonly Room[]): TargetMatch[] {
  return rooms.flatMap((r) => {
    const byCode = occurrences("room", r.id, line, form(r.code, 2));
    const byName = occurrences("room", r.id, line, form(r.name, 4));
    return [...byCode, ...byName];
  });
}

// Every target the line names, longest names first: a word inside a longer
// name ("Tin" in "Phòng Tin học 1") names nothing by itself.  Matches over
// the same words stay together (two teachers of one name); when the planner
// typed the marks, those with the same marks win over bare-letter ones.
export function matchTargets(line: readonly Token[], project: MatchableProject): TargetMatch[] {
  const all = [
    ...teacherMatches(line, project.teachers),
    ...roomMatches(line, project.rooms ?? []),
    ...classMatches(line, project.classes ?? []),
    ...subjectMatches(line, project.subjects),
  ];
  all.sort((a, b) => b.end - b.start - (a.end - a.start) || a.start - b.start);
  const kept: TargetMatch[] = [];
  for (const match of all) {
    const clash = kept.some((k) => k.start < match.end && match.start < k.end && (k.start !== match.start || k.end !== match.end));
    if (clash) continue;
    if (kept.some((k) => k.kind === match.kind && k.id === match.id && k.start === match.start)) continue;
    kept.push(match);
  }
  const result: TargetMatch[] = [];
  const spans = new Map<string, TargetMatch[]>();
  for (const match of kept) {
    const key = `${match.kind}|${match.start}|${match.end}`;
    spans.set(key, [...(spans.get(key) ?? []), match]);
  }
  // A planner who writes with marks means a bare word as written too
  // ("Thầy Nam" is Nam, not Năm).
  const typedMarks = line.some((t) => t.accented);
  for (const group of spans.values()) {
    const exact = group.filter((m) => m.exact);
    result.push(...(typedMarks && exact.length > 0 ? exact : group));
  }
  return result.sort((a, b) => a.start - b.start);
}

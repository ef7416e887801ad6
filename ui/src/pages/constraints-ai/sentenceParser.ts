// The constraint assistant's offline parser: Vietnamese requests, one per
// line ("GV T01 nghỉ sáng thứ 3 và chiều thứ 5", "Môn Toán học 1 buổi tiết
// đôi"), become proposed constraints.  Pure: no network, no back end,
// never fails.
//
// A line is read in three steps: the targets it names (teachers, classes,
// rooms, subjects; targetMatching.ts), the limits it sets ("tối đa 3 tiết
// liên tiếp"), and the cells it blocks (timeExpressions.ts).  The words of
// names and limits are taken out before the cells are read, so "Thầy Sang"
// never says "morning" and "tối đa" never says "evening".  Every line ends
// either as proposals or as a note saying why it was not read; a line that
// could be read two ways is proposed without its tick.  A proposal is
// pre-ticked only when every word of its clause was read: a word the
// reading did not use (an unknown name, "đừng", "sau tiết 3", a typo) may
// change what the planner meant, so the card quotes it ("Chưa hiểu: …")
// and waits for him.
import type { ProjectData, Subject, Teacher } from "../../commands/generated";
import type { ConstraintDraft, DraftBlockedCell, DraftTargetType, SubjectPatch, TeacherPatch } from "./constraintDraft";
import { joinTokens, tokenize, tokensOfMatch, type JoinedText, type Token } from "./sentenceTokens";
import { isTitleBefore as isTitled, matchTargets, subjectMatches, type TargetMatch } from "./targetMatching";
import { describeCells, TimeReader } from "./timeExpressions";
import { personFullName } from "../../lib/labels";

type ParserProject = Pick<ProjectData, "teachers" | "subjects" | "schoolInfo"> & Partial<Pick<ProjectData, "classes" | "rooms">>;

// A line that gave no proposal, or a part of one that was left out, and why.
export interface LineNote {
  line: string;
  reason: string;
}

export interface SentenceReading {
  drafts: ConstraintDraft[];
  notes: LineNote[];
}

const MIN_LINE_LENGTH = 4;
const REASON_LENGTH = 60;

export const NOTE_TOO_SHORT = "Dòng quá ngắn để đọc.";
export const NOTE_NO_TARGET = "Không tìm thấy giáo viên, lớp, phòng hoặc môn học nào trong câu (ghi rõ mã hoặc họ tên).";
export const NOTE_NO_RULE = "Chưa nhận ra yêu cầu nào (thứ/buổi/tiết nghỉ hoặc giới hạn số tiết) trong câu.";
export const NOTE_NEGATED = "Câu phủ định (“không nghỉ …”): không có tiết nào cần khóa.";
export const NOTE_SUBJECT_DAYS = "Chưa hỗ trợ khóa thứ/buổi riêng cho môn học; hãy khóa theo giáo viên hoặc lớp.";
export const NOTE_SUBJECT_CLASS = "Ràng buộc môn học cho riêng một lớp chưa hỗ trợ ở đây; hãy dùng trang ràng buộc môn học.";
export const NOTE_LIMITS_NEED_TEACHER = "Giới hạn số tiết chỉ áp dụng cho giáo viên hoặc môn học.";

// ---------------------------------------------------------------------------
// Phrase rules on the joined accent-free text ("gv _ toi da 3 tiet lien
// tiep"): words are single-space separated, names replaced by "_".

const B = "(?<![a-z0-9_])"; // word start
const E = "(?![a-z0-9_])"; // word end
const NUM = "(\\d|mot|hai|ba|bon|nam|sau|bay|tam|chin)";
const NUMBER_WORDS: Record<string, number> = { mot: 1, hai: 2, ba: 3, bon: 4, nam: 5, sau: 6, bay: 7, tam: 8, chin: 9 };
const LIMIT = "(?:toi da|khong (?:duoc )?(?:day )?(?:qua|vuot qua)|nhieu nhat|< =|≤|chi (?:duoc )?(?:day )?)(?: la)?";
const PER = "(?:/ |mot |1 |moi |trong (?:1|mot) |tren (?:1|mot) )?";
const DAY_IN_TEXT = new RegExp(`${B}(?:(?:thu|t) (?:[2-7]|hai|ba|tu|nam|sau|bay)|chu nhat|cn|moi ngay|ca tuan)${E}`);

const numberValue = (word: string) => (/^\d$/.test(word) ? Number(word) : NUMBER_WORDS[word]);

interface RuleHit {
  value: number | boolean;
  covered: number[];
}

// The first occurrence of any of the patterns gives the value; every
// occurrence saying the same ("con nhỏ, tránh tiết 1") is read with it.  One
// giving another number ("tối đa 3 … tối đa 4 tiết liên tiếp") is left
// unread, so the proposal waits for the planner.
function firstHit(joined: JoinedText, patterns: string[], valueGroup = 0): RuleHit | null {
  const hits: { index: number; value: number | boolean; covered: number[] }[] = [];
  for (const pattern of patterns) {
    for (const match of joined.text.matchAll(new RegExp(pattern, "g"))) {
      const index = match.index ?? 0;
      const value = valueGroup > 0 ? numberValue(match[valueGroup]) : true;
      hits.push({ index, value, covered: tokensOfMatch(joined, index, match[0].length) });
    }
  }
  if (hits.length === 0) return null;
  hits.sort((a, b) => a.index - b.index);
  const value = hits[0].value;
  return { value, covered: hits.filter((h) => h.value === value).flatMap((h) => h.covered) };
}

// The comma-delimited clause around a character of the joined text.
function clauseAround(text: string, index: number): string {
  const before = Math.max(text.lastIndexOf(",", index), text.lastIndexOf(";", index), text.lastIndexOf(".", index));
  const afterCandidates = [",", ";", "."].map((c) => text.indexOf(c, index)).filter((i) => i >= 0);
  const after = afterCandidates.length > 0 ? Math.min(...afterCandidates) : text.length;
  return text.slice(before + 1, after);
}

interface TeacherLimitRule {
  key: keyof TeacherPatch;
  patterns: string[];
  numbered: boolean;
  label: (value: number) => string;
  dayless?: string[]; // patterns that count only in a clause naming no day
}

const TEACHER_LIMIT_RULES: TeacherLimitRule[] = [
  {
    key: "avoidFirstPeriod",
    patterns: [
      `${B}(?:tranh|han che|uu tien khong day|khong muon day) (?:day |xep )?(?:vao )?(?:tiet 1|tiet dau)${E}`,
      `${B}con nho${E}`,
    ],
    dayless: [`${B}khong (?:day|xep) (?:vao )?(?:tiet 1|tiet dau)${E}`],
    numbered: false,
    label: () => "Hạn chế tiết 1 (mềm)",
  },
  {
    key: "avoidLastPeriod",
    patterns: [`${B}(?:tranh|han che|uu tien khong day|khong muon day) (?:day |xep )?(?:vao )?(?:tiet cuoi|tiet 5)${E}(?! sang| buoi sang)`],
    dayless: [`${B}khong (?:day|xep) (?:vao )?tiet cuoi${E}(?! sang| buoi sang)`],
    numbered: false,
    label: () => "Hạn chế tiết cuối (mềm)",
  },
  {
    key: "oneSessionPerDay",
    patterns: [
      `${B}(?:1|mot) buoi (?:/ |1 |mot |moi |trong (?:1 |mot ))?ngay${E}`,
      `${B}chi (?:day |len lop |den truong )?(?:1|mot) buoi${E}`,
      `${B}moi ngay (?:chi )?(?:day )?(?:1|mot) buoi${E}`,
      `${B}${LIMIT} (?:1|mot) buoi (?:/ |moi |mot |1 )ngay${E}`,
    ],
    numbered: false,
    label: () => "Chỉ dạy 1 buổi/ngày",
  },
  {
    key: "noMorningLastAndAfternoonFirst",
    patterns: [
      `${B}(?:khong (?:day |xep )?|tranh (?:day )?)?giao ca${E}`,
      `${B}(?:khong (?:day |xep )?|tranh (?:day )?)?(?:tiet )?cuoi (?:buoi )?sang (?:\\+ |va |& |voi |, )?(?:tiet )?dau (?:buoi )?chieu${E}`,
    ],
    numbered: false,
    label: () => "Không dạy cuối sáng + đầu chiều",
  },
  {
    key: "maxConsecutivePeriods",
    patterns: [`${B}${LIMIT} ?${NUM} tiet (?:day )?(?:lien tiep|lien tuc|lien nhau|sat nhau|lien)${E}`],
    numbered: true,
    label: (n) => `Tối đa ${n} tiết liên tiếp`,
  },
  {
    key: "maxPeriodsPerSession",
    patterns: [`${B}${LIMIT} ?${NUM} tiet ${PER}buoi${E}`, `${B}(?:moi|1|mot) buoi (?:chi )?(?:day )?${LIMIT} ?${NUM} tiet${E}`],
    numbered: true,
    label: (n) => `Tối đa ${n} tiết/buổi`,
  },
  {
    key: "maxPeriodsPerDay",
    patterns: [`${B}${LIMIT} ?${NUM} tiet ${PER}ngay${E}`, `${B}(?:moi|1|mot) ngay (?:chi )?(?:day )?${LIMIT} ?${NUM} tiet${E}`],
    numbered: true,
    label: (n) => `Tối đa ${n} tiết/ngày`,
  },
  {
    key: "maxDaysPerWeek",
    patterns: [`${B}${LIMIT} ?${NUM} ngay(?: (?:/ |trong |mot |1 |moi )?tuan)?${E}`],
    numbered: true,
    label: (n) => `Tối đa ${n} ngày/tuần`,
  },
  {
    key: "minDaysPerWeek",
    patterns: [`${B}(?:it nhat|toi thieu) ${NUM} ngay(?: (?:/ |trong |mot |1 |moi )?tuan)?${E}`],
    numbered: true,
    label: (n) => `Tối thiểu ${n} ngày/tuần`,
  },
  {
    key: "maxSessionsPerWeek",
    patterns: [`${B}${LIMIT} ?${NUM} buoi (?:/ |trong |mot |1 |moi )tuan${E}`],
    numbered: true,
    label: (n) => `Tối đa ${n} buổi/tuần`,
  },
  {
    key: "maxGapsPerSession",
    patterns: [`${B}${LIMIT} ?${NUM} tiet trong${E}(?: (?:/ |moi |mot |1 |trong (?:1 |mot )?)?buoi${E})?`],
    numbered: true,
    label: (n) => `Tối đa ${n} tiết trống/buổi`,
  },
];

// Gaps of zero said as a negation: "không có tiết trống".
const NO_GAPS = `${B}khong (?:co |de |bi |duoc co |duoc de )?(?:tiet trong|trong tiet)${E}`;

function teacherLimits(joined: JoinedText): { patch: TeacherPatch; labels: string[]; covered: Set<number> } {
  const patch: TeacherPatch = {};
  const labels: string[] = [];
  const covered = new Set<number>();
  for (const rule of TEACHER_LIMIT_RULES) {
    let hit = firstHit(joined, rule.patterns, rule.numbered ? 1 : 0);
    // "không dạy tiết 1" in a clause without a day says the same as "tránh
    // tiết 1" even when another phrase already set the rule ("con nhỏ,
    // không dạy tiết 1"): its words are the rule's, never blocked cells.
    for (const pattern of rule.dayless ?? []) {
      const match = new RegExp(pattern).exec(joined.text);
      if (!match || DAY_IN_TEXT.test(clauseAround(joined.text, match.index))) continue;
      const covered = tokensOfMatch(joined, match.index, match[0].length);
      hit = hit ? { ...hit, covered: [...hit.covered, ...covered] } : { value: true, covered };
      break;
    }
    if (!hit && rule.key === "maxGapsPerSession") {
      const match = new RegExp(NO_GAPS).exec(joined.text);
      if (match) hit = { value: 0, covered: tokensOfMatch(joined, match.index, match[0].length) };
    }
    if (!hit || hit.value === undefined) continue;
    (patch as Record<string, number | boolean>)[rule.key] = hit.value;
    labels.push(rule.label(hit.value as number));
    hit.covered.forEach((t) => covered.add(t));
  }
  return { patch, labels, covered };
}

// ---------------------------------------------------------------------------
// Words read or said.

// Words that carry no rule of their own: titles, "dạy"/"học", and the
// joining and polite words planners put around a request.  Anything that
// could change the cells or the limit ("không", "đừng", "từ", "sau",
// "trước", "trưa", "vẫn") is not among them: it must be read by a rule.
const FILLER_WORDS = new Set([
  "gv", "gvcn", "gvbm", "giao", "vien", "thay", "co", "lop", "mon", "phong", "day", "hoc", "xep", "vao",
  "cac", "buoi", "ngay", "duoc", "se", "can", "muon", "xin", "cho", "hay", "vui", "long", "nhe", "a", "la",
  "va", "cua", "ca", "deu", "cung", "thi", "em", "minh", "nhau", "ma", "nen",
]);
// "sáng thứ 2 hoặc thứ 3" leaves the choice to the timetable, which no
// blocked cell can say: the word is never read, so the card waits.
const CHOICE_WORDS = new Set(["hoac"]);
// A reason after the request ("để đi khám bệnh", "vì có việc riêng") is
// the planner's, kept in each cell's reason; it is read only when it names
// no day, session or period, which would be a request of its own.
const REASON_STARTS = new Set(["de", "vi", "do"]);
const CALENDAR_IN_REASON = new Set(["thu", "t", "sang", "chieu", "toi", "tiet", "cn", "chu", "trua", "tuan"]);

function reasonTokens(tokens: readonly Token[], hidden: ReadonlySet<number>): Set<number> {
  const reason = new Set<number>();
  for (let i = 1; i < tokens.length; i++) {
    const starts = REASON_STARTS.has(tokens[i].norm) || (tokens[i].norm === "ly" && tokens[i + 1]?.norm === "do");
    if (!starts || hidden.has(i)) continue;
    let end = i;
    while (end < tokens.length && ![",", ";", "."].includes(tokens[end].norm)) end++;
    const span = tokens.slice(i, end);
    if (span.some((t) => CALENDAR_IN_REASON.has(t.norm) || /^[0-9]/.test(t.norm))) continue;
    for (let k = i; k < end; k++) reason.add(k);
    i = end;
  }
  return reason;
}

// The words of the clause no reading used, as the planner typed them, in
// runs ("Chưa hiểu: “đừng”, “từ tiết 3”"); null when every word was read.
export function unreadWordsNote(line: string, tokens: readonly Token[], used: ReadonlySet<number>): string | null {
  const typed = line.normalize("NFC");
  const runs: string[] = [];
  let run: Token[] = [];
  const flush = () => {
    const last = run[run.length - 1];
    if (last) runs.push(`“${typed.slice(run[0].offset, last.offset + last.raw.length)}”`);
    run = [];
  };
  // A read word, a filler or a mark ends a run.
  tokens.forEach((token, index) => {
    if (token.isWord && !used.has(index) && !FILLER_WORDS.has(token.norm)) run.push(token);
    else flush();
  });
  flush();
  return runs.length > 0 ? `Chưa hiểu: ${runs.join(", ")}.` : null;
}

function unique<T>(items: T[]): T[] {
  return [...new Set(items)];
}

// The teachers a line names, in project order (the same reading the parser
// uses).
export function matchTeachersInText(line: string, teachers: readonly Teacher[]): Teacher[] {
  const ids = new Set(matchTargets(tokenize(line), { teachers, subjects: [] }).map((m) => m.id));
  return teachers.filter((t) => ids.has(t.id));
}

export function matchSubjectsInText(line: string, subjects: readonly Subject[]): Subject[] {
  const ids = new Set(subjectMatches(tokenize(line), subjects).map((m) => m.id));
  return subjects.filter((s) => ids.has(s.id));
}

const FULL_WEEK = { hasMorning: true, hasAfternoon: true, hasEvening: true, morningPeriods: 9, afternoonPeriods: 9, eveningPeriods: 9 };

// The days a line names ("thứ 3", "t5", "chủ nhật" in a seven-day week).
export function extractDays(folded: string, daysPerWeek: number): number[] {
  const reading = new TimeReader(tokenize(folded), new Set(), { ...FULL_WEEK, daysPerWeek }).read();
  return reading.namedDays.filter((d) => d < daysPerWeek);
}

// The 0-based periods a line names ("tiết 1-3", "tiết 2, 4 và 5"); numbers
// above 6 are never periods here.
export function extractPeriods(folded: string): number[] {
  const reading = new TimeReader(tokenize(folded), new Set(), { ...FULL_WEEK, daysPerWeek: 7 }).read();
  return unique(reading.namedPeriods.filter((p) => p >= 1 && p <= 6).map((p) => p - 1)).sort((a, b) => a - b);
}

// ---------------------------------------------------------------------------

interface LineContext {
  line: string;
  tokens: Token[];
  matches: TargetMatch[];
  project: ParserProject;
  add: (draft: Omit<ConstraintDraft, "id">) => void;
  note: (reason: string) => void;
}

// Splits the request into lines: at line breaks and ";", without list
// bullets ("- ", "1. ").
function requestLines(text: string): string[] {
  return (text ?? "")
    .split(/[\n;]+/)
    .map((line) => line.trim().replace(/^(?:[-•*+]|\d{1,2}[.)])\s+/, "").trim())
    .filter((line) => line !== "");
}

export function readConstraintSentences(text: string, project: ParserProject): SentenceReading {
  const drafts: ConstraintDraft[] = [];
  const notes: LineNote[] = [];
  let nextId = 1;
  for (const line of requestLines(text)) {
    const add = (draft: Omit<ConstraintDraft, "id">) => drafts.push({ id: `draft-${nextId++}`, ...draft });
    const lineNotes: string[] = [];
    const note = (reason: string) => {
      if (!lineNotes.includes(reason)) lineNotes.push(reason);
    };
    if (line.length < MIN_LINE_LENGTH) {
      notes.push({ line, reason: NOTE_TOO_SHORT });
      continue;
    }
    const tokens = tokenize(line);
    const matches = matchTargets(tokens, project);
    const segments = targetSegments(tokens, matches);
    for (const [start, end] of segments) {
      const own = matches.filter((m) => m.start >= start && m.end <= end).map((m) => ({ ...m, start: m.start - start, end: m.end - start }));
      const before = [drafts.length, lineNotes.length];
      // The notes of one part of a split line name that part.
      const part = segments.length > 1 && end > start ? line.normalize("NFC").slice(tokens[start].offset, tokens[end - 1].offset + tokens[end - 1].raw.length) : "";
      const partNote = part ? (reason: string) => note(`Phần “${part}”: ${reason}`) : note;
      readLine({ line, tokens: tokens.slice(start, end), matches: own, project, add, note: partNote });
      // A part that gave nothing still says so ("…, cô Mai dạy giỏi").
      if (drafts.length === before[0] && lineNotes.length === before[1]) partNote(own.length === 0 ? NOTE_NO_TARGET : NOTE_NO_RULE);
    }
    for (const reason of lineNotes) notes.push({ line, reason });
  }
  return { drafts, notes };
}

// "Cô Lan nghỉ thứ 2, cô Mai nghỉ thứ 3" and "GV T01 nghỉ thứ 2 và GV T02
// nghỉ thứ 3" are two requests: a line is cut before a later target when
// words were said of the earlier one.  The cut is the joining word right
// before the later target and its title ("và cô Trang"), so that in "Cô
// Thu nghỉ thứ 3, thứ 5 và cô Trang nghỉ thứ 4" Thursday stays with Thu;
// without one, the last comma (or "còn") before it.  "GV A02 và T01 nghỉ
// thứ 2" stays whole: nothing was said of A02 before "và".
const SEGMENT_BREAKS = new Set([",", ".", "con", ":"]);
const CLAUSE_JOINS = new Set([",", ".", "con", ":", "va", "&", "+", "voi"]);
const TITLE_WORDS = new Set(["thay", "co", "gv", "gvcn", "giao", "vien", "lop", "mon", "phong"]);

function targetSegments(tokens: readonly Token[], matches: readonly TargetMatch[]): [number, number][] {
  const starts = unique(matches.map((m) => m.start)).sort((a, b) => a - b);
  const segments: [number, number][] = [];
  let segmentStart = 0;
  let previousEnd = starts.length > 0 ? Math.max(...matches.filter((m) => m.start === starts[0]).map((m) => m.end)) : 0;
  for (const start of starts.slice(1)) {
    let cut = -1;
    let join = start - 1;
    while (join >= previousEnd && TITLE_WORDS.has(tokens[join].norm)) join--;
    if (join >= previousEnd && CLAUSE_JOINS.has(tokens[join].norm)) {
      cut = join;
      // ", còn cô Mai …", ", và thầy Sang …": the earlier joining word too.
      while (cut - 1 >= previousEnd && CLAUSE_JOINS.has(tokens[cut - 1].norm)) cut--;
    } else {
      for (let b = start - 1; b >= previousEnd; b--) {
        if (SEGMENT_BREAKS.has(tokens[b].norm)) {
          cut = b;
          break;
        }
      }
    }
    const said = cut >= 0 && tokens.slice(previousEnd, cut).some((t) => t.isWord && !TITLE_WORDS.has(t.norm));
    if (said) {
      segments.push([segmentStart, cut]);
      segmentStart = cut + 1;
    }
    previousEnd = Math.max(...matches.filter((m) => m.start === start).map((m) => m.end));
  }
  segments.push([segmentStart, tokens.length]);
  return segments;
}

export function parseConstraintSentences(text: string, project: ParserProject): ConstraintDraft[] {
  return readConstraintSentences(text, project).drafts;
}

function readLine(context: LineContext): void {
  const { matches } = context;
  if (matches.length === 0) return;
  const kinds = unique(matches.map((m) => m.kind));
  const hidden = new Set<number>();
  for (const match of matches) for (let t = match.start; t < match.end; t++) hidden.add(t);
  const failures: string[] = [];
  // "Lớp 6A1 môn Toán chỉ học sáng" is a rule for one class's subject,
  // neither the whole class's week nor the subject in every class.
  if (kinds.includes("class") && kinds.includes("subject")) {
    context.note(NOTE_SUBJECT_CLASS);
    return;
  }
  for (const kind of kinds) {
    const own = matches.filter((m) => m.kind === kind);
    const produced =
      kind === "subject" ? subjectProposals(context, own, hidden, failures) : personProposals(context, kind, own, hidden, failures);
    if (produced) return;
    // A line about a teacher ("Cô Lan dạy Toán …") is not turned into a
    // rule for the whole subject.
    if (kind === "teacher" && own.some((m) => isTitled(context.tokens, m.start))) break;
  }
  failures.forEach((reason) => context.note(reason));
}

// The target groups of a kind: matches over the same words are one
// (ambiguous) target; different words are different targets ("T01 và
// T02").  A group that other words narrow down is settled by them: in "Cô
// Hoa (GV06)" the code picks which of the two teachers called Hoa is meant.
function targetGroups(matches: TargetMatch[]): TargetMatch[][] {
  const bySpan: TargetMatch[][] = [];
  for (const match of matches) {
    const group = bySpan.find((g) => g[0].start === match.start && g[0].end === match.end);
    if (!group) bySpan.push([match]);
    else if (!group.some((m) => m.id === match.id)) group.push(match);
  }
  const ids = (group: TargetMatch[]) => new Set(group.map((m) => m.id));
  const narrowed = bySpan.filter((group) => {
    const own = ids(group);
    return !bySpan.some((other) => other !== group && other.length < group.length && [...ids(other)].every((id) => own.has(id)));
  });
  const groups: TargetMatch[][] = [];
  const seen = new Set<number>();
  for (const group of narrowed) {
    const fresh = group.filter((m) => !seen.has(m.id));
    if (fresh.length === 0) continue;
    fresh.forEach((m) => seen.add(m.id));
    groups.push(fresh);
  }
  return groups;
}

function timeReader(context: LineContext, hidden: Set<number>): TimeReader {
  return new TimeReader(context.tokens, hidden, context.project.schoolInfo);
}

function personProposals(
  context: LineContext,
  kind: "teacher" | "class" | "room",
  matches: TargetMatch[],
  names: Set<number>,
  failures: string[],
): boolean {
  const { line, tokens, project } = context;
  const joined = joinTokens(tokens, names);
  const limits = teacherLimits(joined);
  const hidden = new Set([...names, ...limits.covered]);
  const reader = timeReader(context, hidden);
  const time = reader.read();
  const reason = line.slice(0, REASON_LENGTH);
  const groups = targetGroups(matches);
  let produced = false;

  const limitsLeftOut = kind !== "teacher" && limits.labels.length > 0;
  if (limitsLeftOut) failures.push(NOTE_LIMITS_NEED_TEACHER);
  const hasLimits = kind === "teacher" && limits.labels.length > 0;
  if (time.cells.length === 0 && !hasLimits) {
    if (time.negatedOnly) failures.push(NOTE_NEGATED);
    failures.push(...time.problems);
    return false;
  }

  const used = new Set([...hidden, ...time.used, ...reasonTokens(tokens, hidden)]);
  // The joining words a clause begins with (", còn cô Lan …").
  for (let k = 0; k < tokens.length && CLAUSE_JOINS.has(tokens[k].norm); k++) used.add(k);
  tokens.forEach((t, k) => CHOICE_WORDS.has(t.norm) && used.delete(k));
  const unread = unreadWordsNote(line, tokens, used);
  const doubts = unread ? [...time.doubts, unread] : time.doubts;
  for (const group of groups) {
    const target = targetFields(kind, group, tokens, project, doubts);
    if (time.cells.length > 0) {
      const cells: DraftBlockedCell[] = time.cells.map((c) => ({ ...c, reason }));
      context.add({
        ...target,
        sourceLine: line,
        kind: "blocked_slots",
        summary: `Khóa ${cells.length} tiết nghỉ (${describeCells(time.cells, reader)})`,
        blockedSlots: cells,
      });
      produced = true;
    }
    if (hasLimits) {
      context.add({ ...target, sourceLine: line, kind: "teacher_constraint", summary: limits.labels.join(" · "), teacherPatch: { ...limits.patch } });
      produced = true;
    }
  }
  time.problems.forEach((p) => context.note(p));
  if (produced && limitsLeftOut) context.note(NOTE_LIMITS_NEED_TEACHER);
  return produced;
}

function targetFields(
  kind: DraftTargetType,
  group: TargetMatch[],
  tokens: Token[],
  project: ParserProject,
  doubts: string[],
): Pick<ConstraintDraft, "targetType" | "matchedId" | "candidateIds" | "selected" | "ambiguousNote"> {
  // Candidates in project order, the first of them proposed.
  const order = (m: TargetMatch) => {
    const list: readonly { id: number }[] =
      kind === "teacher" ? project.teachers : kind === "subject" ? project.subjects : kind === "class" ? (project.classes ?? []) : (project.rooms ?? []);
    return list.findIndex((e) => e.id === m.id);
  };
  group = [...group].sort((a, b) => order(a) - order(b));
  const notes: string[] = [];
  if (group.length > 1 && kind === "teacher") {
    const listed = group
      .map((m) => project.teachers.find((t) => t.id === m.id)!)
      .map((t) => `${personFullName(t)} [${t.code}]`)
      .join(", ");
    notes.push(`Tìm thấy ${group.length} giáo viên trùng tên (${listed}). Vui lòng chọn đúng người.`);
  } else if (group.length > 1) notes.push(`Tìm thấy ${group.length} đối tượng trùng tên. Vui lòng chọn đúng.`);
  const unsure = group.filter((m) => m.uncertain);
  if (unsure.length > 0) {
    const word = tokens.slice(unsure[0].start, unsure[0].end).map((t) => t.raw).join(" ");
    notes.push(`Chưa chắc “${word}” là tên hay buổi trong ngày — hãy kiểm tra đối tượng.`);
  }
  notes.push(...doubts);
  const fields: Pick<ConstraintDraft, "targetType" | "matchedId" | "candidateIds" | "selected" | "ambiguousNote"> = {
    targetType: kind,
    matchedId: group[0].id,
    candidateIds: group.map((m) => m.id),
    selected: notes.length === 0,
  };
  if (notes.length > 0) fields.ambiguousNote = notes.join(" ");
  return fields;
}

// ---------------------------------------------------------------------------
// Subjects.

function subjectProposals(context: LineContext, matches: TargetMatch[], names: Set<number>, failures: string[]): boolean {
  const { line, tokens, project } = context;
  const joined = joinTokens(tokens, names);
  const text = joined.text;
  const patch: SubjectPatch = {};
  const labels: string[] = [];
  const info = project.schoolInfo;
  const inUse = [info.hasMorning, info.hasAfternoon, info.hasEvening ?? false];
  // The words each rule read, for the every-word check.
  const read = new Set<number>();
  const found = (pattern: string): RegExpExecArray | null => {
    const match = new RegExp(pattern).exec(text);
    if (match) tokensOfMatch(joined, match.index, match[0].length).forEach((t) => read.add(t));
    return match;
  };

  // "không học tiết đôi", "đừng xếp tiết đôi", "tránh tiết đôi": the rule
  // is asked to be off, not on.
  const NOT = `${B}(?:khong (?:(?:can|phai|duoc|nen|co|muon) )?|dung |tranh |han che )(?:(?:hoc|xep|day) )?(?:theo )?(?:vao )?`;
  const DOUBLE = `(?:tiet (?:doi|kep)|(?:2|hai) tiet (?:lien|lien tiep|lien nhau)|lien (?:2|hai) tiet)${E}`;
  if (found(NOT + DOUBLE)) {
    patch.doublePeriodSessions = 0;
    labels.push("Không xếp tiết đôi");
  } else if (found(`${B}(?:(?:hoc|xep|co) )?${DOUBLE}`)) {
    const counted =
      found(`${B}${NUM} (?:buoi|cap|lan) (?:co |hoc |xep )?tiet (?:doi|kep)(?: (?:/ |moi |mot |1 |trong (?:1 |mot ))tuan)?${E}`) ??
      found(`${B}tiet (?:doi|kep) ${NUM} (?:buoi|lan)(?: (?:/ |mot |1 |moi |trong (?:1 |mot ))?tuan)?${E}`) ??
      found(`${B}${NUM} tiet (?:doi|kep)${E}`);
    const sessions = counted ? numberValue(counted[1]) : 1;
    patch.doublePeriodSessions = sessions;
    labels.push(`${sessions} buổi tiết đôi`);
  }
  if (found(`${NOT}cach ngay${E}`)) {
    patch.alternateDays = false;
    labels.push("Không cần học cách ngày");
  } else if (found(`${B}(?:(?:hoc|xep) )?(?:cach ngay|khong (?:hoc|xep) (?:2|hai) ngay (?:lien|lien tiep|lien nhau))${E}`)) {
    patch.alternateDays = true;
    labels.push("Học cách ngày");
  }
  const SESSION_NAMES = ["morning", "afternoon", "evening"] as const;
  const SESSION_WORDS = ["sang", "chieu", "toi"];
  const SESSION_LABELS = ["Chỉ học buổi sáng", "Chỉ học buổi chiều", "Chỉ học buổi tối"];
  const chooseSession = (session: number) => {
    if (!inUse[session]) {
      failures.push(`Trường không học buổi ${["sáng", "chiều", "tối"][session]}.`);
      return;
    }
    patch.sessionOnly = SESSION_NAMES[session];
    labels.push(SESSION_LABELS[session]);
  };
  const negated = found(`${B}khong (?:hoc|xep|day) (?:vao )?(?:buoi )?(sang|chieu|toi)${E}`);
  const positivePattern = (w: string) =>
    `${B}(?:chi (?:hoc |xep |day )?(?:vao )?(?:buoi )?${w}|buoi ${w}|(?:hoc|xep) (?:vao )?(?:buoi )?${w})${E}(?! da)`;
  const withoutNegated = text.replace(negated?.[0] ?? "\u0000", "_".padEnd(negated?.[0].length ?? 1, "_"));
  const positive = SESSION_WORDS.findIndex((w) => new RegExp(positivePattern(w)).test(withoutNegated));
  if (positive >= 0) {
    const match = new RegExp(positivePattern(SESSION_WORDS[positive])).exec(withoutNegated)!;
    tokensOfMatch(joined, match.index, match[0].length).forEach((t) => read.add(t));
  }
  if (positive >= 0) chooseSession(positive);
  else if (negated) {
    const others = [0, 1, 2].filter((s) => inUse[s] && SESSION_WORDS[s] !== negated[1]);
    if (others.length === 1) chooseSession(others[0]);
    else failures.push(NOTE_NO_RULE);
  }
  const perSession =
    found(`${B}${LIMIT} ?${NUM} tiet ${PER}buoi${E}`) ?? found(`${B}(?:moi|1|mot) buoi (?:chi )?(?:hoc )?${LIMIT} ?${NUM} tiet${E}`);
  if (perSession) {
    const n = numberValue(perSession[1]);
    patch.maxPeriodsPerSession = n;
    labels.push(`Tối đa ${n} tiết/buổi`);
  }

  const time = timeReader(context, names).read();
  const namesDays = time.cells.length > 0 && time.namedDays.length > 0;
  if (labels.length === 0) {
    if (time.cells.length > 0) failures.push(NOTE_SUBJECT_DAYS);
    return false;
  }
  const used = new Set([...names, ...read, ...reasonTokens(tokens, names)]);
  for (let k = 0; k < tokens.length && CLAUSE_JOINS.has(tokens[k].norm); k++) used.add(k);
  const unread = unreadWordsNote(line, tokens, used);
  const groups = targetGroups(matches);
  for (const group of groups) {
    const subject = project.subjects.find((s) => s.id === group[0].id)!;
    context.add({
      sourceLine: line,
      ...targetFields("subject", group, tokens, project, unread ? [unread] : []),
      kind: "subject_constraint",
      summary: `Môn ${subject.name}: ${labels.join(" · ")}`,
      subjectPatch: { ...patch },
    });
  }
  if (namesDays) context.note(NOTE_SUBJECT_DAYS);
  failures.forEach((f) => context.note(f));
  return true;
}


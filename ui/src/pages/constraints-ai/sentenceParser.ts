// The constraint assistant's offline parser: Vietnamese requests, one per
// line ("GV T01 nghỉ sáng thứ 3 và chiều thứ 5", "Môn Toán học 1 buổi tiết
// đôi"), become proposed constraints by a fixed set of phrase rules.  Every
// rule works on accent-free lower-case text, so "Thứ", "thu" and "THỨ" are
// one word.  Pure: no network, no back end, never fails.
//
// "Whole word" means bounded by something other than an ASCII letter or
// digit (folded Vietnamese leaves nothing else).  Codes and names from the
// project are matched literally.
import type { ProjectData, Subject, Teacher } from "../../commands/generated";
import { foldAccents } from "../../lib/text";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";
import type { ConstraintDraft, DraftBlockedCell, SubjectPatch, TeacherPatch } from "./constraintDraft";

type ParserProject = Pick<ProjectData, "teachers" | "subjects" | "schoolInfo">;

const TEACHER_TITLES = ["thay", "co", "gv", "giao vien"];
const MIN_LINE_LENGTH = 4;
const REASON_LENGTH = 60;

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

function containsWord(folded: string, word: string): boolean {
  return new RegExp(`(^|[^a-z0-9])${escapeRegExp(word)}($|[^a-z0-9])`).test(folded);
}

function teacherFullName(teacher: Teacher): string {
  return `${teacher.lastName} ${teacher.firstName}`.trim();
}

export function matchTeachersInText(line: string, teachers: readonly Teacher[]): Teacher[] {
  const folded = foldAccents(line);
  const firstPass = teachers.filter((t) => {
    const code = foldAccents(t.code);
    const fullName = foldAccents(teacherFullName(t));
    const shortName = foldAccents(t.shortName);
    return (
      (code.length >= 2 && containsWord(folded, code)) ||
      (fullName.length >= 4 && folded.includes(fullName)) ||
      (shortName.length >= 3 && containsWord(folded, shortName))
    );
  });
  if (firstPass.length > 0) return firstPass;
  // A title and a given name ("cô Lan", "thầy Hùng") when nothing else matched.
  return teachers.filter((t) => {
    const firstName = foldAccents(t.firstName);
    if (firstName.length < 2) return false;
    const titles = TEACHER_TITLES.map(escapeRegExp).join("|");
    return new RegExp(`(${titles}) +${escapeRegExp(firstName)}($|[^a-z0-9])`).test(folded);
  });
}

export function matchSubjectsInText(line: string, subjects: readonly Subject[]): Subject[] {
  const folded = foldAccents(line);
  return subjects.filter((s) => {
    const name = foldAccents(s.name);
    const shortName = foldAccents(s.shortName);
    const code = foldAccents(s.code);
    return (
      (name.length >= 2 && folded.includes(name)) ||
      (shortName.length >= 2 && containsWord(folded, shortName)) ||
      (code.length >= 2 && containsWord(folded, code))
    );
  });
}

// "thứ 3", "t3" name day 1; "tiết 3" names none.  Sunday only in a
// seven-day week.
export function extractDays(folded: string, daysPerWeek: number): number[] {
  const days = new Set<number>();
  for (const match of folded.matchAll(/(?<![a-z0-9])(thu|t) *([2-7])/g)) {
    const day = Number(match[2]) - 2;
    if (day < daysPerWeek) days.add(day);
  }
  if (daysPerWeek === 7 && (folded.includes("chu nhat") || containsWord(folded, "cn"))) days.add(6);
  return [...days].sort((a, b) => a - b);
}

// 0-based periods named by "tiết 1-3", "tiết 2, 4 và 5" or "tiết 3".
export function extractPeriods(folded: string): number[] {
  const periods = new Set<number>();
  for (const m of folded.matchAll(/tiet *([1-6]) *(?:-|–|den|toi) *([1-6])/g)) {
    const [a, b] = [Number(m[1]), Number(m[2])];
    for (let p = Math.min(a, b); p <= Math.max(a, b); p++) periods.add(p - 1);
  }
  for (const m of folded.matchAll(/tiet *([1-6](?: *(?:,|va|&|\+) *[1-6])+)/g))
    for (const digit of m[1].match(/[1-6]/g) ?? []) periods.add(Number(digit) - 1);
  for (const m of folded.matchAll(/tiet *([1-6])(?![a-z0-9])/g)) periods.add(Number(m[1]) - 1);
  return [...periods].sort((a, b) => a - b);
}

// The sessions a day-off request names.  "tối" is the evening except in
// "tối đa" (at most); "tối thứ 5" is the evening of Thursday.
function requestedSessions(folded: string, info: ParserProject["schoolInfo"]): number[] {
  const uses = [info.hasMorning, info.hasAfternoon, info.hasEvening ?? false];
  const named: number[] = [];
  if (containsWord(folded, "sang")) named.push(0);
  if (containsWord(folded, "chieu")) named.push(1);
  const evening = [...folded.matchAll(/(?<![a-z0-9])toi(?![a-z0-9])/g)].some(
    (m) => !/^ +da(?![a-z0-9])/.test(folded.slice(m.index! + 3)),
  );
  if (evening) named.push(2);
  const selected = named.filter((s) => uses[s]);
  if (selected.length > 0) return selected;
  return [0, 1, 2].filter((s) => uses[s]);
}

function sessionLength(info: ParserProject["schoolInfo"], session: number): number {
  if (session === 0) return info.morningPeriods;
  if (session === 1) return info.afternoonPeriods;
  return info.eveningPeriods ?? 3;
}

const LIMIT = "(?:toi da|khong qua|<=)";

interface TeacherLimitRule {
  test: (folded: string) => number | boolean | null;
  apply: (patch: TeacherPatch, value: number | boolean) => void;
  label: (value: number | boolean) => string;
}

function firstDigit(folded: string, pattern: string): number | null {
  const match = new RegExp(pattern).exec(folded);
  return match ? Number(match[1]) : null;
}

const TEACHER_LIMIT_RULES: TeacherLimitRule[] = [
  {
    test: (f) => ["tranh tiet 1", "khong day tiet 1", "tranh tiet dau", "con nho"].some((t) => f.includes(t)),
    apply: (p) => (p.avoidFirstPeriod = true),
    label: () => "Hạn chế tiết 1 (mềm)",
  },
  {
    test: (f) => ["tranh tiet cuoi", "tranh tiet 5", "khong day tiet cuoi"].some((t) => f.includes(t)),
    apply: (p) => (p.avoidLastPeriod = true),
    label: () => "Hạn chế tiết cuối (mềm)",
  },
  {
    test: (f) => ["1 buoi/ngay", "1 buoi 1 ngay", "chi day 1 buoi"].some((t) => f.includes(t)),
    apply: (p) => (p.oneSessionPerDay = true),
    label: () => "Chỉ dạy 1 buổi/ngày",
  },
  {
    test: (f) => f.includes("giao ca") || (f.includes("cuoi sang") && f.includes("dau chieu")),
    apply: (p) => (p.noMorningLastAndAfternoonFirst = true),
    label: () => "Không dạy cuối sáng + đầu chiều",
  },
  {
    test: (f) => firstDigit(f, `${LIMIT} *(\\d)(?!\\d) *tiet *(?:lien tiep|lien tuc)`),
    apply: (p, n) => (p.maxConsecutivePeriods = n as number),
    label: (n) => `Tối đa ${n} tiết liên tiếp`,
  },
  {
    test: (f) => firstDigit(f, `${LIMIT} *(\\d)(?!\\d) *tiet *(?:/|mot|1) *buoi`),
    apply: (p, n) => (p.maxPeriodsPerSession = n as number),
    label: (n) => `Tối đa ${n} tiết/buổi`,
  },
  {
    test: (f) => firstDigit(f, `${LIMIT} *(\\d)(?!\\d) *tiet *(?:/|mot|1) *ngay`),
    apply: (p, n) => (p.maxPeriodsPerDay = n as number),
    label: (n) => `Tối đa ${n} tiết/ngày`,
  },
  {
    test: (f) => firstDigit(f, `${LIMIT} *(\\d)(?!\\d) *ngay`),
    apply: (p, n) => (p.maxDaysPerWeek = n as number),
    label: (n) => `Tối đa ${n} ngày/tuần`,
  },
  {
    test: (f) => firstDigit(f, `${LIMIT} *(\\d)(?!\\d) *tiet trong`),
    apply: (p, n) => (p.maxGapsPerSession = n as number),
    label: (n) => `Tối đa ${n} tiết trống/buổi`,
  },
];

function isDayOffRequest(folded: string): boolean {
  return containsWord(folded, "nghi") || containsWord(folded, "ban") || folded.includes("khong day") || containsWord(folded, "hop");
}

export function parseConstraintSentences(text: string, project: ParserProject): ConstraintDraft[] {
  const drafts: ConstraintDraft[] = [];
  let nextId = 1;
  const add = (draft: Omit<ConstraintDraft, "id">) => drafts.push({ id: `draft-${nextId++}`, ...draft });
  const info = project.schoolInfo;

  const lines = (text ?? "")
    .split(/[\n;]+/)
    .map((line) => line.trim())
    .filter((line) => line.length >= MIN_LINE_LENGTH);

  for (const line of lines) {
    const folded = foldAccents(line);
    const teachers = matchTeachersInText(line, project.teachers);
    if (teachers.length > 0) {
      const produced = teacherRules(line, folded, teachers, info, add);
      if (produced || TEACHER_TITLES.some((title) => containsWord(folded, title))) continue;
    }
    const subjects = matchSubjectsInText(line, project.subjects);
    if (subjects.length > 0) subjectRules(line, folded, subjects, add);
  }
  return drafts;
}

function teacherRules(
  line: string,
  folded: string,
  teachers: Teacher[],
  info: ParserProject["schoolInfo"],
  add: (draft: Omit<ConstraintDraft, "id">) => void,
): boolean {
  const target = {
    targetType: "teacher" as const,
    matchedId: teachers[0].id,
    candidateIds: teachers.map((t) => t.id),
    selected: teachers.length === 1,
    ...(teachers.length > 1
      ? {
          ambiguousNote: `Tìm thấy ${teachers.length} giáo viên trùng tên (${teachers
            .map((t) => `${t.lastName} ${t.firstName} [${t.code}]`)
            .join(", ")}). Vui lòng chọn đúng người.`,
        }
      : {}),
  };
  let produced = false;

  const days = isDayOffRequest(folded) ? extractDays(folded, info.daysPerWeek) : [];
  if (days.length > 0) {
    const sessions = requestedSessions(folded, info);
    const periods = extractPeriods(folded);
    const reason = line.slice(0, REASON_LENGTH);
    const cells: DraftBlockedCell[] = [];
    for (const day of days)
      for (const session of sessions) {
        const length = sessionLength(info, session);
        const chosen = periods.length > 0 ? periods.filter((p) => p < length) : [...Array(length).keys()];
        for (const period of chosen) cells.push({ day, session, period, reason });
      }
    if (cells.length > 0) {
      add({
        ...target,
        sourceLine: line,
        kind: "blocked_slots",
        summary: `Khóa ${cells.length} tiết nghỉ (${days.map((d) => DAY_LABELS[d]).join(", ")} · ${sessions
          .map((s) => SESSION_LABELS[s])
          .join("/")})`,
        blockedSlots: cells,
      });
      produced = true;
    }
  }

  const patch: TeacherPatch = {};
  const labels: string[] = [];
  for (const rule of TEACHER_LIMIT_RULES) {
    const value = rule.test(folded);
    if (value === null || value === false) continue;
    rule.apply(patch, value);
    labels.push(rule.label(value));
  }
  if (labels.length > 0) {
    add({ ...target, sourceLine: line, kind: "teacher_constraint", summary: labels.join(" · "), teacherPatch: patch });
    produced = true;
  }
  return produced;
}

function subjectRules(
  line: string,
  folded: string,
  subjects: Subject[],
  add: (draft: Omit<ConstraintDraft, "id">) => void,
): void {
  const patch: SubjectPatch = {};
  const labels: string[] = [];
  if (folded.includes("tiet doi") || folded.includes("2 tiet lien")) {
    const sessions = firstDigit(folded, "(\\d) *(?:buoi|cap) *tiet doi") ?? 1;
    patch.doublePeriodSessions = sessions;
    labels.push(`${sessions} buổi tiết đôi`);
  }
  if (folded.includes("cach ngay")) {
    patch.alternateDays = true;
    labels.push("Học cách ngày");
  }
  if (folded.includes("chi hoc sang") || folded.includes("buoi sang")) {
    patch.sessionOnly = "morning";
    labels.push("Chỉ học buổi sáng");
  } else if (folded.includes("chi hoc chieu") || folded.includes("buoi chieu")) {
    patch.sessionOnly = "afternoon";
    labels.push("Chỉ học buổi chiều");
  } else if (folded.includes("chi hoc toi") || folded.includes("buoi toi")) {
    patch.sessionOnly = "evening";
    labels.push("Chỉ học buổi tối");
  }
  const perSession = firstDigit(folded, "(?:toi da|<=) *(\\d)(?!\\d) *tiet *(?:/|1) *buoi");
  if (perSession !== null) {
    patch.maxPeriodsPerSession = perSession;
    labels.push(`Tối đa ${perSession} tiết/buổi`);
  }
  if (labels.length === 0) return;
  add({
    sourceLine: line,
    selected: true,
    kind: "subject_constraint",
    targetType: "subject",
    matchedId: subjects[0].id,
    candidateIds: subjects.map((s) => s.id),
    summary: `Môn ${subjects[0].name}: ${labels.join(" · ")}`,
    subjectPatch: patch,
  });
}

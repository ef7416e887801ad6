// The four kinds of option for one lesson of a teacher who is absent or
// needs the period free, each ranked by its own sort key:
//   1. a free teacher of the same subject and level takes the lesson;
//   2. a direct exchange with another lesson (same class, or a plain class
//      whose both cells are free);
//   3. a one-step chain: a teacher of the same cell moves over and a free
//      teacher takes his class;
//   4. a teacher of the same cell moves his own lesson to a free cell of
//      the week and takes the lesson.
// Nothing here changes the timetable: an option is a proposal in words.
import {
  canTeach,
  cellLabel,
  cellLevel,
  classCellKey,
  classFree,
  compareSortKeys,
  dayPeriodNumber,
  isBusy,
  isComboName,
  leadingNumber,
  levelFits,
  sessionPeriods,
  teacherCellKey,
  teacherFree,
  weekDistance,
  type CoordLessonCell,
  type CoordinationIndex,
  type SortKey,
} from "./coordinationIndex";
import type { CoordinationProposal, MoveCellVerdict, ProposalVerdict, SlotMove } from "../../commands/generated";

export type OptionKind = 1 | 2 | 3 | 4;
export type Situation = "absent" | "need_free";
export type Priority = "school" | "personal";

export interface OptionStep {
  context: string;
  before: string;
  after: string;
}

export interface SubstituteOption {
  id: string;
  type: OptionKind;
  typeLabel: string;
  summary: string;
  balanceNote?: string;
  teachersInvolved: string[];
  affectedTeachersCount: number;
  affectedSlotsCount: number;
  evidence: "Đủ căn cứ TKB" | "Cần xác minh";
  warnings: string[];
  steps: OptionStep[];
  subTeacherCode?: string;
  partnerTeacherCode?: string;
  s2Key?: string;
  s2Label?: string;
  claimedTeacherSlots: string[];
  sortKey: SortKey;
  // The option exactly as it would be carried out: the periods it moves
  // (each keeping its room) and the periods it gives to another teacher.
  proposal: CoordinationProposal;
}

export const KIND_TITLES: Record<OptionKind, string> = {
  1: "Loại 1 — GV cùng môn, trống tiết dạy thay",
  2: "Loại 2 — Đổi trực tiếp (cùng lớp / chéo lớp thường)",
  3: "Loại 3 — Dạy chuyền 1 bước",
  4: "Loại 4 — Đổi tiết cho GV dạy thay",
};

export function kindOrder(situation: Situation, priority: Priority): OptionKind[] {
  if (situation === "need_free") return [2];
  return priority === "school" ? [2, 4, 3, 1] : [1, 4, 2, 3];
}

const sorted = (options: SubstituteOption[]) => options.sort((a, b) => compareSortKeys(a.sortKey, b.sortKey));
const label = (index: CoordinationIndex, c: Pick<CoordLessonCell, "day" | "session" | "period">) =>
  cellLabel(index.counts, c.day, c.session, c.period);
const sameCell = (a: CoordLessonCell, b: CoordLessonCell) => a.day === b.day && a.session === b.session && a.period === b.period;

function teachesGradeOf(index: CoordinationIndex, key: string, lesson: CoordLessonCell): boolean {
  const grade = lesson.grade > 0 ? lesson.grade : leadingNumber(lesson.className);
  if (grade === null) return false;
  const teacher = index.teacherByKey.get(key);
  return [...(teacher?.classes ?? [])].some((name) => leadingNumber(name) === grade);
}

export function kind1Options(index: CoordinationIndex, lesson: CoordLessonCell, proposals: ProposalJudge = noProposalJudge): SubstituteOption[] {
  if (!lesson.subjectCode) return [];
  const absent = lesson.teacherCode;
  const level = cellLevel(lesson);
  const at = label(index, lesson);
  const options: SubstituteOption[] = [];
  for (const teacher of index.teachers) {
    const key = teacher.key;
    if (key === absent) continue;
    if (!teacherFree(index, key, lesson.day, lesson.session, lesson.period, lesson.grade)) continue;
    if (!canTeach(index, key, lesson.subjectCode) || !levelFits(index, key, lesson.subjectCode, level)) continue;
    const option: SubstituteOption = {
      id: `T1|${lesson.slotId}|${key}`,
      type: 1,
      typeLabel: "Loại 1 — GV cùng môn trống tiết dạy thay",
      summary: `GV ${key} (${teacher.full}) dạy thay ${lesson.subjectCode} cho GV ${absent} tại lớp ${lesson.className} (${at}).`,
      teachersInvolved: [absent, key],
      affectedTeachersCount: 2,
      affectedSlotsCount: 1,
      evidence: "Đủ căn cứ TKB",
      warnings: [],
      steps: [{ context: `Lớp ${lesson.className} — ${at}`, before: `${absent} dạy ${lesson.subjectCode}`, after: `${key} dạy thay ${lesson.subjectCode}` }],
      subTeacherCode: key,
      partnerTeacherCode: key,
      claimedTeacherSlots: [teacherCellKey(key, lesson.day, lesson.session, lesson.period)],
      sortKey: [0, teacher.classes.has(lesson.className) ? 0 : 1, teachesGradeOf(index, key, lesson) ? 0 : 1, teacher.lessonCount, key],
      proposal: { moves: [], substitutes: [{ slotId: lesson.slotId, teacherId: teacher.id }] },
    };
    const kept = judged(option, proposals);
    if (kept) options.push(kept);
  }
  return sorted(options);
}

// Whether the timetable's rules let a lesson move to a cell (swapping with
// the lesson named, when one is): the solver's own verdict, asked of the
// back end before the search.  A verdict counts only when the moves it
// judged are exactly the option's: the one period to the cell and, in a
// swap, the other period to the lesson's cell, each in its own room.  A
// verdict that moves a whole double, or takes another room, judged another
// move than the one proposed.  Without an answer for a lesson, nothing is
// known against the move.
export type MoveJudge = (slotId: number, day: number, session: number, period: number, swapWith?: number) => boolean;

export const noJudge: MoveJudge = () => true;

const sameMoves = (judged: readonly SlotMove[], wanted: readonly SlotMove[]) =>
  judged.length === wanted.length &&
  wanted.every((w) =>
    judged.some((m) => m.slotId === w.slotId && m.day === w.day && m.session === w.session && m.period === w.period && (m.roomId ?? null) === (w.roomId ?? null)),
  );

export function moveJudge(verdicts: ReadonlyMap<number, readonly MoveCellVerdict[]>, lessons: ReadonlyMap<number, CoordLessonCell> = new Map()): MoveJudge {
  return (slotId, day, session, period, swapWith) => {
    const cells = verdicts.get(slotId);
    if (!cells) return true;
    const verdict = cells.find((v) => v.day === day && v.session === session && v.period === period);
    if (!verdict) return false;
    const own = lessons.get(slotId);
    const wanted: SlotMove[] = own ? [{ slotId, day, session, period, roomId: own.roomId }] : [];
    if (swapWith !== undefined) {
      const other = lessons.get(swapWith);
      if (verdict.caseCode !== 3 || !verdict.targetSlotIds.includes(swapWith)) return false;
      if (own && other) wanted.push({ slotId: swapWith, day: own.day, session: own.session, period: own.period, roomId: other.roomId });
      return !own || !other || sameMoves(verdict.moves, wanted);
    }
    return verdict.caseCode === 1 && (!own || sameMoves(verdict.moves, wanted));
  };
}

// The back end's verdict on an option carried out (its hard test); none
// when it gave no answer.
export type ProposalJudge = (proposal: CoordinationProposal) => ProposalVerdict | undefined;

export const noProposalJudge: ProposalJudge = () => undefined;

export const UNJUDGED = "Chưa kiểm tra được bằng ràng buộc cứng của TKB (tiết ghép lớp) — cần xác minh.";

export function proposalKey(proposal: CoordinationProposal): string {
  return JSON.stringify([proposal.moves.map((m) => [m.slotId, m.day, m.session, m.period, m.roomId ?? null]), proposal.substitutes.map((t) => [t.slotId, t.teacherId])]);
}

// A judge of the verdicts answered for a list of proposals.
export function proposalJudge(proposals: readonly CoordinationProposal[], verdicts: readonly ProposalVerdict[]): ProposalJudge {
  const byKey = new Map(proposals.map((p, i) => [proposalKey(p), verdicts[i]] as const));
  return (proposal) => byKey.get(proposalKey(proposal));
}

// The option as the hard test leaves it: dropped when it breaks a rule,
// marked for checking where the test could not tell, else as it is.
function judged(option: SubstituteOption, judge: ProposalJudge): SubstituteOption | null {
  const verdict = judge(option.proposal);
  if (!verdict || verdict.accepted) return option;
  if (!verdict.judged) return { ...option, evidence: "Cần xác minh", warnings: [...option.warnings, UNJUDGED] };
  return null;
}

const moveOf = (c: CoordLessonCell, to: Pick<CoordLessonCell, "day" | "session" | "period">): SlotMove => ({
  slotId: c.slotId,
  day: to.day,
  session: to.session,
  period: to.period,
  roomId: c.roomId,
});

// The lessons a direct exchange with `lesson` could be made with, by the
// index alone (the timetable's rules are judged afterwards).
function exchangePartners(index: CoordinationIndex, lesson: CoordLessonCell, situation: Situation): CoordLessonCell[] {
  const teacher = lesson.teacherCode;
  const combo = lesson.isCombined || isComboName(index, lesson.className);
  const partners: CoordLessonCell[] = [];
  for (const o of index.cells) {
    if (o.teacherCode === teacher || sameCell(o, lesson)) continue;
    if (situation === "absent" && o.day === lesson.day) continue;
    const sameClass = o.className === lesson.className;
    if (!sameClass) {
      if (combo || o.isCombined || isComboName(index, o.className)) continue;
      if (!classFree(index, lesson.className, lesson.classId, o.day, o.session, o.period)) continue;
      if (!classFree(index, o.className, o.classId, lesson.day, lesson.session, lesson.period)) continue;
    }
    if (!teacherFree(index, teacher, o.day, o.session, o.period, o.grade)) continue;
    if (!teacherFree(index, o.teacherCode, lesson.day, lesson.session, lesson.period, lesson.grade)) continue;
    if (!levelFits(index, o.teacherCode, o.subjectCode, cellLevel(lesson))) continue;
    if (!levelFits(index, teacher, lesson.subjectCode, cellLevel(o))) continue;
    partners.push(o);
  }
  return partners;
}

export function kind2Options(
  index: CoordinationIndex,
  lesson: CoordLessonCell,
  situation: Situation,
  judge: MoveJudge = noJudge,
  proposals: ProposalJudge = noProposalJudge,
): SubstituteOption[] {
  const teacher = lesson.teacherCode;
  const at = label(index, lesson);
  const options: SubstituteOption[] = [];
  for (const o of exchangePartners(index, lesson, situation)) {
    const sameClass = o.className === lesson.className;
    // Both lessons change cells: within the class they swap, across two
    // classes each takes the other's time in its own class.
    if (sameClass ? !judge(lesson.slotId, o.day, o.session, o.period, o.slotId) : !judge(lesson.slotId, o.day, o.session, o.period) || !judge(o.slotId, lesson.day, lesson.session, lesson.period))
      continue;
    const { distance, nextWeek } = weekDistance(lesson.day, o.day);
    const oAt = label(index, o);
    const warnings: string[] = [];
    if (nextWeek) {
      warnings.push("Vượt sang tuần khác — cần xác nhận lịch trả tiết sang tuần sau.");
      if (!sameClass) warnings.push(`Đổi chéo lớp tạo 1 tiết trống tạm ở lớp ${lesson.className} trong tuần hiện tại.`);
    }
    const own = (code: string) => code || "môn của mình";
    const summary = !sameClass
      ? `Đổi chéo lớp (${lesson.className} ↔ ${o.className}): GV ${o.teacherCode} vào ${at}; GV ${teacher} dạy vào ${oAt}.`
      : situation === "absent"
        ? `Trong lớp ${lesson.className}: GV ${o.teacherCode} dạy ${own(o.subjectCode)} thay ở ${at}; GV ${teacher} trả lại ${own(lesson.subjectCode)} vào ${oAt}.`
        : `Đổi chỗ trong lớp ${lesson.className}: ${teacher} (${lesson.subjectCode}) ở ${at} ↔ ${o.teacherCode} (${o.subjectCode}) ở ${oAt}.`;
    const q = (code: string) => code || "?";
    const option: SubstituteOption = {
      id: `T2|${lesson.slotId}|${o.slotId}|${o.teacherCode}|${o.className}`,
      type: 2,
      typeLabel: sameClass ? "Loại 2 — Đổi trực tiếp (cùng lớp)" : "Loại 2 — Đổi trực tiếp (chéo lớp thường)",
      summary,
      teachersInvolved: [teacher, o.teacherCode],
      affectedTeachersCount: 2,
      affectedSlotsCount: 2,
      evidence: nextWeek ? "Cần xác minh" : "Đủ căn cứ TKB",
      warnings,
      steps: [
        { context: `Lớp ${lesson.className} — ${at}`, before: `${teacher} (${lesson.subjectCode})`, after: `${o.teacherCode} (${o.subjectCode})` },
        { context: `Lớp ${o.className} — ${oAt}`, before: `${o.teacherCode} (${o.subjectCode})`, after: `${teacher} (${lesson.subjectCode})` },
      ],
      partnerTeacherCode: o.teacherCode,
      s2Key: classCellKey(o.className, o.day, o.session, o.period),
      s2Label: `Lớp ${o.className} — ${oAt}`,
      claimedTeacherSlots: [
        teacherCellKey(o.teacherCode, lesson.day, lesson.session, lesson.period),
        teacherCellKey(teacher, o.day, o.session, o.period),
      ],
      sortKey: [
        sameClass ? 0 : 1,
        index.teacherByKey.get(o.teacherCode)?.classes.has(lesson.className) ? 0 : 1,
        nextWeek ? 1 : 0,
        distance,
        dayPeriodNumber(index.counts, o.session, o.period),
        warnings.length,
        o.teacherCode,
        o.className,
      ],
      proposal: { moves: [moveOf(lesson, o), moveOf(o, lesson)], substitutes: [] },
    };
    if (sameClass)
      option.balanceNote = `Cân bằng lớp ${lesson.className}: +1 ${q(o.subjectCode)} / −1 ${q(lesson.subjectCode)} ở ${at}; trả lại +1 ${q(lesson.subjectCode)} / −1 ${q(o.subjectCode)} ở ${oAt}.`;
    const kept = judged(option, proposals);
    if (kept) options.push(kept);
  }
  return sorted(options).slice(0, 3);
}

// Lessons of other classes at the same time, whose teacher could take the
// absent teacher's subject at this level.
function neighbours(index: CoordinationIndex, lesson: CoordLessonCell): CoordLessonCell[] {
  const level = cellLevel(lesson);
  return index.cells.filter(
    (x) =>
      sameCell(x, lesson) &&
      x.className !== lesson.className &&
      x.teacherCode !== lesson.teacherCode &&
      !isBusy(index, x.teacherCode, lesson.day, lesson.session, lesson.period) &&
      canTeach(index, x.teacherCode, lesson.subjectCode) &&
      levelFits(index, x.teacherCode, lesson.subjectCode, level),
  );
}

export function kind3Options(index: CoordinationIndex, lesson: CoordLessonCell, proposals: ProposalJudge = noProposalJudge): SubstituteOption[] {
  if (!lesson.subjectCode) return [];
  const absent = lesson.teacherCode;
  const at = label(index, lesson);
  const level = cellLevel(lesson);
  const options: SubstituteOption[] = [];
  for (const x of neighbours(index, lesson)) {
    if (!x.subjectCode) continue;
    for (const f of index.teachers) {
      if (f.key === absent || f.key === x.teacherCode) continue;
      if (!teacherFree(index, f.key, lesson.day, lesson.session, lesson.period, x.grade)) continue;
      if (!canTeach(index, f.key, x.subjectCode) || !levelFits(index, f.key, x.subjectCode, cellLevel(x))) continue;
      if (canTeach(index, f.key, lesson.subjectCode) && levelFits(index, f.key, lesson.subjectCode, level)) continue;
      const option: SubstituteOption = {
        id: `T3|${lesson.slotId}|${x.teacherCode}|${f.key}`,
        type: 3,
        typeLabel: "Loại 3 — Dạy chuyền 1 bước",
        summary: `GV ${x.teacherCode} sang lớp ${lesson.className} dạy thay ${lesson.subjectCode}; GV ${f.key} đang trống vào lớp ${x.className} dạy thay ${x.subjectCode} (${at}).`,
        teachersInvolved: [absent, x.teacherCode, f.key],
        affectedTeachersCount: 3,
        affectedSlotsCount: 3,
        evidence: "Đủ căn cứ TKB",
        warnings: [],
        steps: [
          { context: `Lớp ${lesson.className} — ${at}`, before: `${absent} (${lesson.subjectCode})`, after: `${x.teacherCode} dạy thay (${lesson.subjectCode})` },
          { context: `Lớp ${x.className} — ${at}`, before: `${x.teacherCode} (${x.subjectCode})`, after: `${f.key} dạy thay (${x.subjectCode})` },
        ],
        subTeacherCode: f.key,
        partnerTeacherCode: x.teacherCode,
        claimedTeacherSlots: [
          teacherCellKey(x.teacherCode, lesson.day, lesson.session, lesson.period),
          teacherCellKey(f.key, lesson.day, lesson.session, lesson.period),
        ],
        sortKey: [0, x.teacherCode, f.key],
        proposal: {
          moves: [],
          substitutes: [
            { slotId: lesson.slotId, teacherId: x.teacherId },
            { slotId: x.slotId, teacherId: f.id },
          ],
        },
      };
      const kept = judged(option, proposals);
      if (kept) options.push(kept);
    }
  }
  return sorted(options).slice(0, 3);
}

export function kind4Options(
  index: CoordinationIndex,
  lesson: CoordLessonCell,
  judge: MoveJudge = noJudge,
  proposals: ProposalJudge = noProposalJudge,
): SubstituteOption[] {
  if (!lesson.subjectCode) return [];
  const absent = lesson.teacherCode;
  const at = label(index, lesson);
  const options: SubstituteOption[] = [];
  for (const l of neighbours(index, lesson)) {
    if (l.isCombined || isComboName(index, l.className)) continue;
    for (const i of index.weekdays)
      for (const r of [0, 1, 2])
        for (let u = 0; u < sessionPeriods(index.counts, r); u++) {
          if (i === lesson.day && r === lesson.session && u === lesson.period) continue;
          if (!teacherFree(index, l.teacherCode, i, r, u, l.grade)) continue;
          if (!classFree(index, l.className, l.classId, i, r, u)) continue;
          if (!judge(l.slotId, i, r, u)) continue;
          const { distance, nextWeek } = weekDistance(lesson.day, i);
          const warnings = nextWeek ? ["Vượt sang tuần khác — cần xác minh tiết dời sang tuần sau."] : [];
          const newAt = cellLabel(index.counts, i, r, u);
          const option: SubstituteOption = {
            id: `T4|${lesson.slotId}|${l.teacherCode}|${i}-${r}-${u}`,
            type: 4,
            typeLabel: "Loại 4 — Đổi tiết cho GV dạy thay",
            summary: `Dời tiết ${l.subjectCode || "chưa rõ"} của GV ${l.teacherCode} ở lớp ${l.className} sang ${newAt} để GV ${l.teacherCode} dạy thay ${lesson.subjectCode} cho lớp ${lesson.className} (${at}).`,
            teachersInvolved: [absent, l.teacherCode],
            affectedTeachersCount: 2,
            affectedSlotsCount: 2,
            evidence: nextWeek ? "Cần xác minh" : "Đủ căn cứ TKB",
            warnings,
            steps: [
              { context: `Lớp ${l.className}`, before: `${l.teacherCode} (${l.subjectCode}) tại ${at}`, after: `Dời sang ${newAt}` },
              { context: `Lớp ${lesson.className} — ${at}`, before: `${absent} (${lesson.subjectCode})`, after: `${l.teacherCode} dạy thay (${lesson.subjectCode})` },
            ],
            partnerTeacherCode: l.teacherCode,
            s2Key: classCellKey(l.className, i, r, u),
            s2Label: `Lớp ${l.className} — ${newAt}`,
            claimedTeacherSlots: [
              teacherCellKey(l.teacherCode, lesson.day, lesson.session, lesson.period),
              teacherCellKey(l.teacherCode, i, r, u),
            ],
            sortKey: [nextWeek ? 1 : 0, distance, dayPeriodNumber(index.counts, r, u), warnings.length, l.teacherCode, l.className],
            proposal: { moves: [moveOf(l, { day: i, session: r, period: u })], substitutes: [{ slotId: lesson.slotId, teacherId: l.teacherId }] },
          };
          const kept = judged(option, proposals);
          if (kept) options.push(kept);
        }
  }
  const best: SubstituteOption[] = [];
  const partners = new Set<string>();
  for (const option of sorted(options)) {
    if (partners.has(option.partnerTeacherCode!)) continue;
    partners.add(option.partnerTeacherCode!);
    best.push(option);
    if (best.length === 3) break;
  }
  return best;
}

export type OptionsByKind = Record<OptionKind, SubstituteOption[]>;

export function optionsForLesson(
  index: CoordinationIndex,
  lesson: CoordLessonCell,
  situation: Situation,
  judge: MoveJudge = noJudge,
  proposals: ProposalJudge = noProposalJudge,
): OptionsByKind {
  const absent = situation === "absent";
  return {
    1: absent ? kind1Options(index, lesson, proposals) : [],
    2: kind2Options(index, lesson, situation, judge, proposals),
    3: absent ? kind3Options(index, lesson, proposals) : [],
    4: absent ? kind4Options(index, lesson, judge, proposals) : [],
  };
}

// Every proposal the options for `lessons` could make, once the moves are
// judged: what the back end is asked before the options are offered.
export function candidateProposals(index: CoordinationIndex, lessons: readonly CoordLessonCell[], situation: Situation, judge: MoveJudge = noJudge): CoordinationProposal[] {
  const found = new Map<string, CoordinationProposal>();
  const record: ProposalJudge = (proposal) => {
    found.set(proposalKey(proposal), proposal);
    return undefined;
  };
  for (const lesson of lessons) optionsForLesson(index, lesson, situation, judge, record);
  return [...found.values()];
}

// The lessons whose moves an option for `lesson` may propose: itself (an
// exchange in its class) and the lessons of other classes at its time (a
// lesson moved away for a substitute).
export function movableLessons(index: CoordinationIndex, lesson: CoordLessonCell, situation: Situation): CoordLessonCell[] {
  const partners = exchangePartners(index, lesson, situation).filter((o) => o.className !== lesson.className);
  return [lesson, ...partners, ...(situation === "absent" ? neighbours(index, lesson).filter((l) => !l.isCombined) : [])];
}

export function flatOptions(byKind: OptionsByKind, order: OptionKind[]): SubstituteOption[] {
  return order.flatMap((kind) => byKind[kind]);
}


// Exchanges between two teachers on one day: teacher A owes periods and
// teacher B is to be repaid on the lessons of B that the planner ticks.
// A takes B's lesson directly when he is free and can teach it; with
// one-step chains allowed, either teacher may first swap a period with a
// colleague inside one of his own classes.
import { cellKey } from "../../lib/cellKey";
import {
  canTeach,
  cellLabel,
  cellLevel,
  compareSortKeys,
  dayPeriodNumber,
  isComboName,
  levelFits,
  teacherFree,
  type CoordLessonCell,
  type CoordinationIndex,
} from "./coordinationIndex";
import type { CoordinationProposal, SlotMove } from "../../commands/generated";
import type { OptionStep, ProposalJudge } from "./substituteOptions";

export interface SwapPlan {
  summary: string;
  steps: OptionStep[];
  sortKey: (number | string)[];
  // The plan exactly as it would be carried out, for the back end to judge.
  proposal: CoordinationProposal;
}

export interface SwapResult {
  direct: SwapPlan[];
  chainA: SwapPlan[];
  chainB: SwapPlan[];
  reasons: string[];
}

const CHAIN_LIMIT = 10;

export function swapCheck(index: CoordinationIndex, a: string, b: string, day: number | null, lessonsOfB: number, chosen: number): string | null {
  if (!a || !b || day === null) return "Vui lòng chọn đủ Giáo viên nợ tiết (GV A), Giáo viên cần trả (GV B) và Thứ.";
  if (a === b) return "Giáo viên A và Giáo viên B không được trùng nhau.";
  if (!index.teacherByKey.has(a)) return "Không tìm thấy GV A trong TKB hiện tại.";
  if (!index.teacherByKey.has(b)) return "Không tìm thấy GV B trong TKB hiện tại.";
  if (lessonsOfB > 0 && chosen === 0) return "Chưa chọn tiết nào — tích chọn ít nhất 1 tiết của GV B ở trên để tìm phương án đổi.";
  return null;
}

const normal = (index: CoordinationIndex, c: CoordLessonCell) => !c.isCombined && !isComboName(index, c.className);
const lessonAt = (index: CoordinationIndex, key: string, c: CoordLessonCell) =>
  index.teacherByKey.get(key)?.lessons.get(cellKey(c.day, c.session, c.period))?.[0];

const moveOf = (c: CoordLessonCell, to: Pick<CoordLessonCell, "day" | "session" | "period">): SlotMove => ({
  slotId: c.slotId,
  day: to.day,
  session: to.session,
  period: to.period,
  roomId: c.roomId,
});

// Every plan the search could offer, for the back end to judge first.
export function swapProposals(index: CoordinationIndex, a: string, b: string, chosen: CoordLessonCell[], chains: boolean): CoordinationProposal[] {
  const found: CoordinationProposal[] = [];
  findSwaps(index, a, b, chosen, chains, (proposal) => {
    found.push(proposal);
    return undefined;
  });
  return found;
}

// The plans for the chosen lessons of B; with `judge`, a plan the hard
// test refuses as carried out is left out (a direct one with its reason),
// one it could not judge is kept.
export function findSwaps(
  index: CoordinationIndex,
  a: string,
  b: string,
  chosen: CoordLessonCell[],
  chains: boolean,
  judge: ProposalJudge = () => undefined,
): SwapResult {
  const result: SwapResult = { direct: [], chainA: [], chainB: [], reasons: [] };
  const idOf = (key: string) => index.teacherByKey.get(key)?.id ?? 0;
  const refusal = (proposal: CoordinationProposal): string | null => {
    const verdict = judge(proposal);
    if (!verdict || !verdict.judged || verdict.accepted) return null;
    return verdict.hardRule?.message || "vi phạm ràng buộc cứng của thời khóa biểu";
  };
  const label = (c: CoordLessonCell) => cellLabel(index.counts, c.day, c.session, c.period);
  const number = (c: CoordLessonCell) => dayPeriodNumber(index.counts, c.session, c.period);
  const sameDay = (c: CoordLessonCell) => index.cells.filter((x) => x.day === c.day);

  for (const c of chosen) {
    const head = `${label(c)} lớp ${c.className} — GV ${a}`;
    if (!teacherFree(index, a, c.day, c.session, c.period, c.grade)) {
      const busyWith = lessonAt(index, a, c);
      result.reasons.push(
        busyWith
          ? `${head} đang bận dạy lớp ${busyWith.className} (${busyWith.subjectCode || "?"})${chains ? "." : "; chọn 'Cho phép đổi 1 bước' để tìm đổi chuyền."}`
          : `${head} có lịch nghỉ cố định ở tiết này.`,
      );
      continue;
    }
    if (!canTeach(index, a, c.subjectCode) || !levelFits(index, a, c.subjectCode, cellLevel(c))) {
      result.reasons.push(`${head} không dạy được môn ${c.subjectCode || "chưa rõ"} / khác cấp.`);
      continue;
    }
    const proposal: CoordinationProposal = { moves: [], substitutes: [{ slotId: c.slotId, teacherId: idOf(a) }] };
    const refused = refusal(proposal);
    if (refused) {
      result.reasons.push(`${head} không dạy thay được: ${refused}`);
      continue;
    }
    result.direct.push({
      summary: `GV ${a} dạy thay GV ${b} tại lớp ${c.className} (${c.subjectCode}) vào ${label(c)}.`,
      steps: [{ context: `Lớp ${c.className} — ${label(c)}`, before: `${b} dạy ${c.subjectCode}`, after: `${a} dạy thay ${c.subjectCode}` }],
      sortKey: [number(c), c.className],
      proposal,
    });
  }

  if (chains) {
    // A swaps a period inside his own class m, then takes B's lesson.
    for (const c of chosen) {
      if (!canTeach(index, a, c.subjectCode) || !levelFits(index, a, c.subjectCode, cellLevel(c))) continue;
      const m = lessonAt(index, a, c);
      if (!m || !normal(index, m)) continue;
      for (const p of sameDay(c)) {
        if (p.className !== m.className || (p.session === c.session && p.period === c.period)) continue;
        if (p.teacherCode === a || p.teacherCode === b || !p.subjectCode || !normal(index, p)) continue;
        if (!teacherFree(index, p.teacherCode, c.day, c.session, c.period, m.grade)) continue;
        if (!teacherFree(index, a, p.day, p.session, p.period, p.grade)) continue;
        if (!levelFits(index, p.teacherCode, p.subjectCode, cellLevel(m)) || !levelFits(index, a, m.subjectCode, cellLevel(p))) continue;
        // A's period of m and p's period change cells; then A takes c.
        const proposal: CoordinationProposal = { moves: [moveOf(m, p), moveOf(p, m)], substitutes: [{ slotId: c.slotId, teacherId: idOf(a) }] };
        if (refusal(proposal)) continue;
        result.chainA.push({
          proposal,
          summary: `GV ${a} đổi giờ cùng lớp ${m.className} với GV ${p.teacherCode} (${label(c)} ↔ ${label(p)}), rồi GV ${a} dạy thay GV ${b} ở lớp ${c.className} (${label(c)}).`,
          steps: [
            { context: `Lớp ${m.className} — ${label(c)}`, before: `${a} (${m.subjectCode})`, after: `${p.teacherCode} (${p.subjectCode})` },
            { context: `Lớp ${p.className} — ${label(p)}`, before: `${p.teacherCode} (${p.subjectCode})`, after: `${a} (${m.subjectCode})` },
            { context: `Lớp ${c.className} — ${label(c)}`, before: `${b} (${c.subjectCode})`, after: `${a} dạy thay (${c.subjectCode})` },
          ],
          sortKey: [number(c), number(p), p.teacherCode],
        });
      }
    }
    // B swaps a period inside his class v, then takes A's lesson at that time.
    for (const c of chosen) {
      const own = lessonAt(index, a, c);
      const v = lessonAt(index, b, c);
      if (!own || !v || !normal(index, v)) continue;
      if (!canTeach(index, b, own.subjectCode) || !levelFits(index, b, own.subjectCode, cellLevel(own))) continue;
      for (const n of sameDay(c)) {
        if (n.className !== v.className || (n.session === c.session && n.period === c.period)) continue;
        if (n.teacherCode === a || n.teacherCode === b || !n.subjectCode || !normal(index, n)) continue;
        if (!teacherFree(index, n.teacherCode, c.day, c.session, c.period, v.grade)) continue;
        if (!teacherFree(index, b, n.day, n.session, n.period, n.grade)) continue;
        if (!levelFits(index, n.teacherCode, n.subjectCode, cellLevel(v)) || !levelFits(index, b, v.subjectCode, cellLevel(n))) continue;
        // B's period of v and n's period change cells; then B takes A's lesson.
        const proposal: CoordinationProposal = { moves: [moveOf(v, n), moveOf(n, v)], substitutes: [{ slotId: own.slotId, teacherId: idOf(b) }] };
        if (refusal(proposal)) continue;
        result.chainB.push({
          proposal,
          summary: `GV ${b} đổi giờ cùng lớp ${v.className} với GV ${n.teacherCode} (${label(c)} ↔ ${label(n)}), rồi GV ${b} dạy thay GV ${a} ở lớp ${own.className} (${label(c)}).`,
          steps: [
            { context: `Lớp ${v.className} — ${label(c)}`, before: `${b} (${v.subjectCode})`, after: `${n.teacherCode} (${n.subjectCode})` },
            { context: `Lớp ${n.className} — ${label(n)}`, before: `${n.teacherCode} (${n.subjectCode})`, after: `${b} (${v.subjectCode})` },
            { context: `Lớp ${own.className} — ${label(c)}`, before: `${a} (${own.subjectCode})`, after: `${b} dạy thay (${own.subjectCode})` },
          ],
          sortKey: [number(c), number(n), n.teacherCode],
        });
      }
    }
  }
  const order = (plans: SwapPlan[]) => plans.sort((x, y) => compareSortKeys(x.sortKey, y.sortKey));
  result.direct = order(result.direct);
  result.chainA = order(result.chainA).slice(0, CHAIN_LIMIT);
  result.chainB = order(result.chainB).slice(0, CHAIN_LIMIT);
  return result;
}

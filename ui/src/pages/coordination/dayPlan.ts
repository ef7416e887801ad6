// A plan for several lessons of one teacher on one day: each lesson gets
// one option, chosen so that no two decisions use the same cell or the same
// teacher at the same time.  A run of consecutive lessons of one class and
// subject keeps one substitute where he can take them all, and a partner
// who took one lesson is preferred for the next one of the same run.
import { DAY_LABELS } from "../../lib/vocabulary";
import {
  cellLabel,
  classCellKey,
  dayPeriodNumber,
  SESSION_WORDS,
  type CoordLessonCell,
  type CoordinationIndex,
} from "./coordinationIndex";
import {
  flatOptions,
  kindOrder,
  noJudge,
  noProposalJudge,
  optionsForLesson,
  type MoveJudge,
  type ProposalJudge,
  type OptionsByKind,
  type Priority,
  type Situation,
  type SubstituteOption,
} from "./substituteOptions";

export const NO_OPTION = "Không tìm được phương án nào cho tiết này.";
export const ALL_CLASH = "Các phương án đều chạm tiết đã chọn — cần xử lý riêng.";

export interface PlanRow {
  lesson: CoordLessonCell;
  options: SubstituteOption[];
  byKind: OptionsByKind;
  decision: SubstituteOption | null;
  failure?: string;
  warnings: string[];
}

export function planDay(
  index: CoordinationIndex,
  chosen: CoordLessonCell[],
  situation: Situation,
  priority: Priority,
  picks: ReadonlyMap<number, string> = new Map(),
  judge: MoveJudge = noJudge,
  proposals: ProposalJudge = noProposalJudge,
): PlanRow[] {
  const kinds = kindOrder(situation, priority);
  const number = (c: CoordLessonCell) => dayPeriodNumber(index.counts, c.session, c.period);
  const lessons = [...chosen].sort((a, b) => number(a) - number(b));
  const rows: PlanRow[] = lessons.map((lesson) => {
    const byKind = optionsForLesson(index, lesson, situation, judge, proposals);
    return { lesson, byKind, options: flatOptions(byKind, kinds), decision: null, warnings: [] };
  });

  // Runs of consecutive lessons: one substitute for all of them.
  // Row index -> the kind-1 option of the run's shared substitute.
  const pinned = new Map<number, SubstituteOption>();
  if (situation === "absent") {
    let start = 0;
    while (start < rows.length) {
      let end = start;
      const first = rows[start].lesson;
      while (
        end + 1 < rows.length &&
        first.subjectCode !== "" &&
        rows[end + 1].lesson.className === first.className &&
        rows[end + 1].lesson.subjectCode === first.subjectCode &&
        number(rows[end + 1].lesson) === number(rows[end].lesson) + 1
      )
        end++;
      if (end > start) {
        const run = rows.slice(start, end + 1);
        const shared = run[0].byKind[1].find((option) =>
          run.slice(1).every((row) => row.byKind[1].some((o) => o.subTeacherCode === option.subTeacherCode)),
        );
        if (shared)
          run.forEach((row, k) =>
            pinned.set(start + k, row.byKind[1].find((o) => o.subTeacherCode === shared.subTeacherCode)!),
          );
      }
      start = end + 1;
    }
  }

  const ownCells = new Set(lessons.map((l) => classCellKey(l.className, l.day, l.session, l.period)));
  const takenCells = new Set<string>();
  const claimed = new Set<string>();
  const usable = (o: SubstituteOption) =>
    (!o.s2Key || (!takenCells.has(o.s2Key) && !ownCells.has(o.s2Key))) && o.claimedTeacherSlots.every((k) => !claimed.has(k));

  rows.forEach((row, i) => {
    const open = row.options.filter(usable);
    let decision: SubstituteOption | undefined;
    const pickedId = picks.get(row.lesson.slotId);
    if (pickedId) decision = open.find((o) => o.id === pickedId);
    const pin = pinned.get(i);
    if (!decision && pin && usable(pin)) decision = pin;
    const previous = rows[i - 1];
    if (!decision && previous?.decision?.partnerTeacherCode && open.length > 0) {
      const p = previous.lesson;
      const continues =
        p.className === row.lesson.className && p.subjectCode === row.lesson.subjectCode && number(row.lesson) === number(p) + 1;
      if (continues) {
        const limit = kinds.indexOf(open[0].type);
        decision = open.find(
          (o) => o.partnerTeacherCode === previous.decision!.partnerTeacherCode && kinds.indexOf(o.type) <= limit,
        );
      }
    }
    decision ??= open[0];
    if (!decision) {
      row.failure = row.options.length === 0 ? NO_OPTION : ALL_CLASH;
      return;
    }
    row.decision = decision;
    if (decision.s2Key) takenCells.add(decision.s2Key);
    for (const k of decision.claimedTeacherSlots) claimed.add(k);
  });

  // A substitute proposed for three or more lessons of the day is overloaded.
  const load = new Map<string, number>();
  for (const row of rows) {
    const sub = row.decision && (row.decision.type === 1 || row.decision.type === 3) ? row.decision.subTeacherCode : undefined;
    if (sub) load.set(sub, (load.get(sub) ?? 0) + 1);
  }
  for (const row of rows) {
    const sub = row.decision && (row.decision.type === 1 || row.decision.type === 3) ? row.decision.subTeacherCode : undefined;
    const n = sub ? (load.get(sub) ?? 0) : 0;
    if (sub && n >= 3) row.warnings.push(`Cảnh báo quá tải: GV ${sub} đang được đề xuất dạy thay ${n} tiết trong ngày.`);
  }
  return rows;
}

export interface PlanHeader {
  day: number;
  teacherKey: string;
  situation: Situation;
  priority: Priority;
  note: string;
}

function headerLines(h: PlanHeader): string[] {
  const situation = h.situation === "absent" ? "Vắng — cần người dạy thay" : "Cần trống tiết — đổi giờ dạy";
  const priority = h.priority === "school" ? "Ưu tiên đổi tiết" : "Ưu tiên dạy thay";
  const note = h.note.trim() ? ` • Ghi chú: ${h.note.trim()}` : "";
  return [`ĐIỀU PHỐI TKB — ${DAY_LABELS[h.day] ?? ""}`, `Giáo viên: ${h.teacherKey} • Tình huống: ${situation} • Ưu tiên: ${priority}${note}`, ""];
}

const FOOTER = "Lưu ý: Phương án chỉ mang tính đề xuất — cần kiểm tra lại với TKB lớp và xác nhận với giáo viên liên quan.";

export function singleLessonText(index: CoordinationIndex, header: PlanHeader, lesson: CoordLessonCell, options: SubstituteOption[]): string {
  const lines = headerLines(header);
  lines.push(`Tiết gốc: Lớp ${lesson.className} — ${lesson.subjectCode || "chưa rõ"} — ${cellLabel(index.counts, lesson.day, lesson.session, lesson.period)}`);
  options.forEach((o, k) => {
    lines.push(`${k + 1}. [${o.typeLabel}] ${o.summary}`);
    if (o.balanceNote) lines.push(`   Cân bằng: ${o.balanceNote}`);
    lines.push(`   Ảnh hưởng: ${o.affectedTeachersCount} GV / ${o.affectedSlotsCount} slot • ${o.evidence}`);
    for (const w of o.warnings) lines.push(`   Cảnh báo: ${w}`);
  });
  lines.push("", FOOTER);
  return lines.join("\n");
}

export function planText(index: CoordinationIndex, header: PlanHeader, rows: PlanRow[]): string {
  const lines = headerLines(header);
  const decided = rows.filter((r) => r.decision).length;
  lines.push(`Kế hoạch gộp: ${decided}/${rows.length} tiết có phương án.`);
  for (const row of rows) {
    const l = row.lesson;
    const head = `- ${cellLabel(index.counts, l.day, l.session, l.period)} | Lớp ${l.className} (${l.subjectCode || "?"})`;
    lines.push(row.decision ? `${head}: [${row.decision.typeLabel}] ${row.decision.summary}` : `${head}: CHƯA CÓ PHƯƠNG ÁN (${row.failure})`);
    for (const w of [...(row.decision?.warnings ?? []), ...row.warnings]) lines.push(`  * ${w}`);
  }
  lines.push("", FOOTER);
  return lines.join("\n");
}

export const periodLabel = (index: CoordinationIndex, c: Pick<CoordLessonCell, "session" | "period">) =>
  `Tiết ${dayPeriodNumber(index.counts, c.session, c.period)} (${SESSION_WORDS[c.session] ?? ""})`;

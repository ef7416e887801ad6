// Coordination searches on a small school: the index, the four kinds of
// option, the day plan with its runs and overload warnings, the copied
// text, the ranked substitutes of the class view and the two-teacher swaps.
import { describe, expect, it } from "vitest";
import {
  buildCoordinationIndex,
  cellLabel,
  isComboName,
  levelOf,
  teacherFree,
  weekDistance,
} from "../../../src/pages/coordination/coordinationIndex";
import { freeTeachers, substituteSuggestions, substitutionRecord, swapRecord, swapSuggestions, classLessonAt } from "../../../src/pages/coordination/classSubstitutes";
import { planDay, planText } from "../../../src/pages/coordination/dayPlan";
import { candidateProposals, kindOrder, moveJudge, optionsForLesson, proposalJudge, UNJUDGED } from "../../../src/pages/coordination/substituteOptions";
import type { MoveCellVerdict, ProposalVerdict, SlotMove } from "../../../src/commands/generated";
import { findSwaps, swapCheck } from "../../../src/pages/coordination/swapPlans";
import { busyCellState } from "../../../src/pages/coordination/BusyAndExceptionsTabs";
import { blockedSlot, exception } from "../../fixtures/records";
import { smallSchool } from "./smallSchool";

const index = buildCoordinationIndex(smallSchool());
const cellOf = (slotId: number, idx = index) => idx.cells.find((c) => c.slotId === slotId)!;

describe("index", () => {
  it("numbers periods through the day and labels cells", () => {
    expect(cellLabel(index.counts, 0, 1, 1)).toBe("Thứ 2, tiết 6 (chiều)");
    expect(index.weekdays).toEqual([0, 1, 2, 3, 4, 5]);
  });

  it.each([
    [6, "6A", "TR"],
    [0, "11B2", "TR"],
    [0, "3A", "TH"],
    [0, "Khối chung", null],
  ] as const)("level of grade %s / %s is %s", (grade, name, level) => {
    expect(levelOf(grade, name)).toBe(level);
  });

  it.each([
    ["6A", false],
    ["10A1", false],
    ["6/2", false],
    ["6A, 6B", true],
    ["6A+6B", true],
    ["Kíp 1", true],
    ["ghep nhom", true],
    ["Nhóm Tin", true],
  ])("%s reads as combo: %s", (name, combo) => {
    expect(isComboName(index, name)).toBe(combo);
  });

  it("keys teachers by code, with the id when a code repeats or is empty", () => {
    const school = smallSchool();
    school.teachers[1].code = "T1";
    school.teachers[3].code = " ";
    const keys = buildCoordinationIndex(school).teachers.map((t) => t.key);
    expect(keys).toContain("T1#2");
    expect(keys).toContain("GV#4");
  });

  it("counts blocked cells, exceptions and coordination marks as busy", () => {
    const busy = buildCoordinationIndex(
      smallSchool({
        blockedSlots: [blockedSlot({ targetType: "teacher", targetId: 2, day: 3, session: 0, period: 0 })],
        exceptions: [exception({ name: "Chào cờ", targetType: "school", day: 4, session: 0, period: 0 })],
        coordTeacherBusy: [{ id: 1, teacherId: 2, day: 5, session: 0, period: 1 }],
      }),
    );
    expect(teacherFree(busy, "T2", 3, 0, 0)).toBe(false);
    expect(teacherFree(busy, "T5", 4, 0, 0)).toBe(false);
    expect(teacherFree(busy, "T2", 5, 0, 1)).toBe(false);
    expect(teacherFree(busy, "T2", 5, 0, 2)).toBe(true);
    expect(busyCellState(busy, "T2", 3, 0, 0).kind).toBe("fixed");
    expect(busyCellState(busy, "T2", 5, 0, 1).kind).toBe("marked");
    expect(busyCellState(busy, "T2", 0, 0, 2)).toEqual({ kind: "lesson", text: "6B • TOAN" });
  });

  it.each([
    [1, 3, 2, false],
    [4, 1, 4, true],
  ])("week distance from %s to %s is %s (next week %s)", (from, to, distance, nextWeek) => {
    expect(weekDistance(from, to)).toEqual({ distance, nextWeek });
  });
});

// A back end's verdict for one cell, moving the periods named.
const cellVerdict = (day: number, session: number, period: number, caseCode: number, moves: SlotMove[], targetSlotIds: number[] = []): MoveCellVerdict => ({
  day,
  session,
  period,
  caseCode,
  tone: caseCode === 1 || caseCode === 3 ? "green" : "red",
  actionLabel: "",
  fixedBlocked: false,
  reasons: [],
  hardRule: null,
  softWarnings: [],
  targetSlotIds,
  moves,
});

describe("options judged as they are carried out", () => {
  const lookup = new Map(index.cells.map((c) => [c.slotId, c]));
  // Slot 4 (6A VAN, Thứ 3 S1) judged into Thứ 4 S1, and slot 1 (6A TOAN,
  // Thứ 2 S1) swapped with slot 4.
  it.each([
    ["the one period, in its room", cellVerdict(2, 0, 0, 1, [{ slotId: 4, day: 2, session: 0, period: 0, roomId: null }]), true],
    ["a whole double", cellVerdict(2, 0, 0, 1, [{ slotId: 4, day: 2, session: 0, period: 0 }, { slotId: 99, day: 2, session: 0, period: 1 }]), false],
    ["another room", cellVerdict(2, 0, 0, 1, [{ slotId: 4, day: 2, session: 0, period: 0, roomId: 7 }]), false],
    ["refused", cellVerdict(2, 0, 0, 2, []), false],
  ])("a move counts only when the verdict judged exactly it: %s", (_name, verdict, counts) => {
    const judge = moveJudge(new Map([[4, [verdict]]]), lookup);
    expect(judge(4, 2, 0, 0)).toBe(counts);
  });

  it.each([
    ["the exact exchange", [{ slotId: 1, day: 1, session: 0, period: 0 }, { slotId: 4, day: 0, session: 0, period: 0 }], true],
    ["an exchange that also moves the second period of the double", [{ slotId: 1, day: 1, session: 0, period: 0 }, { slotId: 2, day: 1, session: 0, period: 1 }, { slotId: 4, day: 0, session: 0, period: 0 }], false],
  ])("a swap counts only when the verdict judged exactly it: %s", (_name, moves, counts) => {
    const judge = moveJudge(new Map([[1, [cellVerdict(1, 0, 0, 3, moves, [4])]]]), lookup);
    expect(judge(1, 1, 0, 0, 4)).toBe(counts);
  });

  it("a substitute the hard test refuses is not offered; one it cannot judge is offered for checking", () => {
    const proposals = candidateProposals(index, [cellOf(1)], "absent");
    const t2 = proposals.find((p) => p.moves.length === 0 && p.substitutes.length === 1 && p.substitutes[0].teacherId === 2);
    const t6 = proposals.find((p) => p.moves.length === 0 && p.substitutes.length === 1 && p.substitutes[0].teacherId === 6);
    expect(t2?.substitutes).toEqual([{ slotId: 1, teacherId: 2 }]);
    const verdicts: ProposalVerdict[] = proposals.map((p) =>
      p === t2
        ? { accepted: false, judged: true, hardRule: { kind: "teacher_constraint", recordId: 0, field: "max_consecutive_periods", message: "Vượt tối đa 4 tiết liên tiếp" } }
        : p === t6
          ? { accepted: false, judged: false, hardRule: null }
          : { accepted: true, judged: true, hardRule: null },
    );
    const options = optionsForLesson(index, cellOf(1), "absent", undefined, proposalJudge(proposals, verdicts))[1];
    expect(options.map((o) => o.subTeacherCode)).toEqual(["T6"]);
    expect(options[0].evidence).toBe("Cần xác minh");
    expect(options[0].warnings).toContain(UNJUDGED);
  });

  it("an exchange proposes both periods in their own rooms; a moved lesson proposes its move and the substitute together", () => {
    const idx = buildCoordinationIndex(smallSchool({ coordSubjectExceptions: [{ id: 1, teacherId: 5, subjectId: 1, createdAt: "" }] }));
    const byKind = optionsForLesson(idx, cellOf(1, idx), "absent");
    expect(byKind[2][0].proposal).toEqual({
      moves: [
        { slotId: 1, day: 1, session: 0, period: 0, roomId: null },
        { slotId: 4, day: 0, session: 0, period: 0, roomId: null },
      ],
      substitutes: [],
    });
    expect(byKind[4][0].proposal).toEqual({ moves: [{ slotId: 6, day: 0, session: 0, period: 3, roomId: null }], substitutes: [{ slotId: 1, teacherId: 5 }] });
  });
});

describe("options of one lesson", () => {
  it("kind 1: free teachers of the subject and level, the one teaching the class first; extra subjects count", () => {
    const options = optionsForLesson(index, cellOf(1), "absent")[1];
    // T4 teaches maths only in the primary class; T5 is busy; T3 teaches literature.
    expect(options.map((o) => o.subTeacherCode)).toEqual(["T6", "T2"]);
    expect(options[0].summary).toBe("GV T6 (Vũ Giang) dạy thay TOAN cho GV T1 tại lớp 6A (Thứ 2, tiết 1 (sáng)).");
    expect(options[0].claimedTeacherSlots).toEqual(["T6|0-0-0"]);
  });

  it("kind 1 without the declared extra subject loses T6", () => {
    const plain = buildCoordinationIndex(smallSchool({ coordSubjectExceptions: [] }));
    expect(optionsForLesson(plain, cellOf(1, plain), "absent")[1].map((o) => o.subTeacherCode)).toEqual(["T2"]);
  });

  it("kind 2 in an absence leaves out the same day; with the period needed free, same-day partners count", () => {
    const absent = optionsForLesson(index, cellOf(1), "absent")[2];
    expect(absent.map((o) => o.s2Key)).toEqual(["6A|1-0-0", "6A|2-0-0"]);
    expect(absent[0].summary).toBe(
      "Trong lớp 6A: GV T3 dạy VAN thay ở Thứ 2, tiết 1 (sáng); GV T1 trả lại TOAN vào Thứ 3, tiết 1 (sáng).",
    );
    expect(absent[0].balanceNote).toBe("Cân bằng lớp 6A: +1 VAN / −1 TOAN ở Thứ 2, tiết 1 (sáng); trả lại +1 TOAN / −1 VAN ở Thứ 3, tiết 1 (sáng).");
    const needFree = optionsForLesson(index, cellOf(1), "need_free");
    expect(needFree[2].map((o) => o.s2Key)).toEqual(["6A|0-1-0", "6A|1-0-0", "6A|2-0-0"]);
    expect([needFree[1], needFree[3], needFree[4]].map((list) => list.length)).toEqual([0, 0, 0]);
  });

  it("kind 3: a teacher of the same cell moves over, a free teacher takes his class", () => {
    // T5 may stand in for maths and moves to 6A; T3 (declared for English)
    // and T6 (English teacher, no longer declared for maths) take 6B.
    const school = smallSchool({
      coordSubjectExceptions: [
        { id: 1, teacherId: 5, subjectId: 1, createdAt: "" },
        { id: 2, teacherId: 3, subjectId: 3, createdAt: "" },
      ],
    });
    const idx = buildCoordinationIndex(school);
    const options = optionsForLesson(idx, cellOf(1, idx), "absent")[3];
    expect(options.map((o) => [o.partnerTeacherCode, o.subTeacherCode])).toEqual([
      ["T5", "T3"],
      ["T5", "T6"],
    ]);
    expect(options[0].summary).toBe("GV T5 sang lớp 6A dạy thay TOAN; GV T3 đang trống vào lớp 6B dạy thay ANH (Thứ 2, tiết 1 (sáng)).");
  });

  it("kind 4: the teacher of the same cell moves his lesson to his nearest free cell, one option per partner", () => {
    const idx = buildCoordinationIndex(smallSchool({ coordSubjectExceptions: [{ id: 1, teacherId: 5, subjectId: 1, createdAt: "" }] }));
    const options = optionsForLesson(idx, cellOf(1, idx), "absent")[4];
    expect(options).toHaveLength(1);
    // Same day, period 2 of the morning: 6B has literature there, so period 4 (6B has maths at 3).
    expect(options[0].s2Key).toBe("6B|0-0-3");
    expect(options[0].summary).toBe(
      "Dời tiết ANH của GV T5 ở lớp 6B sang Thứ 2, tiết 4 (sáng) để GV T5 dạy thay TOAN cho lớp 6A (Thứ 2, tiết 1 (sáng)).",
    );
  });

  it.each([
    ["absent", "school", [2, 4, 3, 1]],
    ["absent", "personal", [1, 4, 2, 3]],
    ["need_free", "personal", [2]],
  ] as const)("kinds in %s / %s", (situation, priority, order) => {
    expect(kindOrder(situation, priority)).toEqual(order);
  });
});

describe("plan of a day", () => {
  const lessons = [cellOf(10), cellOf(2), cellOf(1)];

  it("keeps one substitute through a run and warns when he takes three lessons", () => {
    const rows = planDay(index, lessons, "absent", "personal");
    expect(rows.map((r) => r.lesson.slotId)).toEqual([1, 2, 10]);
    expect(rows.map((r) => r.decision?.subTeacherCode)).toEqual(["T6", "T6", "T6"]);
    for (const row of rows) expect(row.warnings).toEqual(["Cảnh báo quá tải: GV T6 đang được đề xuất dạy thay 3 tiết trong ngày."]);
  });

  it("pins the run's substitute even when exchanges come first, and follows a pick", () => {
    const rows = planDay(index, lessons.slice(1), "absent", "school");
    expect(rows.map((r) => r.decision?.type)).toEqual([1, 1]);
    const picked = rows[0].options.find((o) => o.type === 2)!;
    const replanned = planDay(index, lessons.slice(1), "absent", "school", new Map([[1, picked.id]]));
    expect(replanned[0].decision?.id).toBe(picked.id);
  });

  it("never uses one cell twice and says why a lesson has no option", () => {
    const rows = planDay(index, [cellOf(3)], "need_free", "school");
    const claimed = rows.flatMap((r) => r.decision?.claimedTeacherSlots ?? []);
    expect(new Set(claimed).size).toBe(claimed.length);
    const lonely = buildCoordinationIndex(smallSchool({ scheduleSlots: smallSchool().scheduleSlots.filter((s) => s.id === 5) }));
    const [row] = planDay(lonely, [lonely.cells[0]], "absent", "personal");
    expect(row.decision).toBeNull();
    expect(row.failure).toBe("Không tìm được phương án nào cho tiết này.");
  });

  it("copies the plan as text", () => {
    const rows = planDay(index, lessons.slice(1), "absent", "personal");
    const text = planText(index, { day: 0, teacherKey: "T1", situation: "absent", priority: "personal", note: "Nghỉ ốm" }, rows);
    expect(text.split("\n")).toEqual([
      "ĐIỀU PHỐI TKB — Thứ 2",
      "Giáo viên: T1 • Tình huống: Vắng — cần người dạy thay • Ưu tiên: Ưu tiên dạy thay • Ghi chú: Nghỉ ốm",
      "",
      "Kế hoạch gộp: 2/2 tiết có phương án.",
      "- Thứ 2, tiết 1 (sáng) | Lớp 6A (TOAN): [Loại 1 — GV cùng môn trống tiết dạy thay] GV T6 (Vũ Giang) dạy thay TOAN cho GV T1 tại lớp 6A (Thứ 2, tiết 1 (sáng)).",
      "- Thứ 2, tiết 2 (sáng) | Lớp 6A (TOAN): [Loại 1 — GV cùng môn trống tiết dạy thay] GV T6 (Vũ Giang) dạy thay TOAN cho GV T1 tại lớp 6A (Thứ 2, tiết 2 (sáng)).",
      "",
      "Lưu ý: Phương án chỉ mang tính đề xuất — cần kiểm tra lại với TKB lớp và xác nhận với giáo viên liên quan.",
    ]);
  });
});

describe("class view", () => {
  it("ranks free teachers by score, then by this month's substitutions, then code", () => {
    const school = smallSchool({
      substitutionLogs: [
        { id: 1, date: "2026-10-02", day: 0, session: 0, period: 0, classId: 1, subjectId: 1, absentTeacherId: 1, substituteTeacherId: 6, kind: "substitute", swapTargetInfo: "", note: "", createdAt: "" },
        { id: 2, date: "2026-09-02", day: 0, session: 0, period: 0, classId: 1, subjectId: 1, absentTeacherId: 1, substituteTeacherId: 3, kind: "substitute", swapTargetInfo: "", note: "", createdAt: "" },
      ],
    });
    const idx = buildCoordinationIndex(school);
    const cell = { day: 0, session: 0, period: 0 };
    const ranked = substituteSuggestions(idx, 1, cell, "all", "2026-10-05");
    expect(ranked.map((s) => [s.teacher.key, s.score, s.monthCount])).toEqual([
      ["T3", 80, 0],
      ["T6", 80, 1],
      ["T2", 75, 0],
      // Teaches maths, though only at primary level: no level points.
      ["T4", 60, 0],
    ]);
    expect(substituteSuggestions(idx, 1, cell, "teaches_subject", "2026-10-05").map((s) => s.teacher.key)).toEqual(["T6", "T2", "T4"]);
    expect(substituteSuggestions(idx, 1, cell, "teaches_class", "2026-10-05").map((s) => s.teacher.key)).toEqual(["T3", "T6"]);
  });

  it("builds the log records of a substitution and a temporary swap", () => {
    const cell = { day: 0, session: 0, period: 0 };
    const lesson = classLessonAt(index, 1, cell)!;
    expect(substitutionRecord(lesson, 1, cell, "2026-10-05", 6, "  Nghỉ ốm ")).toEqual({
      id: 0, date: "2026-10-05", day: 0, session: 0, period: 0, classId: 1, subjectId: 1, absentTeacherId: 1, substituteTeacherId: 6,
      kind: "substitute", swapTargetInfo: "", note: "Nghỉ ốm", createdAt: "",
    });
    const [other] = swapSuggestions(index, 1, cell);
    expect(other.slot.id).toBe(4);
    expect(swapRecord(lesson, 1, cell, "2026-10-05", other, "Họp")).toMatchObject({
      kind: "swap",
      substituteTeacherId: 3,
      swapTargetInfo: "Thứ 3 Sáng T1",
      note: "Đổi tạm với Thứ 3 Sáng T1 (VAN - T3) | Họp",
    });
  });

  it.each([
    ["period", 1, 0, [], ["T2", "T3", "T4", "T6"]],
    ["morning", 1, 0, [], ["T6"]],
    ["periods", 1, 0, [2, 3], ["T1", "T3", "T5", "T6"]],
    ["periods", 1, 0, [], []],
  ] as const)("free teachers by %s", (mode, periodNumber, session, periods, keys) => {
    expect(freeTeachers(index, 0, mode, periodNumber, session, [...periods]).map((t) => t.key)).toEqual(keys);
  });
});

describe("two-teacher swaps", () => {
  it.each([
    ["", "T2", 0, 1, 1, "Vui lòng chọn đủ Giáo viên nợ tiết (GV A), Giáo viên cần trả (GV B) và Thứ."],
    ["T2", "T2", 0, 1, 1, "Giáo viên A và Giáo viên B không được trùng nhau."],
    ["TX", "T2", 0, 1, 1, "Không tìm thấy GV A trong TKB hiện tại."],
    ["T2", "T1", 0, 3, 0, "Chưa chọn tiết nào — tích chọn ít nhất 1 tiết của GV B ở trên để tìm phương án đổi."],
    ["T2", "T1", 0, 3, 1, null],
  ] as const)("check %s / %s", (a, b, day, total, chosen, expected) => {
    expect(swapCheck(index, a, b, day, total, chosen)).toBe(expected);
  });

  it("offers A for B's lessons he is free for, and says why not for the others", () => {
    const result = findSwaps(index, "T2", "T1", [cellOf(1), cellOf(10)], false);
    expect(result.direct.map((p) => p.summary)).toEqual([
      "GV T2 dạy thay GV T1 tại lớp 6A (TOAN) vào Thứ 2, tiết 1 (sáng).",
      "GV T2 dạy thay GV T1 tại lớp 6A (TOAN) vào Thứ 2, tiết 6 (chiều).",
    ]);
    const busy = findSwaps(index, "T3", "T1", [cellOf(2)], false);
    expect(busy.reasons).toEqual([
      "Thứ 2, tiết 2 (sáng) lớp 6A — GV T3 đang bận dạy lớp 6B (VAN); chọn 'Cho phép đổi 1 bước' để tìm đổi chuyền.",
    ]);
    const cannot = findSwaps(index, "T5", "T1", [cellOf(10)], false);
    expect(cannot.reasons).toEqual(["Thứ 2, tiết 6 (chiều) lớp 6A — GV T5 không dạy được môn TOAN / khác cấp."]);
  });
});

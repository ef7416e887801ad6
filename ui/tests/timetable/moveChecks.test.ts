// Drop verdicts and conflict reports of the move checks, as a table of
// cases on one small school (tests/timetable/school.ts).
import { describe, expect, it } from "vitest";
import type { ProjectData } from "../../src/commands/generated";
import { cellShortLabel, checkCellConflicts, evaluateDropTarget, gapsOf, type ViewKind } from "../../src/lib/timetable/moveChecks";
import { blockedSlot, exception, slot } from "../fixtures/records";
import { baseSchool, lessonsOf, withSlots } from "./school";

type Change = (p: ProjectData) => ProjectData;
const lockSlot = (id: number): Change => (p) => ({
  ...p,
  scheduleSlots: p.scheduleSlots.map((s) => (s.id === id ? { ...s, isLocked: true } : s)),
});

interface DropCase {
  name: string;
  change?: Change;
  moving: number;
  view?: [ViewKind, number];
  cell: [number, number, number];
  tone: string;
  caseCode: number;
  label: string;
  blocked: boolean;
  reasons?: string[];
  soft?: string[];
  targets?: number[];
}

const DROP_CASES: DropCase[] = [
  { name: "own cell", moving: 1, cell: [0, 0, 0], tone: "same", caseCode: 0, label: "Vị trí hiện tại", blocked: false },
  { name: "free cell", moving: 1, cell: [1, 0, 0], tone: "green", caseCode: 1, label: "Chuyển M1 sang Thứ 3 S1", blocked: false },
  {
    name: "direct swap with the class's other lesson",
    moving: 1,
    cell: [0, 0, 1],
    tone: "green",
    caseCode: 3,
    label: "Đổi chỗ trực tiếp: M1 ↔ M2 (GV2)",
    blocked: false,
    targets: [2],
  },
  {
    name: "teacher busy in another class: a movable clash",
    moving: 1,
    cell: [0, 0, 2],
    tone: "red",
    caseCode: 2,
    label: "Xung đột (có thể gỡ trùng)",
    blocked: false,
    reasons: ["GV GV1 đang dạy lớp Lớp 2 (M3)"],
  },
  {
    name: "the same clash with a locked lesson is fixed",
    change: lockSlot(3),
    moving: 1,
    cell: [0, 0, 2],
    tone: "red",
    caseCode: 2,
    label: "Xung đột cố định",
    blocked: true,
    reasons: ["GV GV1 đang dạy lớp Lớp 2 (M3) [Đã khóa]"],
  },
  {
    name: "an exception of the shown class",
    change: (p) => ({ ...p, exceptions: [exception({ name: "Chào cờ", targetType: "school", day: 2 })] }),
    moving: 1,
    cell: [2, 0, 0],
    tone: "gray",
    caseCode: 0,
    label: "Cố định",
    blocked: true,
    reasons: ["Ô cố định: Chào cờ"],
  },
  {
    name: "a blocked period of the class alone makes the cell grey",
    change: (p) => ({ ...p, blockedSlots: [blockedSlot({ targetType: "class", targetId: 1, day: 3, reason: "Sinh hoạt" })] }),
    moving: 1,
    cell: [3, 0, 0],
    tone: "gray",
    caseCode: 2,
    label: "Xung đột cố định",
    blocked: true,
    reasons: ["Lớp Lớp 1 có tiết nghỉ cố định (Sinh hoạt)"],
  },
  {
    name: "a session-mode reason alone is red but blocked",
    moving: 1,
    cell: [1, 1, 0],
    tone: "red",
    caseCode: 2,
    label: "Xung đột cố định",
    blocked: true,
    reasons: ["Lớp Lớp 1 chỉ học buổi Sáng"],
  },
  {
    name: "a locked occupant",
    change: lockSlot(2),
    moving: 1,
    cell: [0, 0, 1],
    tone: "gray",
    caseCode: 0,
    label: "Cố định",
    blocked: true,
    reasons: ["Tiết tại ô đích đã bị khóa (M2 — GV2)"],
    targets: [2],
  },
  {
    name: "the way back is blocked by the occupant's teacher",
    change: (p) => ({ ...p, blockedSlots: [blockedSlot({ targetType: "teacher", targetId: 2, day: 0, period: 0 })] }),
    moving: 1,
    cell: [0, 0, 1],
    tone: "red",
    caseCode: 4,
    label: "Xung đột cố định",
    blocked: true,
    reasons: ["Chiều về (M2 (GV2)): GV GV2 có lịch nghỉ cố định"],
    targets: [2],
  },
  {
    name: "the way there is blocked by a movable clash",
    change: (p) => withSlots(p, [slot({ id: 9, assignmentId: 5, day: 0, session: 0, period: 1 })]),
    moving: 1,
    cell: [0, 0, 1],
    tone: "red",
    caseCode: 5,
    label: "Xung đột (TH 5 — có thể tìm di chuyển phụ)",
    blocked: false,
    reasons: ["Chiều đi (M1): GV GV1 đang dạy lớp Lớp 3 (M3)"],
    targets: [2],
  },
  {
    name: "a way back hurt only by a soft wish stays a swap",
    change: (p) => ({ ...p, teacherConstraints: [softAvoid(2, 0, 0, 0)] }),
    moving: 1,
    cell: [0, 0, 1],
    tone: "yellow",
    caseCode: 3,
    label: "Đổi chỗ trực tiếp: M1 ↔ M2 (GV2)",
    blocked: false,
    soft: ["Ô nằm trong tiết né mềm của GV GV2"],
    targets: [2],
  },
  {
    name: "a new gap in the teacher's session is a soft warning",
    moving: 1,
    cell: [0, 0, 4],
    tone: "yellow",
    caseCode: 1,
    label: "Chuyển M1 sang Thứ 2 S5",
    blocked: false,
    soft: ["Tạo thêm 1 tiết trống giữa giờ cho GV GV1"],
  },
  {
    name: "teacher view: the shown teacher's lesson in another class is the occupant",
    moving: 1,
    view: ["teacher", 1],
    cell: [0, 0, 2],
    tone: "green",
    caseCode: 3,
    label: "Đổi chỗ trực tiếp: M1 ↔ M3 (GV1)",
    blocked: false,
    targets: [3],
  },
];

function softAvoid(teacherId: number, day: number, session: number, period: number) {
  return {
    teacherId,
    oneLocationPerSession: false,
    gapBetweenLocations: false,
    noTwoLocationMoves: false,
    avoidFirstPeriod: false,
    avoidLastPeriod: false,
    softAvoidSlots: [{ day, session, period }],
    weight: 1,
  };
}

describe("evaluateDropTarget", () => {
  it.each(DROP_CASES)("$name", (c) => {
    const data = (c.change ?? ((p) => p))(baseSchool());
    const lessons = lessonsOf(data);
    const moving = lessons.find((l) => l.slot.id === c.moving)!;
    const [kind, entity] = c.view ?? ["class", moving.classIds[0]];
    const verdict = evaluateDropTarget(data, lessons, moving, kind, entity, ...c.cell);
    expect([verdict.tone, verdict.caseCode, verdict.actionLabel, verdict.fixedBlocked]).toEqual([c.tone, c.caseCode, c.label, c.blocked]);
    if (c.reasons && c.reasons.length > 0) expect(verdict.reasons).toEqual(c.reasons);
    if (c.soft) expect(verdict.softWarnings).toEqual(c.soft);
    if (c.targets) expect(verdict.targetSlots.map((t) => t.slot.id)).toEqual(c.targets);
  });
});

describe("checkCellConflicts", () => {
  it("lists a teacher's clock overlap with another grade at another cell, then no clash for equal grades", () => {
    // Class 3 (grade 10) has period 2 at 07:40–08:25, over the school's first period.
    const data = withSlots(baseSchool(), [slot({ id: 9, assignmentId: 5, day: 1, session: 0, period: 1 })]);
    const lessons = lessonsOf(data);
    const moving = lessons.find((l) => l.slot.id === 1)!;
    const report = checkCellConflicts(data, lessons, moving, 1, 0, 0, new Set());
    expect(report.movableConflicts).toEqual(["GV GV1 chồng giờ liên cấp với lớp Lớp 3 tại Thứ 3 S2 (07:30–08:15 chồng 07:40–08:25)"]);

    const sameGrade = withSlots(baseSchool(), [slot({ id: 9, assignmentId: 3, day: 1, session: 0, period: 1 })]);
    const plain = lessonsOf(sameGrade);
    const again = checkCellConflicts(sameGrade, plain, plain.find((l) => l.slot.id === 1)!, 1, 0, 0, new Set());
    expect(again.movableConflicts).toEqual([]);
  });

  it("keeps the order found and lists each reason once", () => {
    const data: ProjectData = {
      ...baseSchool(),
      exceptions: [exception({ name: "Họp", targetType: "teacher", targetId: 1, day: 0, period: 2 })],
      blockedSlots: [
        blockedSlot({ targetType: "subject", targetId: 1, day: 0, period: 2 }),
        blockedSlot({ targetType: "subject", targetId: 1, day: 0, period: 2, id: 2 }),
      ],
      assignments: baseSchool().assignments.map((a) => (a.id === 1 ? { ...a, sessionPref: "afternoon" } : a)),
    };
    const lessons = lessonsOf(data);
    const report = checkCellConflicts(data, lessons, lessons[0], 0, 0, 2, new Set());
    expect(report.fixedReasons).toEqual([
      'GV GV1 trùng ngoại lệ "Họp"',
      "Môn M1 có tiết nghỉ cố định",
      "Phân công môn chỉ học buổi Chiều",
    ]);
    expect(report.movableConflicts).toEqual(["GV GV1 đang dạy lớp Lớp 2 (M3)"]);
  });

  it("treats excluded lessons as absent", () => {
    const data = baseSchool();
    const lessons = lessonsOf(data);
    const report = checkCellConflicts(data, lessons, lessons[0], 0, 0, 2, new Set([3]));
    expect(report.movableConflicts).toEqual([]);
  });

  it("names the teacher's limits per session and per day with the new lesson counted", () => {
    const data: ProjectData = {
      ...baseSchool(),
      teacherConstraints: [{ ...softAvoid(1, 6, 0, 0), maxPeriodsPerSession: 1, maxPeriodsPerDay: 1, avoidLastPeriod: true }],
    };
    const lessons = lessonsOf(data);
    const report = checkCellConflicts(data, lessons, lessons[0], 0, 0, 4, new Set());
    expect(report.softWarnings).toEqual([
      "GV GV1 muốn tránh tiết cuối buổi",
      "GV GV1 vượt 1 tiết/buổi (2 tiết)",
      "GV GV1 vượt 1 tiết/ngày (2 tiết)",
      "Tạo thêm 1 tiết trống giữa giờ cho GV GV1",
    ]);
  });
});

describe("small helpers", () => {
  it.each([
    [0, 0, 0, "Thứ 2 S1"],
    [1, 1, 1, "Thứ 3 C2"],
    [6, 2, 2, "Chủ nhật T3"],
    [7, 0, 0, "T9 S1"],
  ])("cell label of %i/%i/%i is %s", (day, session, period, text) => {
    expect(cellShortLabel(day, session, period)).toBe(text);
  });

  it.each([
    [[], 0],
    [[2], 0],
    [[0, 2], 1],
    [[4, 0, 2, 2], 2],
  ])("gaps of %j are %i", (periods, gaps) => {
    expect(gapsOf(periods)).toBe(gaps);
  });
});

// The check of a manual placement from the tray: the hard errors in their
// order, the teacher's, subject's and subject group's limits, and the hard
// check of a combined lesson.
import { describe, expect, it } from "vitest";
import type { ProjectData, TeacherConstraint } from "../../src/commands/generated";
import { checkCombinedPlacement, checkPlacement } from "../../src/lib/timetable/placementCheck";
import { longestRun } from "../../src/lib/timetable/placementViolations";
import { combined, exception, room, slot } from "../fixtures/records";
import { baseSchool, lessonsOf, withSlots } from "./school";

function teacherRule(fields: Partial<TeacherConstraint>): TeacherConstraint {
  return { teacherId: 1, oneLocationPerSession: false, gapBetweenLocations: false, noTwoLocationMoves: false, avoidFirstPeriod: false, avoidLastPeriod: false, weight: 1, ...fields };
}

const withRule = (fields: Partial<TeacherConstraint>) => (p: ProjectData): ProjectData => ({ ...p, teacherConstraints: [teacherRule(fields)] });

interface Case {
  name: string;
  patch?: (p: ProjectData) => ProjectData;
  assignmentId: number;
  cell: [number, number, number];
  error?: string;
  has?: string[];
  lacks?: string[];
}

// Base school: day 0 morning P1 L1 M1 GV1 | P2 L1 M2 GV2, L2 M1 GV3 | P3 L2 M3 GV1.
const cases: Case[] = [
  {
    name: "a school-wide exception refuses before the class's lesson",
    patch: (p) => ({ ...p, exceptions: [exception({ name: "Chào cờ", targetType: "school", day: 0, session: 0, period: 1 })] }),
    assignmentId: 1,
    cell: [0, 0, 1],
    error: 'Trùng ngoại lệ "Chào cờ" của lớp.',
  },
  {
    name: "the teacher's own exception",
    patch: (p) => ({ ...p, exceptions: [exception({ name: "Họp tổ", targetType: "teacher", targetId: 1, day: 1, session: 0, period: 0 })] }),
    assignmentId: 1,
    cell: [1, 0, 0],
    error: 'GV trùng ngoại lệ "Họp tổ".',
  },
  { name: "the class already learns there", assignmentId: 1, cell: [0, 0, 1], error: "Lớp Lớp 1 đang học M2." },
  { name: "the teacher already teaches there", assignmentId: 5, cell: [0, 0, 2], error: "GV đang dạy lớp Lớp 2 (M3)." },
  {
    name: "a grade with its own clock overlaps the teacher's lesson of another cell",
    assignmentId: 5,
    cell: [0, 0, 1],
    error: "GV chồng khung giờ liên cấp với lớp Lớp 1 tại Sáng T1 (07:40–08:25 chồng 07:30–08:15).",
  },
  {
    name: "a subject room in use by another class",
    patch: (p) => ({
      ...p,
      rooms: [room({ id: 7 })],
      subjects: p.subjects.map((s) => (s.id === 2 ? { ...s, requiresRoomId: 7 } : s)),
      scheduleSlots: p.scheduleSlots.map((s) => (s.id === 3 ? { ...s, roomId: 7 } : s)),
    }),
    assignmentId: 2,
    cell: [0, 0, 2],
    error: "Phòng đang dùng bởi lớp Lớp 2.",
  },
  { name: "a morning class in the afternoon", assignmentId: 2, cell: [1, 1, 0], has: ["Lớp Lớp 1 cấu hình chỉ học buổi Sáng."] },
  {
    name: "periods per session and the longest run count the new lesson",
    patch: withRule({ maxPeriodsPerSession: 2, maxConsecutivePeriods: 1 }),
    assignmentId: 1,
    cell: [0, 0, 3],
    has: ["Ràng buộc GV GV1: Vượt tối đa 2 tiết/buổi (sau khi xếp: 3 tiết).", "Ràng buộc GV GV1: Vượt tối đa 1 tiết dạy liên tiếp (thành 2 tiết liền)."],
  },
  {
    name: "a lesson two periods away is no run",
    patch: withRule({ maxConsecutivePeriods: 1 }),
    assignmentId: 1,
    cell: [0, 0, 4],
    lacks: ["Ràng buộc GV GV1: Vượt tối đa 1 tiết dạy liên tiếp (thành 2 tiết liền)."],
  },
  {
    name: "days, sessions and mornings per week",
    patch: withRule({ maxDaysPerWeek: 1, maxSessionsPerWeek: 1, maxMorningSessions: 1, maxAfternoonSessions: 1 }),
    assignmentId: 1,
    cell: [1, 0, 0],
    has: [
      "Ràng buộc GV GV1: Vượt tối đa 1 ngày/tuần (thành 2 ngày).",
      "Ràng buộc GV GV1: Vượt tối đa 1 buổi/tuần (thành 2 buổi).",
      "Ràng buộc GV GV1: Vượt tối đa 1 buổi Sáng/tuần (thành 2 buổi).",
    ],
    lacks: ["Ràng buộc GV GV1: Vượt tối đa 1 buổi Chiều/tuần (thành 1 buổi)."],
  },
  {
    name: "periods in one class in one session",
    patch: withRule({ maxPeriodsPerSessionPerClass: 1 }),
    assignmentId: 1,
    cell: [0, 0, 3],
    has: ["Ràng buộc GV GV1: Vượt tối đa 1 tiết/buổi tại cùng một lớp."],
  },
  {
    name: "last morning period next to the first afternoon one",
    patch: (p) => withRule({ noMorningLastAndAfternoonFirst: true })(withSlots(p, [slot({ id: 9, assignmentId: 3, day: 0, session: 1, period: 0 })])),
    assignmentId: 1,
    cell: [0, 0, 4],
    has: ["Ràng buộc GV GV1: Tránh dạy tiết cuối Sáng (S5) liền tiết đầu Chiều (C1) cùng ngày."],
  },
  {
    name: "another campus in the same session",
    patch: (p) =>
      withRule({ oneLocationPerSession: true })({
        ...p,
        classes: p.classes.map((c) => ({ ...c, locationId: c.id === 2 ? 2 : 1 })),
      }),
    assignmentId: 1,
    cell: [0, 0, 4],
    has: ["Ràng buộc GV GV1: Chỉ dạy tại 1 điểm trường trong cùng buổi."],
  },
  {
    name: "moving between campuses needs a free period",
    patch: (p) =>
      withRule({ gapBetweenLocations: true })({
        ...p,
        classes: p.classes.map((c) => ({ ...c, locationId: c.id === 2 ? 2 : 1 })),
      }),
    assignmentId: 1,
    cell: [0, 0, 3],
    has: ["Ràng buộc GV GV1: Cần cách ít nhất 1 tiết trống khi di chuyển giữa 2 điểm trường."],
  },
  {
    name: "wishes: first period and soft-avoided cells",
    patch: withRule({ avoidFirstPeriod: true, softAvoidSlots: [{ day: 2, session: 0, period: 0 }] }),
    assignmentId: 1,
    cell: [2, 0, 0],
    has: ["Nguyện vọng GV GV1: Tránh xếp tiết 1 đầu buổi.", "Nguyện vọng GV GV1: Ô nằm trong danh sách tiết né mềm."],
  },
  {
    name: "the subject's session and alternate days, for its own class only",
    patch: (p) => ({
      ...p,
      subjectConstraints: [
        { id: 1, subjectId: 1, classId: 1, doublePeriodSessions: 0, avoidDoubleAcrossBreak: false, avoidDoubleDays: [], alternateDays: true, sessionOnly: "afternoon" },
        { id: 2, subjectId: 1, classId: 2, doublePeriodSessions: 0, avoidDoubleAcrossBreak: false, avoidDoubleDays: [], alternateDays: false, sessionOnly: "morning", maxPeriodsPerSession: 0 },
      ],
    }),
    assignmentId: 1,
    cell: [1, 0, 0],
    has: ["Ràng buộc môn M1: Chỉ học buổi Chiều.", "Ràng buộc môn M1: Học cách ngày (đã có tiết vào Thứ 2)."],
    lacks: ["Ràng buộc môn M1: Chỉ học buổi Sáng."],
  },
  {
    name: "the subject group's periods and subjects per session",
    patch: (p) => ({
      ...p,
      subjectGroups: [{ id: 1, name: "Tự nhiên", note: "" }],
      subjects: p.subjects.map((s) => (s.id <= 2 ? { ...s, groupId: 1 } : s)),
      subjectGroupConstraints: [{ id: 1, subjectGroupId: 1, maxPeriodsPerSession: 2, maxSubjectsPerSession: 1, maxPeriodsPerDay: 2 }],
    }),
    assignmentId: 1,
    cell: [0, 0, 3],
    has: [
      'Ràng buộc nhóm môn "Tự nhiên": Tổng vượt tối đa 2 tiết/buổi (thành 3 tiết).',
      'Ràng buộc nhóm môn "Tự nhiên": Vượt tối đa 1 môn/buổi (thành 2 môn).',
      'Ràng buộc nhóm môn "Tự nhiên": Tổng vượt tối đa 2 tiết/ngày (thành 3 tiết).',
    ],
  },
];

describe("checkPlacement", () => {
  it.each(cases)("$name", ({ patch, assignmentId, cell, error, has, lacks }) => {
    const data = patch ? patch(baseSchool()) : baseSchool();
    const [day, session, period] = cell;
    const check = checkPlacement(data, lessonsOf(data), assignmentId, { day, session, period });
    if (error) {
      expect(check).toEqual({ error, violations: [] });
      return;
    }
    expect(check.error).toBeNull();
    for (const text of has ?? []) expect(check.violations).toContain(text);
    for (const text of lacks ?? []) expect(check.violations).not.toContain(text);
    expect(new Set(check.violations).size).toBe(check.violations.length);
  });

  it("a free cell without rules breaks nothing", () => {
    const data = baseSchool();
    expect(checkPlacement(data, lessonsOf(data), 1, { day: 3, session: 0, period: 2 })).toEqual({ error: null, violations: [] });
  });
});

describe("checkCombinedPlacement", () => {
  const block = (p: ProjectData): ProjectData => ({
    ...p,
    combinedAssignments: [
      combined({
        id: 1,
        kind: "merge",
        items: [
          { id: 1, classId: 1, subjectId: 3, teacherId: 2 },
          { id: 2, classId: 3, subjectId: 3, teacherId: 2 },
        ],
      }),
    ],
  });
  it.each([
    ["a class of the block learns there", [0, 0, 0], "Lớp Lớp 1 đang học M1."],
    ["the classes are checked before the teachers", [0, 0, 1], "Lớp Lớp 1 đang học M2."],
    ["free for every part", [2, 0, 0], null],
  ] as const)("%s", (_name, [day, session, period], error) => {
    const data = block(baseSchool());
    expect(checkCombinedPlacement(data, lessonsOf(data), 1, { day, session, period })).toEqual({ error, violations: [] });
  });

  it("the teacher's lesson in another class refuses", () => {
    const data = block(withSlots(baseSchool(), [slot({ id: 9, assignmentId: 4, day: 2, session: 0, period: 0 })]));
    const teacherBusy = { ...data, combinedAssignments: data.combinedAssignments.map((c) => ({ ...c, items: c.items.map((i) => ({ ...i, teacherId: 3 })) })) };
    expect(checkCombinedPlacement(teacherBusy, lessonsOf(teacherBusy), 1, { day: 2, session: 0, period: 0 }).error).toBe("GV đang dạy lớp Lớp 2 (M1).");
  });
});

describe("longestRun", () => {
  it.each([
    [[], 0],
    [[3], 1],
    [[0, 2, 3], 2],
    [[4, 1, 2, 3, 3], 4],
  ])("%j → %i", (periods, run) => expect(longestRun(periods)).toBe(run));
});

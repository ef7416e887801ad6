// The pre-check of a grade's blocks: one case per category, the pinned
// overlaps, the weekly budget and the order in which issues are listed.
import { describe, expect, it } from "vitest";
import type { ProjectData } from "../../../src/commands/generated";
import { issueCounts, precheckGdptGrade } from "../../../src/pages/gdpt-2018/precheck";
import { assignment, blockedSlot, exception, project, room, schoolClass, schoolInfo, subject, teacher } from "../../fixtures/records";
import { running, student } from "./fixtures";

const classes = [
  schoolClass({ id: 1, name: "10A1", grade: 10, sessionMode: "morning" }),
  schoolClass({ id: 2, name: "10A2", grade: 10, sessionMode: "morning" }),
  schoolClass({ id: 3, name: "10A3", grade: 10, sessionMode: "morning" }),
];
const base: Partial<ProjectData> = {
  schoolInfo: schoolInfo({ daysPerWeek: 6, hasMorning: true, morningPeriods: 5, hasAfternoon: false }),
  classes,
  teachers: [teacher({ id: 7, code: "GV7", lastName: "Lê Văn", firstName: "An" }), teacher({ id: 8, code: "GV8" })],
  rooms: [room({ id: 30, code: "PM1", name: "Phòng máy 1", capacity: 20 })],
  // As the back end publishes them: each class attends the 5-period morning.
  schoolFacts: { classes: classes.map((c) => ({ classId: c.id, sessions: [{ session: 0, periods: 5 }], load: 0, capacity: 0 })), teachers: [], combinedRooms: [], placement: { requiredPeriods: 0, placedPeriods: 0, placementRate: 100 } },
};
const check = (fields: Partial<ProjectData>) => precheckGdptGrade(project({ ...base, ...fields }), 10);
const categories = (fields: Partial<ProjectData>) => check(fields).map((i) => `${i.severity}:${i.category}`);

describe("pre-check categories", () => {
  it.each([
    ["a running class without teacher", [running({ id: 1, subjectId: 5, sourceClassIds: [1] })], "warning:Chưa gán GV", 'Lớp con "Lớp con 1" trong Kíp A chưa chọn giáo viên giảng dạy.'],
    [
      "a running class larger than its room (its maximum when empty)",
      [running({ id: 1, subjectId: 5, teacherId: 7, roomId: 30, maxStudents: 25, sourceClassIds: [1] })],
      "warning:Vượt sức chứa phòng",
      'Lớp con "Lớp con 1" (25 HS) vượt sức chứa phòng Phòng máy 1 (20 chỗ).',
    ],
    ["a block without source class", [running({ id: 1, subjectId: 5, teacherId: 7 })], "error:Thiếu lớp nguồn", "Kíp A chưa chọn lớp hành chính nguồn nào tham gia."],
    [
      "one teacher on two running classes",
      [running({ id: 1, subjectId: 5, teacherId: 7, sourceClassIds: [1] }), running({ id: 2, subjectId: 6, teacherId: 7 })],
      "error:Trùng GV nội bộ kíp",
      "GV Lê Văn An [GV7] bị phân dạy 2 lớp con cùng lúc trong Kíp A: Lớp con 1, Lớp con 2.",
    ],
    [
      "one room on two running classes",
      [running({ id: 1, subjectId: 5, teacherId: 7, roomId: 30, maxStudents: 10, sourceClassIds: [1] }), running({ id: 2, subjectId: 6, teacherId: 8, roomId: 30, maxStudents: 10 })],
      "error:Trùng phòng nội bộ kíp",
      "Phòng PM1 — Phòng máy 1 bị gán cứng cho 2 lớp con cùng lúc trong Kíp A: Lớp con 1, Lớp con 2.",
    ],
    [
      "running classes of 2, 2 and 3 periods",
      [
        running({ id: 1, subjectId: 5, teacherId: 7, sourceClassIds: [1] }),
        running({ id: 2, subjectId: 6, teacherId: 8 }),
        running({ id: 3, subjectId: 6, teacherId: null, periodsPerWeek: 3 }),
      ].map((rc) => ({ ...rc, teacherId: rc.teacherId ?? 9 })),
      "error:Lệch cấu trúc tiết",
      "Kíp A có các lớp con khác số tiết/tuần (2, 3 tiết) hoặc khác kiểu tiết đôi. Gợi ý: tách phần tiết chung vào 1 kíp và ghép tiết lẻ sang kíp khác.",
    ],
    [
      "fixed cells fewer than the periods",
      [running({ id: 1, subjectId: 5, teacherId: 7, sourceClassIds: [1], fixedSlots: [{ day: 0, session: 0, period: 0 }] })],
      "error:Khung tiết kíp không đủ",
      "Kíp A yêu cầu 2 tiết/tuần nhưng khung tiết đã chọn chỉ có 1 ô. Vui lòng chọn thêm ô tiết hoặc chuyển về chế độ Tự động.",
    ],
  ])("%s", (_, running, category, message) => {
    const issues = check({ gdptRunningClasses: running });
    expect(issues.map((i) => `${i.severity}:${i.category}`)).toEqual([category]);
    expect(issues[0]).toMatchObject({ blockName: "Kíp A", message });
  });

  it("students: twice in one block, or missing from it, and a wish left unserved", () => {
    const students = [student(1, 1, [5]), student(2, 1, [5]), student(3, 2, [5, 6]), student(4, 2), student(5, 2), student(6, 2)];
    const issues = check({
      gdptStudents: students,
      gdptRunningClasses: [running({ id: 1, subjectId: 5, teacherId: 7, studentIds: [1, 3] }), running({ id: 2, subjectId: 6, teacherId: 8, studentIds: [3] })],
    });
    expect(issues.map((i) => i.category)).toEqual(["Trùng học sinh", "Sót học sinh", "Thiếu môn đăng ký"]);
    expect(issues[0].message).toBe("Học sinh Học sinh 3 [HS003] bị xếp vào 2 lớp con cùng lúc trong Kíp A: Lớp con 1, Lớp con 2.");
    expect(issues[1].message).toBe(
      "Kíp A còn 4/6 học sinh thuộc lớp nguồn chưa được gán vào lớp con nào (VD: Học sinh 2 [HS002], Học sinh 4 [HS004], Học sinh 5 [HS005], Học sinh 6 [HS006]). Bắt buộc gán đủ 100% mới được đồng bộ sang TKB chính.",
    );
    expect(issues[2]).toMatchObject({ severity: "warning", blockName: "Khối 10", message: "Có 1 học sinh chưa được xếp đủ các môn lựa chọn/chuyên đề đã đăng ký (VD: Học sinh 2 [HS002])." });
  });

  it("a student's wish that no running class serves is reported even before any block exists", () => {
    const wishes = [student(1, 1, [5]), student(2, 2, [])];
    expect(categories({ gdptStudents: wishes })).toEqual(["warning:Thiếu môn đăng ký"]);
    expect(check({ gdptStudents: wishes })[0].message).toBe("Có 1 học sinh chưa được xếp đủ các môn lựa chọn/chuyên đề đã đăng ký (VD: Học sinh 1 [HS001]).");
    // A wish for a subject that only other students' running class teaches.
    const served = [running({ id: 1, subjectId: 5, teacherId: 7, sourceClassIds: [1], studentIds: [2] })];
    expect(categories({ gdptStudents: [student(1, 1, [5]), student(2, 1, [5])], gdptRunningClasses: served })).toEqual(["error:Sót học sinh", "warning:Thiếu môn đăng ký"]);
    expect(categories({ gdptStudents: [student(2, 2, [])] })).toEqual([]);
  });

  it("level-2 planning with no student at all raises no missing-student error", () => {
    expect(categories({ gdptRunningClasses: [running({ id: 1, subjectId: 5, teacherId: 7, sourceClassIds: [1, 2] })] })).toEqual([]);
  });

  it("more fixed cells than periods are allowed", () => {
    const cells = [0, 1, 2].map((period) => ({ day: 0, session: 0, period }));
    expect(categories({ gdptRunningClasses: [running({ id: 1, subjectId: 5, teacherId: 7, sourceClassIds: [1], fixedSlots: cells })] })).toEqual([]);
  });
});

// What the sync will do, said before it runs: a running class that gets no
// item, and groups that would have to share a room.
describe("running classes the sync cannot serve", () => {
  it("with student lists, a running class without students is named", () => {
    const students = [student(1, 1), student(2, 2)];
    const subs = [
      running({ id: 1, name: "Lí 10.1", subjectId: 5, teacherId: 7, sourceClassIds: [1, 2], studentIds: [1, 2] }),
      running({ id: 2, name: "Hóa 10.1", subjectId: 6, teacherId: 8 }),
    ];
    const issues = check({ gdptStudents: students, gdptRunningClasses: subs });
    expect(issues.map((i) => `${i.severity}:${i.category}`)).toEqual(["warning:Lớp con chưa có học sinh"]);
    expect(issues[0].message).toBe('Lớp con "Hóa 10.1" chưa có học sinh trong Kíp A: khi đồng bộ, lớp con này không có tiết nào và không thay tiết thường của lớp nào.');
    // Without any list the block has no such warning: every class takes every running class.
    expect(categories({ gdptRunningClasses: subs.map((rc) => ({ ...rc, studentIds: [] })) })).toEqual([]);
  });

  const roomGroups = [{ id: 4, name: "Phòng máy", note: "" }];
  const computerRooms = [room({ id: 30, code: "PM1", groupId: 4 }), room({ id: 31, code: "PM2", groupId: 4 })];
  it.each([
    ["two Tin groups on two computer rooms", [{ roomGroupId: 4 }, { roomGroupId: 4 }], []],
    ["three Tin groups on two computer rooms", [{ roomGroupId: 4 }, { roomGroupId: 4 }, { roomGroupId: 4 }], ["Thiếu phòng: nhóm phòng Phòng máy có 2 phòng cho 3 lớp con trong Kíp A (Tin 1, Tin 2, Tin 3)."]],
    ["a fixed room of the group counts as one of its rooms", [{ roomId: 30 }, { roomGroupId: 4 }, { roomGroupId: 4 }], ["Thiếu phòng: nhóm phòng Phòng máy có 2 phòng cho 3 lớp con trong Kíp A (Tin 1, Tin 2, Tin 3)."]],
    ["the subject's room group when the running class names none", [{}, {}, {}], ["Thiếu phòng: nhóm phòng Phòng máy có 2 phòng cho 3 lớp con trong Kíp A (Tin 1, Tin 2, Tin 3)."]],
  ])("%s", (_, rooms, messages) => {
    const subs = rooms.map((r, i) => running({ id: i + 1, name: `Tin ${i + 1}`, subjectId: 5, teacherId: 7 + i, sourceClassIds: [1, 2, 3], maxStudents: 10, ...r }));
    const issues = check({
      teachers: [7, 8, 9].map((id) => teacher({ id, code: `GV${id}` })),
      rooms: computerRooms,
      roomGroups,
      subjects: [subject({ id: 5, code: "Tin", requiresRoomGroupId: 4 })],
      gdptRunningClasses: subs,
    });
    expect(issues.filter((i) => i.category === "Thiếu phòng").map((i) => [i.severity, i.message])).toEqual(messages.map((m) => ["error", m]));
  });
});

describe("pinned overlaps", () => {
  const pinned = [{ day: 1, session: 0, period: 0 }, { day: 1, session: 0, period: 1 }];
  const pair = (a: { sources: number[]; teacher: number }, b: { sources: number[]; teacher: number }, cells = pinned) => [
    running({ id: 1, subjectId: 5, blockName: "Kíp A", teacherId: a.teacher, sourceClassIds: a.sources, fixedSlots: cells }),
    running({ id: 2, subjectId: 6, blockName: "Kíp B", teacherId: b.teacher, sourceClassIds: b.sources, fixedSlots: pinned }),
  ];
  it.each([
    ["disjoint sources and teachers pass", pair({ sources: [1], teacher: 7 }, { sources: [2], teacher: 8 }), null],
    ["one shared teacher fails", pair({ sources: [1], teacher: 7 }, { sources: [2], teacher: 7 }), "có chung giáo viên"],
    ["one shared class fails", pair({ sources: [1, 2], teacher: 7 }, { sources: [2], teacher: 8 }), "có chung lớp nguồn"],
    ["both shared", pair({ sources: [1], teacher: 7 }, { sources: [1], teacher: 7 }), "cùng lớp nguồn và cùng giáo viên"],
    ["a block with more cells than periods is not compared", pair({ sources: [1], teacher: 7 }, { sources: [1], teacher: 7 }, [...pinned, { day: 2, session: 0, period: 0 }]), null],
  ])("%s", (_, subs, why) => {
    const issues = check({ gdptRunningClasses: subs }).filter((i) => i.category === "Trùng khung tiết ghim");
    if (why === null) expect(issues).toEqual([]);
    else expect(issues).toEqual([{ severity: "error", blockName: "Kíp A ↔ Kíp B", category: "Trùng khung tiết ghim", message: `Kíp A và Kíp B đang ghim trùng khung tiết trong khi ${why}. Vui lòng chọn khung tiết tách biệt.` }]);
  });
});

describe("weekly budget", () => {
  // 6 mornings of 5 periods: 30 cells; 26 compulsory and a block of 3 need 29.
  const withLoad = (extra: Partial<ProjectData>) =>
    check({
      assignments: [assignment({ id: 1, classId: 1, subjectId: 1, periodsPerWeek: 20 }), assignment({ id: 2, classId: 1, subjectId: 2, periodsPerWeek: 6 })],
      gdptRunningClasses: [running({ id: 1, subjectId: 5, teacherId: 7, periodsPerWeek: 3, sourceClassIds: [1] })],
      ...extra,
    });
  it("fits with 29 of 30 periods", () => {
    expect(withLoad({})).toEqual([]);
  });
  it("a blocked cell more and two counted exceptions go over", () => {
    const issues = withLoad({
      blockedSlots: [blockedSlot({ targetType: "class", targetId: 1, day: 5, period: 4 }), blockedSlot({ targetType: "class", targetId: 1, day: 5, period: 4 }), blockedSlot({ targetType: "class", targetId: 1, day: 6 })],
      exceptions: [exception({ name: "Chào cờ", targetType: "school", countsAsPeriod: true }), exception({ name: "SHL", targetType: "class", targetId: 1, countsAsPeriod: true }), exception({ name: "Nghỉ", targetType: "class", targetId: 2, countsAsPeriod: true })],
    });
    expect(issues).toEqual([
      {
        severity: "error",
        blockName: "Lớp 10A1",
        category: "Vượt quỹ tiết tuần",
        message: "Lớp 10A1 có tổng 31 tiết/tuần (26 bắt buộc + 3 kíp chạy + 2 ngoại lệ), vượt quỹ khả dụng 29 tiết/tuần (theo buổi học và tiết nghỉ cố định).",
      },
    ]);
    expect(issueCounts(issues)).toEqual({ errors: 1, warnings: 0 });
  });
});

// Constraint overview selections and the concurrent limits' labels.
import { describe, expect, it } from "vitest";
import type { ConcurrentLimit } from "../../../src/commands/generated";
import { defaultConcurrentLimit, limitsOfEntity, readMaxCount, targetLabel, timeLabel } from "../../../src/pages/constraints-concurrent/concurrentRules";
import { exceptionsFor, limitsFor, limitText, subjectRulesFor } from "../../../src/pages/constraints-overview/overviewRules";
import { defaultSubjectConstraint } from "../../../src/pages/constraints-subject/subjectRules";
import { makeProject } from "../../fakeBridge";
import { assignment, exception, schoolClass, subject, teacher } from "../../fixtures";

const limit = (id: number, over: Partial<ConcurrentLimit>): ConcurrentLimit => ({ ...defaultConcurrentLimit(), id, ...over });

describe("constraint overview", () => {
  const project = makeProject({
    classes: [schoolClass(1, { groupId: null }), schoolClass(2, { groupId: 9 }), schoolClass(3, { groupId: 9 }), schoolClass(4, { groupId: null })],
    rooms: [{ id: 4, code: "P1", name: "Phòng 1", groupId: 3, locationId: null, capacity: 40, isSubjectRoom: false, note: "" }],
    subjectConstraints: [
      { ...defaultSubjectConstraint(1), id: 1 },
      { ...defaultSubjectConstraint(1), id: 2, classId: 1 },
      { ...defaultSubjectConstraint(1), id: 3, classGroupId: 9 },
      { ...defaultSubjectConstraint(1), id: 4, classId: 2 },
    ],
    exceptions: [exception(1, { targetType: "school" }), exception(2, { targetType: "class_group", targetId: 9 }), exception(3, { targetType: "room", targetId: 4 })],
    concurrentLimits: [limit(1, { targetType: "room_group", targetId: 3 }), limit(2, { targetType: "room_group" }), limit(3, { targetType: "class_group", targetId: 9 }), limit(4, { targetType: "room_group", targetId: 8 })],
  });

  // Only the rule that governs the class applies (its own, else its
  // group's, else the school's): the overview listed the school-wide rule
  // beside the class's own, which replaces it.
  it.each([
    [1, [2]],
    [2, [4]],
    [3, [3]],
    [4, [1]],
  ])("class %i gets the subject rules %j", (classId, ids) => {
    expect(subjectRulesFor(project, classId).map((r) => r.id)).toEqual(ids);
  });

  it("a class lists the limits that reach it through its subjects', teachers' and rooms' groups", () => {
    const school = makeProject({
      classes: [schoolClass(1, { groupId: 9, defaultRoomId: 4 })],
      rooms: [{ id: 4, code: "P1", name: "Phòng 1", groupId: 3, locationId: null, capacity: 40, isSubjectRoom: false, note: "" }],
      subjects: [subject(5, { groupId: 6 }), subject(7, { groupId: 8 })],
      teachers: [teacher(11, { groupId: 12 })],
      assignments: [assignment(1, 1, 5, 11, 2)],
      concurrentLimits: [
        limit(1, { targetType: "class_group", targetId: 9 }),
        limit(2, { targetType: "subject", targetId: 5 }),
        limit(3, { targetType: "subject", targetId: 7 }),
        limit(4, { targetType: "subject_group", targetId: 6 }),
        limit(5, { targetType: "subject_group", targetId: 8 }),
        limit(6, { targetType: "teacher_group", targetId: 12 }),
        limit(7, { targetType: "room_group", targetId: 3 }),
        limit(8, { targetType: "teacher_group", targetId: 99 }),
      ],
    });
    expect(limitsFor(school, "class", 1).map((l) => l.id)).toEqual([1, 2, 4, 6, 7]);
  });

  it("a room lists no exceptions and only its room-group limits", () => {
    expect(exceptionsFor(project, "room", 4)).toEqual([]);
    expect(limitsFor(project, "room", 4).map((l) => l.id)).toEqual([1, 2]);
  });

  it("a class gets the school's and its group's exceptions", () => {
    expect(exceptionsFor(project, "class", 2).map((e) => e.id)).toEqual([1, 2]);
    expect(exceptionsFor(project, "class", 1).map((e) => e.id)).toEqual([1]);
  });

  it("writes a limit with its day, session, period and note", () => {
    expect(limitText(limit(1, { maxCount: 3, day: 1, session: 0, period: 2, note: "Sân" }))).toBe("Cùng thời điểm: tối đa 3 tiết • Thứ 3 • Sáng • T3 (Sân)");
    expect(limitText(limit(1, { scope: "session" }))).toBe("Cùng buổi: tối đa 2 tiết • Mọi thứ");
  });
});

describe("concurrent limits", () => {
  const project = makeProject({ subjects: [subject(1, { code: "TD", name: "Thể dục" })] });

  it("names a limit's target and time", () => {
    expect(targetLabel(project, limit(1, { targetId: null }))).toBe("Tất cả");
    expect(targetLabel(project, limit(1, { targetId: 1 }))).toBe("TD — Thể dục");
    expect(targetLabel(project, limit(1, { targetId: 99 }))).toBe("?");
    expect(timeLabel(limit(1, { day: 0, period: 1 }))).toBe("Thứ 2 • Mọi buổi • Tiết 2");
  });

  it("a limit without a target belongs to no entity row", () => {
    const limits = [limit(1, { targetId: null }), limit(2, { targetId: 1 }), limit(3, { targetId: 1 }), limit(4, { targetId: 1 })];
    expect(limitsOfEntity(limits, "subject", 1).map((l) => l.id)).toEqual([2, 3, 4]);
  });

  it.each([
    ["", null],
    ["0", null],
    ["101", null],
    ["1.5", null],
    ["1", 1],
    ["100", 100],
  ])("the maximum %j reads %j", (text, value) => {
    expect(readMaxCount(text)).toBe(value);
  });
});

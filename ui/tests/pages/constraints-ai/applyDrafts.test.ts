// The assistant's merge rules: what each confirmed proposal writes, merged
// from the stored records, and which proposals write nothing.
import { describe, expect, it } from "vitest";
import type { ConstraintDraft } from "../../../src/pages/constraints-ai/constraintDraft";
import { draftBatch, draftsToApply, draftWrite } from "../../../src/pages/constraints-ai/applyDrafts";
import { appendSample, sampleSentences } from "../../../src/pages/constraints-ai/samples";
import { defaultTeacherConstraint } from "../../../src/lib/teacherConstraint";
import { blockedSlot, project, subject, teacher } from "../../fixtures/records";

function draft(over: Partial<ConstraintDraft>): ConstraintDraft {
  return {
    id: "draft-1",
    sourceLine: "x",
    selected: true,
    kind: "teacher_constraint",
    targetType: "teacher",
    matchedId: 1,
    candidateIds: [1],
    summary: "",
    ...over,
  };
}

const school = project({
  teachers: [teacher({ id: 1, code: "T01" }), teacher({ id: 2, code: "T02" })],
  subjects: [subject({ id: 7, code: "TOAN", name: "Toán" })],
  blockedSlots: [
    blockedSlot({ id: 11, targetType: "teacher", targetId: 1, day: 0, session: 0, period: 0, reason: "Họp tổ" }),
    blockedSlot({ id: 12, targetType: "teacher", targetId: 1, day: 1, session: 0, period: 2, reason: "Cũ" }),
    blockedSlot({ id: 13, targetType: "teacher", targetId: 2, day: 0, session: 0, period: 0, reason: "Khác" }),
  ],
  teacherConstraints: [{ ...defaultTeacherConstraint(1), maxDaysPerWeek: 4, avoidLastPeriod: true, weight: 8 }],
  subjectConstraints: [
    {
      id: 30,
      subjectId: 7,
      classId: 3,
      classGroupId: null,
      doublePeriodSessions: 2,
      avoidDoubleAcrossBreak: false,
      avoidDoubleDays: [],
      alternateDays: false,
      sessionOnly: "any",
    },
  ],
});

describe("blocked cells", () => {
  it("keeps the teacher's stored cells, replaces a proposed one in place and adds the rest", () => {
    const write = draftWrite(
      draft({
        kind: "blocked_slots",
        blockedSlots: [
          { day: 1, session: 0, period: 2, reason: "Mới" },
          { day: 3, session: 1, period: 0, reason: "Mới" },
        ],
      }),
      school,
    );
    expect(write?.command).toBe("set_blocked_slots");
    if (write?.command !== "set_blocked_slots") return;
    expect(write.targetId).toBe(1);
    expect(write.slots.map((s) => [s.id, s.day, s.session, s.period, s.reason])).toEqual([
      [11, 0, 0, 0, "Họp tổ"],
      [12, 1, 0, 2, "Mới"],
      [0, 3, 1, 0, "Mới"],
    ]);
  });
});

describe("teacher records", () => {
  it.each([
    ["keeps every other limit, flag and the weight", 1, { maxConsecutivePeriods: 3 }, { maxConsecutivePeriods: 3, maxDaysPerWeek: 4, avoidLastPeriod: true, weight: 8 }],
    ["starts a teacher without a record from the defaults, weight 5", 2, { avoidFirstPeriod: true }, { avoidFirstPeriod: true, maxDaysPerWeek: null, weight: 5 }],
    ["a null in the patch keeps the stored value", 1, { maxDaysPerWeek: null, avoidFirstPeriod: true }, { maxDaysPerWeek: 4, avoidFirstPeriod: true }],
  ] as const)("%s", (_name, teacherId, patch, expected) => {
    const write = draftWrite(draft({ matchedId: teacherId, teacherPatch: patch }), school);
    expect(write?.command).toBe("upsert_teacher_constraint");
    if (write?.command !== "upsert_teacher_constraint") return;
    expect(write.item).toMatchObject({ teacherId, ...expected });
  });
});

describe("subject records", () => {
  it("creates a whole-school record beside a one-class record, across the break avoided", () => {
    const write = draftWrite(
      draft({ kind: "subject_constraint", targetType: "subject", matchedId: 7, subjectPatch: { alternateDays: true } }),
      school,
    );
    expect(write).toEqual({
      command: "upsert_subject_constraint",
      item: {
        id: 0,
        subjectId: 7,
        classId: null,
        classGroupId: null,
        doublePeriodSessions: 0,
        avoidDoubleAcrossBreak: true,
        avoidDouble23: false,
        avoidDouble34: false,
        avoidDoubleDays: [],
        maxPeriodsPerSession: null,
        minPeriodsPerSession: null,
        maxSessionsPerWeek: null,
        minSessionsPerWeek: null,
        maxMorningPeriodsPerWeek: null,
        maxAfternoonPeriodsPerWeek: null,
        alternateDays: true,
        sessionOnly: "any",
      },
    });
  });

  it("updates the stored whole-school record", () => {
    const stored = { ...school.subjectConstraints[0], id: 31, classId: null, doublePeriodSessions: 2, sessionOnly: "morning" };
    const write = draftWrite(
      draft({ kind: "subject_constraint", targetType: "subject", matchedId: 7, subjectPatch: { doublePeriodSessions: 1 } }),
      { ...school, subjectConstraints: [...school.subjectConstraints, stored] },
    );
    expect(write?.command === "upsert_subject_constraint" && write.item).toMatchObject({
      id: 31,
      doublePeriodSessions: 1,
      avoidDoubleAcrossBreak: false,
      sessionOnly: "morning",
    });
  });
});

describe("what writes nothing", () => {
  it.each([
    ["blocked cells without cells", draft({ kind: "blocked_slots", blockedSlots: [] })],
    ["a teacher kind without a patch", draft({})],
    ["a teacher kind whose patch holds only nulls", draft({ teacherPatch: { maxDaysPerWeek: null } })],
    ["a subject kind with an empty patch", draft({ kind: "subject_constraint", targetType: "subject", matchedId: 7, subjectPatch: {} })],
    ["no target", draft({ matchedId: null, teacherPatch: { avoidFirstPeriod: true } })],
    ["a teacher kind aimed at a subject", draft({ targetType: "subject", matchedId: 7, teacherPatch: { avoidFirstPeriod: true } })],
    ["a subject kind aimed at a teacher", draft({ kind: "subject_constraint", matchedId: 1, subjectPatch: { alternateDays: true } })],
    ["a teacher that does not exist", draft({ matchedId: 99, teacherPatch: { avoidFirstPeriod: true } })],
  ])("%s", (_name, proposal) => {
    expect(draftWrite(proposal, school)).toBeNull();
  });

  it("takes only selected proposals with a target and something to write, in order", () => {
    const patch = { teacherPatch: { avoidFirstPeriod: true } };
    const list = [
      draft({ id: "a", ...patch }),
      draft({ id: "b", selected: false, ...patch }),
      draft({ id: "c", matchedId: null, ...patch }),
      draft({ id: "d", ...patch }),
      draft({ id: "e", teacherPatch: {} }),
    ];
    expect(draftsToApply(list).map((d) => d.id)).toEqual(["a", "d"]);
  });
});

describe("one batch for every confirmed proposal", () => {
  it("merges each proposal on the ones before it and sends each target once", () => {
    const batch = draftBatch(
      [
        draft({ kind: "blocked_slots", blockedSlots: [{ day: 3, session: 1, period: 0, reason: "Mới" }] }),
        draft({ kind: "blocked_slots", blockedSlots: [{ day: 3, session: 1, period: 0, reason: "Lại" }, { day: 4, session: 0, period: 1, reason: "Lại" }] }),
        draft({ teacherPatch: { maxConsecutivePeriods: 3 } }),
        draft({ teacherPatch: { maxPeriodsPerDay: 5 } }),
        draft({ kind: "subject_constraint", targetType: "subject", matchedId: 7, subjectPatch: { alternateDays: true } }),
        draft({ kind: "subject_constraint", targetType: "subject", matchedId: 7, subjectPatch: { doublePeriodSessions: 1 } }),
        draft({ matchedId: 99, teacherPatch: { maxDaysPerWeek: 2 } }),
      ],
      school,
    );
    expect(batch.written).toBe(6);
    // Teacher 1's stored cells, then the proposed ones, each once.
    expect(batch.blockedSlots.map((c) => [c.id, c.day, c.session, c.period, c.reason])).toEqual([
      [11, 0, 0, 0, "Họp tổ"],
      [12, 1, 0, 2, "Cũ"],
      [0, 3, 1, 0, "Lại"],
      [0, 4, 0, 1, "Lại"],
    ]);
    expect(batch.teacherConstraints).toHaveLength(1);
    expect(batch.teacherConstraints[0]).toMatchObject({ teacherId: 1, maxDaysPerWeek: 4, maxConsecutivePeriods: 3, maxPeriodsPerDay: 5, weight: 8 });
    expect(batch.subjectConstraints).toHaveLength(1);
    expect(batch.subjectConstraints[0]).toMatchObject({ id: 0, subjectId: 7, classId: null, alternateDays: true, doublePeriodSessions: 1 });
  });
});

describe("sample sentences", () => {
  it.each([
    [
      "with the project's teachers and subject",
      project({ teachers: [teacher({ id: 1, code: "T01" }), teacher({ id: 2, code: "T02" })], subjects: [subject({ id: 1, name: "Toán" })] }),
      ["GV T01 nghỉ sáng thứ 3 và chiều thứ 5", "GV T02 con nhỏ tránh tiết 1, dạy tối đa 3 tiết liên tiếp, tối đa 4 ngày/tuần", "Môn Toán học 1 buổi tiết đôi và học cách ngày"],
    ],
    [
      "one teacher named twice",
      project({ teachers: [teacher({ id: 1, code: "T01" })] }),
      ["GV T01 nghỉ sáng thứ 3 và chiều thứ 5", "GV T01 con nhỏ tránh tiết 1, dạy tối đa 3 tiết liên tiếp, tối đa 4 ngày/tuần", "Môn Ngữ văn học 1 buổi tiết đôi, chỉ học buổi sáng"],
    ],
  ])("%s", (_name, school, expected) => {
    expect(sampleSentences(school)).toEqual(expected);
  });

  it.each([
    ["", "A", "A"],
    ["  \n", "A", "A"],
    ["X", "A", "X\nA"],
    ["X\n", "A", "X\nA"],
  ])("appending %j", (request, sentence, expected) => {
    expect(appendSample(request, sentence)).toBe(expected);
  });
});

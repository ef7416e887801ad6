// The shared helpers: clock times, exceptions at a cell, lesson views and
// labels.
import { describe, expect, it } from "vitest";
import { clockToMinutes, defaultPeriodTimes, exceptionAt, sessionLength, sessionsInUse } from "../../src/lib/calendar";
import { codeNameLabel } from "../../src/lib/labels";
import { indexProject, lessonView } from "../../src/lib/lessonView";
import { makeProject } from "../fakeBridge";
import { assignment, combined, exception, schoolClass, subject, teacher } from "../fixtures";

describe("clock times", () => {
  it.each([
    ["7:5", 425],
    [" 07:30 ", 450],
    ["24:00", null],
    ["07:60", null],
    ["7h30", null],
    ["123:00", null],
  ])("%j is %j minutes", (text, minutes) => {
    expect(clockToMinutes(text)).toBe(minutes);
  });

  it("default 45-minute times put the long pause after period 2", () => {
    const times = defaultPeriodTimes(45, 5, 4, 2, 2);
    expect([0, 1, 2, 3, 4].map((i) => `${times[`0_${i}`].start}–${times[`0_${i}`].end}`)).toEqual([
      "07:30–08:15",
      "08:20–09:05",
      "09:25–10:10",
      "10:15–11:00",
      "11:05–11:50",
    ]);
    expect(times["1_0"]).toEqual({ start: "13:30", end: "14:15" });
    expect(times["1_2"].start).toBe("15:20");
  });

  it("lists the sessions in use, an unset evening count meaning 3", () => {
    const info = { ...makeProject().schoolInfo, hasEvening: true, eveningPeriods: undefined };
    expect(sessionsInUse(info)).toEqual([
      { session: 0, periods: 5 },
      { session: 1, periods: 4 },
      { session: 2, periods: 3 },
    ]);
  });
});

describe("session length", () => {
  const info = { ...makeProject().schoolInfo, morningPeriods: 5, afternoonPeriods: 4, hasEvening: false, eveningPeriods: undefined };
  const grade = (fields: Record<string, number | null>) => ({ ...makeProject().grades[0], morningPeriods: null, afternoonPeriods: null, eveningPeriods: null, ...fields });
  it.each([
    ["the school's morning", 0, undefined, 5],
    ["the school's afternoon", 1, undefined, 4],
    ["an evening the school does not teach", 2, undefined, 0],
    ["a grade's own shorter morning", 0, grade({ morningPeriods: 4 }), 4],
    ["a grade without its own count", 1, grade({ morningPeriods: 4 }), 4],
    ["a grade's own afternoon of none", 1, grade({ afternoonPeriods: 0 }), 0],
  ])("%s", (_name, session, forGrade, periods) => {
    expect(sessionLength(info, session as number, forGrade as never)).toBe(periods);
  });

  it("an evening taught without a count has 3 periods, a session not taught none", () => {
    expect(sessionLength({ ...info, hasEvening: true }, 2)).toBe(3);
    expect(sessionLength({ ...info, hasAfternoon: false }, 1)).toBe(0);
  });
});

describe("exception at a cell", () => {
  const project = makeProject({
    classes: [schoolClass(1, { groupId: 4 })],
    teachers: [teacher(2, { groupId: 9 })],
    exceptions: [exception(1, { targetType: "school" }), exception(2, { targetType: "teacher_group", targetId: 9, day: 1 })],
  });

  it("a whole-school exception is a class's, not a teacher's", () => {
    expect(exceptionAt(project, "class", 1, 0, 0, 0)?.id).toBe(1);
    expect(exceptionAt(project, "teacher", 2, 0, 0, 0)).toBeUndefined();
    expect(exceptionAt(project, "teacher", 2, 1, 0, 0)?.id).toBe(2);
    expect(exceptionAt(project, "room", 1, 0, 0, 0)).toBeUndefined();
  });
});

describe("lesson view", () => {
  it("a split-group lesson without block code shows the first 12 characters of its name", () => {
    const project = makeProject({
      classes: [schoolClass(1), schoolClass(2)],
      teachers: [teacher(1), teacher(2)],
      subjects: [subject(1), subject(2)],
      combinedAssignments: [
        combined(
          5,
          2,
          [
            { classId: 1, subjectId: 1, teacherId: 1 },
            { classId: 2, subjectId: 2, teacherId: 2 },
          ],
          { kind: "split_groups", name: "Tổ hợp KHTN lớp 10", blockCode: "  " },
        ),
      ],
    });
    const slot = { id: 1, scenarioId: 1, assignmentId: null, combinedId: 5, day: 0, session: 0, period: 0, roomId: null, isLocked: false, colorTag: null };
    const view = lessonView(slot, indexProject(project));
    expect(view.subjectCode).toBe("Tổ hợp KHTN ");
    expect(view.subjectColor).toBe("#7c3aed");
    expect(view.classNames).toBe("6A1+6A2");
    expect(view.teacherCode).toBe("GV1/GV2");
    expect(view.subClasses?.length).toBe(2);
  });

  it("a slot whose assignment is gone shows question marks", () => {
    const project = makeProject({ assignments: [assignment(1, 1, 1, null, 1)] });
    const slot = { id: 1, scenarioId: 1, assignmentId: 99, combinedId: null, day: 0, session: 0, period: 0, roomId: null, isLocked: false, colorTag: null };
    expect(lessonView(slot, indexProject(project))).toMatchObject({ subjectCode: "?", subjectColor: "#64748b", classIds: [] });
    const own = { ...slot, assignmentId: 1 };
    expect(lessonView(own, indexProject(project))).toMatchObject({ teacherFull: "Chưa gán", subjectCode: "?" });
  });

  it.each([
    [{ code: "", name: "" }, "—"],
    [{ code: "10A1", name: "10a1" }, "10A1"],
    [{ code: "T", name: "Toán" }, "T — Toán"],
    [{ code: "", name: "Toán" }, "Toán"],
  ])("label of %j is %j", (record, label) => {
    expect(codeNameLabel(record)).toBe(label);
  });
});

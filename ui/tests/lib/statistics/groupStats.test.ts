// Periods per subject and per group: membership, totals and peaks, the
// grid lines, the sorted detail and the teacher chips.
import { describe, expect, it } from "vitest";
import type { ProjectData } from "../../../src/commands/generated";
import { lessonViewsOf } from "../../../src/lib/timetable/timetableData";
import {
  cellText,
  distribution,
  distributionClasses,
  groupItems,
  groupRows,
  lessonsOfItem,
  selectedRow,
  sessionPeriodText,
  sortLessons,
  teacherChips,
  type GroupKind,
} from "../../../src/lib/statistics/groupStats";
import { assignment, combined, project, room, schoolClass, schoolInfo, slot, subject, teacher } from "../../fixtures/records";

const p: ProjectData = project({
  schoolInfo: schoolInfo({ daysPerWeek: 5 }),
  classGroups: [{ id: 1, name: "Khối 6", note: "" }],
  classes: [
    schoolClass({ id: 1, name: "6A1", groupId: 1 }),
    schoolClass({ id: 2, name: "6A2", groupId: 1 }),
    schoolClass({ id: 3, name: "6A10" }),
    schoolClass({ id: 4, name: "Ánh Dương" }),
  ],
  teacherGroups: [{ id: 5, name: "Toán - Tin", note: "" }],
  teachers: [teacher({ id: 1, code: "GV1", lastName: "Phạm", firstName: "Hà", groupId: 5 }), teacher({ id: 2, code: "GV2", lastName: "Vũ", firstName: "Lan" })],
  subjectGroups: [{ id: 9, name: "Tự nhiên", note: "" }],
  subjects: [subject({ id: 1, code: "TOAN", name: "Toán", groupId: 9 }), subject({ id: 2, code: "VAN", name: "Ngữ văn" })],
  roomGroups: [{ id: 3, name: "Phòng bộ môn", note: "" }],
  rooms: [room({ id: 1, name: "Lab", groupId: 3 }), room({ id: 2, name: "P102" })],
  assignments: [
    assignment({ id: 1, classId: 1, subjectId: 1, teacherId: 1, roomId: 1, periodsPerWeek: 3 }),
    assignment({ id: 2, classId: 2, subjectId: 1, teacherId: 1, periodsPerWeek: 2 }),
    assignment({ id: 3, classId: 3, subjectId: 1, teacherId: 2, periodsPerWeek: 2 }),
    assignment({ id: 4, classId: 4, subjectId: 2, teacherId: null, periodsPerWeek: 1 }),
  ],
  combinedAssignments: [combined({ id: 1, kind: "merge_classes", items: [{ id: 1, classId: 3, subjectId: 2, teacherId: 2 }] })],
  scheduleSlots: [
    slot({ id: 1, assignmentId: 1, day: 0, session: 0, period: 0 }),
    slot({ id: 2, assignmentId: 2, day: 0, session: 0, period: 0 }),
    slot({ id: 3, assignmentId: 3, day: 0, session: 0, period: 0 }),
    slot({ id: 4, assignmentId: 1, day: 0, session: 0, period: 3 }),
    slot({ id: 5, assignmentId: 3, day: 2, session: 0, period: 1 }),
    slot({ id: 6, assignmentId: 4, day: 0, session: 0, period: 0 }),
    slot({ id: 7, combinedId: 1, day: 1, session: 0, period: 2 }),
  ],
});
const lessons = lessonViewsOf(p);
const ids = (list: { slot: { id: number } }[]) => list.map((l) => l.slot.id);

describe("items and membership", () => {
  it.each<[GroupKind, [string, string][]]>([
    ["subject", [["TOAN", "Toán"], ["VAN", "Ngữ văn"]]],
    ["class_group", [["NL", "Khối 6"]]],
    ["teacher_group", [["Tổ", "Toán - Tin"]]],
    ["subject_group", [["NM", "Tự nhiên"]]],
    ["room_group", [["NP", "Phòng bộ môn"]]],
  ])("%s items", (kind, items) => {
    expect(groupItems(p, kind).map((i) => [i.code, i.name])).toEqual(items);
  });

  it.each<[GroupKind, number, number[]]>([
    ["subject", 1, [1, 2, 3, 4, 5]],
    ["subject", 2, [6, 7]],
    ["class_group", 1, [1, 2, 4]],
    ["teacher_group", 5, [1, 2, 4]],
    ["subject_group", 9, [1, 2, 3, 4, 5]],
    ["room_group", 3, [1, 4]],
  ])("%s %i holds lessons %j", (kind, id, slots) => {
    expect(ids(lessonsOfItem(p, lessons, kind, id))).toEqual(slots);
  });

  it("totals and peaks per cell and per session", () => {
    const rows = groupRows(p, lessons, "subject");
    expect(rows.map((r) => [r.item.code, r.total, r.peakCell, r.peakSession])).toEqual([
      ["TOAN", 5, 3, 4],
      ["VAN", 2, 1, 1],
    ]);
  });

  it("selects the chosen row when listed, else the first, else none", () => {
    const rows = groupRows(p, lessons, "subject");
    expect(selectedRow(rows, 2)?.item.code).toBe("VAN");
    expect(selectedRow(rows, 99)?.item.code).toBe("TOAN");
    expect(selectedRow([], null)).toBeNull();
  });
});

describe("grid and detail", () => {
  const toan = lessonsOfItem(p, lessons, "subject", 1);

  it("puts two class names and the rest as +n in a cell, three names in a session", () => {
    const cells = distribution(toan, "cell");
    expect(distributionClasses(cells.get("0-0-0")!, "cell")).toBe("6A1, 6A2 +1");
    expect(distributionClasses(cells.get("2-0-1")!, "cell")).toBe("6A10");
    const sessions = distribution(toan, "session");
    expect(sessions.get("0-0")!.length).toBe(4);
    expect(distributionClasses(sessions.get("0-0")!, "session")).toBe("6A1, 6A2, 6A10");
  });

  it("sorts by day, session, period, then class names in Vietnamese order", () => {
    const monday = lessons.filter((l) => l.slot.day === 0 && l.slot.period === 0);
    expect(sortLessons([...monday].reverse()).map((l) => l.classNames)).toEqual(["6A1", "6A10", "6A2", "Ánh Dương"]);
    expect(ids(sortLessons(toan))).toEqual([1, 3, 2, 4, 5]);
  });

  it("chips the teachers, busiest first, and gathers lessons without one", () => {
    expect(teacherChips(p, lessons).map((c) => c.text)).toEqual([
      "Phạm Hà (GV1): 3t — 6A1, 6A2",
      "Vũ Lan (GV2): 3t — 6A10",
      "Chưa gán (—): 1t — Ánh Dương",
    ]);
  });

  it("writes the cell and the session of a lesson", () => {
    expect(sessionPeriodText(lessons[3])).toBe("Sáng / T4");
    expect(cellText(2, 0, 1)).toBe("Thứ 4 Sáng T2");
    expect(cellText(1, 1, null)).toBe("Thứ 3 — Buổi Chiều");
  });
});

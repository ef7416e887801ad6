// The cell label shared by every printed timetable: compact and two-line
// forms per view, display switches, exceptions and combined lessons.
import { describe, expect, it } from "vitest";
import { cellLabel, type CellDisplayOptions, type CellView } from "../../src/export/cellLabel";
import { indexProject, lessonView } from "../../src/lib/lessonView";
import { assignment, combined, exception, project, room, schoolClass, slot, subject, teacher } from "../fixtures/records";

const school = project({
  classes: [schoolClass({ id: 1, name: "10A1", groupId: 7, defaultRoomId: 30 }), schoolClass({ id: 2, name: "10A2" })],
  teachers: [teacher({ id: 5, code: "GV05" }), teacher({ id: 6, code: "GV06" })],
  subjects: [
    subject({ id: 20, code: "TOAN", name: "Toán", shortName: "Toán" }),
    subject({ id: 21, code: "LY", name: "Vật lý", shortName: "Lý" }),
  ],
  rooms: [room({ id: 30, code: "P201", name: "Phòng 201" }), room({ id: 31, code: "", name: "Lab" })],
  assignments: [assignment({ id: 100, classId: 1, subjectId: 20, teacherId: 5 })],
  combinedAssignments: [
    combined({
      id: 200,
      kind: "split_groups",
      blockCode: "K1",
      items: [
        { id: 1, classId: 1, subjectId: 20, teacherId: 5, roomId: 30 },
        { id: 2, classId: 2, subjectId: 21, teacherId: 6, roomId: 31 },
      ],
    }),
  ],
  exceptions: [exception({ name: "Chào cờ", targetType: "class_group", targetId: 7, day: 0, session: 0, period: 0 })],
  scheduleSlots: [slot({ day: 0, session: 0, period: 1, assignmentId: 100 }), slot({ day: 1, session: 0, period: 0, combinedId: 200 })],
});
const index = indexProject(school);
const lessons = school.scheduleSlots.map((s) => lessonView(s, index));
const all: CellDisplayOptions = { showSubject: true, showTeacher: true, showRoom: true, subjectLabelMode: "code" };

function label(view: CellView, id: number, day: number, period: number, options = all, compact = true) {
  return cellLabel(school, lessons, view, id, day, 0, period, options, compact);
}

describe("cellLabel", () => {
  it.each<[string, CellView, number, number, number, CellDisplayOptions, string]>([
    ["class, plain lesson", "class", 1, 0, 1, all, "TOAN - GV05 - P201"],
    ["class, names", "class", 1, 0, 1, { ...all, subjectLabelMode: "name" }, "Toán - GV05 - P201"],
    ["class, teacher off", "class", 1, 0, 1, { ...all, showTeacher: false }, "TOAN - P201"],
    ["class, every switch off shows the subject", "class", 1, 0, 1, { ...all, showSubject: false, showTeacher: false, showRoom: false }, "TOAN"],
    ["class, split block without teacher and room", "class", 1, 1, 0, all, "K1 (Lựa chọn)"],
    ["teacher, own part of the block", "teacher", 6, 1, 0, all, "10A2 - LY - Lab"],
    ["room, part with its classes", "room", 31, 1, 0, all, "Lý (10A2) - GV06"],
    ["room, plain lesson", "room", 30, 0, 1, all, "10A1 - TOAN - GV05"],
    ["empty cell", "class", 2, 0, 1, all, ""],
  ])("compact: %s", (_name, view, id, day, period, options, expected) => {
    expect(label(view, id, day, period, options).primary).toBe(expected);
  });

  it("prints a running class without a teacher as not yet staffed, never as ?", () => {
    const unstaffed = {
      ...school,
      combinedAssignments: [
        combined({ id: 200, kind: "split_groups", blockCode: "K1", items: [{ id: 1, classId: 1, subjectId: 21, teacherId: null, roomId: 31 }] }),
      ],
    };
    const unstaffedIndex = indexProject(unstaffed);
    const view = unstaffed.scheduleSlots.map((s) => lessonView(s, unstaffedIndex));
    const room = cellLabel(unstaffed, view, "room", 31, 1, 0, 0, all, true).primary;
    expect(room).toBe("Lý (10A1) - Chưa gán GV");
    const lesson = view.find((l) => l.isCombined)!;
    expect([lesson.teacherCode, lesson.subClasses![0].teacherCode, lesson.subClasses![0].teacherFull]).toEqual(["Chưa gán GV", "Chưa gán GV", "Chưa gán GV"]);
  });

  // A lesson left in a cell the class spends at an exception is not held:
  // the class, its teacher and its room all read the same fact there.
  it.each<[string, CellView, number, string]>([
    ["class", "class", 1, "Chào cờ"],
    ["teacher", "teacher", 5, ""],
    ["room", "room", 30, ""],
  ])("a lesson under the class's exception: %s view reads %j", (_name, view, id, expected) => {
    const under = { ...school, scheduleSlots: [slot({ day: 0, session: 0, period: 0, assignmentId: 100, roomId: 30 })] };
    const underIndex = indexProject(under);
    const view_ = under.scheduleSlots.map((s) => lessonView(s, underIndex));
    expect(cellLabel(under, view_, view, id, 0, 0, 0, all, true).primary).toBe(expected);
  });

  it("a combined lesson is held while one of its classes is free of the exception", () => {
    const partly = { ...school, scheduleSlots: [slot({ day: 0, session: 0, period: 0, combinedId: 200 })] };
    const partlyIndex = indexProject(partly);
    const view_ = partly.scheduleSlots.map((s) => lessonView(s, partlyIndex));
    expect(cellLabel(partly, view_, "class", 1, 0, 0, 0, all, true).primary).toBe("Chào cờ");
    expect(cellLabel(partly, view_, "teacher", 6, 0, 0, 0, all, true).primary).toBe("10A2 - LY - Lab");
  });

  // A running class whose subject asks for a room group has no room of its
  // own: the solver books one of the group for the slot, and that room is
  // the running class's in every view.
  it("a part whose room comes from its subject's room group is in the room booked for the slot", () => {
    const lab = {
      ...school,
      subjects: [...school.subjects, subject({ id: 22, code: "HOA", name: "Hóa học", shortName: "Hóa", requiresRoomGroupId: 4 })],
      rooms: [...school.rooms, room({ id: 40, code: "PM1", name: "PM1", groupId: 4 })],
      combinedAssignments: [
        combined({
          id: 200,
          kind: "split_groups",
          blockCode: "K1",
          items: [
            { id: 1, classId: 1, subjectId: 22, teacherId: 5, roomId: null },
            { id: 2, classId: 2, subjectId: 22, teacherId: 5, roomId: null },
            { id: 3, classId: 1, subjectId: 21, teacherId: 6, roomId: 31 },
          ],
        }),
      ],
      scheduleSlots: [slot({ day: 1, session: 0, period: 0, combinedId: 200, roomId: 40 })],
    };
    const labIndex = indexProject(lab);
    const view_ = lab.scheduleSlots.map((s) => lessonView(s, labIndex));
    expect(view_[0].subClasses!.map((sub) => [sub.subjectCode, sub.roomCode, sub.classNames])).toEqual([
      ["HOA", "PM1", "10A1, 10A2"],
      ["LY", "", "10A1"],
    ]);
    expect(cellLabel(lab, view_, "room", 40, 1, 0, 0, all, true).primary).toBe("Hóa (10A1, 10A2) - GV05");
    expect(cellLabel(lab, view_, "teacher", 5, 1, 0, 0, all, true).primary).toBe("10A1, 10A2 - HOA - PM1");
  });

  it("shows the exception of the class's group, never for rooms", () => {
    expect(label("class", 1, 0, 0)).toEqual({ primary: "Chào cờ", secondary: "", isException: true });
    expect(label("class", 2, 0, 0).primary).toBe("");
    expect(label("room", 30, 0, 0).isException).toBe(false);
  });

  it.each<[string, CellView, number, number, number, CellDisplayOptions, string, string]>([
    ["class", "class", 1, 0, 1, all, "TOAN", "GV05 • P201"],
    ["class without subject", "class", 1, 0, 1, { ...all, showSubject: false }, "GV05", "P201"],
    ["class, room only", "class", 1, 0, 1, { ...all, showSubject: false, showTeacher: false }, "P201", ""],
    ["class, split block", "class", 2, 1, 0, all, "K1", "Toán / Lý"],
    ["teacher", "teacher", 5, 1, 0, all, "10A1", "TOAN • P201"],
    ["room", "room", 30, 0, 1, { ...all, showTeacher: false }, "10A1", "TOAN"],
  ])("two lines: %s", (_name, view, id, day, period, options, primary, secondary) => {
    expect(label(view, id, day, period, options, false)).toEqual({ primary, secondary, isException: false });
  });
});

// A GDPT 2018 student's week: homeroom lessons, running classes of his
// blocks, exceptions, free block periods and the personal notice.
import { describe, expect, it } from "vitest";
import type { GdptRunningClass, GdptStudent } from "../../src/commands/generated";
import { buildStudentNotice, buildStudentTimetable, studentDays } from "../../src/export/studentTimetable";
import { assignment, combined, exception, project, room, schoolClass, schoolInfo, slot, subject, teacher } from "../fixtures/records";

const student: GdptStudent = {
  id: 7,
  code: "HS07",
  fullName: "Phạm <Minh> Châu",
  classId: 1,
  birthDate: "2009-04-05",
  electiveSubjectIds: [21],
  topicSubjectIds: [],
  note: "",
};

function running(fields: Partial<GdptRunningClass> & Pick<GdptRunningClass, "id" | "subjectId">): GdptRunningClass {
  return { code: `RC${fields.id}`, name: "", grade: 10, blockName: "", periodsPerWeek: 2, maxStudents: 40, sessionPref: "any", studentIds: [7], note: "", ...fields };
}

const base = project({
  schoolInfo: schoolInfo({ daysPerWeek: 5, morningPeriods: 3, hasAfternoon: false }),
  classes: [schoolClass({ id: 1, name: "10A1", defaultRoomId: 30 })],
  teachers: [teacher({ id: 5, code: "GV05", lastName: "Lê", firstName: "An" }), teacher({ id: 6, code: "GV06", lastName: "Hà", firstName: "Vy" })],
  subjects: [subject({ id: 20, code: "TOAN", name: "Toán" }), subject({ id: 21, code: "LY", name: "Vật lý" }), subject({ id: 22, code: "HOA", name: "Hóa học" })],
  rooms: [room({ id: 30, code: "P201", name: "P.201" }), room({ id: 31, code: "LAB", name: "Phòng Lab" })],
  assignments: [assignment({ id: 100, classId: 1, subjectId: 20, teacherId: 5, roomId: 31 })],
  combinedAssignments: [
    combined({
      id: 200,
      kind: "split_groups",
      name: "[K1] Khối tự nhiên (10A1)",
      blockCode: "K1",
      items: [
        { id: 1, classId: 1, subjectId: 21, teacherId: 6, roomId: 31 },
        { id: 2, classId: 1, subjectId: 22, teacherId: 5, roomId: null },
      ],
    }),
  ],
  exceptions: [
    exception({ name: "Chào cờ", targetType: "school", day: 0, session: 0, period: 0, countsAsPeriod: true }),
    exception({ name: "Sinh hoạt", targetType: "class", targetId: 1, day: 4, session: 0, period: 2, countsAsPeriod: false }),
  ],
  scheduleSlots: [
    slot({ day: 0, session: 0, period: 1, assignmentId: 100 }),
    slot({ day: 1, session: 0, period: 0, combinedId: 200 }),
  ],
  gdptStudents: [student],
});

describe("student timetable", () => {
  it("takes the running class of the student's block, marked away from his homeroom room", () => {
    const withRunning = { ...base, gdptRunningClasses: [running({ id: 1, subjectId: 21, teacherId: 6, roomId: 31, blockCode: "K1", name: "Lý nâng cao" })] };
    const t = buildStudentTimetable(withRunning, student);
    const cell = t.cells["1-0-0"];
    expect(cell).toMatchObject({ kind: "running", subjectCode: "LY", subjectName: "Lý nâng cao", teacherName: "Hà Vy", roomName: "Phòng Lab", isAwayRoom: true, blockCode: "K1", blockColor: "#7c3aed" });
    expect(t.electiveSummary).toEqual(["Vật lý (Phòng Lab)"]);
    expect(t.hasLevel3Gaps).toBe(false);
  });

  it("leaves a block period without a running class free and not counted", () => {
    const t = buildStudentTimetable(base, student);
    expect(t.cells["1-0-0"]).toMatchObject({ kind: "free", subjectName: "Trống tiết" });
    expect(t.hasLevel3Gaps).toBe(true);
    // Flag ceremony counts, the class meeting does not, the plain lesson does.
    expect(t.totalPeriods).toBe(2);
    expect(t.cells["4-0-2"]).toMatchObject({ kind: "exception", subjectName: "Sinh hoạt", roomName: "P.201", isAwayRoom: false });
    expect(t.cells["0-0-1"]).toMatchObject({ kind: "lesson", roomName: "Phòng Lab", isAwayRoom: true });
    expect(t.electiveSummary).toEqual(["Vật lý"]);
    expect(Object.keys(t.cells)).toEqual(["0-0-0", "0-0-1", "1-0-0", "4-0-2"]);
  });

  it.each([
    [0, 6],
    [4, 5],
    [8, 7],
  ])("a school of %i days gives %i", (days, expected) => {
    expect(studentDays(schoolInfo({ daysPerWeek: days }))).toBe(expected);
  });

  it("shows a merged lesson by its subject and teacher's full name, not the group's name", () => {
    const merged = {
      ...base,
      combinedAssignments: [
        combined({
          id: 200,
          kind: "merge_classes",
          name: "Ghép GDTC 10A1+10A2",
          items: [
            { id: 1, classId: 1, subjectId: 22, teacherId: 6, roomId: null },
            { id: 2, classId: 2, subjectId: 22, teacherId: 6, roomId: null },
          ],
        }),
      ],
    };
    const cell = buildStudentTimetable(merged, student).cells["1-0-0"];
    expect(cell).toMatchObject({ kind: "lesson", subjectName: "Hóa học", subjectCode: "HOA", teacherName: "Hà Vy", teacherCode: "GV06" });
  });

  it("writes the notice with every value escaped and the away room marked", () => {
    const html = buildStudentNotice(base, student);
    expect(html).toContain("THỜI KHÓA BIỂU CÁ NHÂN — Phạm &lt;Minh&gt; Châu (HS07 • Lớp 10A1)");
    expect(html).not.toContain("<Minh>");
    expect(html).toContain("đã được ban hành (tổng 2 tiết/tuần).");
    expect(html).toContain("background:#fef3c7;font-weight:bold;color:#92400e\">Phòng Lab");
    expect(html).toContain("Tổng: 2 tiết/tuần • Môn tổ hợp: Vật lý");
  });
});

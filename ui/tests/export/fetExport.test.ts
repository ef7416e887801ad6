import { describe, expect, it } from "vitest";
import { buildFetXml, escapeXmlText, fetHours, fetLeftOut, fetTeacherNames, type FetProject } from "../../src/export/fetExport";
import { assignment, blockedSlot, combined, exception, room, schoolClass, schoolInfo, slot, subject, teacher } from "../fixtures/records";

function school(overrides: Partial<FetProject> = {}): FetProject {
  return {
    schoolInfo: schoolInfo({
      name: "THCS A & B",
      schoolYear: "2025-2026",
      semester: "Học kỳ 1",
      daysPerWeek: 6,
      morningPeriods: 5,
      hasAfternoon: true,
      afternoonPeriods: 4,
      hasEvening: false,
      eveningPeriods: 3,
    }),
    subjects: [subject({ id: 1, name: "Toán & Tin", code: "TOAN" })],
    teachers: [
      teacher({ id: 7, lastName: "Nguyễn", firstName: "An", code: "GV01", quotaPeriods: 17 }),
      teacher({ id: 8, lastName: " ", firstName: "", code: "GV02", quotaPeriods: 0 }),
    ],
    classes: [
      schoolClass({ id: 11, name: "7A", grade: 7 }),
      schoolClass({ id: 10, name: "6A", grade: 6 }),
      schoolClass({ id: 12, name: "6B", grade: 6 }),
    ],
    rooms: [room({ id: 1, name: "P1", code: "P1", capacity: 45 })],
    assignments: [
      assignment({ id: 1, classId: 10, subjectId: 1, teacherId: 7, periodsPerWeek: 3 }),
      assignment({ id: 2, classId: 12, subjectId: 1, teacherId: null, periodsPerWeek: 1 }),
      assignment({ id: 3, classId: 99, subjectId: 1, teacherId: 7, periodsPerWeek: 2 }),
      assignment({ id: 4, classId: 11, subjectId: 1, teacherId: 8, periodsPerWeek: 0 }),
    ],
    blockedSlots: [],
    ...overrides,
  };
}

describe("FET export", () => {
  it("escapes the five XML characters", () => {
    expect(escapeXmlText(`a&b<c>d"e'f`)).toBe("a&amp;b&lt;c&gt;d&quot;e&apos;f");
  });

  it("names one hour per period of each session in use, evening dropped when off", () => {
    const names = fetHours(school().schoolInfo).map((h) => h.name);
    expect(names.length).toBe(9);
    expect(names[0]).toBe("Sáng T1");
    expect(names[8]).toBe("Chiều T4");
  });

  it("writes the lists in order with escaped names and grouped activities", () => {
    const xml = buildFetXml(school());
    const lines = xml.split("\n");
    expect(lines[0]).toBe('<?xml version="1.0" encoding="UTF-8"?>');
    expect(lines[1]).toBe('<fet version="6.25.0">');
    expect(lines.at(-1)).toBe("</fet>");
    expect(xml.endsWith("\n")).toBe(false);
    expect(xml).toContain("<Institution_Name>THCS A &amp; B</Institution_Name>");
    expect(xml).toContain("<Comments>Exported from Kestrova (2025-2026 - Học kỳ 1)</Comments>");
    expect(xml).toContain(
      "    <Subject><Name>Toán &amp; Tin</Name><Long_Name>Toán &amp; Tin</Long_Name><Code>TOAN</Code></Subject>",
    );
    expect(xml).toContain("<Teacher><Name>GV02</Name><Code>GV02</Code><Target_Number_of_Hours>0</Target_Number_of_Hours></Teacher>");
    // Grades ascending, classes in list order within a grade.
    const students = xml.slice(xml.indexOf("<Students_List>"), xml.indexOf("</Students_List>"));
    expect(students.indexOf("Khối 6")).toBeLessThan(students.indexOf("Khối 7"));
    expect(students).toContain("<Number_of_Students>80</Number_of_Students>");
    expect(students.indexOf("6A")).toBeLessThan(students.indexOf("6B"));
    // The space list stands before the rooms.
    expect(xml.indexOf("<Space_Constraints_List>")).toBeLessThan(xml.indexOf("<Rooms_List>"));
    // 3 + 1 activities: the missing class and the zero-period assignment give none.
    const activities = xml.split("<Activity>").length - 1;
    expect(activities).toBe(4);
    expect(xml.match(/<Activity_Group_Id>1<\/Activity_Group_Id>/g)?.length).toBe(3);
    expect(xml).toContain("<Id>4</Id>");
    expect(xml.match(/<Activity_Group_Id>4<\/Activity_Group_Id>/g)?.length).toBe(1);
    const fourth = xml.slice(xml.lastIndexOf("<Activity>"));
    expect(fourth).not.toContain("<Teacher>");
    expect(fourth).toContain("<Total_Duration>1</Total_Duration>");
    // The 3-period lesson's spread, as FET's own wish; a single period has none.
    const spreads = xml.split("<ConstraintMinDaysBetweenActivities>").slice(1);
    expect(spreads).toHaveLength(1);
    expect(spreads[0]).toContain("<Weight_Percentage>95</Weight_Percentage>");
    expect(spreads[0].match(/<Activity_Id>(\d+)<\/Activity_Id>/g)).toEqual(["<Activity_Id>1</Activity_Id>", "<Activity_Id>2</Activity_Id>", "<Activity_Id>3</Activity_Id>"]);
  });

  it("keeps teacher blocked periods that are hours, grouped in first-seen order", () => {
    const xml = buildFetXml(
      school({
        blockedSlots: [
          blockedSlot({ targetType: "teacher", targetId: 8, day: 0, session: 0, period: 0 }),
          blockedSlot({ targetType: "class", targetId: 10, day: 0, session: 0, period: 1 }),
          blockedSlot({ targetType: "teacher", targetId: 7, day: 6, session: 1, period: 3 }),
          blockedSlot({ targetType: "teacher", targetId: 8, day: 2, session: 2, period: 0 }),
          blockedSlot({ targetType: "teacher", targetId: 55, day: 1, session: 0, period: 0 }),
          blockedSlot({ targetType: "teacher", targetId: 7, day: 1, session: 0, period: 9 }),
        ],
      }),
    );
    const constraints = xml.split("<ConstraintTeacherNotAvailableTimes>").slice(1);
    expect(constraints.length).toBe(2);
    expect(constraints[0]).toContain("<Teacher>GV02</Teacher>");
    expect(constraints[0]).toContain("<Number_of_Not_Available_Times>1</Number_of_Not_Available_Times>");
    expect(constraints[1]).toContain("<Teacher>Nguyễn An</Teacher>");
    expect(constraints[1]).toContain("<Not_Available_Time><Day>Chủ nhật</Day><Hour>Chiều T4</Hour></Not_Available_Time>");
    expect(constraints[1]).not.toContain("Sáng T10");
  });
});

describe("FET teacher names", () => {
  const t = (id: number, lastName: string, firstName: string, code: string) => teacher({ id, lastName, firstName, code });
  it.each([
    ["distinct names stay plain", [t(1, "Lê", "An", "GV1"), t(2, "Lê", "Bình", "GV2")], ["Lê An", "Lê Bình"]],
    ["a namesake gets his code", [t(1, "Lê", "An", "GV1"), t(2, "Lê", "An", "GV2")], ["Lê An", "Lê An (GV2)"]],
    ["the lower id keeps the plain name whatever the list order", [t(9, "Lê", "An", "GV9"), t(3, "Lê", "An", "GV3")], ["Lê An (GV9)", "Lê An"]],
    ["a blank name falls back to the code", [t(1, " ", "", "GV1"), t(2, "", "", "GV1")], ["GV1", "GV1 (GV1)"]],
    ["namesakes without a code get a running number", [t(1, "Lê", "An", ""), t(2, "Lê", "An", ""), t(3, "Lê", "An", " ")], ["Lê An", "Lê An (2)", "Lê An (3)"]],
    ["a name equal to another's suffixed name", [t(1, "Lê", "An", "X"), t(2, "Lê", "An (X)", "Y"), t(3, "Lê", "An", "X")], ["Lê An", "Lê An (X)", "Lê An (X 2)"]],
  ])("%s", (_, teachers, expected) => {
    const names = fetTeacherNames(teachers);
    expect(teachers.map((x) => names.get(x.id))).toEqual(expected);
    expect(new Set(names.values()).size).toBe(teachers.length);
  });

  it("uses the unique name in the list, the activities and the blocked times", () => {
    const xml = buildFetXml(
      school({
        teachers: [teacher({ id: 7, lastName: "Nguyễn", firstName: "An", code: "GV01" }), teacher({ id: 8, lastName: "Nguyễn", firstName: "An", code: "GV02" })],
        assignments: [
          assignment({ id: 1, classId: 10, subjectId: 1, teacherId: 7, periodsPerWeek: 1 }),
          assignment({ id: 2, classId: 12, subjectId: 1, teacherId: 8, periodsPerWeek: 1 }),
        ],
        blockedSlots: [blockedSlot({ targetType: "teacher", targetId: 8, day: 0, session: 0, period: 0 })],
      }),
    );
    expect(xml).toContain("<Teacher><Name>Nguyễn An (GV02)</Name><Code>GV02</Code>");
    expect(xml.match(/<Teacher>Nguyễn An \(GV02\)<\/Teacher>/g)?.length).toBe(2);
    expect(xml.match(/<Teacher>Nguyễn An<\/Teacher>/g)?.length).toBe(1);
  });
});

// Combined lessons in FET's own form: one activity a period with every
// class as a student set and every teacher; a running block under a
// subject named after it.
describe("FET combined lessons", () => {
  const activities = (xml: string) => xml.split("<Activity>").slice(1).map((a) => a.slice(0, a.indexOf("</Activity>")));
  const merged = combined({
    id: 50,
    kind: "merge_classes",
    name: "Thể dục ghép",
    periodsPerWeek: 2,
    items: [
      { id: 1, classId: 10, subjectId: 1, teacherId: 7, roomId: null },
      { id: 2, classId: 12, subjectId: 1, teacherId: 7, roomId: null },
    ],
  });
  const block = combined({
    id: 51,
    kind: "split_groups",
    name: "[GDPT2018 K6] Kíp 1 (6A+6B)",
    blockCode: "K1",
    periodsPerWeek: 1,
    items: [
      { id: 3, classId: 10, subjectId: 1, teacherId: 7, roomId: null },
      { id: 4, classId: 12, subjectId: 2, teacherId: 8, roomId: 1 },
    ],
  });

  it("writes a merged lesson and a running block as activities of several student sets", () => {
    const xml = buildFetXml(school({ subjects: [subject({ id: 1, name: "Thể dục", code: "TD" }), subject({ id: 2, name: "Tin học", code: "TIN" })], combinedAssignments: [merged, block] }));
    const list = activities(xml);
    expect(list.length).toBe(4 + 2 + 1);
    const mergedActs = list.slice(4, 6);
    for (const a of mergedActs) {
      expect(a.match(/<Students>[^<]*<\/Students>/g)).toEqual(["<Students>6A</Students>", "<Students>6B</Students>"]);
      expect(a.match(/<Teacher>[^<]*<\/Teacher>/g)).toEqual(["<Teacher>Nguyễn An</Teacher>"]);
      expect(a).toContain("<Subject>Thể dục</Subject>");
      expect(a).toContain("<Total_Duration>2</Total_Duration>");
    }
    expect(mergedActs[0]).toContain("<Activity_Group_Id>5</Activity_Group_Id>");
    const blockAct = list[6];
    expect(blockAct.match(/<Teacher>[^<]*<\/Teacher>/g)).toEqual(["<Teacher>Nguyễn An</Teacher>", "<Teacher>GV02</Teacher>"]);
    expect(blockAct).toContain("<Subject>Kíp K1</Subject>");
    expect(xml).toContain("<Subject><Name>Kíp K1</Name><Long_Name>Thể dục / Tin học</Long_Name></Subject>");
  });

  it("the notice names what the file leaves out", () => {
    expect(fetLeftOut(school())).toEqual([]);
    const full = school({
      combinedAssignments: [block, { ...merged, fixedSlots: [{ day: 0, session: 0, period: 0 }] }, { ...merged, id: 52, items: [] }],
      blockedSlots: [blockedSlot({ targetType: "class", targetId: 10 }), blockedSlot({ targetType: "teacher", targetId: 7 })],
      exceptions: [exception({ name: "Chào cờ", targetType: "school" })],
      scheduleSlots: [slot({ day: 0, session: 0, period: 0, assignmentId: 1 })],
    });
    expect(fetLeftOut(full)).toEqual([
      "1 tiết nghỉ cố định của lớp, phòng hoặc môn",
      "1 ngoại lệ (chào cờ, sinh hoạt, họp...)",
      "1 khung tiết cố định của tiết ghép/kíp",
      "1 phòng học gán cho phân công",
      "1 tiết ghép không có tiết, lớp hoặc môn hợp lệ",
      "thời khóa biểu đã xếp (FET sẽ xếp lại)",
    ]);
  });
});

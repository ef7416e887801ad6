// The print page's data: paper and orientation per view, rows that fit
// the paper, the room's display name, entity sheets with their titles,
// meta lines and kept sessions, the whole-school matrix and the teaching
// assignment tables, and the section's own choices.
import { describe, expect, it } from "vitest";
import { DEFAULT_CELL_OPTIONS } from "../../src/export/cellLabel";
import {
  fitTableRows,
  MM_TO_PX,
  orientationOfView,
  pageRule,
  paperScale,
  printableArea,
  typeScale,
  type PaperSize,
} from "../../src/export/print/paper";
import {
  assignmentMatrix,
  entitySheets,
  printEntities,
  projectLessons,
  roomDisplayName,
  schoolMatrix,
  sessionChoices,
  type PrintView,
} from "../../src/export/print/printSheets";
import { pngTarget, printButtonText, withView } from "../../src/pages/export/printChoices";
import { assignment, combined, exception, project, room, schoolClass, schoolInfo, slot, subject, teacher } from "../fixtures/records";

const school = project({
  schoolInfo: schoolInfo({
    name: "THPT <Kiểm Thử>",
    semester: "Học kỳ 1",
    schoolYear: "2025-2026",
    timetableNumber: "",
    daysPerWeek: 6,
    morningPeriods: 5,
    hasAfternoon: true,
    afternoonPeriods: 4,
  }),
  locations: [{ id: 1, code: "CS2", name: "Cơ sở 2", address: "12 Lê Lợi", note: "" }],
  classes: [
    schoolClass({ id: 1, code: "10A1", name: "10A1", homeroomTeacherId: 5, defaultRoomId: 31, locationId: 1 }),
    schoolClass({ id: 2, code: "10A2", name: "10A2" }),
  ],
  teachers: [
    teacher({ id: 5, code: "GV05", lastName: "Lê", firstName: "An", groupId: 9 }),
    teacher({ id: 6, code: "GV06", lastName: "Hà", firstName: "Vy" }),
  ],
  teacherGroups: [{ id: 9, name: "Tổ Toán", leaderTeacherId: 5, note: "" }],
  subjects: [subject({ id: 20, code: "TOAN", name: "Toán" }), subject({ id: 21, code: "LY", name: "Vật lý" })],
  rooms: [room({ id: 30, code: "P201", name: "Phòng Lý" }), room({ id: 31, code: "P101", name: "10A1" })],
  assignments: [
    assignment({ id: 100, classId: 1, subjectId: 20, teacherId: 5, periodsPerWeek: 4 }),
    assignment({ id: 101, classId: 1, subjectId: 21, teacherId: null, periodsPerWeek: 2 }),
  ],
  combinedAssignments: [
    combined({
      id: 200,
      kind: "split_groups",
      blockCode: "K1",
      items: [
        { id: 1, classId: 1, subjectId: 20, teacherId: 5, roomId: 30 },
        { id: 2, classId: 2, subjectId: 21, teacherId: 6, roomId: null },
      ],
    }),
  ],
  exceptions: [exception({ name: "Chào cờ", targetType: "school", day: 0, session: 0, period: 0 })],
  scheduleSlots: [slot({ day: 1, session: 0, period: 1, assignmentId: 100 }), slot({ day: 2, session: 1, period: 0, combinedId: 200 })],
});

describe("paper", () => {
  it.each<[PrintView, PaperSize, string]>([
    ["pcgd_summary", "A3", "@page{size:A3 portrait;margin:9mm}"],
    ["class", "A3", "@page{size:A3 landscape;margin:9mm}"],
    ["school_all", "A4", "@page{size:A4 landscape;margin:9mm}"],
    ["pcgd_matrix", "A5", "@page{size:A5 landscape;margin:9mm}"],
  ])("%s on %s prints as %s", (view, paper, rule) => {
    expect(pageRule(paper, orientationOfView(view))).toBe(rule);
  });

  it.each<[PaperSize, number, number]>([
    ["A4", 279, 192],
    ["A3", 402, 279],
    ["A5", 192, 130],
  ])("%s landscape leaves %i × %i mm inside the margins", (paper, width, height) => {
    expect(printableArea(paper, "landscape")).toEqual({ widthMm: width, heightMm: height });
  });

  it.each<[PaperSize, number]>([
    ["A4", 10],
    ["A4", 16],
    ["A3", 16],
    ["A5", 9],
    ["A5", 14],
  ])("rows of a %s sheet with %i periods fit in the page", (paper, periods) => {
    const reserved = 112;
    const fit = fitTableRows(paper, "landscape", periods, 1, reserved);
    const scale = paperScale(paper);
    const used = reserved * typeScale(paper) + fit.headingRowPx + fit.separatorRowPx + periods * fit.periodRowPx;
    expect(used).toBeLessThanOrEqual(printableArea(paper, "landscape").heightMm * MM_TO_PX * 0.96);
    expect(fit.periodRowPx).toBeLessThanOrEqual(Math.round(44 * scale));
  });
});

describe("room display name", () => {
  it.each([
    [{ code: "P201", name: "Phòng Lý" }, "P201 — Phòng Lý"],
    [{ code: "P201", name: "" }, "P201"],
    [{ code: "P201", name: "p201" }, "P201"],
    [{ code: "P101", name: "10a1" }, "P101"], // named after a class
    [{ code: "", name: "Hội trường" }, "Hội trường"],
    [{ code: " ", name: " " }, "—"],
  ])("%o reads %s", (fields, expected) => {
    expect(roomDisplayName(school, room({ id: 99, ...fields }))).toBe(expected);
  });
});

describe("entity sheets", () => {
  const lessons = projectLessons(school);

  it("titles a class with its homeroom teacher and room, and its elective legend", () => {
    const [sheet] = entitySheets(school, "class", 1, "all", DEFAULT_CELL_OPTIONS, lessons);
    expect(sheet.title).toBe("LỚP 10A1");
    expect(sheet.meta).toBe("GVCN: Lê An (GV05)  •  Phòng học: P101");
    expect(sheet.table!.sessions.map((s) => [s.name, s.separatorBefore, s.rows.length])).toEqual([
      ["Sáng", undefined, 5],
      ["Chiều", "— NGHỈ TRƯA —", 4],
    ]);
    expect(sheet.table!.sessions[0].rows[0].cells[0]).toMatchObject({ primary: "Chào cờ", isException: true });
    expect(sheet.table!.sessions[0].rows[1].cells[1].primary).toBe("TOAN");
    expect(sheet.legend).toEqual([{ head: "• K1 (10A1+10A2): ", groups: "Toán (Lê An – Phòng Lý) | Vật lý (Hà Vy – Chưa gán phòng)" }]);
  });

  it("counts a teacher's lessons and names his department", () => {
    expect(printEntities(school, "teacher", lessons).map((e) => [e.title, e.meta])).toEqual([
      ["GIÁO VIÊN: Lê An (GV05)", "Tổ chuyên môn: Tổ Toán  •  Tổng số tiết dạy: 2 tiết/tuần"],
      ["GIÁO VIÊN: Hà Vy (GV06)", "Tổng số tiết dạy: 1 tiết/tuần"],
    ]);
  });

  it("keeps only the chosen session, and all sheets for all", () => {
    const sheets = entitySheets(school, "room", "all", "afternoon", DEFAULT_CELL_OPTIONS, lessons);
    expect(sheets.map((s) => s.title)).toEqual(["PHÒNG HỌC: P201 — Phòng Lý", "PHÒNG HỌC: P101"]);
    expect(sheets[0].table!.sessions.map((s) => [s.session, s.separatorBefore])).toEqual([[1, undefined]]);
  });

  it("lists a site's classes instead of a table", () => {
    const [sheet] = entitySheets(school, "location", "all", "all", DEFAULT_CELL_OPTIONS, lessons);
    expect(sheet).toMatchObject({ title: "ĐỊA ĐIỂM: Cơ sở 2", meta: "12 Lê Lợi", classesHere: ["10A1"] });
    expect(sheet.table).toBeUndefined();
  });

  it("offers the evening only to a school that teaches evenings", () => {
    expect(sessionChoices(school).map((c) => c.id)).toEqual(["all", "morning", "afternoon"]);
    const evening = project({ schoolInfo: schoolInfo({ hasEvening: true }) });
    expect(sessionChoices(evening).map((c) => c.label)).toContain("Chỉ buổi Tối");
  });
});

describe("whole-school and assignment tables", () => {
  it("has a row per day, kept session and period, with the teacher below when shown", () => {
    const matrix = schoolMatrix(school, "all", DEFAULT_CELL_OPTIONS);
    expect(matrix.title).toBe("THỜI KHÓA BIỂU TỔNG TOÀN TRƯỜNG — SỐ 1 (Học kỳ 1, 2025-2026)");
    expect(matrix.rows).toHaveLength(6 * 9);
    expect(matrix.rows[1].cells[0]).toEqual({ main: "", teacher: "", isException: false });
    expect(matrix.rows[5 * 0 + 9 + 1].cells[0]).toEqual({ main: "TOAN", teacher: "GV05", isException: false });
    const names = schoolMatrix(school, "morning", { ...DEFAULT_CELL_OPTIONS, showTeacher: false, subjectLabelMode: "name" });
    expect(names.rows).toHaveLength(6 * 5);
    expect(names.rows[6].cells[0]).toEqual({ main: "Toán", teacher: "", isException: false });
  });

  it("writes the teacher's code and periods per class and subject, '?' without a teacher", () => {
    const matrix = assignmentMatrix(school);
    expect(matrix.subjectCodes).toEqual(["TOAN", "LY"]);
    expect(matrix.rows[0]).toEqual({ className: "10A1", cells: ["GV05 (4)", "? (2)"], total: 6 });
    expect(matrix.rows[1]).toEqual({ className: "10A2", cells: ["", ""], total: 0 });
  });
});

describe("print section choices", () => {
  it("goes back to all entities when the view changes", () => {
    const choices = withView({ view: "teacher", entity: 6, sessionChoice: "morning", paper: "A3" }, "class");
    expect(choices).toEqual({ view: "class", entity: "all", sessionChoice: "morning", paper: "A3" });
  });

  it("draws the image of the chosen entity, or of the first for all", () => {
    const entities = printEntities(school, "class", []);
    expect(pngTarget({ view: "class", entity: "all", sessionChoice: "all", paper: "A4" }, entities)).toBe(1);
    expect(pngTarget({ view: "class", entity: 2, sessionChoice: "all", paper: "A4" }, entities)).toBe(2);
    expect(pngTarget({ view: "class", entity: "all", sessionChoice: "all", paper: "A4" }, [])).toBeNull();
    expect(pngTarget({ view: "location", entity: "all", sessionChoice: "all", paper: "A4" }, entities)).toBeNull();
    expect(printButtonText("A5")).toBe("In ngay / Lưu PDF (A5)");
  });
});

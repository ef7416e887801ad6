// The timetable image drawn on a recording canvas: its size, the texts
// drawn where and in which font, the cuts of long texts, the refusals; the
// PNG bytes a real canvas gives are checked end to end in the window.
import { describe, expect, it } from "vitest";
import { DEFAULT_CELL_OPTIONS } from "../../src/export/cellLabel";
import type { SurfaceFactory } from "../../src/export/png/canvas";
import { exportTimetablePng } from "../../src/export/saveExports";
import {
  drawTimetableImage,
  imageCellTexts,
  imageHeight,
  imageTexts,
  NO_CANVAS_ERROR,
  NO_PNG_ERROR,
} from "../../src/export/png/timetableImage";
import { projectLessons } from "../../src/export/print/printSheets";
import { assignment, combined, exception, project, room, schoolClass, schoolInfo, slot, subject, teacher } from "../fixtures/records";
import { approximateTextWidth, recordingContext, type Drawn } from "../helpers/canvas";

function recorder(): { factory: SurfaceFactory; texts: Drawn[]; size: () => [number, number]; png: Uint8Array | null } {
  const texts: Drawn[] = [];
  let size: [number, number] = [0, 0];
  const state = { png: new Uint8Array([137, 80, 78, 71]) as Uint8Array | null };
  const context = recordingContext((drawn) => texts.push(drawn));
  return {
    factory: (w, h) => {
      size = [w, h];
      return { context, toPng: async () => state.png };
    },
    texts,
    size: () => size,
    get png() {
      return state.png;
    },
    set png(value) {
      state.png = value;
    },
  };
}

const school = project({
  schoolInfo: schoolInfo({
    name: "THCS Hòa Bình",
    semester: "Học kỳ 2",
    schoolYear: "2025-2026",
    timetableNumber: "3",
    daysPerWeek: 6,
    morningPeriods: 5,
    hasAfternoon: true,
    afternoonPeriods: 4,
  }),
  classes: [schoolClass({ id: 1, name: "8a2", homeroomTeacherId: 5, defaultRoomId: 30 })],
  teachers: [teacher({ id: 5, code: "GV05", lastName: "Đặng", firstName: "Thị Ánh" })],
  subjects: [subject({ id: 20, code: "TOAN", name: "Toán" }), subject({ id: 21, code: "GDDP", name: "Giáo dục địa phương tỉnh nhà" })],
  rooms: [room({ id: 30, code: "P201", name: "Phòng 201" })],
  assignments: [
    assignment({ id: 100, classId: 1, subjectId: 20, teacherId: 5, roomId: 30 }),
    assignment({ id: 101, classId: 1, subjectId: 21, teacherId: 5 }),
  ],
  exceptions: [exception({ name: "Sinh hoạt dưới cờ toàn trường", targetType: "school", day: 0, session: 0, period: 0 })],
  scheduleSlots: [slot({ day: 1, session: 0, period: 0, assignmentId: 100, roomId: 30 }), slot({ day: 2, session: 1, period: 3, assignmentId: 101 })],
});

const classRequest = { view: "class" as const, entityId: 1, sessionFilter: "all", options: DEFAULT_CELL_OPTIONS };

describe("timetable image", () => {
  it("is 2480 × 1580 pixels for 5 morning and 4 afternoon periods", async () => {
    const canvas = recorder();
    const image = await drawTimetableImage(school, classRequest, canvas.factory);
    expect(canvas.size()).toEqual([2480, 1580]);
    expect([image.width, image.height, image.fileBase]).toEqual([2480, 1580, "TKB_Lop_8a2"]);
  });

  it.each([
    [9, 2, 790],
    [5, 1, 128 + 42 + 5 * 58 + 44 + 24],
    [12, 3, 128 + 42 + 12 * 58 + 2 * 30 + 44 + 24],
  ])("%i periods in %i sessions are %i logical pixels high", (periods, sessions, height) => {
    expect(imageHeight(periods, sessions)).toBe(height);
  });

  it("draws the head, the separator, the cut exception and the footer where they belong", async () => {
    const canvas = recorder();
    await drawTimetableImage(school, classRequest, canvas.factory);
    const find = (text: string) => canvas.texts.find((t) => t.text === text);
    expect(find("THỜI KHÓA BIỂU LỚP 8A2")).toMatchObject({ x: 620, y: 68, fill: "#1e1b4b", font: expect.stringMatching(/^800 22px/) });
    expect(find("GVCN: Đặng Thị Ánh  •  Phòng: Phòng 201")).toMatchObject({ y: 112, fill: "#3730a3" });
    expect(find("TKB số 3 — Thực hiện từ ngày 08 tháng 09 năm 2025")).toMatchObject({ y: 90 });
    expect(find("THCS HÒA BÌNH")).toMatchObject({ x: 40, y: 48 });
    expect(find("— NGHỈ TRƯA —")).toMatchObject({ fill: "#312e81" });
    expect(find("Sinh hoạt dưới cờ ")).toMatchObject({ fill: "#6b21a8" }); // the first 18 characters
    expect(find("CHỦ NHẬT")).toBeUndefined(); // six days
    expect(find("THỨ 7")).toBeDefined();
    // Footer 24 px under the table: 128 + 42 + 9 × 58 + 30 = 722.
    expect(find("Xuất từ Kestrova • THCS Hòa Bình (2025-2026)")).toMatchObject({ x: 40, y: 746 });
    // A lesson with a second line: main 9 px above the middle of its row.
    const main = find("TOAN")!;
    const second = find("GV05 • P201")!;
    expect(second.y - main.y).toBe(20);
  });

  it("keeps only the chosen session", async () => {
    const canvas = recorder();
    const image = await drawTimetableImage(school, { ...classRequest, sessionFilter: "afternoon" }, canvas.factory);
    expect(image.height).toBe(2 * imageHeight(4, 1));
    expect(canvas.texts.some((t) => t.text === "— NGHỈ TRƯA —")).toBe(false);
  });

  it("shows a teacher without group with the period count only", () => {
    const texts = imageTexts(school, "teacher", 5, projectLessons(school));
    expect(texts).toEqual({ title: "THỜI KHÓA BIỂU GV: ĐẶNG THỊ ÁNH (GV05)", subLine: "Tổng số tiết dạy: 2 tiết/tuần", fileBase: "TKB_GV_GV05" });
    expect(imageTexts(school, "room", 30, [])).toEqual({ title: "THỜI KHÓA BIỂU PHÒNG 201", subLine: "Mã phòng: P201", fileBase: "TKB_Phong_P201" });
  });

  it.each([
    [{ showSubject: true, showTeacher: true, showRoom: true }, { main: "TOAN", second: "GV05 • P201" }],
    [{ showSubject: true, showTeacher: false, showRoom: true }, { main: "TOAN", second: "P201" }],
    [{ showSubject: false, showTeacher: true, showRoom: true }, { main: "GV05", second: "P201" }],
    [{ showSubject: false, showTeacher: false, showRoom: true }, { main: "P201", second: "" }],
  ])("class cell under %o", (switches, expected) => {
    const lesson = projectLessons(school)[0];
    expect(imageCellTexts(lesson, "class", 1, { ...DEFAULT_CELL_OPTIONS, ...switches })).toEqual(expected);
  });

  it("names the class in a teacher's cell, then subject and room", () => {
    const lesson = projectLessons(school)[0];
    expect(imageCellTexts(lesson, "teacher", 5, { ...DEFAULT_CELL_OPTIONS, subjectLabelMode: "name" })).toEqual({ main: "8a2", second: "Toán • P201" });
    expect(imageCellTexts(lesson, "room", 30, DEFAULT_CELL_OPTIONS)).toEqual({ main: "8a2", second: "TOAN • GV05" });
  });

  it("refuses a missing entity, a missing canvas and a canvas without PNG data", async () => {
    await expect(drawTimetableImage(school, { ...classRequest, entityId: 9 }, recorder().factory)).rejects.toThrow("Không tìm thấy lớp học.");
    await expect(drawTimetableImage(school, { ...classRequest, view: "teacher", entityId: 9 }, recorder().factory)).rejects.toThrow("Không tìm thấy giáo viên.");
    await expect(drawTimetableImage(school, { ...classRequest, view: "room", entityId: 9 }, recorder().factory)).rejects.toThrow("Không tìm thấy phòng học.");
    await expect(drawTimetableImage(school, classRequest, () => ({ context: null, toPng: async () => null }))).rejects.toThrow(NO_CANVAS_ERROR);
    const empty = recorder();
    empty.png = null;
    await expect(drawTimetableImage(school, classRequest, empty.factory)).rejects.toThrow(NO_PNG_ERROR);
  });

  it("is saved directly as the file base and .png", async () => {
    const saved: unknown[][] = [];
    const commands = { saveExportFile: async (...args: unknown[]) => (saved.push(args), "/x/TKB_Lop_8a2.png") };
    const path = await exportTimetablePng(school, classRequest, commands as never, recorder().factory);
    expect(path).toBe("/x/TKB_Lop_8a2.png");
    expect(saved[0].slice(1)).toEqual(["TKB_Lop_8a2.png", "Ảnh PNG độ phân giải cao", ["png"], { exportDir: "", openAfterSave: true, mode: "direct" }]);
  });
});

describe("texts inside their cells", () => {
  // A lesson of five classes in one room, in a six-day week: the room's
  // cell names all five classes, drawn small enough to stay in the cell.
  it("the room image's class list of a five-class lesson is whole and inside its cell", async () => {
    const names = ["10A1", "10A2", "10A3", "10A4", "10A5"];
    const wide = {
      ...school,
      classes: names.map((name, i) => schoolClass({ id: i + 1, name })),
      combinedAssignments: [
        combined({ id: 200, kind: "merge_classes", items: names.map((_, i) => ({ id: i + 1, classId: i + 1, subjectId: 20, teacherId: 5, roomId: 30 })) }),
      ],
      scheduleSlots: [slot({ day: 0, session: 0, period: 1, combinedId: 200, roomId: 30 })],
    };
    const canvas = recorder();
    await drawTimetableImage(wide, { ...classRequest, view: "room", entityId: 30 }, canvas.factory);
    const dayWidth = (1160 - 74 - 54) / 6;
    const list = canvas.texts.find((t) => t.text.startsWith("10A1"));
    expect(list?.text).toBe("10A1, 10A2, 10A3, 10A4, 10A5");
    expect(approximateTextWidth(list!.text, list!.font)).toBeLessThanOrEqual(dayWidth - 8);
  });

  // By name, a subject whose full name does not fit reads as its short
  // name; one that fits stays whole.
  it("a full subject name too wide for its cell gives way to the short name", async () => {
    const named = {
      ...school,
      subjects: [subject({ id: 20, code: "TOAN", name: "Toán", shortName: "T" }), subject({ id: 21, code: "GDDP", name: "Giáo dục địa phương tỉnh nhà", shortName: "GDĐP" })],
    };
    const canvas = recorder();
    await drawTimetableImage(named, { ...classRequest, options: { ...DEFAULT_CELL_OPTIONS, subjectLabelMode: "name" } }, canvas.factory);
    const texts = canvas.texts.map((t) => t.text);
    expect(texts).toEqual(expect.arrayContaining(["Toán", "GDĐP"]));
    expect(texts.some((t) => t.startsWith("Giáo dục"))).toBe(false);
  });
});

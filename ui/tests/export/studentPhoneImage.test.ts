// The student's phone image on a recording canvas: its height, the head
// lines, the separator texts, free and away cells with their cuts, the
// refusals, and the archive of images with a folder per class.
import { describe, expect, it } from "vitest";
import type { SurfaceFactory } from "../../src/export/png/canvas";
import {
  drawStudentPhoneImage,
  NO_PHONE_CANVAS_ERROR,
  NO_PHONE_PNG_ERROR,
  phoneImageHeight,
  studentPhoneEntryPath,
} from "../../src/export/png/studentPhoneImage";
import { exportStudentPhoneImages } from "../../src/export/saveExports";
import { buildStudentTimetable, type StudentTimetable } from "../../src/export/studentTimetable";
import { assignment, project, room, schoolClass, schoolInfo, slot, subject, teacher } from "../fixtures/records";
import { approximateTextWidth, recordingContext, type Drawn } from "../helpers/canvas";

function recorder(png: Uint8Array | null = new Uint8Array([137, 80, 78, 71])) {
  const texts: Drawn[] = [];
  const sizes: [number, number][] = [];
  const context = recordingContext((drawn) => texts.push(drawn));
  const factory: SurfaceFactory = (w, h) => {
    sizes.push([w, h]);
    return { context, toPng: async () => png };
  };
  return { factory, texts, sizes };
}

const school = project({
  schoolInfo: schoolInfo({ name: "THPT Hòa Bình", daysPerWeek: 5, morningPeriods: 4, hasAfternoon: true, afternoonPeriods: 4 }),
  classes: [schoolClass({ id: 1, name: "10A1", defaultRoomId: 30 })],
  teachers: [teacher({ id: 5, code: "GV05", lastName: "Lê", firstName: "An" })],
  subjects: [subject({ id: 20, code: "TOAN", name: "Toán học nâng cao chuyên đề" })],
  rooms: [room({ id: 30, code: "P101", name: "Phòng 101" }), room({ id: 31, code: "LAB", name: "Phòng thí nghiệm Hóa" })],
  assignments: [assignment({ id: 100, classId: 1, subjectId: 20, teacherId: 5, roomId: 31 })],
  scheduleSlots: [slot({ day: 0, session: 0, period: 0, assignmentId: 100, roomId: 31 })],
  gdptStudents: [
    { id: 7, code: "HS-07", fullName: "Đặng Thị Ánh", classId: 1, birthDate: "", electiveSubjectIds: [], topicSubjectIds: [], note: "" },
    { id: 8, code: "HS-08", fullName: "Lê Văn Bình", classId: 1, electiveSubjectIds: [], topicSubjectIds: [], note: "" },
  ],
});

const timetable = (): StudentTimetable => buildStudentTimetable(school, school.gdptStudents[0]);

describe("student phone image", () => {
  it.each([
    [8, 2, 1440],
    [12, 2, 1810],
    [15, 3, 220 + 54 + 15 * 112 + 2 * 42 + 150],
  ])("%i periods in %i sessions are %i px high", (periods, sessions, height) => {
    expect(phoneImageHeight(periods, sessions)).toBe(height);
  });

  it("draws the head, the separator and an away room with its cuts", async () => {
    const canvas = recorder();
    await drawStudentPhoneImage(school, timetable(), canvas.factory);
    expect(canvas.sizes).toEqual([[1080, 1440]]);
    const find = (text: string) => canvas.texts.find((t) => t.text === text);
    expect(find("TKB CÁ NHÂN: ĐẶNG THỊ ÁNH")).toMatchObject({ x: 540, y: 104, fill: "#ffffff" });
    expect(find("Mã HS: HS-07  •  Lớp: 10A1  •  Phòng chính: Phòng 101")).toMatchObject({ y: 144 });
    expect(find("— NGHỈ TRƯA —")).toMatchObject({ fill: "#312e81" });
    expect(find("THỨ 6")).toBeDefined();
    expect(find("THỨ 7")).toBeUndefined(); // the school's five days
    // The subject cut to its first 14 characters, the away room to 12.
    expect(find("Toán học nâng ")).toMatchObject({ y: 220 + 54 + 32, fill: "#0f172a" });
    expect(find("GV05")).toMatchObject({ y: 220 + 54 + 60 });
    expect(find("→ Phòng thí ng")).toMatchObject({ y: 220 + 54 + 88, fill: "#92400e" });
    expect(find("Tổng số tiết học: 1 tiết/tuần")).toMatchObject({ x: 36 });
  });

  it("refuses without a canvas and without PNG data", async () => {
    await expect(drawStudentPhoneImage(school, timetable(), () => ({ context: null, toPng: async () => null }))).rejects.toThrow(NO_PHONE_CANVAS_ERROR);
    await expect(drawStudentPhoneImage(school, timetable(), recorder(null).factory)).rejects.toThrow(NO_PHONE_PNG_ERROR);
  });

  it("packs one image per student under a folder of his class", async () => {
    expect(studentPhoneEntryPath(timetable())).toBe("10A1/HS-07_Dang_Thi_Anh.png");
    const saved: unknown[][] = [];
    const commands = { saveExportFile: async (...args: unknown[]) => (saved.push(args), "/x/a.zip") };
    await exportStudentPhoneImages(school, school.gdptStudents, "Lớp 10A1", commands as never, recorder().factory);
    const [bytes, name, filter, extensions] = saved[0] as [Uint8Array, string, string, string[]];
    expect([name, filter, extensions]).toEqual(["TKB_HocSinh_PNG_Lop_10A1_2025-2026.zip", "Gói ảnh PNG học sinh (.zip)", ["zip"]]);
    const text = new TextDecoder("latin1").decode(bytes);
    expect(text).toContain("10A1/HS-07_Dang_Thi_Anh.png");
    expect(text).toContain("10A1/HS-08_Le_Van_Binh.png");
  });
});

describe("phone image of a six- or seven-day school", () => {
  // 1008 px of table less the 84 px period column, shared by the days.
  it.each([5, 6, 7])("%i days: every text of a day cell stays inside its cell", async (daysPerWeek) => {
    const long = {
      ...school,
      schoolInfo: { ...school.schoolInfo, daysPerWeek },
      teachers: [teacher({ id: 5, code: "", lastName: "Nguyễn Hoàng", firstName: "Phương Anh" })],
      scheduleSlots: Array.from({ length: daysPerWeek }, (_, day) => slot({ day, session: 0, period: 0, assignmentId: 100, roomId: 31 })),
    };
    const { factory, texts } = recorder();
    await drawStudentPhoneImage(long, buildStudentTimetable(long, long.gdptStudents[0]), factory);
    const dayWidth = (1008 - 84) / daysPerWeek;
    const cellTexts = texts.filter((t) => t.x > 36 + 84 && t.y > 274 && t.y < 274 + 112 && t.font.includes("px"));
    expect(cellTexts.length).toBeGreaterThanOrEqual(3 * daysPerWeek);
    for (const t of cellTexts) expect(approximateTextWidth(t.text, t.font), t.text).toBeLessThanOrEqual(dayWidth);
  });
});

describe("subject names in the phone image", () => {
  // Two subjects whose full names share their first words: where the full
  // name does not fit the cell the short name stands, never a cut that
  // reads the same for both.
  it("a full name too wide for the cell gives way to the short name; one that fits stays whole", async () => {
    const two = {
      ...school,
      subjects: [
        subject({ id: 20, code: "GDCD", name: "Giáo dục công dân", shortName: "GDCD" }),
        subject({ id: 21, code: "GDTC", name: "Giáo dục thể chất", shortName: "GDTC" }),
        subject({ id: 22, code: "TOAN", name: "Toán", shortName: "T" }),
      ],
      assignments: [20, 21, 22].map((subjectId, i) => assignment({ id: 100 + i, classId: 1, subjectId, teacherId: 5 })),
      scheduleSlots: [0, 1, 2].map((day) => slot({ day, session: 0, period: 0, assignmentId: 100 + day })),
    };
    const { factory, texts } = recorder();
    await drawStudentPhoneImage(two, buildStudentTimetable(two, two.gdptStudents[0]), factory);
    const subjects = texts.filter((t) => t.y === 220 + 54 + 32 && t.x > 36 + 84).map((t) => t.text);
    expect(subjects).toEqual(["GDCD", "GDTC", "Toán"]);
  });
});

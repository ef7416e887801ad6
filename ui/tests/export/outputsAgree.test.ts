// @vitest-environment node
// One school, every output read back by a reader of its own: the Excel
// workbooks by openpyxl, the Word document by python-docx, the website run
// in jsdom, the calendar by a strict line parser, the images on a
// recording canvas.  The school has a lesson not staffed yet, and the three cases where outputs used to
// contradict each other: a teacher's meeting over a lesson he still has, a
// running class whose room was taken from a room group, and a block over
// two classes synced without student lists.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { JSDOM } from "jsdom";
import { describe, expect, it } from "vitest";
import type { GdptStudent, ProjectData } from "../../src/commands/generated";
import { buildTimetableWorkbook, workbookBytes } from "../../src/export/excel/timetableWorkbook";
import { buildTeacherSummaryWorkbook } from "../../src/export/excel/teacherSummaryWorkbook";
import { buildFspWorkbooks } from "../../src/export/excel/fspWorkbook";
import { buildStudentCalendar } from "../../src/export/ical/studentCalendar";
import type { SurfaceFactory } from "../../src/export/png/canvas";
import { drawStudentPhoneImage } from "../../src/export/png/studentPhoneImage";
import { drawTimetableImage } from "../../src/export/png/timetableImage";
import { entitySheets, printEntities, projectLessons, sheetHead } from "../../src/export/print/printSheets";
import { buildStudentTimetable } from "../../src/export/studentTimetable";
import { buildTimetableWebsite, DEFAULT_WEBSITE_OPTIONS } from "../../src/export/website/timetableWebsite";
import { buildTimetableDocument, documentBytes } from "../../src/export/word/timetableDocument";
import { DEFAULT_CELL_OPTIONS } from "../../src/export/cellLabel";
import { buildGdptCombinedItems } from "../../src/pages/gdpt-2018/syncItems";
import { running } from "../pages/gdpt-2018/fixtures";
import { assignment, combined, exception, project, room, schoolClass, schoolInfo, slot, subject, teacher } from "../fixtures/records";
import { recordingContext, type Drawn } from "../helpers/canvas";
import { hasOpenpyxl, python, readWithOpenpyxl } from "../helpers/openpyxl";

const [TOAN, HOA, LI] = [20, 21, 22];
const LAB_GROUP = 4;

// 10A1 and 10A2, a morning of three periods on two days.  GV05 (Tổ Toán)
// teaches 10A1 Toán on Monday's first period, where his group meeting
// "Họp tổ" is set, and on Tuesday's first.  Block K1 (Hóa with GV06 in a
// lab of the group, Lí with GV07) runs over both classes on Monday's
// second period, synced without student lists.
function buildSchool(): ProjectData {
  const base = project({
    schoolInfo: schoolInfo({
      name: "THPT Đối Chiếu",
      schoolYear: "2026-2027",
      semester: "Học kỳ 1",
      effectiveDate: "2026-09-07",
      daysPerWeek: 2,
      hasMorning: true,
      morningPeriods: 3,
      hasAfternoon: false,
      afternoonPeriods: 0,
    }),
    classes: [
      schoolClass({ id: 1, name: "10A1", grade: 10, defaultRoomId: 30 }),
      schoolClass({ id: 2, name: "10A2", grade: 10, defaultRoomId: 31 }),
    ],
    teacherGroups: [{ id: 9, name: "Tổ Toán", leaderId: null, note: "" } as never],
    teachers: [
      teacher({ id: 5, code: "GV05", lastName: "Lê", firstName: "An", groupId: 9 }),
      teacher({ id: 6, code: "GV06", lastName: "Trần", firstName: "Bình" }),
      teacher({ id: 7, code: "GV07", lastName: "Phạm", firstName: "Chi" }),
    ],
    subjects: [
      subject({ id: TOAN, code: "TOAN", name: "Toán", shortName: "Toán" }),
      subject({ id: HOA, code: "HOA", name: "Hóa học", shortName: "Hóa", requiresRoomGroupId: LAB_GROUP }),
      subject({ id: LI, code: "LI", name: "Vật lí", shortName: "Lí" }),
    ],
    roomGroups: [{ id: LAB_GROUP, name: "Phòng thí nghiệm", note: "" } as never],
    rooms: [
      room({ id: 30, code: "P101", name: "P101" }),
      room({ id: 31, code: "P102", name: "P102" }),
      room({ id: 40, code: "PM1", name: "PM1", groupId: LAB_GROUP }),
    ],
    assignments: [
      assignment({ id: 100, classId: 1, subjectId: TOAN, teacherId: 5, periodsPerWeek: 2 }),
      // Not staffed yet.
      assignment({ id: 101, classId: 2, subjectId: TOAN, teacherId: null, periodsPerWeek: 1 }),
    ],
    exceptions: [exception({ id: 1, name: "Họp tổ", targetType: "teacher_group", targetId: 9, day: 0, session: 0, period: 0 })],
    gdptRunningClasses: [
      running({ id: 1, subjectId: HOA, teacherId: 6, roomGroupId: LAB_GROUP, blockName: "Kíp 1", blockCode: "K1", periodsPerWeek: 1, sourceClassIds: [1, 2] }),
      running({ id: 2, subjectId: LI, teacherId: 7, blockName: "Kíp 1", blockCode: "K1", periodsPerWeek: 1, sourceClassIds: [1, 2] }),
    ],
  });
  const [lesson] = buildGdptCombinedItems(base, 10);
  const synced = { ...lesson, id: 200, items: lesson.items.map((item, i) => ({ ...item, id: i + 1, combinedId: 200 })) };
  // A student of 10A2 in the Hóa running class, listed after the sync.
  const pupil: GdptStudent = { id: 1, code: "HS01", fullName: "Học sinh Một", classId: 2, electiveSubjectIds: [HOA], topicSubjectIds: [], note: "" };
  return {
    ...base,
    combinedAssignments: [synced],
    gdptStudents: [pupil],
    gdptRunningClasses: base.gdptRunningClasses.map((rc) => (rc.id === 1 ? { ...rc, studentIds: [1] } : rc)),
    scheduleSlots: [
      slot({ id: 1, day: 0, session: 0, period: 0, assignmentId: 100, roomId: 30 }),
      slot({ id: 2, day: 1, session: 0, period: 0, assignmentId: 100, roomId: 30 }),
      slot({ id: 3, day: 0, session: 0, period: 1, combinedId: 200, roomId: 40 }),
      slot({ id: 4, day: 1, session: 0, period: 1, assignmentId: 101, roomId: 31 }),
    ],
  };
}

const school = buildSchool();

function recorder(): { factory: SurfaceFactory; texts: Drawn[] } {
  const texts: Drawn[] = [];
  const context = recordingContext((drawn) => texts.push(drawn));
  return { factory: () => ({ context, toPng: async () => new Uint8Array([137, 80, 78, 71]) }), texts };
}

// The flat layout (mau5): per entity and period one row, the days across.
const FLAT_READER = `
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {}
for ws in wb.worksheets:
    rows = {}
    for row in ws.iter_rows(min_row=5, values_only=True):
        if row[1] is None: continue
        rows[f"{row[1]}|{row[3]}"] = ["" if v is None else str(v) for v in row[4:]]
    out[ws.title] = rows
print(json.dumps(out, ensure_ascii=False))
`;

async function flatSheet(kind: string): Promise<Record<string, string[]>> {
  const book = readWithOpenpyxl<Record<string, Record<string, string[]>>>(
    await workbookBytes(buildTimetableWorkbook(school, kind, "all", "mau5")),
    FLAT_READER,
  );
  return Object.values(book)[0];
}

describe.runIf(hasOpenpyxl)("Excel read back by openpyxl", { timeout: 60_000 }, () => {
  it("the lesson on the teacher's meeting is in the class's and the teacher's sheet, marked on his", async () => {
    const classes = await flatSheet("school_class");
    const teachers = await flatSheet("school_teacher");
    expect(classes["10A1|1"][0]).toBe("TOAN - GV05 - P101");
    expect(teachers["GV05 - Lê An|1"]).toEqual(["10A1 - TOAN - P101 (trùng Họp tổ)", "10A1 - TOAN - P101"]);
  });

  it("the block is in both classes' sheets, and the lab's sheet has the Hóa group of both classes", async () => {
    const classes = await flatSheet("school_class");
    expect([classes["10A1|2"][0], classes["10A2|2"][0]]).toEqual(["K1 (Lựa chọn)", "K1 (Lựa chọn)"]);
    const rooms = await flatSheet("school_room");
    expect(rooms["PM1|2"][0]).toBe("Hóa (10A1, 10A2) - GV06");
  });

  it("a lesson without a teacher says so", async () => {
    const classes = await flatSheet("school_class");
    expect(classes["10A2|2"][1]).toBe("TOAN - Chưa gán GV - P102");
  });

  it("the FSP upload has the lesson on the meeting for the class, as the teacher's sheet has", async () => {
    const [book] = buildFspWorkbooks(school, { mondayDate: "2026-09-07", term: 1, sheetMode: "single_level", selectedLevel: "THPT" });
    const rows = readWithOpenpyxl<string[][]>(
      await book.workbook.xlsx.writeBuffer().then((b) => new Uint8Array(b as ArrayBuffer)),
      `
import sys, json, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([["" if v is None else str(v) for v in r] for r in ws.iter_rows(values_only=True)], ensure_ascii=False))
`,
    );
    const monday10A1 = rows.filter((r) => r.includes("10A1") && r.includes("TOAN"));
    expect(monday10A1.length).toBeGreaterThan(0);
    expect(monday10A1.some((r) => r.includes("GV05"))).toBe(true);
  });
});

const hasDocx =
  existsSync(python) &&
  (() => {
    try {
      execFileSync(python, ["-c", "import docx"]);
      return true;
    } catch {
      return false;
    }
  })();

async function wordTables(target: "class" | "teacher"): Promise<string[][][]> {
  const dir = mkdtempSync(join(tmpdir(), "kestrova-agree-"));
  try {
    const file = join(dir, "tkb.docx");
    writeFileSync(file, await documentBytes(buildTimetableDocument(school, target, "all")));
    const script = "import sys, json, docx\nd = docx.Document(sys.argv[1])\nprint(json.dumps([[[c.text for c in r.cells] for r in t.rows] for t in d.tables], ensure_ascii=False))";
    return JSON.parse(execFileSync(python, ["-c", script, file]).toString()) as string[][][];
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

describe.runIf(hasDocx)("Word read back by python-docx", { timeout: 60_000 }, () => {
  it("a lesson without a teacher says so", async () => {
    const cells = (await wordTables("class")).flat(2);
    expect(cells.some((c) => c.includes("TOAN") && c.includes("Chưa gán GV"))).toBe(true);
    expect(cells.some((c) => c.includes("?"))).toBe(false);
  });

  it("the teacher's page has both his lessons, the one on the meeting marked", async () => {
    {
      const tables = await wordTables("teacher");
      const mine = tables.find((t) => t.some((r) => r.some((c) => c.includes("10A1") && c.includes("TOAN"))));
      expect(mine).toBeDefined();
      const cells = mine!.flat();
      expect(cells.filter((c) => c.includes("10A1")).length).toBe(2);
      expect(cells.some((c) => c.includes("trùng Họp tổ"))).toBe(true);
    }
  });
});

async function website(hash = "", options = DEFAULT_WEBSITE_OPTIONS) {
  const dom = new JSDOM(await buildTimetableWebsite(school, options), { runScripts: "dangerously", url: "file:///tmp/tkb.html" + hash });
  return dom.window;
}

describe("the website run in jsdom", () => {
  it("the teacher's view has both his lessons, the one on the meeting marked", async () => {
    const window = await website();
    (window.document.querySelector('[data-tab="teachers"]') as HTMLButtonElement).click();
    const view = window.document.querySelector("#view")!;
    expect(view.querySelector("h3")!.textContent).toContain("GV05");
    const cells = [...view.querySelectorAll("td")].map((td) => td.textContent ?? "");
    expect(cells.filter((c) => c.startsWith("10A1")).length).toBe(2);
    expect(cells).toContain("10A1TOAN • P101 • trùng Họp tổ");
  });

  it("a lesson without a teacher says so", async () => {
    const window = await website();
    const entry = window.document.querySelector("#entry") as HTMLSelectElement;
    entry.value = "1";
    entry.dispatchEvent(new window.Event("change"));
    expect(window.document.querySelector("#view h3")!.textContent).toContain("10A2");
    const cells = [...window.document.querySelectorAll("#view td")].map((td) => td.textContent ?? "");
    expect(cells).toContain("TOANChưa gán GV • P102");
  });

  it.each([
    [false, "Nhập Mã HS hoặc Họ tên..."],
    [true, "Nhập Mã HS..."],
  ])("with the PIN %s the search box offers %j", async (requireStudentPin, placeholder) => {
    const window = await website("", { ...DEFAULT_WEBSITE_OPTIONS, requireStudentPin });
    expect((window.document.querySelector("#query") as HTMLInputElement).placeholder).toBe(placeholder);
  });

  it("the student's view has the Hóa lesson in the lab the timetable books", async () => {
    const window = await website("#student=HS01");
    const cells = [...window.document.querySelectorAll("#view td")].map((td) => td.textContent ?? "");
    expect(cells.find((c) => c.includes("GV06"))).toContain("PM1");
    expect(cells.join("|")).not.toContain("Chưa gán phòng");
  });
});

// Content lines as RFC 5545 has them: each ends with CRLF (the last too),
// none longer than 75 octets, continuation lines start with a blank, each
// unfolded line is NAME[;PARAM]:VALUE, and BEGIN/END nest.
function strictIcal(text: string): { name: string; value: string }[][] {
  expect(text.endsWith("\r\n")).toBe(true);
  const raw = text.slice(0, -2).split("\r\n");
  for (const line of raw) {
    expect(line).not.toMatch(/[\r\n]/);
    expect(new TextEncoder().encode(line).length).toBeLessThanOrEqual(75);
  }
  const lines: string[] = [];
  for (const line of raw) {
    if (line.startsWith(" ")) lines[lines.length - 1] += line.slice(1);
    else lines.push(line);
  }
  const stack: string[] = [];
  const events: { name: string; value: string }[][] = [];
  for (const line of lines) {
    const match = /^([A-Z][A-Z0-9-]*)(?:;[^:]*)?:(.*)$/.exec(line);
    expect(match, line).not.toBeNull();
    const [, name, value] = match!;
    if (name === "BEGIN") {
      stack.push(value);
      if (value === "VEVENT") events.push([]);
    } else if (name === "END") expect(stack.pop()).toBe(value);
    else if (stack[stack.length - 1] === "VEVENT") events[events.length - 1].push({ name, value });
  }
  expect(stack).toEqual([]);
  return events;
}

describe("the student's calendar, phone image and page", () => {
  const pupil = school.gdptStudents[0];
  const week = buildStudentTimetable(school, pupil);

  it("the calendar parses strictly and puts the Hóa running class in the lab", () => {
    const events = strictIcal(buildStudentCalendar(school, week, new Date(2026, 8, 1)));
    const hoa = events.find((e) => e.some((p) => p.name === "SUMMARY" && p.value.includes("[K1]")));
    expect(hoa?.find((p) => p.name === "LOCATION")?.value).toBe("PM1");
  });

  it("the phone image and the page's week read the same lab", async () => {
    expect(week.cells["0-0-1"]).toMatchObject({ kind: "running", roomName: "PM1", roomCode: "PM1", isAwayRoom: true });
    expect(week.electiveSummary).toEqual(["Hóa học (PM1)"]);
    const canvas = recorder();
    await drawStudentPhoneImage(school, week, canvas.factory);
    const texts = canvas.texts.map((t) => t.text);
    expect(texts.some((t) => t.includes("PM1"))).toBe(true);
    expect(texts.some((t) => t.includes("Chưa gán phòng"))).toBe(false);
  });
});

describe("print sheets and the timetable image", () => {
  const lessons = projectLessons(school);

  it("the teacher's sheet shows both lessons under its total of 2", () => {
    const [sheet] = entitySheets(school, "teacher", 5, "all", DEFAULT_CELL_OPTIONS);
    const shown = sheet.table!.sessions.flatMap((s) => s.rows.flatMap((r) => r.cells)).filter((c) => c.primary === "10A1");
    expect(shown.length).toBe(2);
    expect(printEntities(school, "teacher", lessons).find((e) => e.id === 5)!.meta).toContain("Tổng số tiết dạy: 2 tiết/tuần");
  });

  it("the teacher's image shows both lessons under its total of 2, and names the group once", async () => {
    const canvas = recorder();
    await drawTimetableImage(school, { view: "teacher", entityId: 5, sessionFilter: "all", options: DEFAULT_CELL_OPTIONS }, canvas.factory);
    const texts = canvas.texts.map((t) => t.text);
    expect(texts.filter((t) => t === "10A1").length).toBe(2);
    expect(texts).toContain("TOAN • P101 • trùng Họp tổ");
    expect(texts).toContain("Tổ Toán  •  Tổng số tiết dạy: 2 tiết/tuần");
    expect(texts).not.toContain("Họp tổ");
  });

  it("the class's image draws the block as the print page does, not with one room", async () => {
    const canvas = recorder();
    await drawTimetableImage(school, { view: "class", entityId: 2, sessionFilter: "all", options: DEFAULT_CELL_OPTIONS }, canvas.factory);
    const texts = canvas.texts.map((t) => t.text);
    const [sheet] = entitySheets(school, "class", 2, "all", DEFAULT_CELL_OPTIONS);
    const preview = sheet.table!.sessions[0].rows[1].cells[0];
    expect(preview).toMatchObject({ primary: "K1", secondary: "Hóa / Lí" });
    expect(texts).toEqual(expect.arrayContaining(["K1", "Hóa / Lí"]));
    expect(texts.some((t) => t.includes("PM1"))).toBe(false);
  });
});

// One fact in every output.  A second school: GV08 takes 10A1 and 10A2
// together for GDTC on Monday's first period while 10A1 is at its health
// check; the whole school is at "Tập huấn" on Tuesday's first; GV09's
// Toán of 10A2 on Tuesday's second falls on the class's "Ngoại khóa".
const GDTC = 30;
const oneFact: ProjectData = project({
  schoolInfo: schoolInfo({ name: "THPT Một Sự Thật", effectiveDate: "2026-09-07", daysPerWeek: 2, hasMorning: true, morningPeriods: 2, hasAfternoon: false, afternoonPeriods: 0 }),
  classes: [schoolClass({ id: 1, name: "10A1", grade: 10 }), schoolClass({ id: 2, name: "10A2", grade: 10 })],
  teachers: [teacher({ id: 8, code: "GV08", lastName: "Đỗ", firstName: "Dũng" }), teacher({ id: 9, code: "GV09", lastName: "Vũ", firstName: "Em" })],
  subjects: [subject({ id: GDTC, code: "GDTC", name: "Giáo dục thể chất", shortName: "GDTC" }), subject({ id: TOAN, code: "TOAN", name: "Toán", shortName: "Toán" })],
  assignments: [assignment({ id: 100, classId: 2, subjectId: TOAN, teacherId: 9, periodsPerWeek: 2 })],
  combinedAssignments: [
    combined({
      id: 300,
      name: "GDTC 10A1+10A2",
      kind: "merge_classes",
      periodsPerWeek: 1,
      items: [
        { id: 1, classId: 1, subjectId: GDTC, teacherId: 8, roomId: null },
        { id: 2, classId: 2, subjectId: GDTC, teacherId: 8, roomId: null },
      ],
    }),
  ],
  exceptions: [
    exception({ id: 1, name: "Khám sức khỏe", targetType: "class", targetId: 1, day: 0, session: 0, period: 0 }),
    exception({ id: 2, name: "Tập huấn", targetType: "school", day: 1, session: 0, period: 0 }),
    exception({ id: 3, name: "Ngoại khóa", targetType: "class", targetId: 2, day: 1, session: 0, period: 1 }),
  ],
  scheduleSlots: [
    slot({ id: 1, day: 0, session: 0, period: 0, combinedId: 300 }),
    slot({ id: 2, day: 0, session: 0, period: 1, assignmentId: 100 }),
    slot({ id: 3, day: 1, session: 0, period: 1, assignmentId: 100 }),
  ],
});

describe("one fact in every output", () => {
  describe.runIf(hasOpenpyxl)("read back by openpyxl", { timeout: 60_000 }, () => {
    it("the teacher's sheet lists only the class at GDTC, and shows the school's Tập huấn", async () => {
      const book = readWithOpenpyxl<Record<string, Record<string, string[]>>>(
        await workbookBytes(buildTimetableWorkbook(oneFact, "school_teacher", "all", "mau5")),
        FLAT_READER,
      );
      const teachers = Object.values(book)[0];
      expect(teachers["GV08 - Đỗ Dũng|1"]).toEqual(["10A2 - GDTC", "Tập huấn"]);
      expect(teachers["GV09 - Vũ Em|1"][1]).toBe("Tập huấn");
    });

    it("the teaching-load workbook marks the period displaced by the class's exception", async () => {
      const rows = readWithOpenpyxl<string[][]>(
        await workbookBytes(buildTeacherSummaryWorkbook(oneFact)),
        `
import sys, json, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([["" if v is None else str(v) for v in r] for r in ws.iter_rows(min_row=5, values_only=True)], ensure_ascii=False))
`,
      );
      const gv09 = rows.find((r) => r[1] === "Vũ Em")!;
      expect(gv09[4]).toBe("TOAN (10A2)\n1 tiết đã xếp trùng ngoại lệ của lớp (thực dạy 1 tiết)");
      expect(gv09[5]).toBe("2");
      expect(rows.find((r) => r[1] === "Đỗ Dũng")![4]).toBe("GDTC (10A1, 10A2)");
    });

    it("the FSP rows of the running block name no single group's room for a class", async () => {
      const [book] = buildFspWorkbooks(school, { mondayDate: "2026-09-07", term: 1, sheetMode: "single_level", selectedLevel: "THPT" });
      const rows = readWithOpenpyxl<string[][]>(
        await book.workbook.xlsx.writeBuffer().then((b) => new Uint8Array(b as ArrayBuffer)),
        `
import sys, json, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([["" if v is None else str(v) for v in r] for r in ws.iter_rows(values_only=True)], ensure_ascii=False))
`,
      );
      // Monday's second period: K1 with Hóa in PM1 and Lí in no room, for both classes.
      const block = rows.filter((r) => r[4] === "7" && r[7] === "2");
      expect(block.map((r) => [r[11], r[8], r[10]])).toEqual([
        ["10A1", "", "K1"],
        ["10A2", "", "K1"],
      ]);
    });
  });

  describe.runIf(hasDocx)("read back by python-docx", { timeout: 60_000 }, () => {
    it("the teacher's page lists only the class at GDTC, and shows the school's Tập huấn", async () => {
      const dir = mkdtempSync(join(tmpdir(), "kestrova-agree-"));
      try {
        const file = join(dir, "tkb.docx");
        writeFileSync(file, await documentBytes(buildTimetableDocument(oneFact, "teacher", "all")));
        const script = "import sys, json, docx\nd = docx.Document(sys.argv[1])\nprint(json.dumps([[[c.text for c in r.cells] for r in t.rows] for t in d.tables], ensure_ascii=False))";
        const tables = JSON.parse(execFileSync(python, ["-c", script, file]).toString()) as string[][][];
        const cells = tables[0].flat();
        expect(cells.some((c) => c.startsWith("10A2") && c.includes("GDTC"))).toBe(true);
        expect(cells.some((c) => c.includes("10A1"))).toBe(false);
        expect(cells).toContain("Tập huấn");
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
    });
  });

  it("the website, the print sheet and the image agree with the workbook", async () => {
    const dom = new JSDOM(await buildTimetableWebsite(oneFact, DEFAULT_WEBSITE_OPTIONS), { runScripts: "dangerously", url: "file:///tmp/tkb.html" });
    (dom.window.document.querySelector('[data-tab="teachers"]') as HTMLButtonElement).click();
    const webCells = [...dom.window.document.querySelectorAll("#view td")].map((td) => td.textContent ?? "");
    expect(webCells.some((c) => c.startsWith("10A2") && c.includes("GDTC"))).toBe(true);
    expect(webCells.join("|")).not.toContain("10A1");
    expect(webCells.some((c) => c.includes("Tập huấn"))).toBe(true);

    const [sheet] = entitySheets(oneFact, "teacher", 8, "all", DEFAULT_CELL_OPTIONS);
    const printed = sheet.table!.sessions.flatMap((s) => s.rows.flatMap((r) => r.cells));
    expect(printed.map((c) => c.primary)).toEqual(["10A2", "Tập huấn", "", ""]);
    expect(printEntities(oneFact, "teacher", projectLessons(oneFact)).find((e) => e.id === 9)!.meta).toContain("Tổng số tiết dạy: 1 tiết/tuần");

    const canvas = recorder();
    await drawTimetableImage(oneFact, { view: "teacher", entityId: 8, sessionFilter: "all", options: DEFAULT_CELL_OPTIONS }, canvas.factory);
    const texts = canvas.texts.map((t) => t.text);
    expect(texts).toContain("10A2");
    expect(texts).toContain("Tập huấn");
    expect(texts.some((t) => t.includes("10A1"))).toBe(false);
  });
});

// Dates and images.  An older file may still hold an effective date that
// does not exist (the settings now refuse one): no output moves it into
// another month.  A teacher's ten-class lesson names every class in his
// image.  On a PIN site a typed name is told why it finds nobody.
describe("dates and images", () => {
  const impossible = { ...school, schoolInfo: { ...school.schoolInfo, effectiveDate: "31/02/2027" } };

  it.runIf(hasOpenpyxl)("the FSP upload dates the chosen week as it is, never after a day moved into March", async () => {
    const [book] = buildFspWorkbooks(impossible, { mondayDate: "2027-03-01", term: 2, sheetMode: "single_level", selectedLevel: "THPT" });
    const rows = readWithOpenpyxl<string[][]>(
      await book.workbook.xlsx.writeBuffer().then((b) => new Uint8Array(b as ArrayBuffer)),
      `
import sys, json, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([["" if v is None else str(v) for v in r] for r in ws.iter_rows(min_row=2, values_only=True)], ensure_ascii=False))
`,
    );
    const days = [...new Set(rows.filter((r) => r[11] === "10A1").map((r) => `${r[4]}/${r[5]}/${r[6]}`))];
    expect(days).toEqual(["1/3/2027", "2/3/2027", "3/3/2027", "4/3/2027", "5/3/2027"]);
  });

  it("the calendar starts from today's week, not from a day moved into March, and the sheets print the date as typed", () => {
    const pupil = impossible.gdptStudents[0];
    const events = strictIcal(buildStudentCalendar(impossible, buildStudentTimetable(impossible, pupil), new Date(2026, 8, 1)));
    const starts = events.map((e) => e.find((p) => p.name.startsWith("DTSTART"))?.value ?? "");
    expect(starts.length).toBeGreaterThan(0);
    for (const start of starts) expect(["20260831", "20260901"]).toContain(start.slice(0, 8));
    expect(sheetHead(impossible).dateLine).toBe("Thực hiện từ ngày 31/02/2027");
  });

  it("the teacher's image of a ten-class lesson names every class", async () => {
    const names = ["11A1", "11A2", "11A3", "11A4", "11A5", "12A1", "12A2", "12A3", "12A4", "12A5"];
    const wide = project({
      schoolInfo: schoolInfo({ name: "THPT Mười Lớp", daysPerWeek: 6, hasMorning: true, morningPeriods: 1, hasAfternoon: false, afternoonPeriods: 0 }),
      classes: names.map((name, i) => schoolClass({ id: i + 1, name, grade: name.startsWith("11") ? 11 : 12 })),
      teachers: [teacher({ id: 1, code: "GV01", lastName: "Ngô", firstName: "Hà" })],
      subjects: [subject({ id: 1, code: "GDQP", name: "Giáo dục quốc phòng", shortName: "GDQP" })],
      combinedAssignments: [
        combined({ id: 1, kind: "merge_classes", name: "GDQP khối", items: names.map((_, i) => ({ id: i + 1, classId: i + 1, subjectId: 1, teacherId: 1, roomId: null })) }),
      ],
      scheduleSlots: [slot({ id: 1, day: 0, session: 0, period: 0, combinedId: 1 })],
    });
    const canvas = recorder();
    await drawTimetableImage(wide, { view: "teacher", entityId: 1, sessionFilter: "all", options: DEFAULT_CELL_OPTIONS }, canvas.factory);
    const texts = canvas.texts.map((t) => t.text);
    expect(texts).toContain("11A1–11A5, 12A1–12A5");
    expect(texts.some((t) => t.includes("…"))).toBe(false);
  });

  it("on a PIN site a typed name says the names are protected and to type the student code", async () => {
    const sealed = { ...school, gdptStudents: school.gdptStudents.map((s) => ({ ...s, birthDate: "14/05/2010" })) };
    const dom = new JSDOM(await buildTimetableWebsite(sealed, { ...DEFAULT_WEBSITE_OPTIONS, requireStudentPin: true }), { runScripts: "dangerously", url: "file:///tmp/tkb.html" });
    const document = dom.window.document;
    (document.querySelector('[data-tab="students"]') as HTMLButtonElement).click();
    const query = document.querySelector("#query") as HTMLInputElement;
    query.value = "Học sinh Một";
    query.dispatchEvent(new dom.window.Event("input"));
    expect(document.querySelector("#view [data-names-protected]")?.textContent).toBe(
      'Không tìm thấy mã học sinh "Học sinh Một". Trên trang này họ tên học sinh được bảo vệ nên không tra cứu được theo tên: vui lòng nhập Mã HS của em.',
    );
    query.value = "HS01";
    query.dispatchEvent(new dom.window.Event("input"));
    expect(document.querySelector("#view [data-names-protected]")).toBeNull();
    expect(document.querySelector("#view .pinbox")).not.toBeNull();
  });
});

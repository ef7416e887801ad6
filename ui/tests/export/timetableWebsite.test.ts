// @vitest-environment node
// The single-file website: escaping, tabs, and the student PIN, with the
// generated page run in a DOM (jsdom) as a browser would run it.
import { webcrypto } from "node:crypto";
import { JSDOM } from "jsdom";
import { beforeAll, describe, expect, it } from "vitest";
import type { GdptStudent } from "../../src/commands/generated";
import { buildTimetableWebsite, DEFAULT_WEBSITE_OPTIONS } from "../../src/export/website/timetableWebsite";
import { CANONICAL_PIN_SOURCE, canonicalPin } from "../../src/export/website/websitePage";
import { assignment, project, room, schoolClass, schoolInfo, slot, subject, teacher } from "../fixtures/records";

const student = (id: number, code: string, birthDate = ""): GdptStudent => ({
  id,
  code,
  fullName: `Học sinh ${code}`,
  classId: 1,
  birthDate,
  electiveSubjectIds: [],
  topicSubjectIds: [],
  note: "",
});

const school = project({
  schoolInfo: schoolInfo({ name: "THPT <script>alert(1)</script>", daysPerWeek: 5, morningPeriods: 2, hasAfternoon: true, afternoonPeriods: 1 }),
  classes: [schoolClass({ id: 1, name: "10A1" })],
  teachers: [teacher({ id: 5, code: "GV05", lastName: "Lê", firstName: "An" })],
  subjects: [subject({ id: 20, code: "TOAN", name: "Toán" })],
  rooms: [room({ id: 30, code: "P1", name: "P.1" })],
  assignments: [assignment({ id: 100, classId: 1, subjectId: 20, teacherId: 5, roomId: 30 })],
  scheduleSlots: [slot({ day: 0, session: 0, period: 0, assignmentId: 100 })],
  gdptStudents: [student(1, "HS01", "2009-04-05"), student(2, "HS02")],
});

async function open(html: string, hash = "") {
  const dom = new JSDOM(html, {
    runScripts: "dangerously",
    url: "file:///tmp/ThoiKhoaBieu_Website.html" + hash,
    beforeParse(window) {
      Object.defineProperty(window, "crypto", { value: webcrypto });
      window.TextEncoder = TextEncoder;
      window.TextDecoder = TextDecoder as typeof window.TextDecoder;
    },
  });
  return dom.window;
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 300));

// Types a PIN and waits until the page has answered it: the view is
// redrawn once the key derivation (hundreds of thousands of rounds) has
// opened the entry or failed, however long that takes on a busy machine.
async function typePin(window: Awaited<ReturnType<typeof open>>, value: string): Promise<void> {
  const view = window.document.querySelector("#view")!;
  const pin = window.document.querySelector("#pin") as HTMLInputElement;
  const redrawn = new Promise<void>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("the page did not answer the PIN")), 50_000);
    new window.MutationObserver((_, observer) => {
      observer.disconnect();
      clearTimeout(timer);
      resolve();
    }).observe(view, { childList: true, subtree: true, characterData: true });
  });
  pin.value = value;
  pin.dispatchEvent(new window.Event("input"));
  await redrawn;
}

describe("timetable website", { timeout: 60_000 }, () => {
  it("escapes names in markup and in the data", async () => {
    const html = await buildTimetableWebsite(school);
    expect(html).toContain("<title>Thời khóa biểu - THPT &lt;script&gt;alert(1)&lt;/script&gt;</title>");
    expect(html).not.toContain("<script>alert(1)");
    const data = html.slice(html.indexOf("const DATA"));
    expect(data).not.toMatch(/<\/script>.*alert/);
    const window = await open(html);
    expect(window.document.querySelector("h1")!.textContent).toBe("THỜI KHÓA BIỂU — THPT <script>alert(1)</script>");
    expect(window.document.querySelector("#view h3")!.textContent).toBe("Lớp 10A1");
    expect(window.document.querySelector("#view table")!.textContent).toContain("TOAN");
    expect(window.document.querySelectorAll("tr.lunch").length).toBe(1);
  });

  it("with only classes drops the teacher and room tabs but keeps the students", async () => {
    const window = await open(await buildTimetableWebsite(school, { ...DEFAULT_WEBSITE_OPTIONS, onlyClasses: true }));
    const tabs = [...window.document.querySelectorAll("[data-tab]")].map((b) => b.textContent);
    expect(tabs).toEqual(["TKB Lớp học", "Tra cứu Học sinh (2)"]);
    const noStudents = await open(await buildTimetableWebsite({ ...school, gdptStudents: [] }));
    expect([...noStudents.document.querySelectorAll("[data-tab]")].map((b) => b.textContent)).toEqual([
      "TKB Lớp học",
      "TKB Giáo viên",
      "TKB Phòng học",
    ]);
  });

  it("opens the student named in the address and shows a student without birth date at once", async () => {
    const window = await open(await buildTimetableWebsite(school, { ...DEFAULT_WEBSITE_OPTIONS, requireStudentPin: true }), "#student=HS02");
    await settle();
    expect(window.document.querySelector("#view h3")!.textContent).toBe("Học sinh HS02 (HS02) — Lớp 10A1");
    expect(window.document.querySelector("#view .st-meta")).not.toBeNull();
  });

  it("keeps a protected student's timetable only enciphered and shows it for the exact PIN", async () => {
    const html = await buildTimetableWebsite(school, { ...DEFAULT_WEBSITE_OPTIONS, requireStudentPin: true });
    // The clear entry of HS02 is there, the one of HS01 is not.
    expect(html.match(/Mã HS: \\u003cb\\u003eHS02/g)?.length).toBe(1);
    expect(html).not.toContain("Mã HS: \\u003cb\\u003eHS01");
    const window = await open(html, "#student=HS01");
    await settle();
    const view = () => window.document.querySelector("#view")!;
    expect(view().textContent).toContain("Vui lòng nhập đúng Ngày sinh / mã PIN của em có mã HS01 để xem TKB cá nhân");
    expect(view().textContent).toContain("ví dụ 14/05/2010");
    await typePin(window, "2009-04-06");
    expect(view().querySelector(".st-meta")).toBeNull();
    await typePin(window, " 2009-04-05 ");
    expect(view().querySelector(".st-meta")!.textContent).toContain("HS01");
    expect(view().querySelector("h3")!.textContent).toBe("Học sinh HS01 (HS01) — Lớp 10A1");
  });

  it("keeps neither the name nor the birth date of a protected student in clear", async () => {
    const named = { ...school, gdptStudents: [{ ...student(1, "HS01", "2009-04-05"), fullName: "Nguyễn Thị Hoà" }] };
    const html = await buildTimetableWebsite(named, { ...DEFAULT_WEBSITE_OPTIONS, requireStudentPin: true });
    for (const secret of ["Nguyễn Thị Hoà", "Nguy", "2009-04-05", "05/04/2009"]) expect(html).not.toContain(secret);
    expect(JSON.stringify(pageData(html))).not.toContain("Hoà");
  });
});

describe("student chosen by the address", { timeout: 60_000 }, () => {
  // HS1 is a prefix of HS10 and HS11: the exact code wins, whatever the order.
  const many = { ...school, gdptStudents: [student(1, "HS10"), student(2, "HS11"), student(3, "HS1"), student(4, "HS2")] };
  it.each([
    ["#student=HS1", "HS1"],
    ["#student=hs1", "HS1"],
    ["#student=HS10", "HS10"],
    ["#student=HS2", "HS2"],
    ["#student=HS", "HS10"],
  ])("%s opens %s", async (hash, code) => {
    const window = await open(await buildTimetableWebsite(many), hash);
    await settle();
    expect(window.document.querySelector("#view h3")!.textContent).toBe(`Học sinh ${code} (${code}) — Lớp 10A1`);
  });

  it("a typed exact code also selects that student, a partial one the first hit", async () => {
    const window = await open(await buildTimetableWebsite(many), "#student=HS2");
    await settle();
    const query = window.document.querySelector("#query") as HTMLInputElement;
    const heading = () => window.document.querySelector("#view h3")!.textContent;
    query.value = "HS1";
    query.dispatchEvent(new window.Event("input"));
    expect(heading()).toBe("Học sinh HS1 (HS1) — Lớp 10A1");
    query.value = "HS1 ";
    query.dispatchEvent(new window.Event("input"));
    expect(heading()).toBe("Học sinh HS1 (HS1) — Lớp 10A1");
    query.value = "S1";
    query.dispatchEvent(new window.Event("input"));
    expect(heading()).toBe("Học sinh HS10 (HS10) — Lớp 10A1");
  });
});

// The data object as the page's script sees it.
function pageData(html: string): {
  classes: { name: string }[];
  teachers: { name: string }[];
  rooms: { name: string }[];
  students: { code: string; html?: string; sealed?: unknown }[];
  requirePin: boolean;
  pin: { iterations: number };
} {
  const literal = /<script>const DATA = (.*);\n/.exec(html)![1];
  return JSON.parse(literal);
}

describe("website data", () => {
  it.each([
    [{ onlyClasses: false, requireStudentPin: false }, 1, 1, ["clear", "clear"], false],
    [{ onlyClasses: true, requireStudentPin: false }, 0, 0, ["clear", "clear"], false],
    [{ onlyClasses: false, requireStudentPin: true }, 1, 1, ["sealed", "clear"], true],
    [{ onlyClasses: true, requireStudentPin: true }, 0, 0, ["sealed", "clear"], true],
  ])("%o: %i teacher, %i room, students %o", async (options, teachers, rooms, forms, requirePin) => {
    const data = pageData(await buildTimetableWebsite(school, { ...DEFAULT_WEBSITE_OPTIONS, ...options }));
    expect(data.classes.map((c) => c.name)).toEqual(["Lớp 10A1"]);
    expect([data.teachers.length, data.rooms.length]).toEqual([teachers, rooms]);
    expect(data.teachers.map((t) => t.name)).toEqual(teachers ? ["Lê An (GV05)"] : []);
    expect(data.students.map((s) => (s.sealed ? "sealed" : s.html ? "clear" : "none"))).toEqual(forms);
    expect(data.students.every((s) => !(s.sealed && s.html))).toBe(true);
    expect(data.requirePin).toBe(requirePin);
  });
});

describe("student PIN", { timeout: 120_000 }, () => {
  // Birth date "2009-04-05" as stored; it opens written as people write it.
  it.each([
    ["2009-04-05", true],
    ["  2009-04-05\t", true],
    ["2009-4-5", true],
    ["05/04/2009", true],
    ["5/4/2009", true],
    ["05-04-2009", true],
    ["5.4.2009", true],
    ["04/05/2009", false],
    ["2009-04-06", false],
    ["2009-04-0", false],
    ["", false],
  ])("%j opens the entry: %s", async (typed, opens) => {
    const window = await open(pinSite, "#student=hs01");
    await settle();
    await typePin(window, typed);
    const view = window.document.querySelector("#view")!;
    expect(view.querySelector(".st-meta") !== null).toBe(opens);
    expect(view.querySelector(".pinbox") !== null).toBe(!opens);
    // A PIN typed and refused is marked as answered; an empty box is not.
    expect(view.querySelector(".pinbox[data-pin-refused]") !== null).toBe(!opens && typed !== "");
  });

  it("a newer PIN takes the refusal mark off until it is answered", async () => {
    const window = await open(pinSite, "#student=hs01");
    await settle();
    await typePin(window, "04/05/2009");
    const view = window.document.querySelector("#view")!;
    expect(view.querySelector(".pinbox[data-pin-refused]")).not.toBeNull();
    const pin = window.document.querySelector("#pin") as HTMLInputElement;
    pin.value = "2009-04-06";
    pin.dispatchEvent(new window.Event("input"));
    // Still the same box, not yet marked: the key derivation is under way.
    expect(view.querySelector(".pinbox")).not.toBeNull();
    expect(view.querySelector(".pinbox[data-pin-refused]")).toBeNull();
  });

  it("a birth date stored as dd/mm/yyyy opens with the ISO form too", async () => {
    const stored = { ...school, gdptStudents: [student(1, "HS01", "5/4/2009")] };
    const window = await open(await buildTimetableWebsite(stored, { ...DEFAULT_WEBSITE_OPTIONS, requireStudentPin: true }), "#student=HS01");
    await settle();
    await typePin(window, "2009-04-05");
    expect(window.document.querySelector("#view .st-meta")).not.toBeNull();
  });

  it("derives the key with at least 600,000 rounds", () => {
    expect(pageData(pinSiteText).pin.iterations).toBeGreaterThanOrEqual(600_000);
  });

  // The page's own copy of the canonical form and the generator's agree.
  it.each(["2009-04-05", "5/4/2009", "05-04-2009", "2009.4.5", "31/12/2010", "13/13/2010", "0/1/2010", "abc", " 1234 ", "2010-5-14x"])(
    "canonical form of %j is the same in page and generator",
    (text) => {
      const pageCanonical = new Function(`${CANONICAL_PIN_SOURCE}; return canonicalPin;`)() as (t: string) => string;
      expect(pageCanonical(text)).toBe(canonicalPin(text));
    },
  );
});

let pinSite = "";
let pinSiteText = "";
beforeAll(async () => {
  pinSite = await buildTimetableWebsite(school, { ...DEFAULT_WEBSITE_OPTIONS, requireStudentPin: true });
  pinSiteText = pinSite;
}, 60_000);

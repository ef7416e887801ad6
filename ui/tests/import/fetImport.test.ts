// @vitest-environment node
// FET import: what a FET file becomes (subjects, teachers, classes from
// years and groups, rooms, summed assignments), the order of the bulk
// calls, an existing assignment kept, and files that are refused.
import { JSDOM } from "jsdom";
import { describe, expect, it } from "vitest";
import type { Assignment, ProjectData, Room, SchoolClass, Subject, Teacher } from "../../src/commands/generated";
import { importFetText, type FetCommands } from "../../src/import/fet/fetImport";
import { readFetText } from "../../src/import/fet/fetRead";
import { assignment, project, schoolClass, subject, teacher } from "../fixtures/records";

const parser = new new JSDOM("").window.DOMParser();

const fet = (body: string) => `<?xml version="1.0" encoding="UTF-8"?>\n<fet version="6.9.0">\n${body}\n</fet>`;

const SCHOOL = fet(`
<Institution_Name>THPT Thử</Institution_Name>
<Subjects_List>
  <Subject><Name>Toán</Name><Code>TOAN</Code></Subject>
  <Subject><Name></Name></Subject>
  <Subject><Name>Vật lý nâng cao chuyên đề</Name></Subject>
</Subjects_List>
<Teachers_List>
  <Teacher><Name>Nguyễn  Thị Lan</Name><Target_Number_of_Hours>19</Target_Number_of_Hours></Teacher>
  <Teacher><Name>Hùng</Name><Code>H1</Code><Target_Number_of_Hours>0</Target_Number_of_Hours></Teacher>
  <Teacher><Name>Lê Văn Tâm</Name></Teacher>
</Teachers_List>
<Students_List>
  <Year><Name>Khối 11</Name>
    <Group><Name>11A1</Name><Subgroup><Name>11A1 nhóm 1</Name></Subgroup></Group>
    <Group><Name>Chuyên Lý</Name></Group>
  </Year>
  <Year><Name>10A5</Name></Year>
  <Year><Name>Khác</Name></Year>
</Students_List>
<Rooms_List>
  <Room><Name>P.201</Name><Capacity>40</Capacity></Room>
  <Room><Name>Lab</Name><Code>LAB</Code><Capacity>x</Capacity></Room>
</Rooms_List>
<Activities_List>
  <Activity><Teacher>Nguyễn Thị Lan</Teacher><Teacher>Hùng</Teacher><Subject>Toán</Subject><Students>11A1</Students><Students>10A5</Students><Duration>2</Duration><Active>true</Active></Activity>
  <Activity><Teacher>Nguyễn Thị Lan</Teacher><Subject>toan</Subject><Students>11A1</Students><Duration>1</Duration><Active>true</Active></Activity>
  <Activity><Subject>Vật lý nâng cao chuyên đề</Subject><Students>Chuyên Lý</Students><Duration></Duration></Activity>
  <Activity><Teacher>Lê Văn Tâm</Teacher><Subject>Toán</Subject><Students>10A5</Students><Duration>3</Duration><Active>FALSE</Active></Activity>
  <Activity><Teacher>Lê Văn Tâm</Teacher><Subject>Toán</Subject><Duration>3</Duration></Activity>
  <Activity><Teacher>Người lạ</Teacher><Subject>Toán</Subject><Students>Khác</Students><Duration>1</Duration></Activity>
  <Activity><Teacher>Lê Văn Tâm</Teacher><Subject>Hóa</Subject><Students>10A5</Students><Duration>1</Duration></Activity>
</Activities_List>`);

// A back end in memory: rooms, classes and subjects matched by code or
// name, teachers always added, assignments by id.
function fakeBackEnd(start: ProjectData) {
  let p = structuredClone(start);
  let nextId = 100;
  const calls: [string, unknown[]][] = [];
  const matchOrAdd = <T extends { id: number; code: string; name: string }>(rows: T[], items: T[]) => {
    for (const item of items) {
      const i = rows.findIndex((r) => r.code.toLowerCase() === item.code.toLowerCase() || r.name.toLowerCase() === item.name.toLowerCase());
      if (i >= 0) rows[i] = { ...item, id: rows[i].id };
      else rows.push({ ...item, id: nextId++ });
    }
  };
  const answer = () => structuredClone(p);
  const commands: FetCommands = {
    getProjectData: async () => answer(),
    bulkImportRooms: async (items: Room[]) => (calls.push(["rooms", items]), matchOrAdd(p.rooms, items), answer()),
    bulkImportSubjects: async (items: Subject[]) => (calls.push(["subjects", items]), matchOrAdd(p.subjects, items), answer()),
    bulkImportTeachers: async (items: Teacher[]) => (calls.push(["teachers", items]), items.forEach((t) => p.teachers.push({ ...t, id: nextId++ })), answer()),
    bulkImportClasses: async (items: SchoolClass[]) => (calls.push(["classes", items]), matchOrAdd(p.classes, items), answer()),
    bulkImportAssignments: async (items: Assignment[]) => {
      calls.push(["assignments", items]);
      for (const a of items) {
        const i = p.assignments.findIndex((x) => x.id === a.id);
        if (a.id > 0 && i >= 0) p.assignments[i] = a;
        else p.assignments.push({ ...a, id: nextId++ });
      }
      return answer();
    },
  };
  return { commands, calls, reset: (q: ProjectData) => (p = structuredClone(q)) };
}

describe("reading a FET file", () => {
  const read = readFetText(SCHOOL, parser);
  if (!read.ok) throw new Error(read.error);
  const data = read.data;

  it("subjects: code or MON and the position, short name of 12 characters", () => {
    expect(data.subjects.map((s) => [s.code, s.name, s.shortName, s.color, s.category, s.note])).toEqual([
      ["TOAN", "Toán", "Toán", "#6366f1", "bat_buoc", "Nhập từ FET XML"],
      ["MON3", "Vật lý nâng cao chuyên đề", "Vật lý nâng ", "#6366f1", "bat_buoc", "Nhập từ FET XML"],
    ]);
  });

  it("teachers: names split at the last word, GV codes by position, quota 17 when missing or zero", () => {
    expect(data.teachers.map((t) => [t.code, t.lastName, t.firstName, t.shortName, t.quotaPeriods])).toEqual([
      ["GV01", "Nguyễn Thị", "Lan", "Lan", 19],
      ["H1", "", "Hùng", "Hùng", 17],
      ["GV03", "Lê Văn", "Tâm", "Tâm", 17],
    ]);
  });

  it("classes: a class per named group with its leading grade or the year's, a year without groups as one class", () => {
    expect(data.classes.map((c) => [c.code, c.name, c.grade, c.sessionMode])).toEqual([
      ["11A1", "11A1", 11, "both"],
      ["Chuyên Lý", "Chuyên Lý", 11, "both"],
      ["10A5", "10A5", 10, "both"],
      ["Khác", "Khác", 10, "both"],
    ]);
  });

  it("rooms: code P and the position, capacity 45 when not a number", () => {
    expect(data.rooms.map((r) => [r.code, r.name, r.capacity, r.isSubjectRoom])).toEqual([
      ["P1", "P.201", 40, true],
      ["LAB", "Lab", 45, true],
    ]);
  });

  it("activities: students × teachers with the full duration; inactive and student-less ones dropped", () => {
    expect(data.entries).toEqual([
      { activity: 0, students: "11A1", subject: "Toán", teacher: "Nguyễn Thị Lan", duration: 2 },
      { activity: 0, students: "11A1", subject: "Toán", teacher: "Hùng", duration: 2 },
      { activity: 0, students: "10A5", subject: "Toán", teacher: "Nguyễn Thị Lan", duration: 2 },
      { activity: 0, students: "10A5", subject: "Toán", teacher: "Hùng", duration: 2 },
      { activity: 1, students: "11A1", subject: "toan", teacher: "Nguyễn Thị Lan", duration: 1 },
      { activity: 2, students: "Chuyên Lý", subject: "Vật lý nâng cao chuyên đề", teacher: null, duration: 1 },
      { activity: 5, students: "Khác", subject: "Toán", teacher: "Người lạ", duration: 1 },
      { activity: 6, students: "10A5", subject: "Hóa", teacher: "Lê Văn Tâm", duration: 1 },
    ]);
    expect([data.inactiveActivities, data.incompleteActivities]).toEqual([1, 1]);
  });
});

describe("importing a FET file", () => {
  it("sends rooms, subjects, teachers, classes, then the summed assignments", async () => {
    const back = fakeBackEnd(project());
    const result = await importFetText(SCHOOL, parser, back.commands);
    expect(back.calls.map(([name]) => name)).toEqual(["rooms", "subjects", "teachers", "classes", "assignments"]);
    if (!result.ok) throw new Error(result.error);
    // Every activity not taken is counted, with its reason.
    expect(result.summary).toBe(
      "Đã nhập từ FET XML: 4 lớp, 3 GV, 2 môn, 2 phòng, 6 PCGD. Không nhập được 3 hoạt động: 1 đang tắt, 1 thiếu môn hoặc lớp/nhóm, 1 có lớp/nhóm hoặc môn không khớp (nhóm con, tên lạ).",
    );
    const p = result.project;
    const name = (id: number | null | undefined, rows: { id: number; name?: string; code: string }[]) => rows.find((r) => r.id === id)?.code ?? null;
    expect(p.assignments.map((a) => [name(a.classId, p.classes), name(a.subjectId, p.subjects), name(a.teacherId, p.teachers), a.periodsPerWeek, a.sessionPref, a.note])).toEqual([
      ["11A1", "TOAN", "GV01", 3, "any", "Nhập từ FET XML"],
      ["11A1", "TOAN", "H1", 2, "any", "Nhập từ FET XML"],
      ["10A5", "TOAN", "GV01", 2, "any", "Nhập từ FET XML"],
      ["10A5", "TOAN", "H1", 2, "any", "Nhập từ FET XML"],
      ["Chuyên Lý", "MON3", null, 1, "any", "Nhập từ FET XML"],
      ["Khác", "TOAN", null, 1, "any", "Nhập từ FET XML"],
    ]);
  });

  it("an existing assignment of the same class, subject and teacher is updated and keeps its session and room", async () => {
    const start = project({
      classes: [schoolClass({ id: 1, code: "11A1", name: "11A1", grade: 11 })],
      subjects: [subject({ id: 1, code: "TOAN", name: "Toán" })],
      teachers: [teacher({ id: 1, code: "GV01", lastName: "Nguyễn Thị", firstName: "Lan" })],
      assignments: [assignment({ id: 7, classId: 1, subjectId: 1, teacherId: 1, periodsPerWeek: 9, sessionPref: "morning", roomId: 3, note: "" })],
    });
    const back = fakeBackEnd(start);
    const result = await importFetText(SCHOOL, parser, back.commands);
    if (!result.ok) throw new Error(result.error);
    const sent = back.calls.find(([n]) => n === "assignments")![1] as Assignment[];
    expect(sent.find((a) => a.id === 7)).toEqual({ id: 7, classId: 1, subjectId: 1, teacherId: 1, periodsPerWeek: 3, sessionPref: "morning", roomId: 3, note: "Nhập từ FET XML" });
    // The teacher already there under the same code and name is not added again.
    const teachersSent = back.calls.find(([n]) => n === "teachers")![1] as Teacher[];
    expect(teachersSent.map((t) => t.code)).toEqual(["H1", "GV03"]);
  });

  it("a second import of the same file adds nothing new", async () => {
    const back = fakeBackEnd(project());
    const first = await importFetText(SCHOOL, parser, back.commands);
    if (!first.ok) throw new Error(first.error);
    const second = await importFetText(SCHOOL, parser, back.commands);
    if (!second.ok) throw new Error(second.error);
    expect(second.project.teachers).toHaveLength(first.project.teachers.length);
    expect(second.project.classes).toHaveLength(first.project.classes.length);
    expect(second.project.assignments).toEqual(first.project.assignments);
  });

  it("calls only the commands whose list is not empty", async () => {
    const back = fakeBackEnd(project());
    const result = await importFetText(fet("<Subjects_List><Subject><Name>Tin</Name></Subject></Subjects_List>"), parser, back.commands);
    expect(back.calls.map(([n]) => n)).toEqual(["subjects"]);
    expect(result).toMatchObject({ ok: true, summary: "Đã nhập từ FET XML: 0 lớp, 0 GV, 1 môn, 0 phòng, 0 PCGD." });
  });

  it("a failing command stops the import with its text", async () => {
    const back = fakeBackEnd(project());
    back.commands.bulkImportTeachers = async () => {
      throw new Error("Chưa mở tệp dự án nào.");
    };
    expect(await importFetText(SCHOOL, parser, back.commands)).toEqual({ ok: false, error: "Chưa mở tệp dự án nào." });
    expect(back.calls.map(([n]) => n)).toEqual(["rooms", "subjects"]);
  });

  it.each([
    ["broken XML", "<fet><Subjects_List></fet>"],
    ["an entity declaration", '<?xml version="1.0"?><!DOCTYPE fet [<!ENTITY a "aaaaaaaaaa">]><fet><Subjects_List><Subject><Name>&a;</Name></Subject></Subjects_List></fet>'],
    ["an outside entity", '<?xml version="1.0"?><!DOCTYPE fet [<!ENTITY x SYSTEM "file:///etc/passwd">]><fet><Teachers_List><Teacher><Name>&x;</Name></Teacher></Teachers_List></fet>'],
    ["a bare DOCTYPE", '<!doctype fet SYSTEM "http://127.0.0.1/fet.dtd"><fet/>'],
    ["an XInclude", '<fet xmlns:xi="http://www.w3.org/2001/XInclude"><xi:include href="file:///etc/passwd" parse="text"/></fet>'],
  ])("%s is refused and nothing is sent", async (_case, text) => {
    const back = fakeBackEnd(project());
    const result = await importFetText(text, parser, back.commands);
    expect(result.ok).toBe(false);
    if (!result.ok) {
      expect(result.error.startsWith("Tệp XML không hợp lệ: ")).toBe(true);
      expect(result.error.length).toBeLessThanOrEqual("Tệp XML không hợp lệ: ".length + 200);
    }
    expect(back.calls).toEqual([]);
  });

  it.each([
    ["the plain DOCTYPE of older FET versions", '<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE FET>\n<fet version="5.30.0"><Subjects_List><Subject><Name>Toán</Name></Subject></Subjects_List></fet>'],
    ["a plain DOCTYPE with a blank before its end", '<!DOCTYPE FET ><fet><Subjects_List><Subject><Name>Toán</Name></Subject></Subjects_List></fet>'],
  ])("%s is read", (_case, text) => {
    const result = readFetText(text, parser);
    expect(result.ok && result.data.subjects.map((x) => x.name)).toEqual(["Toán"]);
  });

  it.each([
    ["an internal subset", '<!DOCTYPE FET [ ]><fet/>'],
    ["a PUBLIC identifier", '<!DOCTYPE FET PUBLIC "-//x//y" "http://127.0.0.1/fet.dtd"><fet/>'],
    ["a second DOCTYPE after the plain one", '<!DOCTYPE FET><!DOCTYPE fet [<!ENTITY a "b">]><fet/>'],
  ])("a DOCTYPE with %s is still refused", (_case, text) => {
    const result = readFetText(text, parser);
    expect(result.ok).toBe(false);
  });

  it("a year with groups keeps its whole-year lessons: one per class of the year", async () => {
    const text = fet(`
<Subjects_List><Subject><Name>Chào cờ</Name><Code>CC</Code></Subject><Subject><Name>Toán</Name></Subject></Subjects_List>
<Students_List><Year><Name>10</Name><Group><Name>10A1</Name></Group><Group><Name>10A2</Name></Group></Year></Students_List>
<Activities_List>
  <Activity><Subject>Chào cờ</Subject><Students>10</Students><Duration>1</Duration></Activity>
  <Activity><Subject>Toán</Subject><Students>10A1</Students><Duration>4</Duration></Activity>
  <Activity><Subject>Toán</Subject><Students>10A2 nhóm 1</Students><Duration>2</Duration></Activity>
</Activities_List>`);
    const back = fakeBackEnd(project());
    const result = await importFetText(text, parser, back.commands);
    if (!result.ok) throw new Error(result.error);
    const p = result.project;
    const code = (id: number, rows: { id: number; code: string }[]) => rows.find((r) => r.id === id)?.code;
    expect(p.assignments.map((a) => [code(a.classId, p.classes), code(a.subjectId, p.subjects), a.periodsPerWeek])).toEqual([
      ["10A1", "CC", 1],
      ["10A2", "CC", 1],
      ["10A1", "MON2", 4],
    ]);
    expect(result.summary).toBe("Đã nhập từ FET XML: 2 lớp, 0 GV, 2 môn, 0 phòng, 3 PCGD. Không nhập được 1 hoạt động: 1 có lớp/nhóm hoặc môn không khớp (nhóm con, tên lạ).");
  });

  it("a parse error quotes at most 120 characters of the parser's message", () => {
    const result = readFetText("<fet><a></b></fet>", parser);
    expect(result.ok).toBe(false);
    if (!result.ok) expect(result.error.length).toBeLessThanOrEqual("Tệp XML không hợp lệ: ".length + 120);
  });
});

describe("a file written by the FET export", () => {
  it("reads back with the school's teachers, subjects, classes and weekly periods", async () => {
    const { buildFetXml } = await import("../../src/export/fetExport");
    const { smallSchool } = await import("./school");
    const school = smallSchool();
    const read = readFetText(buildFetXml(school), parser);
    if (!read.ok) throw new Error(read.error);
    expect(read.data.teachers.map((t) => `${t.lastName} ${t.firstName}`.trim()).sort()).toEqual(school.teachers.map((t) => `${t.lastName} ${t.firstName}`).sort());
    expect(read.data.subjects).toHaveLength(school.subjects.length);
    expect(read.data.classes.map((c) => c.name).sort()).toEqual(school.classes.map((c) => c.name).sort());
    // One activity per weekly period, summed back into the assignments.
    const back = fakeBackEnd(project());
    const result = await importFetText(buildFetXml(school), parser, back.commands);
    if (!result.ok) throw new Error(result.error);
    const p = result.project;
    const named = (a: Assignment) => [p.classes.find((c) => c.id === a.classId)?.name, p.subjects.find((s) => s.id === a.subjectId)?.name, p.teachers.find((t) => t.id === a.teacherId)?.firstName ?? null, a.periodsPerWeek];
    expect(p.assignments.map(named)).toEqual([
      ["6A1", "Toán", "Lan", 4],
      ["6A2", "Vật lý", null, 2],
    ]);
  });
});

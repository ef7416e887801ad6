// @vitest-environment node
// FET import: what a FET file becomes (subjects, teachers, classes from
// years and groups, rooms, lessons, the week and the rules), sent as one
// batch; files that are refused send nothing.  The back end here is a
// small model of the batch command (placeholders, matching, by-id
// writes); the real one is driven by fetImportScript.test.ts.
import { JSDOM } from "jsdom";
import { describe, expect, it } from "vitest";
import type { ProjectData, SchoolImportBatch } from "../../src/commands/generated";
import { importFetText, type FetCommands } from "../../src/import/fet/fetImport";
import { planFetImport } from "../../src/import/fet/fetPlan";
import { readFetText } from "../../src/import/fet/fetRead";
import { fetWeek } from "../../src/import/fet/fetWeek";
import { assignment, project, schoolClass, schoolInfo, subject, teacher } from "../fixtures/records";
import { fetFile, rule } from "./fetFixtures";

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
  <Activity><Teacher>Nguyễn Thị Lan</Teacher><Subject>Toán</Subject><Students>11A1</Students><Duration>2</Duration><Id>1</Id><Active>true</Active></Activity>
  <Activity><Teacher>Nguyễn Thị Lan</Teacher><Subject>toan</Subject><Students>11A1</Students><Duration>1</Duration><Id>2</Id><Active>true</Active></Activity>
  <Activity><Subject>Vật lý nâng cao chuyên đề</Subject><Students>Chuyên Lý</Students><Duration></Duration><Id>3</Id></Activity>
  <Activity><Teacher>Lê Văn Tâm</Teacher><Subject>Toán</Subject><Students>10A5</Students><Duration>3</Duration><Id>4</Id><Active>FALSE</Active></Activity>
  <Activity><Teacher>Lê Văn Tâm</Teacher><Subject>Toán</Subject><Duration>3</Duration><Id>5</Id></Activity>
  <Activity><Teacher>Người lạ</Teacher><Subject>Toán</Subject><Students>Khác</Students><Duration>1</Duration><Id>6</Id></Activity>
  <Activity><Teacher>Lê Văn Tâm</Teacher><Subject>Hóa</Subject><Students>10A5</Students><Duration>1</Duration><Id>7</Id></Activity>
  <Activity><Teacher>Hùng</Teacher><Subject>Toán</Subject><Students>11A1</Students><Students>10A5</Students><Duration>2</Duration><Id>8</Id></Activity>
</Activities_List>`);

// A model of the batch command: placeholders stand for the rows their
// records were matched to or inserted as; rooms, classes and subjects
// match by code or name, teachers by code; the rest by id.
function fakeBackEnd(start: ProjectData) {
  let p = structuredClone(start);
  let nextId = 100;
  const batches: SchoolImportBatch[] = [];
  const commands: FetCommands = {
    getProjectData: async () => structuredClone(p),
    importSchoolBatch: async (batch: SchoolImportBatch) => {
      batches.push(structuredClone(batch));
      const next = structuredClone(p);
      const maps = { rooms: new Map<number, number>(), subjects: new Map<number, number>(), teachers: new Map<number, number>(), classes: new Map<number, number>() };
      const key = (t: string) => t.trim().toLowerCase();
      const write = <T extends { id: number; code: string; name?: string }>(rows: T[], items: T[], map: Map<number, number>, byName: boolean) => {
        for (const item of items) {
          const i = rows.findIndex((r) => key(r.code) === key(item.code) || (byName && key(r.name ?? "") === key(item.name ?? "")));
          const id = i >= 0 ? rows[i].id : nextId++;
          if (i >= 0) rows[i] = { ...item, id };
          else rows.push({ ...item, id });
          if (item.id < 0) map.set(item.id, id);
        }
      };
      write(next.rooms, batch.rooms ?? [], maps.rooms, true);
      write(next.subjects, batch.subjects ?? [], maps.subjects, true);
      write(next.teachers, batch.teachers ?? [], maps.teachers, false);
      write(next.classes, batch.classes ?? [], maps.classes, true);
      const ref = (map: Map<number, number>, id: number | null | undefined) => {
        if (id == null || id >= 0) return id ?? null;
        const found = map.get(id);
        if (found === undefined) throw new Error(`placeholder ${id}`);
        return found;
      };
      for (const a of batch.assignments ?? []) {
        const row = { ...a, classId: ref(maps.classes, a.classId)!, subjectId: ref(maps.subjects, a.subjectId)!, teacherId: ref(maps.teachers, a.teacherId) };
        const i = next.assignments.findIndex((x) => x.id === a.id);
        if (a.id > 0 && i >= 0) next.assignments[i] = row;
        else next.assignments.push({ ...row, id: nextId++ });
      }
      for (const c of batch.combinedAssignments ?? []) {
        const items = c.items.map((it) => ({ ...it, classId: ref(maps.classes, it.classId)!, subjectId: ref(maps.subjects, it.subjectId)!, teacherId: ref(maps.teachers, it.teacherId) }));
        const i = next.combinedAssignments.findIndex((x) => x.id === c.id);
        if (c.id > 0 && i >= 0) next.combinedAssignments[i] = { ...c, items };
        else next.combinedAssignments.push({ ...c, id: nextId++, items });
      }
      for (const e of batch.exceptions ?? []) next.exceptions.push({ ...e, id: nextId++, targetId: ref(e.targetType === "teacher" ? maps.teachers : maps.classes, e.targetId) });
      for (const b of batch.blockedSlots ?? []) {
        const map = { teacher: maps.teachers, class: maps.classes, subject: maps.subjects, room: maps.rooms }[b.targetType]!;
        const row = { ...b, targetId: ref(map, b.targetId)! };
        if (!next.blockedSlots.some((x) => x.targetType === row.targetType && x.targetId === row.targetId && x.day === row.day && x.session === row.session && x.period === row.period))
          next.blockedSlots.push({ ...row, id: nextId++ });
      }
      for (const t of batch.teacherConstraints ?? []) {
        const row = { ...t, teacherId: ref(maps.teachers, t.teacherId)! };
        next.teacherConstraints = [...next.teacherConstraints.filter((x) => x.teacherId !== row.teacherId), row];
      }
      for (const s of batch.subjectConstraints ?? []) next.subjectConstraints.push({ ...s, id: nextId++, subjectId: ref(maps.subjects, s.subjectId)!, classId: ref(maps.classes, s.classId) });
      if (batch.schoolInfo) next.schoolInfo = batch.schoolInfo;
      p = next;
      return structuredClone(p);
    },
  };
  return { commands, batches, current: () => p };
}

const name = (id: number | null | undefined, rows: { id: number; code: string }[]) => rows.find((r) => r.id === id)?.code ?? null;

function planned(text: string, start: ProjectData = project()) {
  const read = readFetText(text, parser);
  if (!read.ok) throw new Error(read.error);
  const result = planFetImport(read.data, start);
  if (!result.ok) throw new Error(result.error);
  return result.plan;
}

async function imported(text: string, start: ProjectData = project()) {
  const back = fakeBackEnd(start);
  const result = await importFetText(text, parser, back.commands);
  if (!result.ok) throw new Error(result.error);
  return { ...result, back };
}

describe("reading a FET file", () => {
  const read = readFetText(SCHOOL, parser);
  if (!read.ok) throw new Error(read.error);
  const data = read.data;
  const { batch } = planned(SCHOOL);

  it("subjects: code or MON and the position, short name of 12 characters", () => {
    expect(data.subjects.map((s) => [s.code, s.name, s.shortName, s.color, s.category, s.note])).toEqual([
      ["TOAN", "Toán", "Toán", "#6366f1", "bat_buoc", "Nhập từ FET XML"],
      ["MON3", "Vật lý nâng cao chuyên đề", "Vật lý nâng ", "#6366f1", "bat_buoc", "Nhập từ FET XML"],
    ]);
  });

  it("teachers: blanks collapsed, names split at the last word, GV codes by position, quota 17 when missing or zero", () => {
    expect(data.teachers.map((t) => [t.code, t.lastName, t.firstName, t.shortName, t.quotaPeriods])).toEqual([
      ["GV01", "Nguyễn Thị", "Lan", "Lan", 19],
      ["H1", "", "Hùng", "Hùng", 17],
      ["GV03", "Lê Văn", "Tâm", "Tâm", 17],
    ]);
  });

  it("classes: a class per named group with its leading grade or the year's, a year without groups as one class", () => {
    // "Khác" has no grade in its name: the level's first grade (THCS: 6).
    expect(batch.classes!.map((c) => [c.code, c.name, c.grade])).toEqual([
      ["11A1", "11A1", 11],
      ["Chuyên Lý", "Chuyên Lý", 11],
      ["10A5", "10A5", 10],
      ["Khác", "Khác", 6],
    ]);
  });

  it("rooms: code P and the position, capacity 45 when not a number", () => {
    expect(data.rooms.map((r) => [r.code, r.name, r.capacity, r.isSubjectRoom])).toEqual([
      ["P1", "P.201", 40, true],
      ["LAB", "Lab", 45, true],
    ]);
  });
});

describe("importing a FET file", () => {
  it("one batch: a lesson of several classes is one combined lesson, the others summed assignments; every activity left is counted", async () => {
    const { back, summary, project: p } = await imported(SCHOOL);
    expect(back.batches).toHaveLength(1);
    // 11A1's Toán limit counts all its Toán: 3 periods alone and 2 with 10A5.
    expect(summary.split("\n")).toEqual([
      "Đã nhập từ FET XML: 4 lớp, 3 GV, 2 môn, 2 phòng, 3 PCGD.",
      "Đã nhập thêm: 1 PCGD ghép (một bài học của nhiều lớp, nhiều GV hoặc nhóm con), 1 quy tắc môn của lớp (rải môn, tiết đôi, số tiết/buổi), 2 tiết đôi.",
      "Đã ghi số tiết tối đa/buổi của môn theo điều tệp cho phép (tệp không cấm một môn học nhiều tiết trong một buổi): 11A1 Toán 5.",
      "Bỏ qua 1 hoạt động đang tắt, 1 hoạt động không có lớp, 1 hoạt động có GV không có trong danh sách (nhập không có GV đó), 1 hoạt động có môn không có trong danh sách.",
    ]);
    expect(p.assignments.map((a) => [name(a.classId, p.classes), name(a.subjectId, p.subjects), name(a.teacherId, p.teachers), a.periodsPerWeek])).toEqual([
      ["11A1", "TOAN", "GV01", 3],
      ["Chuyên Lý", "MON3", null, 1],
      ["Khác", "TOAN", null, 1],
    ]);
    // Hùng teaches 11A1 and 10A5 together: two periods once, not twice.
    expect(p.combinedAssignments.map((c) => [c.kind, c.periodsPerWeek, c.items.map((i) => [name(i.classId, p.classes), name(i.teacherId, p.teachers)])])).toEqual([
      [
        "merge_classes",
        2,
        [
          ["11A1", "H1"],
          ["10A5", "H1"],
        ],
      ],
    ]);
  });

  it("an existing assignment of the same class, subject and teacher is updated and keeps its session and room", async () => {
    const start = project({
      classes: [schoolClass({ id: 1, code: "11A1", name: "11A1", grade: 11, homeroomTeacherId: 1 })],
      subjects: [subject({ id: 1, code: "TOAN", name: "Toán" })],
      teachers: [teacher({ id: 1, code: "GV01", lastName: "Nguyễn Thị", firstName: "Lan" })],
      assignments: [assignment({ id: 7, classId: 1, subjectId: 1, teacherId: 1, periodsPerWeek: 9, sessionPref: "morning", roomId: 3, note: "" })],
    });
    const { back, project: p } = await imported(SCHOOL, start);
    const sent = back.batches[0];
    expect(sent.assignments!.find((a) => a.id === 7)).toEqual({ id: 7, classId: 1, subjectId: 1, teacherId: 1, periodsPerWeek: 3, sessionPref: "morning", roomId: 3, note: "Nhập từ FET XML" });
    // The teacher already there under the same name is not added again,
    // and the class keeps its homeroom teacher.
    expect(sent.teachers!.map((t) => t.code)).toEqual(["H1", "GV03"]);
    expect(p.classes.find((c) => c.id === 1)?.homeroomTeacherId).toBe(1);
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
    expect(second.project.combinedAssignments).toEqual(first.project.combinedAssignments);
  });

  it("a failing batch is the import's error text", async () => {
    const back = fakeBackEnd(project());
    back.commands.importSchoolBatch = async () => {
      throw new Error("Chưa mở tệp dự án nào.");
    };
    expect(await importFetText(SCHOOL, parser, back.commands)).toEqual({ ok: false, error: "Chưa mở tệp dự án nào." });
  });

  it.each([
    ["broken XML", "<fet><Subjects_List></fet>", "Tệp XML không hợp lệ: "],
    ["an entity declaration", '<?xml version="1.0"?><!DOCTYPE fet [<!ENTITY a "aaaaaaaaaa">]><fet><Subjects_List><Subject><Name>&a;</Name></Subject></Subjects_List></fet>', "Tệp XML không hợp lệ: "],
    ["an outside entity", '<?xml version="1.0"?><!DOCTYPE fet [<!ENTITY x SYSTEM "file:///etc/passwd">]><fet><Teachers_List><Teacher><Name>&x;</Name></Teacher></Teachers_List></fet>', "Tệp XML không hợp lệ: "],
    ["a bare DOCTYPE", '<!doctype fet SYSTEM "http://127.0.0.1/fet.dtd"><fet/>', "Tệp XML không hợp lệ: "],
    ["an XInclude", '<fet xmlns:xi="http://www.w3.org/2001/XInclude"><xi:include href="file:///etc/passwd" parse="text"/></fet>', "Tệp XML không hợp lệ: "],
    ["another program's XML", '<?xml version="1.0"?><workbook><sheet name="Toán"/></workbook>', "Tệp này không phải tệp FET: phần tử gốc là <workbook>"],
    ["a week of 8 days", fetFile({ days: ["1", "2", "3", "4", "5", "6", "7", "8"] }), "Tệp FET có 8 ngày mỗi tuần"],
  ])("%s is refused and nothing is sent", async (_case, text, start) => {
    const back = fakeBackEnd(project());
    const result = await importFetText(text, parser, back.commands);
    expect(result.ok).toBe(false);
    if (!result.ok) {
      expect(result.error.startsWith(start)).toBe(true);
      expect(result.error.length).toBeLessThanOrEqual(260);
    }
    expect(back.batches).toEqual([]);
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
    expect(readFetText(text, parser).ok).toBe(false);
  });

  it("a parse error quotes at most 120 characters of the parser's message", () => {
    const result = readFetText("<fet><a></b></fet>", parser);
    expect(result.ok).toBe(false);
    if (!result.ok) expect(result.error.length).toBeLessThanOrEqual("Tệp XML không hợp lệ: ".length + 120);
  });
});

const MORNING = ["Tiết 1", "Tiết 2", "Tiết 3", "Tiết 4", "Tiết 5"];

describe("the school's week", () => {
  it.each([
    ["5 unnamed hours: a morning school", ["1", "2", "3", "4", "5"], [5, 0, 0]],
    ["10 unnamed hours: 5 + 5", Array.from({ length: 10 }, (_, i) => String(i + 1)), [5, 5, 0]],
    ["8 unnamed hours: the ones past the morning go to the afternoon", Array.from({ length: 8 }, (_, i) => `Tiết ${i + 1}`), [5, 3, 0]],
    ["named sessions", ["Sáng 1", "Sáng 2", "Sáng 3", "Sáng 4", "Chiều 1", "Chiều 2"], [4, 2, 0]],
    ["S and C short names", ["S1", "S2", "S3", "C1", "C2", "C3", "C4"], [3, 4, 0]],
    ["clock times", ["07:00", "07:50", "08:40", "13:30", "14:20", "18:00"], [3, 2, 1]],
    ["an afternoon file", ["Tiết 1 chiều", "Tiết 2 chiều", "Tiết 3 chiều", "Tiết 4 chiều"], [0, 4, 0]],
    ["names out of order are counted, and a day of 6 is one session", ["Chiều 1", "Sáng 1", "3", "4", "5", "6"], [6, 0, 0]],
    ["T1..T5 are periods of a morning", ["T1", "T2", "T3", "T4", "T5"], [5, 0, 0]],
    ["Tiết 1..Tiết 5 are a morning", MORNING, [5, 0, 0]],
    ["Tối 1..Tối 3 are an evening", ["Tối 1", "Tối 2", "Tối 3"], [0, 0, 3]],
    ["S1..S5, C1..C5 are 5 + 5", ["S1", "S2", "S3", "S4", "S5", "C1", "C2", "C3", "C4", "C5"], [5, 5, 0]],
    ["clock times from 19:00 are an evening", ["19:00", "19:50", "20:40", "21:50"], [0, 0, 4]],
    ["clock times with a dot go to their session as with a colon", ["9.30 - 11.00", "11.15 - 12.45", "13.00 - 15.15", "15.30 - 17.30", "18.15 - 20.15"], [2, 2, 1]],
  ])("%s", (_case, hours, periods) => {
    const week = fetWeek(["T2", "T3"], hours);
    expect(week.ok && week.week.periods).toEqual(periods);
  });

  it.each([
    ["a continuous day is cut where the file's timetable breaks no double", ["1", "2", "3", "4", "5", "6", "7"], [[4, 2]], [6, 1, 0]],
    ["a day of clock times past noon with a double across 12:00 stays one morning", ["07:30", "08:25", "09:15", "10:20", "11:15", "12:10"], [[4, 2]], [6, 0, 0]],
    ["without a timetable the cut is the usual one", ["1", "2", "3", "4", "5", "6", "7"], [], [5, 2, 0]],
    ["a day of 10 hours of free doubles is cut where five of them fit", Array.from({ length: 10 }, (_, i) => `JP ${i + 1}`), [], [6, 4, 0], [2]],
    ["a day of 6 counted hours stays one session", ["1", "2", "3", "4", "5", "6"], [], [6, 0, 0], [2]],
    ["a timetable's doubles count before the free ones' room", ["1", "2", "3", "4", "5", "6", "7", "8", "9", "10"], [[3, 2], [5, 2]], [5, 5, 0], [2]],
  ])("%s", (_case, hours, blocks, periods, freeLengths: number[] = []) => {
    const week = fetWeek(["T2", "T3"], hours, { blocks: blocks as [number, number][], freeLengths });
    expect(week.ok && week.week.periods).toEqual(periods);
  });

  describe("FET's mornings-afternoons mode", () => {
    const halfDays = ["T2 sáng", "T2 chiều", "T3 sáng", "T3 chiều", "T4 sáng", "T4 chiều"];
    const inMode = (text: string) => text.replace("<Institution_Name>", "<Mode>Mornings_Afternoons</Mode>\n<Institution_Name>");
    const file = inMode(
      fetFile({
        days: halfDays,
        hours: ["1", "2", "3", "4"],
        subjects: ["Toán"],
        teachers: ["Lê Văn Tâm"],
        years: [{ name: "6A" }],
        activities: [...[1, 2, 3].map((id) => ({ id, group: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["6A"] })), { id: 4, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["6A"] }],
        time: [
          rule.startingTime(4, "T3 chiều", "2"),
          rule.minDays([1, 2, 3], 1),
          rule.teacherLimit("ConstraintTeacherMaxDaysPerWeek", "Max_Days_Per_Week", 4, "Lê Văn Tâm"),
          rule.teacherLimit("ConstraintTeacherMaxRealDaysPerWeek", "Max_Real_Days_Per_Week", 2, "Lê Văn Tâm"),
          rule.teacherLimit("ConstraintTeacherMaxHoursDaily", "Maximum_Hours_Daily", 3, "Lê Văn Tâm"),
        ],
      }),
    );

    it("each real day is a morning and an afternoon of the hours' length; a FET day is a session in the rules", () => {
      const { batch, summary } = planned(file);
      expect(batch.schoolInfo).toMatchObject({ daysPerWeek: 3, hasMorning: true, morningPeriods: 4, hasAfternoon: true, afternoonPeriods: 4 });
      expect(batch.combinedAssignments!.map((c) => c.fixedSlots)).toEqual([[{ day: 1, session: 1, period: 1 }]]);
      expect(batch.teacherConstraints).toMatchObject([{ maxSessionsPerWeek: 4, maxDaysPerWeek: 2, maxPeriodsPerSession: 3 }]);
      // Different FET days are different sessions: one period a session.
      expect(batch.subjectConstraints!.map((c) => [c.maxPeriodsPerSession, c.sessionOnly])).toEqual([[1, "any"]]);
      expect(summary).not.toContain("Bỏ qua");
    });

    it.each([
      ["an odd number of half days", halfDays.slice(0, 5), ["1", "2"], "5 buổi mỗi tuần"],
      ["more than 6 hours a half day", halfDays, ["1", "2", "3", "4", "5", "6", "7"], "7 tiết mỗi buổi"],
    ])("%s is refused", (_case, days, hours, text) => {
      const read = readFetText(inMode(fetFile({ days, hours })), parser);
      if (!read.ok) throw new Error(read.error);
      const result = planFetImport(read.data, project());
      expect(result.ok === false && result.error).toContain(text);
    });
  });

  it("a file of one session counts its teachers' days in that session, and the first file's days in theirs", async () => {
    const file = (hours: string[], days: number) =>
      fetFile({ hours, subjects: ["Toán"], teachers: ["Lê Văn Tâm"], years: [{ name: "6A" }], activities: [{ id: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["6A"] }], time: [rule.teacherLimit("ConstraintTeacherMaxDaysPerWeek", "Max_Days_Per_Week", days, "Lê Văn Tâm"), rule.teacherLimit("ConstraintTeacherMaxHoursDaily", "Maximum_Hours_Daily", days, "Lê Văn Tâm")] });
    const back = fakeBackEnd(project());
    for (const text of [file(["S1", "S2", "S3", "S4", "S5"], 4), file(["C1", "C2", "C3", "C4", "C5"], 3)]) {
      const result = await importFetText(text, parser, back.commands);
      if (!result.ok) throw new Error(result.error);
    }
    expect(back.current().teacherConstraints.map((c) => [c.maxDaysPerWeek, c.maxMorningSessions, c.maxAfternoonSessions, c.maxPeriodsPerSession, c.maxPeriodsPerDay])).toEqual([[null, 4, 3, 4, 7]]);
  });

  it("a file sets the week of a project without classes and widens that of one with classes", () => {
    const morning = planned(fetFile({ days: ["T2", "T3", "T4", "T5", "T6"] }), project({ schoolInfo: schoolInfo({ hasAfternoon: true, afternoonPeriods: 5 }) }));
    expect(morning.batch.schoolInfo).toMatchObject({ daysPerWeek: 5, hasMorning: true, morningPeriods: 5, hasAfternoon: false });
    const afternoonFile = fetFile({ hours: ["C1", "C2", "C3", "C4"], years: [{ name: "9A" }] });
    const widened = planned(afternoonFile, project({ classes: [schoolClass({ id: 1, name: "6A" })], schoolInfo: schoolInfo({ daysPerWeek: 5, hasAfternoon: false }) }));
    expect(widened.batch.schoolInfo).toMatchObject({ daysPerWeek: 6, hasMorning: true, morningPeriods: 5, hasAfternoon: true, afternoonPeriods: 4 });
    expect(widened.batch.classes!.map((c) => c.sessionMode)).toEqual(["afternoon"]);
  });

  it("a year named as a school year gives its classes a grade from their own names or the level", () => {
    const { batch } = planned(fetFile({ years: [{ name: "2008-2009", groups: [{ name: "10A1" }, { name: "Lớp 7B" }, { name: "Chuyên" }] }] }));
    expect(batch.classes!.map((c) => [c.name, c.grade])).toEqual([
      ["10A1", 10],
      ["Lớp 7B", 7],
      ["Chuyên", 6],
    ]);
  });
});

describe("lessons and rules", () => {
  const base = {
    subjects: ["Toán", "Chào cờ", "Tin", "Họp"],
    teachers: ["Reena  P C", "Lê Văn Tâm"],
    years: [{ name: "Khối 10", groups: [{ name: "10A1", subgroups: ["10A1 nhóm 1"] }, { name: "10A2" }] }],
  };

  it("a lesson of the whole year is one combined lesson of its classes; a subgroup's is a split-group lesson; sub-activities are summed", () => {
    const { batch } = planned(
      fetFile({
        ...base,
        activities: [
          { id: 1, group: 1, subject: "Toán", teachers: ["Reena P C"], students: ["Khối 10"] },
          { id: 2, group: 1, subject: "Toán", teachers: ["Reena P C"], students: ["Khối 10"], duration: 2 },
          { id: 3, subject: "Tin", teachers: ["Lê Văn Tâm"], students: ["10A1 nhóm 1"], duration: 2 },
          { id: 4, subject: "Toán", teachers: ["Reena P C", "Lê Văn Tâm"], students: ["10A2"] },
        ],
      }),
    );
    expect(batch.assignments).toEqual([]);
    expect(batch.combinedAssignments!.map((c) => [c.kind, c.periodsPerWeek, c.items.length])).toEqual([
      ["merge_classes", 3, 2],
      ["split_groups", 2, 1],
      ["merge_classes", 1, 2],
    ]);
    // "Reena  P C" of the list is the "Reena P C" of the activities.
    expect(batch.combinedAssignments![0].items.every((i) => i.teacherId === batch.teachers![0].id)).toBe(true);
  });

  it("fixed starting times: a lesson with a teacher keeps its cell, one without is an exception, a duty blocks its teacher", () => {
    const { batch, summary } = planned(
      fetFile({
        ...base,
        activities: [
          { id: 1, subject: "Chào cờ", students: ["Khối 10"] },
          { id: 2, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["10A1"], duration: 2 },
          { id: 3, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["10A1"] },
          { id: 4, subject: "Họp", teachers: ["Reena P C"] },
          { id: 5, subject: "Họp", teachers: ["Lê Văn Tâm"] },
        ],
        time: [rule.startingTime(1, "Thứ 2", "Tiết 1"), rule.startingTime(2, "Thứ 3", "Tiết 4"), rule.startingTime(4, "Thứ 7", "Tiết 5")],
      }),
    );
    expect(batch.exceptions!.map((e) => [e.name, e.targetType, e.day, e.session, e.period, e.countsAsPeriod])).toEqual([
      ["Chào cờ", "class", 0, 0, 0, true],
      ["Chào cờ", "class", 0, 0, 0, true],
    ]);
    expect(batch.combinedAssignments!.map((c) => [c.periodsPerWeek, c.fixedSlots])).toEqual([
      [
        2,
        [
          { day: 1, session: 0, period: 3 },
          { day: 1, session: 0, period: 4 },
        ],
      ],
    ]);
    expect(batch.assignments!.map((a) => a.periodsPerWeek)).toEqual([1]);
    expect(batch.blockedSlots!.map((b) => [b.targetType, b.targetId, b.day, b.period])).toEqual([["teacher", batch.teachers![0].id, 5, 4]]);
    expect(summary).toContain("1 hoạt động không có lớp");
  });

  it("not-available and break times are blocked cells; a class closed in the afternoon is a morning class", () => {
    const hours = ["S1", "S2", "S3", "S4", "S5", "C1", "C2", "C3", "C4", "C5"];
    const afternoon = ["C1", "C2", "C3", "C4", "C5"];
    const days = ["Thứ 2", "Thứ 3"];
    const { batch } = planned(
      fetFile({
        ...base,
        days,
        hours,
        time: [
          rule.teacherNotAvailable("Lê Văn Tâm", [["Thứ 2", "S1"]]),
          rule.teacherNotAvailable("Reena P C", [["Thứ 3", "S2"]], 90),
          rule.studentsNotAvailable("10A1", days.flatMap((d) => afternoon.map((h) => [d, h] as [string, string]))),
          rule.breakTimes([["Thứ 3", "S5"]]),
        ],
      }),
    );
    expect(batch.classes!.map((c) => [c.name, c.sessionMode])).toEqual([
      ["10A1", "morning"],
      ["10A2", "both"],
    ]);
    const cells = batch.blockedSlots!.map((b) => `${b.targetType}${b.targetId}:${b.day}.${b.session}.${b.period}`);
    const [a1, a2] = batch.classes!.map((c) => c.id);
    const [, tam] = batch.teachers!.map((t) => t.id);
    // The morning class keeps no blocked afternoon cells: it has no afternoon.
    expect(cells.sort()).toEqual([`class${a1}:1.0.4`, `class${a2}:1.0.4`, `teacher${tam}:0.0.0`].sort());
  });

  it.each([
    ["max days per week", rule.teacherLimit("ConstraintTeacherMaxDaysPerWeek", "Max_Days_Per_Week", 4, "Lê Văn Tâm"), { maxDaysPerWeek: 4 }],
    ["max hours daily of every teacher", rule.teacherLimit("ConstraintTeachersMaxHoursDaily", "Maximum_Hours_Daily", 4), { maxPeriodsPerDay: 4 }],
    ["max hours continuously", rule.teacherLimit("ConstraintTeacherMaxHoursContinuously", "Maximum_Hours_Continuously", 3, "Lê Văn Tâm"), { maxConsecutivePeriods: 3 }],
    ["max gaps per day", rule.teacherLimit("ConstraintTeacherMaxGapsPerDay", "Max_Gaps", 1, "Lê Văn Tâm"), { maxGapsPerSession: 1 }],
    ["no gaps in the week", rule.teacherLimit("ConstraintTeachersMaxGapsPerWeek", "Max_Gaps", 0), { maxGapsPerSession: 0 }],
    ["min hours daily", rule.teacherLimit("ConstraintTeacherMinHoursDaily", "Minimum_Hours_Daily", 2, "Lê Văn Tâm"), { minPeriodsPerSession: 2 }],
  ])("teacher limit: %s", (_case, xml, limit) => {
    const { batch } = planned(fetFile({ ...base, time: [xml] }));
    const tam = batch.teachers![1].id;
    expect(batch.teacherConstraints!.find((c) => c.teacherId === tam)).toMatchObject(limit);
  });

  it("the tighter of every teacher's and a teacher's own limit wins, over his stored row", () => {
    const start = project({ teachers: [teacher({ id: 5, code: "T5", lastName: "Lê Văn", firstName: "Tâm" })], teacherConstraints: [{ teacherId: 5, maxDaysPerWeek: 3, oneLocationPerSession: true, gapBetweenLocations: false, noTwoLocationMoves: false, avoidFirstPeriod: false, avoidLastPeriod: false, weight: 7 }] });
    const { batch } = planned(
      fetFile({ ...base, time: [rule.teacherLimit("ConstraintTeachersMaxDaysPerWeek", "Max_Days_Per_Week", 5), rule.teacherLimit("ConstraintTeacherMaxHoursDaily", "Maximum_Hours_Daily", 4, "Lê Văn Tâm")] }),
      start,
    );
    expect(batch.teacherConstraints!.find((c) => c.teacherId === 5)).toMatchObject({ maxDaysPerWeek: 3, maxPeriodsPerDay: 4, oneLocationPerSession: true, weight: 7 });
  });

  it("min days between the activities of one lesson is the subject's spread; weaker or unfitting rules are listed", () => {
    const { batch, summary } = planned(
      fetFile({
        ...base,
        activities: [
          { id: 1, group: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["10A1"] },
          { id: 2, group: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["10A1"] },
          { id: 3, group: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["10A1"], duration: 2 },
          { id: 4, group: 4, subject: "Tin", teachers: ["Lê Văn Tâm"], students: ["10A2"] },
          { id: 5, group: 4, subject: "Tin", teachers: ["Lê Văn Tâm"], students: ["10A2"] },
        ],
        time: [rule.minDays([1, 2, 3], 2), rule.minDays([4, 5], 1, 95), rule.minDays([1, 4], 1)],
        space: [rule.roomNotAvailable("P1")],
      }),
    );
    // 10A2's Tin keeps the model's own spread: its rule is a wish, which
    // is not taken but gives no room to stand twice in a session either.
    expect(batch.subjectConstraints!.map((c) => [c.maxPeriodsPerSession, c.alternateDays])).toEqual([[2, true]]);
    const left = summary.split("\n").at(-1)!;
    expect(left).toContain("1 ràng buộc dưới 100% (số ngày tối thiểu giữa các hoạt động)");
    expect(left).toContain("1 ràng buộc ngày giữa các hoạt động của nhiều PCGD");
    expect(left).toContain("1 ràng buộc phòng");
  });

  it("the morning and afternoon files of one school share their teachers", async () => {
    const morning = fetFile({ subjects: ["Toán"], teachers: ["Lê Văn Tâm"], years: [{ name: "6A" }], activities: [{ id: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["6A"] }] });
    const afternoon = fetFile({ hours: ["C1", "C2", "C3"], subjects: ["Văn"], teachers: ["Nguyễn An", "Lê  Văn Tâm"], years: [{ name: "7A" }], activities: [{ id: 1, subject: "Văn", teachers: ["Lê Văn Tâm"], students: ["7A"] }] });
    const back = fakeBackEnd(project());
    for (const text of [morning, afternoon]) {
      const result = await importFetText(text, parser, back.commands);
      if (!result.ok) throw new Error(result.error);
    }
    const p = back.current();
    expect(p.teachers.map((t) => [t.code, t.firstName])).toEqual([
      ["GV01", "Tâm"],
      ["GV02", "An"],
    ]);
    expect(new Set(p.assignments.map((a) => a.teacherId)).size).toBe(1);
    // A subject coded by its position in the second file is not written
    // over the first file's subject of that code.
    expect(p.subjects.map((s) => [s.code, s.name])).toEqual([
      ["MON1", "Toán"],
      ["MON2", "Văn"],
    ]);
    expect(p.schoolInfo).toMatchObject({ hasMorning: true, morningPeriods: 5, hasAfternoon: true, afternoonPeriods: 3 });
  });
});

describe("a file written by the FET export", () => {
  it("gives back the school's week and its teachers' blocked cells", async () => {
    const { buildFetXml } = await import("../../src/export/fetExport");
    const { smallSchool } = await import("./school");
    const school = smallSchool({
      schoolInfo: schoolInfo({ daysPerWeek: 5, hasMorning: true, morningPeriods: 4, hasAfternoon: true, afternoonPeriods: 4 }),
    });
    school.blockedSlots = [{ id: 1, targetType: "teacher", targetId: school.teachers[1].id, day: 3, session: 1, period: 2, reason: "" }];
    const { batch } = planned(buildFetXml(school));
    expect(batch.schoolInfo).toMatchObject({ daysPerWeek: 5, hasMorning: true, morningPeriods: 4, hasAfternoon: true, afternoonPeriods: 4 });
    const minh = batch.teachers!.find((t) => t.firstName === school.teachers[1].firstName)!.id;
    expect(batch.blockedSlots!.map((b) => [b.targetType, b.targetId, b.day, b.session, b.period])).toEqual([["teacher", minh, 3, 1, 2]]);
  });

  it("reads back with the school's teachers, subjects, classes and weekly periods", async () => {
    const { buildFetXml } = await import("../../src/export/fetExport");
    const { smallSchool } = await import("./school");
    const school = smallSchool();
    const read = readFetText(buildFetXml(school), parser);
    if (!read.ok) throw new Error(read.error);
    expect(read.data.teachers.map((t) => `${t.lastName} ${t.firstName}`.trim()).sort()).toEqual(school.teachers.map((t) => `${t.lastName} ${t.firstName}`).sort());
    expect(read.data.subjects).toHaveLength(school.subjects.length);
    const { project: p } = await imported(buildFetXml(school));
    expect(p.classes.map((c) => c.name).sort()).toEqual(school.classes.map((c) => c.name).sort());
    // One activity per weekly period, summed back into the assignments.
    const named = (a: { classId: number; subjectId: number; teacherId?: number | null; periodsPerWeek: number }) => [
      p.classes.find((c) => c.id === a.classId)?.name,
      p.subjects.find((s) => s.id === a.subjectId)?.name,
      p.teachers.find((t) => t.id === a.teacherId)?.firstName ?? null,
      a.periodsPerWeek,
    ];
    expect(p.assignments.map(named)).toEqual([
      ["6A1", "Toán", "Lan", 4],
      ["6A2", "Vật lý", null, 2],
    ]);
  });

  it("keeps the school's own spread: no lesson is given room to stand twice in a session", async () => {
    const { buildFetXml } = await import("../../src/export/fetExport");
    const { smallSchool } = await import("./school");
    const { batch, summary } = planned(buildFetXml(smallSchool()));
    expect(batch.subjectConstraints).toEqual([]);
    expect(summary).not.toContain("Đã ghi số tiết tối đa/buổi");
  });
});

describe("the school comes over as the file has it", () => {
  const school = {
    subjects: ["Toán", "Tin", "Anh"],
    teachers: ["Lê Văn Tâm", "Reena P C", "Đỗ An"],
    years: [{ name: "Khối 10", groups: [{ name: "10A1", subgroups: ["10A1 N1", "10A1 N2"] }, { name: "10A2" }] }],
  };
  const subjectOf = (batch: SchoolImportBatch, id: number) => batch.subjects!.find((s) => s.id === id)?.name;
  const teacherOf = (batch: SchoolImportBatch, id: number | null | undefined) => batch.teachers!.find((t) => t.id === id)?.firstName ?? null;
  const classOf = (batch: SchoolImportBatch, id: number) => batch.classes!.find((c) => c.id === id)?.name;
  type Plan = { batch: SchoolImportBatch; summary: string };

  const cases: [string, string, (plan: Plan) => void][] = [
    [
      "an activity of two periods is a double period: the class's subject rule, or the combined lesson's count; longer ones are listed",
      fetFile({
        ...school,
        activities: [
          { id: 1, group: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["10A2"], duration: 2 },
          { id: 2, group: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["10A2"] },
          { id: 3, group: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["10A2"] },
          { id: 4, group: 4, subject: "Anh", teachers: ["Đỗ An"], students: ["Khối 10"], duration: 2 },
          { id: 5, group: 4, subject: "Anh", teachers: ["Đỗ An"], students: ["Khối 10"], duration: 2 },
          { id: 6, subject: "Tin", teachers: ["Reena P C"], students: ["10A2"], duration: 3 },
        ],
        time: [rule.minDays([1, 2, 3], 1), rule.minDays([4, 5], 1)],
      }),
      ({ batch, summary }) => {
        expect(batch.subjectConstraints!.map((c) => [subjectOf(batch, c.subjectId), classOf(batch, c.classId!), c.doublePeriodSessions])).toContainEqual(["Toán", "10A2", 1]);
        expect(batch.combinedAssignments!.map((c) => [c.periodsPerWeek, c.doubleSessions])).toEqual([[4, 2]]);
        expect(summary).toContain("3 tiết đôi");
        expect(summary).toContain("1 hoạt động dài 3 tiết trở lên");
      },
    ],
    [
      "the free activities of two subgroups of a class are one split-group lesson with an item per subgroup",
      fetFile({
        ...school,
        activities: [
          { id: 1, subject: "Tin", teachers: ["Lê Văn Tâm"], students: ["10A1 N1"], duration: 2 },
          { id: 2, subject: "Tin", teachers: ["Reena P C"], students: ["10A1 N2"], duration: 2 },
          { id: 3, subject: "Anh", teachers: ["Đỗ An"], students: ["10A1"], duration: 2 },
        ],
      }),
      ({ batch }) => {
        expect(batch.combinedAssignments!.map((c) => [c.kind, c.periodsPerWeek, c.items.map((i) => [subjectOf(batch, i.subjectId), teacherOf(batch, i.teacherId)])])).toEqual([
          [
            "split_groups",
            2,
            [
              ["Tin", "Tâm"],
              ["Tin", "C"],
            ],
          ],
        ]);
        expect(batch.assignments!.map((a) => [subjectOf(batch, a.subjectId), a.periodsPerWeek])).toEqual([["Anh", 2]]);
      },
    ],
    [
      "a group taught only in its subgroups, more periods of them than its week holds, has a class per subgroup",
      fetFile({
        ...school,
        days: ["Thứ 2"],
        hours: ["Tiết 1", "Tiết 2", "Tiết 3"],
        activities: [
          ...[1, 2, 3].map((id) => ({ id, group: 1, subject: "Tin", teachers: ["Lê Văn Tâm"], students: ["10A1 N1"] })),
          ...[4, 5].map((id) => ({ id, group: 4, subject: "Anh", teachers: ["Đỗ An"], students: ["10A1 N2"] })),
        ],
      }),
      ({ batch, summary }) => {
        expect(batch.classes!.map((c) => [c.name, c.grade])).toEqual([
          ["10A1 N1", 10],
          ["10A1 N2", 10],
          ["10A2", 10],
        ]);
        expect(batch.assignments!.map((a) => [classOf(batch, a.classId), subjectOf(batch, a.subjectId), a.periodsPerWeek])).toEqual([
          ["10A1 N1", "Tin", 3],
          ["10A1 N2", "Anh", 2],
        ]);
        expect(summary).toContain("mỗi nhóm con được nhập thành một lớp): 10A1.");
      },
    ],
    [
      "the fixed activities of two subgroups at one cell are one lesson at that cell",
      fetFile({
        ...school,
        activities: [
          { id: 1, subject: "Tin", teachers: ["Lê Văn Tâm"], students: ["10A1 N1"] },
          { id: 2, subject: "Anh", teachers: ["Đỗ An"], students: ["10A1 N2"] },
        ],
        time: [rule.startingTime(1, "Thứ 2", "Tiết 1"), rule.startingTime(2, "Thứ 2", "Tiết 1")],
      }),
      ({ batch }) =>
        expect(batch.combinedAssignments!.map((c) => [c.kind, c.fixedSlots, c.items.map((i) => subjectOf(batch, i.subjectId))])).toEqual([["split_groups", [{ day: 0, session: 0, period: 0 }], ["Tin", "Anh"]]]),
    ],
    [
      "the fixed activities of subgroups of several classes at one cell are one lesson of those classes",
      fetFile({
        ...school,
        years: [{ name: "Khối 10", groups: [{ name: "10A1", subgroups: ["10A1 N1", "10A1 N2"] }, { name: "10A2", subgroups: ["10A2 M1", "10A2 M2"] }] }],
        activities: [
          { id: 1, subject: "Tin", teachers: ["Lê Văn Tâm"], students: ["10A1 N1", "10A2 M1"] },
          { id: 2, subject: "Anh", teachers: ["Đỗ An"], students: ["10A1 N2", "10A2 M2"] },
        ],
        time: [rule.startingTime(1, "Thứ 3", "Tiết 2"), rule.startingTime(2, "Thứ 3", "Tiết 2")],
      }),
      ({ batch }) =>
        expect(batch.combinedAssignments!.map((c) => [c.fixedSlots, c.items.map((i) => `${classOf(batch, i.classId)} ${subjectOf(batch, i.subjectId)} ${teacherOf(batch, i.teacherId)}`)])).toEqual([
          [[{ day: 1, session: 0, period: 1 }], ["10A1 Tin Tâm", "10A2 Tin Tâm", "10A1 Anh An", "10A2 Anh An"]],
        ]),
    ],
    [
      "a subject the file's timetable holds three times in a session of a class, in pieces, gets room for it",
      fetFile({
        ...school,
        activities: [
          { id: 1, subject: "Tin", teachers: ["Lê Văn Tâm"], students: ["10A1 N1"], duration: 3 },
          { id: 2, subject: "Anh", teachers: ["Đỗ An"], students: ["10A1 N2"] },
          { id: 3, subject: "Toán", teachers: ["Reena P C"], students: ["10A1 N2"], duration: 2 },
        ],
        time: [rule.startingTime(1, "Thứ 2", "Tiết 1"), rule.startingTime(2, "Thứ 2", "Tiết 1"), rule.startingTime(3, "Thứ 2", "Tiết 2")],
      }),
      ({ batch, summary }) => {
        expect(batch.combinedAssignments!.map((c) => [c.periodsPerWeek, c.items.map((i) => subjectOf(batch, i.subjectId))])).toEqual([
          [1, ["Tin", "Anh"]],
          [2, ["Tin", "Toán"]],
        ]);
        expect(batch.subjectConstraints!.map((c) => [subjectOf(batch, c.subjectId), classOf(batch, c.classId!), c.maxPeriodsPerSession])).toEqual([["Tin", "10A1", 3]]);
        expect(summary).toContain("10A1 Tin 3");
      },
    ],
    [
      "an activity group whose parts have different teachers is a lesson per teacher",
      fetFile({
        ...school,
        activities: [
          { id: 1, group: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["10A2"] },
          { id: 2, group: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["10A2"] },
          { id: 3, group: 1, subject: "Toán", teachers: ["Reena P C"], students: ["10A2"] },
        ],
      }),
      ({ batch }) =>
        expect(batch.assignments!.map((a) => [teacherOf(batch, a.teacherId), a.periodsPerWeek])).toEqual([
          ["Tâm", 2],
          ["C", 1],
        ]),
    ],
    [
      "a lesson the file lets stand twice in one session gets its class's limit, and the summary names it",
      fetFile({ ...school, activities: [1, 2, 3].map((id) => ({ id, group: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["10A2"] })) }),
      ({ batch, summary }) => {
        expect(batch.subjectConstraints!.map((c) => [subjectOf(batch, c.subjectId), classOf(batch, c.classId!), c.maxPeriodsPerSession])).toEqual([["Toán", "10A2", 3]]);
        expect(summary).toContain("Đã ghi số tiết tối đa/buổi của môn theo điều tệp cho phép (tệp không cấm một môn học nhiều tiết trong một buổi): 10A2 Toán 3.");
      },
    ],
    [
      "min days over a lesson of a class taught morning and afternoon: one period a session, in one session, never raised",
      fetFile({
        ...school,
        hours: ["S1", "S2", "S3", "S4", "S5", "C1", "C2", "C3", "C4", "C5"],
        activities: [1, 2, 3, 4, 5].map((id) => ({ id, group: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["10A2"] })),
        time: [rule.minDays([1, 2, 3, 4, 5], 1)],
      }),
      ({ batch, summary }) => {
        expect(batch.subjectConstraints!.map((c) => [subjectOf(batch, c.subjectId), classOf(batch, c.classId!), c.maxPeriodsPerSession, c.sessionOnly])).toEqual([["Toán", "10A2", 1, "morning"]]);
        expect(summary).not.toContain("Đã ghi số tiết tối đa/buổi");
        expect(summary).not.toContain("ràng buộc ngày giữa");
      },
    ],
    [
      "a lesson under a min-days rule below 100 % keeps the model's spread",
      fetFile({ ...school, activities: [1, 2, 3].map((id) => ({ id, group: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["10A2"] })), time: [rule.minDays([1, 2, 3], 1, 95)] }),
      ({ batch, summary }) => {
        expect(batch.subjectConstraints).toEqual([]);
        expect(summary).not.toContain("Đã ghi số tiết tối đa/buổi");
      },
    ],
    [
      "a teacher's hard min hours daily and max gaps are listed as wishes",
      fetFile({
        ...school,
        time: [rule.teacherLimit("ConstraintTeacherMinHoursDaily", "Minimum_Hours_Daily", 2, "Lê Văn Tâm"), rule.teacherLimit("ConstraintTeachersMaxGapsPerDay", "Max_Gaps", 1), rule.teacherLimit("ConstraintTeacherMaxDaysPerWeek", "Max_Days_Per_Week", 4, "Lê Văn Tâm")],
      }),
      ({ summary }) => expect(summary).toContain("Đã nhập nhưng chỉ giữ như mong muốn, không bắt buộc: 1 số tiết tối thiểu/ngày của GV, 1 tiết trống/ngày của GV."),
    ],
    [
      "groups whose names differ only in case are two classes, the second renamed",
      fetFile({
        subjects: ["Toán"],
        teachers: ["Lê Văn Tâm"],
        years: [{ name: "Khối 2", groups: [{ name: "2D1" }, { name: "2d1" }] }],
        activities: [
          { id: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["2D1"], duration: 2 },
          { id: 2, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["2d1"] },
        ],
      }),
      ({ batch, summary }) => {
        expect(batch.classes!.map((c) => c.name)).toEqual(["2D1", "2d1 (2)"]);
        expect(batch.assignments!.map((a) => [classOf(batch, a.classId), a.periodsPerWeek])).toEqual([
          ["2D1", 2],
          ["2d1 (2)", 1],
        ]);
        expect(summary).toContain("2d1 → 2d1 (2)");
      },
    ],
    [
      "min days over activities of different lengths is listed",
      fetFile({
        ...school,
        activities: [1, 2, 3].map((id) => ({ id, group: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["10A2"], duration: id === 3 ? 2 : 1 })),
        time: [rule.minDays([1, 2, 3], 1)],
      }),
      ({ summary }) => expect(summary).toContain("1 ràng buộc ngày giữa các hoạt động dài ngắn khác nhau"),
    ],
    [
      "a continuous day of 8 unnamed hours is split, and the summary says so",
      fetFile({ ...school, hours: ["1", "2", "3", "4", "5", "6", "7", "8"], time: [rule.teacherLimit("ConstraintTeachersMaxHoursContinuously", "Maximum_Hours_Continuously", 4)] }),
      ({ summary }) =>
        expect(summary).toContain("Ngày học 8 tiết liền của tệp được chia thành buổi sáng 5 tiết và buổi chiều 3 tiết; số tiết liền tối đa của GV chỉ được giữ trong từng buổi."),
    ],
    [
      "an activity longer than a session, a kind without an equivalent and a rule on an activity the file lacks are told in Vietnamese",
      fetFile({
        ...school,
        activities: [{ id: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["10A2"], duration: 300 }],
        time: [
          `<ConstraintActivitiesPreferredTimeSlots><Weight_Percentage>100</Weight_Percentage><Active>true</Active></ConstraintActivitiesPreferredTimeSlots>`,
          `<ConstraintTeacherMaxSpanPerDay><Weight_Percentage>100</Weight_Percentage><Active>true</Active></ConstraintTeacherMaxSpanPerDay>`,
          rule.startingTime(99, "Thứ 2", "Tiết 1"),
        ],
      }),
      ({ batch, summary }) => {
        expect(batch.assignments).toEqual([]);
        expect(summary).toContain("1 hoạt động dài hơn một buổi học (5 tiết)");
        expect(summary).toContain("ràng buộc chưa có tương ứng (các khung giờ ưa thích của nhóm hoạt động)");
        expect(summary).toContain("ràng buộc chưa có tương ứng (độ dài ngày học tối đa mỗi ngày của GV)");
        expect(summary).toContain("1 ràng buộc nêu hoạt động không có trong tệp");
        expect(summary).not.toMatch(/Constraint/);
      },
    ],
  ];
  it.each(cases)("%s", (_case, text, check) => check(planned(text)));

  describe("names and days", () => {
    it("teachers and subjects differing only in case or blanks are kept apart, and the summary says so", () => {
      const { batch, summary } = planned(
        fetFile({
          subjects: ["Toán", "toán "],
          teachers: ["Lê Văn Tâm", "lê văn tâm"],
          years: [{ name: "6A" }],
          activities: [
            { id: 1, subject: "Toán", teachers: ["Lê Văn Tâm"], students: ["6A"] },
            { id: 2, subject: "toán ", teachers: ["lê văn tâm"], students: ["6A"], duration: 2 },
          ],
          time: [rule.teacherLimit("ConstraintTeacherMaxDaysPerWeek", "Max_Days_Per_Week", 3, "lê văn tâm")],
        }),
      );
      expect(batch.subjects!.map((x) => x.name)).toEqual(["Toán", "toán (2)"]);
      expect(batch.teachers!.map((t) => `${t.lastName} ${t.firstName}`)).toEqual(["Lê Văn Tâm", "lê văn tâm (2)"]);
      expect(batch.assignments!.map((a) => [subjectOf(batch, a.subjectId), teacherOf(batch, a.teacherId), a.periodsPerWeek])).toEqual([
        ["Toán", "Tâm", 1],
        ["toán (2)", "tâm (2)", 2],
      ]);
      expect(batch.teacherConstraints!.map((c) => [teacherOf(batch, c.teacherId), c.maxDaysPerWeek])).toEqual([["tâm (2)", 3]]);
      expect(summary).toContain('được giữ riêng và đặt tên khác: "toán " → toán (2), "lê văn tâm" → lê văn tâm (2).');
    });

    it("a project without a name takes the school's name from the file", () => {
      const unnamed = project({ schoolInfo: schoolInfo({ name: "Trường học mới" }) });
      expect(planned(fetFile({}), unnamed).batch.schoolInfo?.name).toBe("Trường thử");
      expect(planned(fetFile({}), unnamed).summary).toContain("Tên trường lấy theo tệp: Trường thử.");
      expect(planned(fetFile({}), project()).batch.schoolInfo?.name ?? "Trường THCS Kiểm Thử").toBe("Trường THCS Kiểm Thử");
    });

    it("a week from Tuesday to Saturday is laid from Monday, and the summary says which day became which", () => {
      const { summary } = planned(fetFile({ days: ["Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"] }));
      expect(summary).toContain("Các ngày của tệp được xếp theo thứ tự vào tuần học bắt đầu từ Thứ 2: Tuesday → Thứ 2, Wednesday → Thứ 3, Thursday → Thứ 4, Friday → Thứ 5, Saturday → Thứ 6.");
      expect(planned(fetFile({ days: ["Thứ Hai", "Thứ Ba", "Thứ Tư"] })).summary).not.toContain("Các ngày của tệp");
    });

    it("rule kinds without an equivalent are named in sentences", () => {
      const { summary } = planned(
        fetFile({
          time: [
            rule.teacherLimit("ConstraintTeachersMaxGapsPerRealDay", "Max_Gaps", 1),
            `<ConstraintStudentsMinGapsBetweenOrderedPairOfActivityTags><Weight_Percentage>100</Weight_Percentage><Active>true</Active></ConstraintStudentsMinGapsBetweenOrderedPairOfActivityTags>`,
          ],
        }),
      );
      expect(summary).toContain("(số tiết trống tối đa mỗi ngày của mọi GV)");
      expect(summary).toContain("(số tiết trống tối thiểu giữa hai nhãn hoạt động theo thứ tự của mọi lớp)");
    });
  });

  it("a second file of the school adds its periods in its own session, and the first file's stay in theirs", async () => {
    const file = (periods: number) =>
      fetFile({ hours: ["T1", "T2", "T3", "T4", "T5"], subjects: ["Anh", "Lý"], teachers: ["Đỗ An"], years: [{ name: "Lớp 12", groups: [{ name: "12A1" }] }], activities: [
        ...Array.from({ length: periods }, (_, i) => ({ id: i + 1, group: 1, subject: "Anh", teachers: ["Đỗ An"], students: ["12A1"] })),
        { id: 50, subject: "Lý", teachers: ["Đỗ An"], students: ["12A1"] },
      ] });
    const back = fakeBackEnd(project());
    const results = [];
    for (const text of [file(4), file(3), file(3)]) {
      const result = await importFetText(text, parser, back.commands);
      if (!result.ok) throw new Error(result.error);
      results.push(result);
    }
    const p = back.current();
    const anh = p.subjects.find((s) => s.name === "Anh")!.id;
    // Read again, the afternoon file changes nothing more.
    expect(p.assignments.filter((a) => a.subjectId === anh).map((a) => [a.periodsPerWeek, a.sessionPref])).toEqual([
      [4, "morning"],
      [3, "afternoon"],
    ]);
    expect(p.assignments.filter((a) => a.subjectId !== anh).map((a) => a.sessionPref)).toEqual(["morning", "afternoon"]);
    expect(p.classes.map((c) => c.sessionMode)).toEqual(["both"]);
    expect(p.schoolInfo).toMatchObject({ hasMorning: true, morningPeriods: 5, hasAfternoon: true, afternoonPeriods: 5 });
    expect(results[1].summary).toContain("các tiết của tệp được nhập vào buổi chiều");
    expect(results[1].summary).toContain("2 PCGD/PCGD ghép đã có được thêm tiết của buổi chiều");
  });
});

// The elective page's shared rules: grades, derived blocks, topic and
// elective subjects, the new-block preset, renames and the fixed cells.
import { describe, expect, it } from "vitest";
import { applyBlockSettings, addSubClassRunningClass, newBlockForm, newBlockRunningClass, renameRunningClass } from "../../../src/pages/gdpt-2018/blockForms";
import { describeFixedCells, pickerShape, pickerState, toggleSession } from "../../../src/pages/gdpt-2018/fixedCells";
import { blockLetter, currentGrade, deriveBlocks, electiveSubjectChoices, gradesOffered, isTopicSubject, showsLevelNotice } from "../../../src/pages/gdpt-2018/gdptRules";
import { project, schoolClass, schoolInfo, subject } from "../../fixtures/records";
import { running, student } from "./fixtures";

const classes = [10, 10, 10, 11].map((grade, i) => schoolClass({ id: i + 1, name: `${grade}A${i + 1}`, grade }));

describe("grades", () => {
  it.each([
    [[], 10, 10],
    [[6, 7], 10, 7],
    [[9, 10, 11], 11, 11],
    [[9, 10, 11], 12, 10],
  ])("classes of grades %j with %i chosen work on grade %i", (grades, chosen, expected) => {
    const list = grades.map((g, i) => schoolClass({ id: i + 1, grade: g }));
    expect(currentGrade(list, chosen)).toBe(expected);
  });
  it("offers 10, 11, 12 when there is no class", () => {
    expect(gradesOffered([])).toEqual([10, 11, 12]);
  });
});

describe("derived blocks", () => {
  it("counts the students' homeroom classes as sources of a block without stored sources", () => {
    const p = project({
      classes,
      gdptStudents: [student(1, 1), student(2, 2), student(3, 2), student(4, 3)],
      gdptRunningClasses: [running({ id: 1, subjectId: 5, studentIds: [1, 2] }), running({ id: 2, subjectId: 6, studentIds: [] })],
    });
    const [block] = deriveBlocks(p, 10);
    expect(block.sourceClassIds).toEqual([1, 2]);
    expect([block.sourceStudentCount, block.assignedStudentCount]).toEqual([3, 2]);
    expect([block.code, block.color, block.periodsPerWeek, block.doubleSessions]).toEqual(["Kíp A", "#7c3aed", 2, 0]);
  });
  it("groups by block name in order of first appearance and takes the first non-empty fixed cells", () => {
    const cells = [{ day: 1, session: 0, period: 0 }];
    const p = project({
      classes,
      gdptRunningClasses: [
        running({ id: 1, subjectId: 5, blockName: "B" }),
        running({ id: 2, subjectId: 5, blockName: "A" }),
        running({ id: 3, subjectId: 6, blockName: "B", fixedSlots: cells }),
        running({ id: 4, subjectId: 6, blockName: "C", grade: 11 }),
      ],
    });
    const blocks = deriveBlocks(p, 10);
    expect(blocks.map((b) => [b.name, b.subClasses.length])).toEqual([
      ["B", 2],
      ["A", 1],
    ]);
    expect(blocks[0].fixedSlots).toEqual(cells);
  });
});

describe("subjects", () => {
  it.each([
    [{ code: "CD1", name: "Chuyên đề Toán" }, true],
    [{ code: "X", name: "Chuyen de Van" }, true],
    [{ code: "cd-ly", name: "Vật lí" }, true],
    [{ code: "CDLY", name: "Vật lí" }, false],
    [{ code: "TIN", name: "Tin học", category: "chuyen_de" }, true],
    [{ code: "TIN", name: "Tin học" }, false],
  ])("%j is a topic: %s", (fields, topic) => {
    expect(isTopicSubject({ category: "", ...fields })).toBe(topic);
  });
  it("elective choices keep only the elective category when one has it", () => {
    const list = [subject({ id: 1, category: "bat_buoc" }), subject({ id: 2, category: "lua_chon" }), subject({ id: 3, name: "Chuyên đề", category: "lua_chon" })];
    expect(electiveSubjectChoices(list).map((s) => s.id)).toEqual([2]);
    expect(electiveSubjectChoices(list.slice(0, 1)).map((s) => s.id)).toEqual([1]);
  });
});

describe("new block and running classes", () => {
  it("presets the fourth block as D with the fourth palette colour and the first three classes", () => {
    const p = project({ classes: [...classes, schoolClass({ id: 9, grade: 10 })], subjects: [subject({ id: 5, category: "lua_chon" })] });
    const form = newBlockForm(p, 10, 3, 2);
    expect(form).toMatchObject({ name: "Kíp Lựa chọn D – Khối 10", code: "LC-D", color: "#059669", periodsPerWeek: 2, sourceClassIds: [1, 2, 3], subjectId: 5, maxStudents: 35 });
    expect([blockLetter(25), blockLetter(26)]).toEqual(["Z", "27"]);
  });
  it.each([
    [{ name: " " }, "Vui lòng nhập tên Kíp chạy và chọn môn học cho lớp con đầu tiên."],
    [{ subjectId: null }, "Vui lòng nhập tên Kíp chạy và chọn môn học cho lớp con đầu tiên."],
    [{ sourceClassIds: [] }, "Vui lòng tích chọn ít nhất 1 lớp hành chính nguồn tham gia Kíp chạy."],
  ])("a new block with %j is refused", (fields, error) => {
    const p = project({ classes, subjects: [subject({ id: 5, code: "TIN", name: "Tin học" })] });
    expect(newBlockRunningClass(p, 10, "level2", { ...newBlockForm(p, 10, 0, 2), ...fields })).toEqual({ ok: false, error });
  });
  it("saves the first running class with the block's code, the subject's name and the page mode", () => {
    const p = project({ classes, subjects: [subject({ id: 5, code: "TIN", name: "Tin học" })] });
    const outcome = newBlockRunningClass(p, 10, "level3", { ...newBlockForm(p, 10, 0, 3), code: " " });
    expect(outcome.ok && outcome.value).toMatchObject({ id: 0, code: "KÍP LỰ_TIN_1", name: "Tin học 1", blockCode: "KÍP LỰ", mode: "level3", periodsPerWeek: 3, studentIds: [] });
  });
  it("adds a running class numbered after the block's others, with the block's settings", () => {
    const p = project({ classes, subjects: [subject({ id: 5, code: "TIN", name: "Tin học" }), subject({ id: 6, code: "CN", name: "Công nghệ" })] });
    const [block] = deriveBlocks(project({ classes, gdptRunningClasses: [running({ id: 1, subjectId: 5, blockCode: "LC-A", periodsPerWeek: 3, sourceClassIds: [2] })] }), 10);
    const outcome = addSubClassRunningClass(p, 10, "level2", block, { subjectId: 6, name: "", teacherId: null, roomId: null, maxStudents: 30 });
    expect(outcome.ok && outcome.value).toMatchObject({ code: "LC-A_CN_2", name: "Công nghệ 2", periodsPerWeek: 3, sourceClassIds: [2], maxStudents: 30 });
  });
  it.each([
    ["  ", { kind: "refused", error: "Tên lớp con không được để trống." }],
    ["Lớp con 1", { kind: "unchanged" }],
    [" lớp CON 2 ", { kind: "refused", error: 'Tên lớp con "lớp CON 2" đã tồn tại trong Kíp "Kíp A".' }],
  ])("renaming to %j", (typed, outcome) => {
    const [block] = deriveBlocks(project({ gdptRunningClasses: [running({ id: 1, subjectId: 5 }), running({ id: 2, subjectId: 5 })] }), 10);
    expect(renameRunningClass(block, block.subClasses[0], typed)).toEqual(outcome);
  });
  it("settings clamp periods and double sessions and reach every running class", () => {
    const [block] = deriveBlocks(project({ gdptRunningClasses: [running({ id: 1, subjectId: 5 }), running({ id: 2, subjectId: 6 })] }), 10);
    expect(applyBlockSettings(block, { periodsPerWeek: 0 }).map((rc) => rc.periodsPerWeek)).toEqual([1, 1]);
    expect(applyBlockSettings(block, { doubleSessions: -1 }).map((rc) => rc.doubleSessions)).toEqual([0, 0]);
  });
  it("the level notice shows for lower levels only while no running class exists", () => {
    const p = project({ schoolInfo: schoolInfo({ level: "thcs" }) });
    expect([showsLevelNotice(p, false), showsLevelNotice(p, true)]).toEqual([true, false]);
    expect(showsLevelNotice({ ...p, gdptRunningClasses: [running({ id: 1, subjectId: 1 })] }, false)).toBe(false);
    expect(showsLevelNotice({ ...p, schoolInfo: schoolInfo({ level: "thpt" }) }, false)).toBe(false);
  });
});

describe("fixed cells", () => {
  const cells = (n: number) => Array.from({ length: n }, (_, i) => ({ day: 2 - Math.floor(i / 2), session: 0, period: i % 2 }));
  it.each([
    [0, 3, "Chế độ Tự động (bộ giải tự phân bổ theo buổi ưu tiên)", false],
    [2, 3, "Thiếu tiết: mới chọn 2/3 ô (cần chọn tối thiểu 3 ô)", true],
    [3, 3, "Ghim cứng đúng 3/3 tiết đã chọn", false],
    [4, 3, "Giới hạn bộ giải chỉ xếp 3 tiết trong 4 ô đã chọn", false],
  ])("%i cells for %i periods: %s", (n, periods, text, short) => {
    expect(pickerState(n, periods)).toEqual({ text, short });
  });
  it.each([
    [[], 2, "Tự động"],
    [cells(3), 3, "Ghim cứng: Thứ 3 S(1); Thứ 4 S(1,2)"],
    [cells(3), 2, "Trong vùng: Thứ 3 S(1); Thứ 4 S(1,2)"],
    [[{ day: 0, session: 1, period: 2 }], 2, "Thiếu tiết: Thứ 2 C(3)"],
  ])("summary of %j for %i periods", (list, periods, text) => {
    expect(describeFixedCells(list, periods)).toBe(text);
  });
  it.each([
    [4, 5],
    [0, 6],
    [8, 7],
  ])("a school of %i days shows %i day columns", (days, columns) => {
    expect(pickerShape(schoolInfo({ daysPerWeek: days })).days.length).toBe(columns);
  });
  it("without sessions in use the picker offers morning 5 and afternoon 4", () => {
    expect(pickerShape(schoolInfo({ hasMorning: false, hasAfternoon: false })).sessions).toEqual([
      { session: 0, periods: 5 },
      { session: 1, periods: 4 },
    ]);
  });
  it("a whole-session toggle adds the missing cells, then removes the complete session", () => {
    const s = { session: 0, periods: 3 };
    const added = toggleSession([{ day: 1, session: 0, period: 1 }, { day: 2, session: 0, period: 0 }], 1, s);
    expect(added.filter((c) => c.day === 1).map((c) => c.period).sort()).toEqual([0, 1, 2]);
    expect(toggleSession(added, 1, s)).toEqual([{ day: 2, session: 0, period: 0 }]);
  });
});

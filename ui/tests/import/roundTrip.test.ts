// @vitest-environment node
// Template → reader: a pre-filled template read back unchanged gives the
// project's own records (same ids where the bulk command updates by id),
// no findings, and no teacher to add; an edited row comes back edited.
import ExcelJS from "exceljs";
import { describe, expect, it } from "vitest";
import type { ProjectData } from "../../src/commands/generated";
import { readAssignments, readCombined, readExceptions, readGdptStudents, readStandards } from "../../src/import/excel/planReaders";
import { readClasses, readGrades, readRooms, readSubjects, readTeachers } from "../../src/import/excel/schoolReaders";
import { buildTemplate, type TemplateKind } from "../../src/import/excel/templateKinds";
import { templateBytes } from "../../src/import/excel/templateSheets";
import { smallSchool } from "./school";

const school = smallSchool();
const withoutId = <T extends { id: number }>(records: T[]) => records.map(({ id: _id, ...rest }) => rest);

async function template(kind: TemplateKind, p: ProjectData = school, edit?: (sheet: ExcelJS.Worksheet) => void): Promise<Uint8Array> {
  const bytes = await templateBytes(buildTemplate(kind, p, 6));
  if (!edit) return bytes;
  const book = new ExcelJS.Workbook();
  await book.xlsx.load(bytes.buffer as ArrayBuffer);
  edit(book.worksheets[0]);
  return new Uint8Array(await book.xlsx.writeBuffer());
}

describe("template read back unchanged", () => {
  it("grades keep their ids and the fields the sheet does not show", async () => {
    const result = await readGrades(await template("grades"), school);
    expect(result.items).toEqual(school.grades);
    expect(result.issues).toEqual([]);
  });

  it("rooms", async () => {
    const result = await readRooms(await template("rooms"), school);
    expect(withoutId(result.items)).toEqual(withoutId(school.rooms).map((r) => ({ groupId: null, locationId: null, ...r })));
    expect(result.issues).toEqual([]);
  });

  it("classes keep their codes", async () => {
    const result = await readClasses(await template("classes"), school);
    expect(withoutId(result.items)).toEqual(withoutId(school.classes).map((c) => ({ groupId: null, homeroomTeacherId: null, locationId: null, defaultRoomId: null, ...c })));
    expect(result.issues).toEqual([]);
  });

  it("teachers: nothing to add and nothing to update", async () => {
    const result = await readTeachers(await template("teachers"), school);
    expect(result).toMatchObject({ items: [], updates: [], unchanged: 2, skipped: 0, issues: [] });
  });

  it("subjects keep colours and send empty maps (the import keeps the stored ones)", async () => {
    const result = await readSubjects(await template("subjects"), school);
    expect(result.items.map((s) => [s.code, s.name, s.shortName, s.groupId, s.color, s.requiresRoomId, s.category, s.difficulty])).toEqual(
      school.subjects.map((s) => [s.code, s.name, s.shortName, s.groupId ?? null, s.color, s.requiresRoomId ?? null, s.category, s.difficulty]),
    );
    expect(result.issues).toEqual([]);
  });

  it("standards give the subjects' own maps", async () => {
    const result = await readStandards(await template("standards"), school);
    expect(result.items.map((s) => [s.id, s.standardPeriods, s.maxPeriodsPerSessionByGrade, s.standardNotesByGrade])).toEqual(
      school.subjects.map((s) => [s.id, s.standardPeriods, s.maxPeriodsPerSessionByGrade ?? {}, s.standardNotesByGrade ?? {}]),
    );
  });

  it("exceptions come back under their own ids", async () => {
    const result = await readExceptions(await template("exceptions"), school);
    expect(result.items).toEqual(school.exceptions.map((e) => ({ targetId: null, ...e })));
    expect(result.issues).toEqual([]);
  });

  it("teaching assignments come back under their own ids", async () => {
    const result = await readAssignments(await template("pcgd"), school);
    expect(result.items).toEqual(school.assignments.map((a) => ({ teacherId: null, roomId: null, ...a })));
    expect(result.issues).toEqual([]);
  });

  it("combined lessons update their own row and keep block, double sessions and item rooms", async () => {
    const result = await readCombined(await template("combined"), school);
    expect(result.items).toHaveLength(1);
    expect(result.items[0]).toMatchObject({ id: 1, name: "Ghép TD 6A1 + 6A2", kind: "merge_classes", periodsPerWeek: 2, sessionPref: "afternoon", blockCode: "K1", doubleSessions: 1 });
    expect(result.items[0].items.map((i) => [i.classId, i.subjectId, i.teacherId, i.roomId])).toEqual([
      [1, 3, 2, 2],
      [2, 3, 2, null],
    ]);
  });

  it("students", async () => {
    const result = await readGdptStudents(await template("gdpt_students"), school, 6);
    expect(withoutId(result.items)).toEqual(withoutId(school.gdptStudents));
    expect(result.errors).toEqual([]);
  });
});

describe("template read back edited", () => {
  it("an edited teacher becomes an update of its own row; a new row a new teacher", async () => {
    const bytes = await template("teachers", school, (sheet) => {
      sheet.getCell("H5").value = "0988000111";
      sheet.getCell("C6").value = "Hoàng Văn Tư";
    });
    const result = await readTeachers(bytes, school);
    expect(result.unchanged).toBe(1);
    expect(result.updates).toEqual([{ ...school.teachers[1], phone: "0988000111", groupId: null, email: "", concurrentDutyPeriods: 3 }]);
    expect(result.items.map((t) => [t.code, t.lastName, t.firstName])).toEqual([["", "Hoàng Văn", "Tư"]]);
  });

  it("a changed cell of an exception keeps its id; a moved one is a new exception", async () => {
    const bytes = await template("exceptions", school, (sheet) => {
      sheet.getCell("I4").value = "Toàn trường dự";
      sheet.getCell("E5").value = "Thứ 5";
    });
    const result = await readExceptions(bytes, school);
    expect(result.items.map((e) => [e.id, e.day, e.note])).toEqual([
      [1, 0, "Toàn trường dự"],
      [0, 3, "GVCN"],
      [3, 2, ""],
    ]);
  });
});

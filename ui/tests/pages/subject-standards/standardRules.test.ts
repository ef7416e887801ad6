// The standard-periods page's rules: grades listed, rows shown, cells with
// pending edits and the subjects a save sends.
import { describe, expect, it } from "vitest";
import { saveInOrder, standardGrades, standardRows, subjectsToSave, weeklySum, withoutSubjects } from "../../../src/pages/subject-standards/standardRules";
import { grade, project, schoolClass, subject } from "../../fixtures/records";

const toan = subject({ id: 1, code: "TOAN", name: "Toán", standardPeriods: { "6": 4, "7": 4 }, maxPeriodsPerSessionByGrade: { "6": 2 }, standardNotesByGrade: { "6": "Tiết đôi" } });
const van = subject({ id: 2, code: "VAN", name: "Ngữ văn", standardPeriods: {} });
const p = project({ grades: [grade({ gradeNumber: 7 })], classes: [schoolClass({ id: 1, grade: 6 })], subjects: [toan, van] });

describe("standard periods", () => {
  it("lists a class's grade even without a grade record", () => {
    expect(standardGrades(p)).toEqual([6, 7]);
  });
  it("shows stored values and pending edits, hiding empty rows on request", () => {
    const pending = { "2_6": { weekly: "3" } };
    const rows = standardRows(p, { grade: 6, subjectId: "all", query: "", onlyFilled: true }, pending);
    expect(rows.map((r) => [r.subject.code, r.texts.weekly, r.texts.perSession, r.texts.note, r.texts.pending])).toEqual([
      ["TOAN", "4", "2", "Tiết đôi", false],
      ["VAN", "3", "", "", true],
    ]);
    expect(weeklySum(rows)).toBe(7);
    expect(standardRows(p, { grade: 7, subjectId: "all", query: "", onlyFilled: true }, {}).map((r) => r.subject.code)).toEqual(["TOAN"]);
  });
  it("all grades give a row per grade and subject, filtered by subject and search", () => {
    expect(standardRows(p, { grade: "all", subjectId: "all", query: "van", onlyFilled: false }, {}).map((r) => `${r.grade}:${r.subject.code}`)).toEqual(["6:VAN", "7:VAN"]);
    expect(standardRows(p, { grade: "all", subjectId: 1, query: "", onlyFilled: false }, {}).map((r) => r.grade)).toEqual([6, 7]);
  });
  it("a save sets positive numbers, removes 0 and empty, and trims notes", () => {
    const pending = { "1_6": { weekly: "0", perSession: "", note: "  " }, "2_7": { weekly: "5" }, "1_7": { weekly: "3", note: " Học kỳ 2 " } };
    expect(subjectsToSave([toan, van], pending).map((s) => [s.id, s.standardPeriods, s.maxPeriodsPerSessionByGrade, s.standardNotesByGrade])).toEqual([
      [1, { "7": 3 }, {}, { "7": "Học kỳ 2" }],
      [2, { "7": 5 }, {}, {}],
    ]);
  });
  it("edits of subjects already saved are dropped, the others stay", () => {
    expect(withoutSubjects({ "1_6": { weekly: "2" }, "2_6": { weekly: "3" } }, new Set([1]))).toEqual({ "2_6": { weekly: "3" } });
  });
});

describe("saving several subjects", () => {
  it("stops at the first refusal and names it", async () => {
    const sent: number[] = [];
    const saved: number[] = [];
    const send = async (s: { id: number }) => {
      sent.push(s.id);
      if (s.id === 2) throw new Error("Mã môn học bị trùng");
      return s.id;
    };
    const third = subject({ id: 3, name: "Tin học" });
    await expect(saveInOrder([toan, van, third], send, (s) => saved.push(s.id))).rejects.toThrow("Không lưu được tiết chuẩn môn Ngữ văn (đã lưu 1/3 môn): Mã môn học bị trùng");
    expect([sent, saved]).toEqual([[1, 2], [1]]);
  });
  it("saves all when none is refused", async () => {
    const saved: number[] = [];
    await saveInOrder([toan, van], async (s) => s.id, (s) => saved.push(s.id));
    expect(saved).toEqual([1, 2]);
  });
});

// The combined-lesson page's rules: a new record, chips, saving and the
// fields an edit keeps.
import { describe, expect, it } from "vitest";
import { canSave, chipLabel, clampNumber, editCopy, headLine, newCombined } from "../../../src/pages/combined-assignments/combinedRules";
import { combined, project, schoolClass, subject, teacher } from "../../fixtures/records";

const p = project({ classes: [schoolClass({ id: 1, name: "10A1" })], subjects: [subject({ id: 2, name: "Giáo dục thể chất", shortName: "GDTC" })], teachers: [teacher({ id: 3, shortName: "Hùng" })] });

describe("combined lessons", () => {
  it("a new record opens with one item when there is a class and a subject", () => {
    expect(newCombined(p).items).toEqual([{ id: 0, combinedId: 0, classId: 1, subjectId: 2, teacherId: null, roomId: null }]);
  });
  it("without classes there is no item and no save", () => {
    const record = { ...newCombined({ ...p, classes: [] }), name: "Ghép GDTC" };
    expect([record.items.length, canSave(record)]).toEqual([0, false]);
  });
  it("removing the last item disables saving", () => {
    const record = { ...newCombined(p), name: "Ghép GDTC" };
    expect(canSave(record)).toBe(true);
    expect(canSave({ ...record, items: [] })).toBe(false);
    expect(canSave({ ...record, name: "  " })).toBe(false);
  });
  it("an edit copy keeps block code, colour, double sessions and fixed cells", () => {
    const stored = combined({ id: 4, kind: "split_groups", blockCode: "K10", blockColor: "#059669", doubleSessions: 1, fixedSlots: [{ day: 1, session: 0, period: 2 }], items: [{ id: 1, classId: 1, subjectId: 2, teacherId: 3 }] });
    const copy = editCopy(stored);
    copy.items[0].teacherId = null;
    expect(copy).toMatchObject({ blockCode: "K10", blockColor: "#059669", doubleSessions: 1, fixedSlots: [{ day: 1, session: 0, period: 2 }] });
    expect(stored.items[0].teacherId).toBe(3);
    expect(headLine(stored)).toBe("Lớp ghép 4 (1 tiết/tuần • Chia nhóm)");
  });
  it.each([
    [{ classId: 1, subjectId: 2, teacherId: 3 }, "10A1 • GDTC • Hùng"],
    [{ classId: 9, subjectId: 9, teacherId: null }, "? • ? • Chưa gán GV"],
  ])("chip of %j", (item, text) => {
    expect(chipLabel({ id: 0, combinedId: 0, roomId: null, ...item }, p)).toBe(text);
  });
  it.each([
    ["-2", 0, 6, 0],
    ["9", 0, 6, 6],
    ["x", 1, 12, 1],
    ["3", 1, 12, 3],
  ])("number %j within %i–%i is %i", (text, min, max, value) => {
    expect(clampNumber(text, min, max)).toBe(value);
  });
});

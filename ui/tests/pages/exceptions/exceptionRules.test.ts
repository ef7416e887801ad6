// The exceptions page's rules: labels of targets and cells, the day
// choices and what a save may send.
import { describe, expect, it } from "vitest";
import { cellLabel, dayChoices, exceptionToSave, newException, targetLabel, withTargetType } from "../../../src/pages/exceptions/exceptionRules";
import { project, schoolClass, teacher } from "../../fixtures/records";

const p = project({
  classes: [schoolClass({ id: 1, name: "7A" })],
  teachers: [teacher({ id: 4, lastName: "Đỗ Thị", firstName: "Mai" })],
  teacherGroups: [{ id: 2, name: "Toán – Tin", leaderTeacherId: null, note: "" }],
  classGroups: [{ id: 3, name: "Khối 7", note: "" }],
});

describe("exceptions", () => {
  it.each([
    ["school", null, "Toàn trường"],
    ["class", 1, "Lớp 7A"],
    ["class", 99, "Lớp ?"],
    ["class_group", 3, "Nhóm lớp: Khối 7"],
    ["teacher", 4, "GV Đỗ Thị Mai"],
    ["teacher", 99, "GV ?"],
    ["teacher_group", 2, "Tổ: Toán – Tin"],
    ["room", 1, "—"],
  ])("target %s %j reads %s", (targetType, targetId, text) => {
    expect(targetLabel({ targetType, targetId }, p)).toBe(text);
  });
  it("reads the cell as day, session and period", () => {
    expect(cellLabel({ day: 0, session: 1, period: 3 })).toBe("Thứ 2 • Chiều • Tiết 4");
  });
  it("offers as many days as the school teaches", () => {
    expect(dayChoices(5)).toEqual(["Thứ 2", "Thứ 3", "Thứ 4", "Thứ 5", "Thứ 6"]);
  });
  it("refuses a class exception without a class and sends nothing", () => {
    expect(exceptionToSave({ ...newException(), name: "Sinh hoạt lớp", targetType: "class" })).toEqual({ error: "Vui lòng chọn đối tượng áp dụng." });
  });
  it("does nothing for a blank name", () => {
    expect(exceptionToSave(newException())).toBeNull();
  });
  it("a school exception goes without target", () => {
    expect(exceptionToSave({ ...newException(), name: " Chào cờ " })).toEqual({ item: expect.objectContaining({ name: "Chào cờ", targetId: null, countsAsPeriod: true }) });
  });
  it("switching the target type clears the target", () => {
    expect(withTargetType({ ...newException(), targetType: "class", targetId: 1 }, "teacher")).toMatchObject({ targetType: "teacher", targetId: null });
  });
});

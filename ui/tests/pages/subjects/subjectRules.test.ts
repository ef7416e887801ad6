// The subjects page's rules: codes from names, the standard-periods text,
// the required place and the group members.
import { describe, expect, it } from "vitest";
import { filterSubjects, formatStandards, newSubject, parseStandards, placeValue, standardsProblem, requiredPlace, subjectMembers, subjectToSave, withPlace } from "../../../src/pages/subjects/subjectRules";
import { project, room, subject } from "../../fixtures/records";

describe("subjects", () => {
  it.each([
    ["10:4, 11:4", { "10": 4, "11": 4 }],
    ["10:4, 11:x, :3", { "10": 4 }],
    [" 6 : 2 ,7:", { "6": 2 }],
    ["", {}],
  ])("standards text %j", (text, map) => {
    expect(parseStandards(text)).toEqual(map);
  });
  // "2" was dropped from the map while the page said "Đã cập nhật".
  it.each<[string, string | null]>([
    ["10:4, 11:4", null],
    [" 6 : 2 , 7:0", null],
    ["", null],
    ["2", 'Tiết chuẩn "2" không hợp lệ: nhập theo dạng Khối:Số tiết, các khối cách nhau bằng dấu phẩy (VD: 6:4, 7:4), số tiết từ 0 đến 25.'],
    ["10:4, 11:x, :3, 12:26", 'Tiết chuẩn "11:x", ":3", "12:26" không hợp lệ: nhập theo dạng Khối:Số tiết, các khối cách nhau bằng dấu phẩy (VD: 6:4, 7:4), số tiết từ 0 đến 25.'],
  ])("standards text %j is refused with %s", (text, problem) => {
    expect(standardsProblem(text)).toBe(problem);
  });
  it("writes the map back as text", () => {
    expect(formatStandards({ "10": 4, "11": 3 })).toBe("10:4, 11:3");
  });
  it.each([
    // code, name, short name → code, short name
    ["", "Khoa học tự nhiên", "", "KHOA H", "Khoa học tự nhiên"],
    [" TOAN ", "Toán", " T ", "TOAN", "T"],
  ])("code %j of %j", (code, name, shortName, sentCode, sentShort) => {
    expect(subjectToSave({ ...newSubject(), code, name, shortName }, "")).toMatchObject({ code: sentCode, shortName: sentShort });
  });
  it("the standards text replaces the whole map", () => {
    expect(subjectToSave({ ...newSubject(), name: "Toán", standardPeriods: { "6": 4 } }, "7:5")?.standardPeriods).toEqual({ "7": 5 });
  });
  it("does nothing for a blank name", () => {
    expect(subjectToSave(newSubject(), "10:4")).toBeNull();
  });
  const p = project({ rooms: [room({ id: 1, name: "Phòng Lý" })], roomGroups: [{ id: 2, name: "Phòng máy", note: "" }] });
  it.each([
    [{ requiresRoomId: 1 }, "Phòng Lý", "room:1"],
    [{ requiresRoomGroupId: 2 }, "Phòng máy", "group:2"],
    [{}, "—", ""],
  ])("required place %j", (fields, label, value) => {
    const s = subject({ id: 1, ...fields });
    expect([requiredPlace(s, p), placeValue(s)]).toEqual([label, value]);
  });
  it("choosing a room clears the room group and the other way round", () => {
    const s = subject({ id: 1, requiresRoomGroupId: 2 });
    expect(withPlace(s, "room:1")).toMatchObject({ requiresRoomId: 1, requiresRoomGroupId: null });
    expect(withPlace(withPlace(s, "room:1"), "group:2")).toMatchObject({ requiresRoomId: null, requiresRoomGroupId: 2 });
    expect(withPlace(s, "")).toMatchObject({ requiresRoomId: null, requiresRoomGroupId: null });
  });
  it("searches code, name and short name without accents", () => {
    const list = [subject({ id: 1, code: "TV", name: "Tiếng Việt" }), subject({ id: 2, code: "TOAN", name: "Toán", groupId: 5 })];
    expect(filterSubjects(list, "tieng", null).map((s) => s.id)).toEqual([1]);
    expect(filterSubjects(list, "", 5).map((s) => s.id)).toEqual([2]);
  });
  it("members show the short name only when it differs", () => {
    expect(subjectMembers([subject({ id: 1, name: "Toán", shortName: "Toán" }), subject({ id: 2, name: "Tin học", shortName: "Tin" })]).map((m) => m.sub)).toEqual([undefined, "Viết tắt: Tin"]);
  });
});

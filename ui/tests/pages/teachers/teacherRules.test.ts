// The teachers page's rules: quota display, what a save sends, searches,
// tab counts, the leader choice order and a rename that keeps the leader.
import { describe, expect, it } from "vitest";
import { DUTY_RANGE_TEXT, filterTeachers, leaderChoices, matchesDuty, newTeacher, QUOTA_RANGE_TEXT, quotaDisplay, renamedGroup, tabCounts, teacherMembers, teacherToSave } from "../../../src/pages/teachers/teacherRules";
import { project, schoolClass, teacher } from "../../fixtures/records";

describe("quota display", () => {
  it.each([
    [17, 0, "17t"],
    [17, 3, "14t (17-3)"],
    [4, 6, "0t (4-6)"],
    [0, 0, "0t"],
  ])("quota %i with %i duty periods reads %s", (quota, duty, text) => {
    expect(quotaDisplay({ quotaPeriods: quota, concurrentDutyPeriods: duty })).toBe(text);
  });
});

describe("saving a teacher", () => {
  it("refuses a blank first name", () => {
    expect(teacherToSave({ ...newTeacher(), firstName: "   " }, 0)).toEqual({ error: "Vui lòng nhập Tên giáo viên." });
  });
  it.each([
    // code, short name, teacher count → code sent, short name sent
    ["", "", 12, "GV13", "Hà"],
    ["  T07 ", "", 3, "T07", "Hà"],
    ["", " HaNT ", 0, "GV1", "HaNT"],
  ])("code %j and short name %j with %i teachers", (code, shortName, count, sentCode, sentShort) => {
    const outcome = teacherToSave({ ...newTeacher(), code, shortName, lastName: " Nguyễn Thị ", firstName: " Hà " }, count);
    expect(outcome).toEqual({ item: expect.objectContaining({ code: sentCode, shortName: sentShort, firstName: "Hà", lastName: "Nguyễn Thị" }) });
  });
  it("starts a new teacher with the usual quota and employment", () => {
    expect(newTeacher()).toMatchObject({ id: 0, quotaPeriods: 17, concurrentDutyPeriods: 0, employmentType: "co_huu", groupId: null });
  });
});

describe("searches", () => {
  const list = [
    teacher({ id: 1, code: "GV01", lastName: "Nguyễn Văn", firstName: "Đức", groupId: 1, email: "duc@truong.vn" }),
    teacher({ id: 2, code: "GV02", lastName: "Trần Thị", firstName: "Lan", groupId: 2, phone: "0912345678", note: "Bí thư Đoàn" }),
  ];
  it.each([
    ["nguyen van duc", null, [1]],
    ["Đức", null, [1]],
    ["0912", null, [2]],
    ["truong.vn", null, [1]],
    ["", 2, [2]],
    ["gv0", 1, [1]],
  ])("%j in group %j finds %j", (query, group, ids) => {
    expect(filterTeachers(list, query, group).map((t) => t.id)).toEqual(ids);
  });
  it("the duty search matches the note and can hide teachers without one", () => {
    expect(list.filter((t) => matchesDuty(t, "doan", false)).map((t) => t.id)).toEqual([2]);
    expect(list.filter((t) => matchesDuty(t, "", true)).map((t) => t.id)).toEqual([2]);
  });
  it("members carry the duty or the quota as their second line", () => {
    expect(teacherMembers(list).map((m) => m.sub)).toEqual(["Định mức: 0 tiết", "Kiêm nhiệm: Bí thư Đoàn"]);
  });
});

describe("tab counts and leaders", () => {
  const p = project({
    teachers: [teacher({ id: 1, groupId: 5, note: "PHT" }), teacher({ id: 2 }), teacher({ id: 3, groupId: 5 })],
    teacherGroups: [
      { id: 5, name: "Toán", leaderTeacherId: 3, note: "" },
      { id: 6, name: "Văn", leaderTeacherId: null, note: "" },
    ],
    classes: [schoolClass({ id: 1, homeroomTeacherId: 2 }), schoolClass({ id: 2 })],
  });
  it("counts teachers, groups, homerooms, duties and leaders", () => {
    expect(tabCounts(p)).toEqual({ list: 3, groups: 2, homeroom: 1, duties: 1, leaders: 1 });
  });
  it("lists the group's own teachers first", () => {
    const { own, others } = leaderChoices(p.teacherGroups[0], p.teachers);
    expect([own.map((t) => t.id), others.map((t) => t.id)]).toEqual([[1, 3], [2]]);
  });
  it("a rename keeps the leader", () => {
    expect(renamedGroup(p.teacherGroups[0], "Tổ Toán – Tin", "")).toEqual({ id: 5, name: "Tổ Toán – Tin", leaderTeacherId: 3, note: "" });
  });
});

describe("what the teacher form refuses", () => {
  it.each<[string, number, number, string | null]>([
    ["quota 17, duty 2", 17, 2, null],
    ["quota 0 and 40 are the ends", 40, 0, null],
    ["quota 300 (more than the back end stores)", 300, 0, QUOTA_RANGE_TEXT],
    ["quota 2.5", 2.5, 0, QUOTA_RANGE_TEXT],
    ["negative quota", -1, 0, QUOTA_RANGE_TEXT],
    ["duty 21", 17, 21, DUTY_RANGE_TEXT],
  ])("%s", (_name, quotaPeriods, concurrentDutyPeriods, error) => {
    const outcome = teacherToSave({ ...newTeacher(), firstName: "Hà", quotaPeriods, concurrentDutyPeriods }, 0);
    expect("error" in outcome ? outcome.error : null).toBe(error);
  });
});

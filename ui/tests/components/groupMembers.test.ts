// The group membership editor's rules: the selected group, where the ticks
// start, filters, statuses and the list a save sends.
import { describe, expect, it } from "vitest";
import { filterMembers, memberIdsToSave, membersOf, memberStatus, selectedGroupOf, selectShown, type GroupMember } from "../../src/components/groupMembers";

const groups = [
  { id: 1, name: "Khối 10", note: "" },
  { id: 2, name: "Khối 11", note: "" },
];
const members: GroupMember[] = [
  { id: 10, code: "10A1", name: "Lớp 10A1", sub: "Khối 10 • Sáng", groupId: 1 },
  { id: 11, code: "10A2", name: "Lớp 10A2", sub: "Khối 10 • Chiều", groupId: null },
  { id: 12, code: "11A1", name: "Lớp 11A1", sub: "Khối 11 • 2 buổi", groupId: 2 },
];

describe("group membership editor", () => {
  it.each([
    [2, 2],
    [99, 1],
    [null, 1],
  ])("chosen %j selects group %j", (chosen, id) => {
    expect(selectedGroupOf(groups, chosen)?.id).toBe(id);
  });
  it("selects nothing without groups", () => {
    expect(selectedGroupOf([], 1)).toBeNull();
  });
  it("starts with the group's own members ticked", () => {
    expect([...membersOf(members, 1)]).toEqual([10]);
  });
  it.each([
    ["", "all", [10, 11, 12]],
    ["chieu", "all", [11]],
    ["", "unassigned", [11]],
    ["", "in_group", [10, 12]],
    ["11a", "in_group", [12]],
  ] as const)("query %j with filter %s shows %j", (query, filter, ids) => {
    expect(filterMembers(members, query, filter, new Set([10, 12])).map((m) => m.id)).toEqual(ids);
  });
  it.each([
    [10, true, "Thuộc Khối 10"],
    [12, false, "Đang ở: Khối 11"],
    [11, false, "Chưa phân nhóm"],
  ])("member %i (ticked %j) reads %s", (id, ticked, text) => {
    expect(memberStatus(members.find((m) => m.id === id)!, ticked, groups[0], groups)).toBe(text);
  });
  it("saves every ticked member, those taken from another group included", () => {
    const ticked = selectShown(new Set([10]), [members[2]], true);
    expect(memberIdsToSave(members, ticked)).toEqual([10, 12]);
    expect(memberIdsToSave(members, selectShown(ticked, members, false))).toEqual([]);
  });
});

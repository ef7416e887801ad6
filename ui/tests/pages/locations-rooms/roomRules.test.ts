// The rooms page's rules: codes from names, the group filter, members and
// the confirmation words.
import { describe, expect, it } from "vitest";
import { deleteAllConfirm, filterRooms, newRoom, roomMembers, withCodeFromName } from "../../../src/pages/locations-rooms/roomRules";
import { project, room } from "../../fixtures/records";

describe("rooms and locations", () => {
  it("a room saved without code gets its name as code", () => {
    expect(withCodeFromName({ ...newRoom(), name: " Phòng Hóa " })).toMatchObject({ code: "Phòng Hóa", name: "Phòng Hóa", capacity: 45, isSubjectRoom: true });
    expect(withCodeFromName({ ...newRoom(), name: "" })).toBeNull();
  });
  it.each([
    ["", null, [1, 2]],
    ["hoa", null, [2]],
    ["", 5, [1]],
  ])("query %j in group %j", (query, group, ids) => {
    expect(filterRooms([room({ id: 1, name: "Phòng Lý", groupId: 5 }), room({ id: 2, name: "Phòng Hóa" })], query, group).map((r) => r.id)).toEqual(ids);
  });
  it("members read kind and location", () => {
    const p = project({ rooms: [room({ id: 1, code: "", name: "A1", isSubjectRoom: true, locationId: 3 }), room({ id: 2, name: "B2" })], locations: [{ id: 3, code: "CS1", name: "Cơ sở 1", address: "", note: "" }] });
    expect(roomMembers(p).map((m) => [m.code, m.sub])).toEqual([
      ["A1", "Phòng bộ môn • Cơ sở 1"],
      ["P2", "Phòng học thường"],
    ]);
  });
  it("deleting all locations asks with their count and word", () => {
    expect(deleteAllConfirm("địa điểm", 3)).toEqual({ title: "Xóa tất cả địa điểm", message: "Bạn có chắc muốn xóa toàn bộ 3 địa điểm? Các liên kết tham chiếu sẽ được gỡ bỏ." });
  });
});

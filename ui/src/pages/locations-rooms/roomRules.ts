// Rules of the rooms and locations page: new records, the code a save
// takes from the name, the room search and group filter, the members of
// the room groups and the delete confirmations' words.
import type { Location, ProjectData, Room } from "../../commands/generated";
import type { GroupMember } from "../../components/groupMembers";
import { matchesQuery } from "../../lib/text";

export function newRoom(): Room {
  return { id: 0, code: "", name: "", groupId: null, locationId: null, capacity: 45, isSubjectRoom: true, note: "" };
}

export function newLocation(): Location {
  return { id: 0, code: "", name: "", address: "", note: "" };
}

// null for a blank name; a missing code takes the name.
export function withCodeFromName<T extends { code: string; name: string }>(draft: T): T | null {
  const name = draft.name.trim();
  if (!name) return null;
  return { ...draft, name, code: draft.code.trim() || name };
}

// A group filter hides the rooms without that group.
export function filterRooms(rooms: readonly Room[], query: string, groupId: number | null): Room[] {
  return rooms.filter((r) => (groupId === null || r.groupId === groupId) && matchesQuery(query, [r.code, r.name, r.note]));
}

export const roomKind = (r: Pick<Room, "isSubjectRoom">) => (r.isSubjectRoom ? "Phòng bộ môn" : "Phòng học thường");

export function roomMembers(p: Pick<ProjectData, "rooms" | "locations">): GroupMember[] {
  return p.rooms.map((r) => {
    const location = p.locations.find((l) => l.id === r.locationId);
    return {
      id: r.id,
      code: r.code || r.name,
      name: r.name,
      sub: location ? `${roomKind(r)} • ${location.name}` : roomKind(r),
      groupId: r.groupId ?? null,
    };
  });
}

export type RoomKindWord = "phòng học" | "địa điểm" | "nhóm phòng";

export function deleteOneConfirm(kind: RoomKindWord): { title: string; message: string } {
  return { title: `Xóa ${kind}`, message: `Bạn có chắc muốn xóa ${kind} này? Các liên kết tham chiếu đến ${kind} sẽ được gỡ bỏ.` };
}

export function deleteAllConfirm(kind: RoomKindWord, count: number): { title: string; message: string } {
  return { title: `Xóa tất cả ${kind}`, message: `Bạn có chắc muốn xóa toàn bộ ${count} ${kind}? Các liên kết tham chiếu sẽ được gỡ bỏ.` };
}

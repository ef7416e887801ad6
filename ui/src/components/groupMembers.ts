// Rules of the group membership editor, kept apart from its drawing so
// they can be tested as a table: which group is selected, who starts
// ticked, which members a filter shows and what a member's status reads.
import { matchesQuery } from "../lib/text";

export interface MemberGroup {
  id: number;
  name: string;
  note: string;
}

export interface GroupMember {
  id: number;
  code: string;
  name: string;
  sub?: string;
  groupId?: number | null;
}

export type MemberFilter = "all" | "in_group" | "unassigned";

// The chosen group while it exists, else the first one, else none.
export function selectedGroupOf(groups: readonly MemberGroup[], chosen: number | null): MemberGroup | null {
  return groups.find((g) => g.id === chosen) ?? groups[0] ?? null;
}

// The members that belong to the group: where the ticks start.
export function membersOf(members: readonly GroupMember[], groupId: number | null): Set<number> {
  const ids = new Set<number>();
  if (groupId === null) return ids;
  for (const m of members) if (m.groupId === groupId) ids.add(m.id);
  return ids;
}

export function countInGroup(members: readonly GroupMember[], groupId: number): number {
  let n = 0;
  for (const m of members) if (m.groupId === groupId) n++;
  return n;
}

export function filterMembers(
  members: readonly GroupMember[],
  query: string,
  filter: MemberFilter,
  selection: ReadonlySet<number>,
): GroupMember[] {
  return members.filter((m) => {
    if (filter === "in_group" && !selection.has(m.id)) return false;
    if (filter === "unassigned" && m.groupId != null) return false;
    return matchesQuery(query, [m.code, m.name, m.sub]);
  });
}

export function memberStatus(member: GroupMember, selected: boolean, group: MemberGroup, groups: readonly MemberGroup[]): string {
  if (selected) return `Thuộc ${group.name}`;
  if (member.groupId != null && member.groupId !== group.id) {
    const other = groups.find((g) => g.id === member.groupId);
    if (other) return `Đang ở: ${other.name}`;
  }
  return "Chưa phân nhóm";
}

// "Chọn đang lọc" adds every shown member, "Bỏ chọn đang lọc" removes them.
export function selectShown(selection: ReadonlySet<number>, shown: readonly GroupMember[], select: boolean): Set<number> {
  const next = new Set(selection);
  for (const m of shown) {
    if (select) next.add(m.id);
    else next.delete(m.id);
  }
  return next;
}

// The ids sent on save, in member order: the complete list of ticked
// members, those taken from another group included.
export function memberIdsToSave(members: readonly GroupMember[], selection: ReadonlySet<number>): number[] {
  return members.filter((m) => selection.has(m.id)).map((m) => m.id);
}

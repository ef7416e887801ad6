// Rules of the subjects page: a new subject, the standard-periods text
// ("10:4, 11:4") read and written, what a save sends, the search, the
// required place and the group members.
import type { ProjectData, Subject } from "../../commands/generated";
import type { GroupMember } from "../../components/groupMembers";
import { matchesQuery } from "../../lib/text";
import { MAX_WEEKLY_PERIODS } from "../../lib/weeklyPeriods";
import { SUBJECT_CATEGORY_LABELS, SUBJECT_DIFFICULTY_LABELS } from "../../lib/vocabulary";

export const SUBJECT_COLORS = ["#dc2626", "#2563eb", "#7c3aed", "#059669", "#0891b2", "#ea580c", "#db2777", "#ca8a04", "#4f46e5", "#0d9488", "#475569"];

export const CATEGORY_LABELS = SUBJECT_CATEGORY_LABELS;

export const DIFFICULTY_TABLE = SUBJECT_DIFFICULTY_LABELS;
export const DIFFICULTY_EDITOR: [number, string][] = [
  [1, "Mức 1 (Nhẹ)"],
  [2, "Mức 2 (TB)"],
  [3, "Mức 3 (Nặng)"],
];

export function newSubject(): Subject {
  return {
    id: 0,
    code: "",
    name: "",
    shortName: "",
    groupId: null,
    color: "#2563eb",
    requiresRoomId: null,
    requiresRoomGroupId: null,
    category: "bat_buoc",
    difficulty: 2,
    standardPeriods: {},
    maxPeriodsPerSessionByGrade: {},
    standardNotesByGrade: {},
    note: "",
  };
}

// "10:4, 11:x, :3" keeps only grade 10 with 4 periods: an entry needs both
// parts and a number after the colon.
export function parseStandards(text: string): Record<string, number> {
  const map: Record<string, number> = {};
  for (const entry of text.split(",")) {
    const [rawKey, rawValue] = entry.split(":");
    const key = rawKey?.trim() ?? "";
    const value = rawValue?.trim() ?? "";
    if (!key || !value) continue;
    const periods = Number(value);
    if (!Number.isFinite(periods)) continue;
    map[key] = periods;
  }
  return map;
}

// The entries of a standards text the reading above would drop ("2" with
// no grade, "11:x", a count above the week's range), named in a refusal so
// that a save never reports success over a dropped value; null when every
// entry is read.
export function standardsProblem(text: string): string | null {
  const bad = text
    .split(",")
    .map((entry) => entry.trim())
    .filter((entry) => entry !== "")
    .filter((entry) => {
      const match = /^(\d{1,2})\s*:\s*(\d{1,2})$/.exec(entry);
      return match === null || Number(match[2]) > MAX_WEEKLY_PERIODS;
    });
  if (bad.length === 0) return null;
  return `Tiết chuẩn ${bad.map((entry) => `"${entry}"`).join(", ")} không hợp lệ: nhập theo dạng Khối:Số tiết, các khối cách nhau bằng dấu phẩy (VD: 6:4, 7:4), số tiết từ 0 đến ${MAX_WEEKLY_PERIODS}.`;
}

export function formatStandards(map: Record<string, number> | undefined): string {
  return Object.entries(map ?? {})
    .map(([key, value]) => `${key}:${value}`)
    .join(", ");
}

// What a save sends, or null for a blank name: a missing code is the first
// six characters of the name in upper case, a missing short name the name;
// the standard text replaces the whole map.
export function subjectToSave(draft: Subject, standardsText: string): Subject | null {
  const name = draft.name.trim();
  if (!name) return null;
  const code = draft.code.trim() || name.slice(0, 6).toUpperCase();
  return { ...draft, name, code, shortName: draft.shortName.trim() || name, standardPeriods: parseStandards(standardsText) };
}

export function filterSubjects(subjects: readonly Subject[], query: string, groupId: number | null): Subject[] {
  return subjects.filter((s) => (groupId === null || s.groupId === groupId) && matchesQuery(query, [s.code, s.name, s.shortName]));
}

export function requiredPlace(s: Subject, p: Pick<ProjectData, "rooms" | "roomGroups">): string {
  const room = p.rooms.find((r) => r.id === s.requiresRoomId);
  if (room) return room.name;
  return p.roomGroups.find((g) => g.id === s.requiresRoomGroupId)?.name ?? "—";
}

// The place choice is one value: "room:{id}", "group:{id}" or empty;
// choosing one kind clears the other.
export function placeValue(s: Subject): string {
  if (s.requiresRoomId != null) return `room:${s.requiresRoomId}`;
  if (s.requiresRoomGroupId != null) return `group:${s.requiresRoomGroupId}`;
  return "";
}

export function withPlace(s: Subject, value: string): Subject {
  const [kind, id] = value.split(":");
  return { ...s, requiresRoomId: kind === "room" ? Number(id) : null, requiresRoomGroupId: kind === "group" ? Number(id) : null };
}

export function subjectMembers(subjects: readonly Subject[]): GroupMember[] {
  return subjects.map((s) => ({
    id: s.id,
    code: s.code,
    name: s.name,
    sub: s.shortName && s.shortName !== s.name ? `Viết tắt: ${s.shortName}` : undefined,
    groupId: s.groupId ?? null,
  }));
}

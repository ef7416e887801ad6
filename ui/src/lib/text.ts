// Accent-insensitive text matching, used by the command palette, the user
// guide and every list filter: a planner types "nguyen van" and finds
// "Nguyễn Văn", types "do" and finds "Đỗ".

const COMBINING_MARKS = /[\u0300-\u036f]/g;

// Canonical decomposition, combining marks removed, đ/Đ to d, lower case,
// trimmed.
export function foldAccents(text: string): string {
  return text
    .normalize("NFD")
    .replace(COMBINING_MARKS, "")
    .replace(/[đĐ]/g, "d")
    .toLowerCase()
    .trim();
}

function normalizeQuery(text: string): string {
  return text.normalize("NFC").toLowerCase().trim();
}

export type MatchField = string | number | null | undefined;

// True when the query is empty, or some non-empty field contains it as
// typed (composed, lower case) or once both are folded.  Numbers are
// compared through their text.
export function matchesQuery(query: string, fields: readonly MatchField[]): boolean {
  const normalized = normalizeQuery(query);
  if (normalized === "") return true;
  const folded = foldAccents(normalized);
  for (const field of fields) {
    if (field === null || field === undefined) continue;
    const text = String(field);
    if (text === "") continue;
    if (normalizeQuery(text).includes(normalized)) return true;
    if (foldAccents(text).includes(folded)) return true;
  }
  return false;
}

// "Tổ" before a group name, "Phòng" before a room name, unless the name
// already begins with that word ("Tổ Toán - Tin", "Phòng máy 1"), so no
// title reads "Tổ Tổ …" or "PHÒNG PHÒNG …".  Compared without accents or
// case, whole words only ("Tổng hợp" does not begin with "Tổ").
export function prefixedName(prefix: string, name: string): string {
  const trimmed = name.trim();
  const head = foldAccents(prefix);
  const folded = foldAccents(trimmed);
  if (folded === head || folded.startsWith(head + " ")) return trimmed;
  return `${prefix} ${trimmed}`;
}

// The refusal of a record saved with a blank name: every form says why it
// did not save instead of doing nothing.  `what` names the record ("phòng
// học", "địa điểm").
export function blankNameText(what: string): string {
  return `Vui lòng nhập tên ${what} (không để trống).`;
}

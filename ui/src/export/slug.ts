// File and folder names from Vietnamese text: "Lớp 10A1 (Đội tuyển)" gives
// "Lop_10A1_Doi_tuyen".  Accents go (canonical decomposition, combining
// marks dropped; đ is a letter of its own and becomes d), everything else
// outside [A-Za-z0-9_-] collapses to one underscore, and the name is kept
// short enough for every file system the archives end up on.

const MAX_SLUG_LENGTH = 48;

export function slugify(text: string): string {
  return text
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/đ/g, "d")
    .replace(/Đ/g, "D")
    .replace(/[^A-Za-z0-9_-]+/g, "_")
    .replace(/^_+|_+$/g, "")
    .slice(0, MAX_SLUG_LENGTH);
}

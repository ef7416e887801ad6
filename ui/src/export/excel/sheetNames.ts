// Worksheet names as every spreadsheet program accepts them: the seven
// characters Excel forbids become "_", at most 31 characters, and a name
// already used in the workbook - compared without regard to case, as Excel
// compares them - gets "_2", "_3", … after its first 28 characters.

const FORBIDDEN = /[\\/*?:[\]]/g;
const MAX_SHEET_NAME = 31;
const SUFFIX_ROOM = 28;

export function uniqueSheetName(wanted: string, taken: Set<string>): string {
  const base = wanted.replace(FORBIDDEN, "_").slice(0, MAX_SHEET_NAME);
  let name = base;
  for (let n = 2; taken.has(name.toLowerCase()); n++) name = `${base.slice(0, SUFFIX_ROOM)}_${n}`;
  taken.add(name.toLowerCase());
  return name;
}

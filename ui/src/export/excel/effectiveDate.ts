// The effective date as printed under timetable titles: "ngày 08 tháng 09
// năm 2025" for a date written 2025-09-08 or 8/9/2025, the text as typed
// for anything else (a day that does not exist among them: the settings
// refuse one, an older file may hold one), and dotted blanks to fill in by
// hand when empty.
import { parseSchoolDate } from "../../lib/calendar";

export function effectiveDateText(text: string): string {
  const trimmed = text.trim();
  if (trimmed === "") return "ngày ... tháng ... năm ......";
  if (parseSchoolDate(trimmed) === null) return `ngày ${trimmed}`;
  const iso = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(trimmed);
  if (iso) return `ngày ${iso[3].padStart(2, "0")} tháng ${iso[2].padStart(2, "0")} năm ${iso[1]}`;
  const vn = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/.exec(trimmed);
  if (vn) return `ngày ${vn[1].padStart(2, "0")} tháng ${vn[2].padStart(2, "0")} năm ${vn[3]}`;
  return `ngày ${trimmed}`;
}

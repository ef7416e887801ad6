// How the FET import matches names and finds a class's grade.
//
// A FET file names one teacher, subject or students set in several places
// (its list, every activity, every constraint), and the texts can differ
// in blanks and case ("Reena  P C" in the list, "Reena P C" in an
// activity); every look-up goes through one key so none of them is lost.
//
// The grade of a class comes from digits in its own name, then from its
// year's name, and only from numbers that can be a grade (1 to 12): a year
// named "2008-2009" is a school year, not grade 2008.  Without such a
// number the school's level gives the first grade of that level.

export function fetKey(text: string | null | undefined): string {
  return studentsKey(text).toLowerCase();
}

// Students sets are told apart by case too: FET keeps "2D1" and "2d1" as
// two groups, so a look-up tries this key first and fetKey only after.
export function studentsKey(text: string | null | undefined): string {
  return (text ?? "").normalize("NFC").trim().replace(/\s+/g, " ");
}

const LEVEL_FIRST_GRADE: Record<string, number> = { tieu_hoc: 1, thcs: 6, thpt: 10 };

// The first run of digits of `name` that is a grade, or null.
function gradeIn(name: string, leadingOnly: boolean): number | null {
  const runs = leadingOnly ? [/^\d+/.exec(name.trim())?.[0]] : (name.match(/\d+/g) ?? []);
  const first = runs[0];
  if (first === undefined) return null;
  const value = Number(first);
  return value >= 1 && value <= 12 ? value : null;
}

// A group's grade is the digits at its start ("11A1"); then any grade in
// the year's name ("Khối 11"); then digits inside the class's own name
// ("Lớp 7B"); then the level's first grade (10 when the level has none).
export function fetGrade(className: string, yearName: string, level: string): number {
  return gradeIn(className, true) ?? gradeIn(yearName, false) ?? gradeIn(className, false) ?? LEVEL_FIRST_GRADE[level] ?? 10;
}

// Labels of records: "10A1 — Lớp 10A1 chuyên Toán", or the code alone when
// the name says nothing more.

export interface Coded {
  code?: string | null;
  name?: string | null;
}

export function codeNameLabel(record: Coded, plainNames?: ReadonlySet<string>): string {
  const code = record.code?.trim() ?? "";
  const name = record.name?.trim() ?? "";
  if (!code) return name || "—";
  if (!name || name.toLowerCase() === code.toLowerCase() || plainNames?.has(name.toLowerCase())) return code;
  return `${code} — ${name}`;
}

// The usual set of plain names: the classes' names and codes, lower case.
export function classNameSet(classes: readonly Coded[]): Set<string> {
  const names = new Set<string>();
  for (const c of classes) {
    if (c.name) names.add(c.name.trim().toLowerCase());
    if (c.code) names.add(c.code.trim().toLowerCase());
  }
  return names;
}

// A file's name from its path, with either separator.
export function fileNameOf(path: string): string {
  const parts = path.split(/[\\/]/);
  return parts[parts.length - 1] ?? path;
}

// A teacher's (or student's) full name as every page and export prints it:
// family name, then given name, no stray blank when one is empty.
export function personFullName(person: { lastName: string; firstName: string }): string {
  return `${person.lastName} ${person.firstName}`.trim();
}

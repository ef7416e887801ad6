// Reading a limit's number field: the one rule the teacher, subject and
// subject-group forms share for what a typed limit means.

// A limit field's text: empty is "no limit" (null), never 0; a whole
// number inside the range is the value; anything else is refused.
export type FieldReading = { ok: true; value: number | null } | { ok: false };

export function readLimit(text: string, min: number, max: number): FieldReading {
  const trimmed = text.trim();
  if (trimmed === "") return { ok: true, value: null };
  const n = Number(trimmed);
  if (!Number.isInteger(n) || n < min || n > max) return { ok: false };
  return { ok: true, value: n };
}

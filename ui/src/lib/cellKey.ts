// The one key of a cell of the week, "day-session-period" ("1-0-2" is
// Tuesday morning, period 3), and of a session of a day, "day-session".
// Maps and sets of cells are keyed by it, and the grids write it into their
// data-* attributes, which the end-to-end suites read: its text stays as it
// is.  A key with an owner (a teacher's or a class's cell) puts the owner
// before it.

export function cellKey(day: number, session: number, period: number): string {
  return `${day}-${session}-${period}`;
}

export function sessionKey(day: number, session: number): string {
  return `${day}-${session}`;
}

// The cell a cell key names, and the session a session key names.
export function cellOfKey(key: string): { day: number; session: number; period: number } {
  const [day, session, period] = key.split("-").map(Number);
  return { day, session, period };
}

export function sessionOfKey(key: string): { day: number; session: number } {
  const [day, session] = key.split("-").map(Number);
  return { day, session };
}

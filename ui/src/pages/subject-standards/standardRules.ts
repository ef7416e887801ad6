// Rules of the standard-periods page: the grades listed, the rows a filter
// shows, what a cell reads with pending edits, and the subjects a save
// sends with their three per-grade maps rebuilt from the edits.
import type { ProjectData, Subject } from "../../commands/generated";
import { matchesQuery } from "../../lib/text";

export interface PendingCell {
  weekly?: string;
  perSession?: string;
  note?: string;
}

// Keyed "{subjectId}_{grade}".
export type PendingEdits = Record<string, PendingCell>;

export const pendingKey = (subjectId: number, grade: number) => `${subjectId}_${grade}`;

// The grades of the grade records and of the classes, ascending: a class of
// grade 6 lists grade 6 even without a grade record.
export function standardGrades(p: Pick<ProjectData, "grades" | "classes">): number[] {
  return [...new Set([...p.grades.map((g) => g.gradeNumber), ...p.classes.map((c) => c.grade)])].sort((a, b) => a - b);
}

export interface CellTexts {
  weekly: string;
  perSession: string;
  note: string;
  pending: boolean;
}

const positive = (value: number | undefined) => (value !== undefined && value > 0 ? String(value) : "");

export function cellTexts(s: Subject, grade: number, pending: PendingEdits): CellTexts {
  const key = String(grade);
  const edit = pending[pendingKey(s.id, grade)];
  return {
    weekly: edit?.weekly ?? positive(s.standardPeriods[key]),
    perSession: edit?.perSession ?? positive(s.maxPeriodsPerSessionByGrade?.[key]),
    note: edit?.note ?? s.standardNotesByGrade?.[key] ?? "",
    pending: edit !== undefined,
  };
}

export interface StandardRow {
  subject: Subject;
  grade: number;
  texts: CellTexts;
}

export interface StandardFilter {
  grade: number | "all";
  subjectId: number | "all";
  query: string;
  onlyFilled: boolean;
}

export function standardRows(p: Pick<ProjectData, "grades" | "classes" | "subjects">, filter: StandardFilter, pending: PendingEdits): StandardRow[] {
  const grades = filter.grade === "all" ? standardGrades(p) : [filter.grade];
  const rows: StandardRow[] = [];
  for (const grade of grades) {
    for (const subject of p.subjects) {
      if (filter.subjectId !== "all" && subject.id !== filter.subjectId) continue;
      if (!matchesQuery(filter.query, [subject.code, subject.name, subject.shortName])) continue;
      const texts = cellTexts(subject, grade, pending);
      if (filter.onlyFilled && !texts.weekly && !texts.perSession && !texts.note.trim()) continue;
      rows.push({ subject, grade, texts });
    }
  }
  return rows;
}

export function weeklySum(rows: readonly StandardRow[]): number {
  let sum = 0;
  for (const r of rows) {
    const n = Number(r.texts.weekly);
    if (n > 0) sum += n;
  }
  return sum;
}

function setOrRemove(map: Record<string, number>, key: string, text: string | undefined): void {
  if (text === undefined) return;
  const n = Number(text.trim());
  if (text.trim() !== "" && Number.isFinite(n) && n > 0) map[key] = n;
  else delete map[key];
}

// The subjects to send, in the order their edits were first made: copies
// of the latest maps with each pending text applied (a number above 0 sets
// the grade, anything else removes it; a blank note removes it).
export function subjectsToSave(subjects: readonly Subject[], pending: PendingEdits): Subject[] {
  const order: number[] = [];
  for (const key of Object.keys(pending)) {
    const id = Number(key.split("_")[0]);
    if (!order.includes(id)) order.push(id);
  }
  const out: Subject[] = [];
  for (const id of order) {
    const subject = subjects.find((s) => s.id === id);
    if (!subject) continue;
    const weekly = { ...subject.standardPeriods };
    const perSession = { ...(subject.maxPeriodsPerSessionByGrade ?? {}) };
    const notes = { ...(subject.standardNotesByGrade ?? {}) };
    for (const [key, edit] of Object.entries(pending)) {
      const [sid, grade] = key.split("_");
      if (Number(sid) !== id) continue;
      setOrRemove(weekly, grade, edit.weekly);
      setOrRemove(perSession, grade, edit.perSession);
      if (edit.note !== undefined) {
        if (edit.note.trim()) notes[grade] = edit.note.trim();
        else delete notes[grade];
      }
    }
    out.push({ ...subject, standardPeriods: weekly, maxPeriodsPerSessionByGrade: perSession, standardNotesByGrade: notes });
  }
  return out;
}

// Pending edits left after some subjects were saved.
export function withoutSubjects(pending: PendingEdits, savedIds: ReadonlySet<number>): PendingEdits {
  const next: PendingEdits = {};
  for (const [key, edit] of Object.entries(pending)) if (!savedIds.has(Number(key.split("_")[0]))) next[key] = edit;
  return next;
}

// Sends the subjects one after another.  The first refusal stops the run:
// it throws with the subject's name, how many were saved and the back
// end's text, so no success is reported after a failure and the edits of
// the subjects not sent stay pending.
export async function saveInOrder<T>(items: readonly Subject[], send: (item: Subject) => Promise<T>, onSaved: (item: Subject, answer: T) => void): Promise<void> {
  let saved = 0;
  for (const item of items) {
    let answer: T;
    try {
      answer = await send(item);
    } catch (error) {
      const text = error instanceof Error ? error.message : String(error);
      throw new Error(`Không lưu được tiết chuẩn môn ${item.name} (đã lưu ${saved}/${items.length} môn): ${text}`);
    }
    saved++;
    onSaved(item, answer);
  }
}

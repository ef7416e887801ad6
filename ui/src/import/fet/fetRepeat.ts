// Whether a FET import's batch brings anything the project does not hold.
//
// A planner often imports the same file twice (to check it, or after a
// crash).  Two questions are asked of a batch planned against the project:
//   - repeatsLessons: are its lessons the project's own, every assignment
//     and combined lesson an existing one with the same periods and fixed
//     cells, every exception and blocked cell already there?  A one-session
//     file whose classes the project already teaches is then the morning
//     file read again, not the school's afternoon file;
//   - changesNothing: does writing it leave every record as it is?  The
//     summary then says so instead of listing what it "added".
// Records are compared by their fields, an absent optional field, null, false,
// an empty text and an empty list or map counting alike (the back end gives
// back the form it stores), and a combined lesson's items by what they name.
import type { CombinedAssignment, CombinedAssignmentItem, ProjectData, SchoolImportBatch } from "../../commands/generated";
import { cellKey } from "../../lib/cellKey";

const isEmpty = (value: unknown) =>
  value === undefined || value === null || value === false || value === "" || (Array.isArray(value) && value.length === 0) || (typeof value === "object" && Object.keys(value as object).length === 0);

// A record as a text of its fields in key order.
function fields(record: object, skip: readonly string[] = []): string {
  const entries = Object.entries(record)
    .filter(([key, value]) => !isEmpty(value) && !skip.includes(key))
    .sort(([a], [b]) => a.localeCompare(b));
  return JSON.stringify(entries.map(([key, value]) => [key, value !== null && typeof value === "object" && !Array.isArray(value) ? fields(value) : value]));
}

const itemKeys = (items: readonly CombinedAssignmentItem[]) =>
  items
    .map((i) => `${i.classId}:${i.subjectId}:${i.teacherId ?? ""}:${i.roomId ?? ""}`)
    .sort()
    .join("|");

const cellsOf = (lesson: CombinedAssignment) =>
  (lesson.fixedSlots ?? [])
    .map((c) => cellKey(c.day, c.session, c.period))
    .sort()
    .join(",");

export const sameCombined = (a: CombinedAssignment, b: CombinedAssignment) => fields(a, ["items", "fixedSlots"]) === fields(b, ["items", "fixedSlots"]) && itemKeys(a.items) === itemKeys(b.items) && cellsOf(a) === cellsOf(b);

function blockedHeld(batch: SchoolImportBatch, project: ProjectData): boolean {
  const held = new Set(project.blockedSlots.map((b) => `${b.targetType}:${b.targetId}:${cellKey(b.day, b.session, b.period)}`));
  return (batch.blockedSlots ?? []).every((b) => held.has(`${b.targetType}:${b.targetId}:${cellKey(b.day, b.session, b.period)}`));
}

export function repeatsLessons(batch: SchoolImportBatch, project: ProjectData): boolean {
  const assignments = batch.assignments ?? [];
  const combined = batch.combinedAssignments ?? [];
  const assignmentHeld = assignments.every((a) => {
    const row = project.assignments.find((x) => x.id === a.id);
    return a.id > 0 && row !== undefined && row.periodsPerWeek === a.periodsPerWeek && (row.teacherId ?? null) === (a.teacherId ?? null);
  });
  const combinedHeld = combined.every((c) => {
    const row = project.combinedAssignments.find((x) => x.id === c.id);
    return c.id > 0 && row !== undefined && row.periodsPerWeek === c.periodsPerWeek && itemKeys(row.items) === itemKeys(c.items) && cellsOf(row) === cellsOf(c);
  });
  return assignmentHeld && combinedHeld && (batch.exceptions ?? []).length === 0 && blockedHeld(batch, project);
}

// A room, subject or class of the batch is matched to its row by code
// (the plan gives a matched record the row's code).
function entitiesHeld<T extends { code: string }>(records: readonly T[] | undefined, rows: readonly T[]): boolean {
  return (records ?? []).every((record) => {
    const row = rows.find((r) => r.code === record.code);
    return row !== undefined && fields(record, ["id"]) === fields(row, ["id"]);
  });
}

export function changesNothing(batch: SchoolImportBatch, project: ProjectData): boolean {
  if (batch.schoolInfo) return false;
  if ((batch.teachers ?? []).length > 0 || (batch.exceptions ?? []).length > 0) return false;
  if (!entitiesHeld(batch.rooms, project.rooms) || !entitiesHeld(batch.subjects, project.subjects) || !entitiesHeld(batch.classes, project.classes)) return false;
  const byId = <T extends { id: number }>(list: readonly T[], id: number) => list.find((x) => x.id === id);
  if (!(batch.assignments ?? []).every((a) => a.id > 0 && fields(a) === fields(byId(project.assignments, a.id) ?? {}))) return false;
  if (!(batch.combinedAssignments ?? []).every((c) => c.id > 0 && byId(project.combinedAssignments, c.id) !== undefined && sameCombined(c, byId(project.combinedAssignments, c.id)!))) return false;
  if (!blockedHeld(batch, project)) return false;
  if (!(batch.teacherConstraints ?? []).every((t) => fields(t, ["id"]) === fields(project.teacherConstraints.find((x) => x.teacherId === t.teacherId) ?? {}, ["id"]))) return false;
  return (batch.subjectConstraints ?? []).every((s) => s.id > 0 && fields(s) === fields(byId(project.subjectConstraints, s.id) ?? {}));
}

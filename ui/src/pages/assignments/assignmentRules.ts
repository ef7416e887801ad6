// Rules of the teaching-assignment page: the side list with its badges,
// the assignments of the selected entry, the quick form that turns typed
// codes into records, and the matrix of classes by subjects.
import type { Assignment, ProjectData, Subject, Teacher } from "../../commands/generated";
import { matchesQuery } from "../../lib/text";
import { personFullName } from "../../lib/labels";
import { MAX_WEEKLY_PERIODS } from "../../lib/weeklyPeriods";

export type SideTab = "class" | "teacher" | "subject" | "room";

export interface SideEntry {
  id: number;
  label: string;
  badge: string;
}

type Data = Pick<ProjectData, "classes" | "teachers" | "subjects" | "rooms" | "assignments" | "combinedAssignments">;

const teacherName = (t: Pick<Teacher, "lastName" | "firstName">) => personFullName(t);

// Periods of the class's (or teacher's) own assignments plus each combined
// lesson with an item of it, counted once however many items it has.
export function periodLoad(data: Data, key: "classId" | "teacherId", id: number): number {
  let total = 0;
  for (const a of data.assignments) if (a[key] === id) total += a.periodsPerWeek;
  for (const c of data.combinedAssignments) {
    if (c.periodsPerWeek > 0 && c.items.some((item) => item[key] === id)) total += c.periodsPerWeek;
  }
  return total;
}

export function sideEntries(data: Data, tab: SideTab, filter: string): SideEntry[] {
  switch (tab) {
    case "class":
      return data.classes
        .filter((c) => matchesQuery(filter, [c.code, c.name, `Khối ${c.grade}`]))
        .map((c) => ({ id: c.id, label: c.name, badge: `${periodLoad(data, "classId", c.id)}t` }));
    case "teacher":
      return data.teachers
        .filter((t) => matchesQuery(filter, [t.code, teacherName(t), t.shortName]))
        .map((t) => ({ id: t.id, label: `${teacherName(t)} (${t.code})`.trim(), badge: `${periodLoad(data, "teacherId", t.id)}t` }));
    case "subject":
      return data.subjects
        .filter((s) => matchesQuery(filter, [s.code, s.name, s.shortName]))
        .map((s) => ({ id: s.id, label: `${s.code} — ${s.name}`, badge: `${data.assignments.filter((a) => a.subjectId === s.id).length} lớp` }));
    case "room":
      return data.rooms
        .filter((r) => matchesQuery(filter, [r.code, r.name]))
        .map((r) => ({ id: r.id, label: r.code ? `${r.code} — ${r.name}` : r.name, badge: `${data.assignments.filter((a) => a.roomId === r.id).length} mục` }));
  }
}

// The chosen entry while it stays in the filtered list, else the first.
export function selectedEntry(entries: readonly SideEntry[], chosen: number): SideEntry | null {
  return entries.find((e) => e.id === chosen) ?? entries[0] ?? null;
}

const TAB_KEY: Record<SideTab, keyof Assignment> = { class: "classId", teacher: "teacherId", subject: "subjectId", room: "roomId" };

export function assignmentsOf(assignments: readonly Assignment[], tab: SideTab, id: number | null): Assignment[] {
  if (id === null) return [];
  const key = TAB_KEY[tab];
  return assignments.filter((a) => a[key] === id);
}

export const SESSION_PREF_LABELS: Record<string, string> = { any: "Cả hai", morning: "Sáng", afternoon: "Chiều", evening: "Tối" };

export function sessionPrefLabel(pref: string): string {
  return pref === "morning" || pref === "afternoon" || pref === "evening" ? SESSION_PREF_LABELS[pref] : "Cả hai";
}

export interface QuickForm {
  editingId: number;
  classId: number | null;
  subjectText: string;
  teacherText: string;
  roomId: number | null;
  periodsText: string;
  sessionPref: string;
  note: string;
}

export function emptyForm(): QuickForm {
  return { editingId: 0, classId: null, subjectText: "", teacherText: "", roomId: null, periodsText: "", sessionPref: "any", note: "" };
}

export function formFromAssignment(a: Assignment, data: Pick<ProjectData, "subjects" | "teachers">): QuickForm {
  const subject = data.subjects.find((s) => s.id === a.subjectId);
  const teacher = data.teachers.find((t) => t.id === a.teacherId);
  return {
    editingId: a.id,
    classId: a.classId,
    subjectText: subject ? subject.code || subject.name : "",
    teacherText: teacher?.code ?? "",
    roomId: a.roomId ?? null,
    periodsText: String(a.periodsPerWeek),
    sessionPref: a.sessionPref || "any",
    note: a.note,
  };
}

export function splitTokens(text: string): string[] {
  return text
    .split(",")
    .map((t) => t.trim())
    .filter((t) => t !== "");
}

const lower = (text: string | undefined | null) => (text ?? "").trim().toLowerCase();

export function findSubject(subjects: readonly Subject[], token: string): Subject | undefined {
  const key = lower(token);
  return subjects.find((s) => lower(s.code) === key) ?? subjects.find((s) => lower(s.shortName) === key) ?? subjects.find((s) => lower(s.name) === key);
}

export function findTeacher(teachers: readonly Teacher[], token: string): Teacher | undefined {
  const key = lower(token);
  const ways: ((t: Teacher) => string)[] = [
    (t) => t.code,
    (t) => `${t.code} - ${personFullName(t)}`,
    (t) => t.shortName,
    (t) => personFullName(t),
    (t) => t.firstName,
  ];
  for (const way of ways) {
    const found = teachers.find((t) => lower(way(t)) === key);
    if (found) return found;
  }
  return undefined;
}

// The subject's standard for the class's grade when above 0, else 2.
export function defaultPeriods(subject: Subject, grade: number | undefined): number {
  const standard = grade === undefined ? 0 : (subject.standardPeriods[String(grade)] ?? 0);
  return standard > 0 ? standard : 2;
}

export interface QuickContext {
  tab: SideTab;
  selectedId: number | null;
}

// `updated`: how many of the records update an assignment the class
// already has with that subject and teacher (adding it again made a second,
// identical one without a word).
export type QuickOutcome = { error: string } | { records: Assignment[]; skipped: string | null; updated: number };

export { MAX_WEEKLY_PERIODS };

// What the periods field refuses: anything but a whole number of 1 to 25
// (left empty, the standard periods apply).  Dropping the other characters
// as they were typed turned "2.5" into 25 periods.
export function periodsTextProblem(text: string): string | null {
  const t = text.trim();
  if (t === "") return null;
  if (/^\d+$/.test(t) && Number(t) >= 1 && Number(t) <= MAX_WEEKLY_PERIODS) return null;
  return `Số tiết / tuần phải là số nguyên từ 1 đến ${MAX_WEEKLY_PERIODS} (đã gõ "${t}").`;
}

// The notice of a quick add: the new ones, and those that updated an
// assignment already there.
export function quickSavedText(records: number, updated: number): string {
  const added = records - updated;
  if (updated === 0) return `Đã thêm ${added} mục PCGD.`;
  const kept = `cập nhật ${updated} mục PCGD đã có (cùng lớp, môn và giáo viên; không thêm bản trùng)`;
  return added > 0 ? `Đã thêm ${added} mục PCGD và ${kept}.` : `Đã ${kept}.`;
}

// The quick form turned into the records to send: every typed subject with
// every typed teacher (or without teacher), codes that match nothing
// skipped and named.
export function quickAssignments(form: QuickForm, ctx: QuickContext, data: Data): QuickOutcome {
  const classId = (ctx.tab === "class" ? ctx.selectedId : null) ?? form.classId ?? data.classes[0]?.id ?? null;
  const schoolClass = data.classes.find((c) => c.id === classId);
  if (classId === null || !schoolClass) return { error: "Vui lòng chọn lớp học." };

  const subjectTokens = splitTokens(form.subjectText);
  const subjects: Subject[] = [];
  const badSubjects: string[] = [];
  if (subjectTokens.length === 0 && ctx.tab === "subject") {
    const s = data.subjects.find((x) => x.id === ctx.selectedId);
    if (s) subjects.push(s);
  }
  for (const token of subjectTokens) {
    const s = findSubject(data.subjects, token);
    if (s) subjects.push(s);
    else badSubjects.push(token);
  }

  const teacherTokens = splitTokens(form.teacherText);
  const teachers: Teacher[] = [];
  const badTeachers: string[] = [];
  if (teacherTokens.length === 0 && ctx.tab === "teacher") {
    const t = data.teachers.find((x) => x.id === ctx.selectedId);
    if (t) teachers.push(t);
  }
  for (const token of teacherTokens) {
    const t = findTeacher(data.teachers, token);
    if (t) teachers.push(t);
    else badTeachers.push(token);
  }

  const details: string[] = [];
  if (badSubjects.length > 0) details.push(`mã môn không khớp: ${badSubjects.join(", ")}`);
  if (badTeachers.length > 0) details.push(`mã GV không khớp: ${badTeachers.join(", ")}`);
  const skipped = details.length > 0 ? `Đã bỏ qua mục gõ sai (${details.join("; ")}).` : null;
  if (subjects.length === 0) return { error: "Không tìm thấy môn học hợp lệ. Chọn hoặc nhập đúng mã môn học." };

  const periodsProblem = periodsTextProblem(form.periodsText);
  if (periodsProblem) return { error: periodsProblem };
  const typed = form.periodsText.trim() === "" ? null : Number(form.periodsText.trim());
  const room = (s: Subject) => form.roomId ?? (ctx.tab === "room" ? ctx.selectedId : null) ?? s.requiresRoomId ?? null;
  const record = (id: number, s: Subject, t: Teacher | undefined): Assignment => ({
    id,
    classId,
    subjectId: s.id,
    teacherId: t?.id ?? null,
    periodsPerWeek: typed ?? defaultPeriods(s, schoolClass.grade),
    sessionPref: form.sessionPref,
    roomId: room(s),
    note: form.note,
  });

  if (form.editingId !== 0) return { records: [record(form.editingId, subjects[0], teachers[0])], skipped, updated: 0 };
  // A pair the class already has updates that assignment; a pair typed
  // twice is sent once.
  const records: Assignment[] = [];
  const seen = new Set<string>();
  let updated = 0;
  const add = (s: Subject, t: Teacher | undefined) => {
    const key = `${s.id}|${t?.id ?? ""}`;
    if (seen.has(key)) return;
    seen.add(key);
    const existing = data.assignments.find((a) => a.classId === classId && a.subjectId === s.id && (a.teacherId ?? null) === (t?.id ?? null));
    if (existing) updated++;
    records.push(record(existing?.id ?? 0, s, t));
  };
  for (const s of subjects) {
    if (teachers.length === 0) add(s, undefined);
    for (const t of teachers) add(s, t);
  }
  return { records, skipped, updated };
}

export interface MatrixRow {
  classId: number;
  className: string;
  cells: Assignment[][]; // one list per subject, in project order
  total: number; // the class's own assignments only
}

// The matrix: a row per class, a cell per subject; combined lessons are
// left out of the total.
export function matrixRows(data: Pick<ProjectData, "classes" | "subjects" | "assignments">): MatrixRow[] {
  const subjectIndex = new Map(data.subjects.map((s, i) => [s.id, i]));
  const rows = new Map<number, MatrixRow>();
  const list = data.classes.map((c) => {
    const row: MatrixRow = { classId: c.id, className: c.name, cells: data.subjects.map(() => []), total: 0 };
    rows.set(c.id, row);
    return row;
  });
  for (const a of data.assignments) {
    const row = rows.get(a.classId);
    const index = subjectIndex.get(a.subjectId);
    if (!row || index === undefined) continue;
    row.cells[index].push(a);
    row.total += a.periodsPerWeek;
  }
  return list;
}

// Lines of one matrix cell: the teacher's short name (or "Chưa gán"),
// with "({n}t)" when there are several; a single one adds "{n}t" below.
export function matrixCellLines(cell: readonly Assignment[], teachers: readonly Teacher[]): string[] {
  if (cell.length === 0) return ["—"];
  const name = (a: Assignment) => teachers.find((t) => t.id === a.teacherId)?.shortName || (a.teacherId != null ? "?" : "Chưa gán");
  if (cell.length === 1) return [name(cell[0]), `${cell[0].periodsPerWeek}t`];
  return cell.map((a) => `${name(a)} (${a.periodsPerWeek}t)`);
}

// Records by id, so that a list of many assignments looks each name up once
// instead of searching the whole project for every row.
export interface Lookups {
  classes: Map<number, ProjectData["classes"][number]>;
  subjects: Map<number, Subject>;
  teachers: Map<number, Teacher>;
  rooms: Map<number, ProjectData["rooms"][number]>;
}

export function lookupsOf(data: Pick<ProjectData, "classes" | "subjects" | "teachers" | "rooms"> | null): Lookups {
  const index = <R extends { id: number }>(list: readonly R[] | undefined) => new Map((list ?? []).map((r) => [r.id, r] as const));
  return { classes: index(data?.classes), subjects: index(data?.subjects), teachers: index(data?.teachers), rooms: index(data?.rooms) };
}

// The elective-block page's shared rules: which grades it offers, the
// grade's classes, students and running classes, the blocks derived from
// the running classes (never stored: a block is the running classes that
// share a block name), topic and elective subjects, and the block letters
// and colours that new blocks and the automatic split hand out.
import type { FixedSlotCoord, GdptRunningClass, GdptStudent, ProjectData, SchoolClass, Subject } from "../../commands/generated";
import { personFullName } from "../../lib/labels";

export const RUNNING_BLOCK_PALETTE = ["#7c3aed", "#2563eb", "#0891b2", "#059669", "#d97706", "#db2777"] as const;

export type GdptMode = "level2" | "level3";

export interface RunningBlock {
  name: string;
  code: string;
  color: string;
  periodsPerWeek: number;
  doubleSessions: number;
  sessionPref: string;
  // Stored source classes of the running classes, plus the homeroom
  // classes of their students.
  sourceClassIds: number[];
  fixedSlots: FixedSlotCoord[];
  sourceStudentCount: number;
  assignedStudentCount: number;
  subClasses: GdptRunningClass[];
}

type Data = Pick<ProjectData, "classes" | "gdptStudents" | "gdptRunningClasses">;

// "A" … "Z", then the block's number counted from one.
export function blockLetter(index: number): string {
  return index < 26 ? String.fromCharCode(65 + index) : String(index + 1);
}

export function paletteColor(index: number): string {
  return RUNNING_BLOCK_PALETTE[((index % 6) + 6) % 6];
}

export function gradesOffered(classes: readonly SchoolClass[]): number[] {
  const grades = [...new Set(classes.map((c) => c.grade))].sort((a, b) => a - b);
  return grades.length > 0 ? grades : [10, 11, 12];
}

// The chosen grade when offered, else the first upper-secondary grade,
// else the last one offered.
export function currentGrade(classes: readonly SchoolClass[], chosen: number): number {
  const offered = gradesOffered(classes);
  if (offered.includes(chosen)) return chosen;
  return offered.find((g) => g >= 10) ?? offered[offered.length - 1];
}

export function gradeClasses(p: Pick<ProjectData, "classes">, grade: number): SchoolClass[] {
  return p.classes.filter((c) => c.grade === grade);
}

export function gradeStudents(p: Pick<ProjectData, "classes" | "gdptStudents">, grade: number): GdptStudent[] {
  const ids = new Set(gradeClasses(p, grade).map((c) => c.id));
  return p.gdptStudents.filter((s) => ids.has(s.classId));
}

export function gradeRunningClasses(p: Pick<ProjectData, "gdptRunningClasses">, grade: number): GdptRunningClass[] {
  return p.gdptRunningClasses.filter((rc) => rc.grade === grade);
}

function union(lists: Iterable<readonly number[]>): number[] {
  const seen = new Set<number>();
  const out: number[] = [];
  for (const list of lists) for (const id of list) if (!seen.has(id)) (seen.add(id), out.push(id));
  return out;
}

// The running classes of the grade grouped by block name, in order of
// first appearance; settings come from the first running class.
export function deriveBlocks(p: Data, grade: number): RunningBlock[] {
  const groups = new Map<string, GdptRunningClass[]>();
  for (const rc of gradeRunningClasses(p, grade)) {
    const list = groups.get(rc.blockName);
    if (list) list.push(rc);
    else groups.set(rc.blockName, [rc]);
  }
  const classes = gradeClasses(p, grade);
  const students = gradeStudents(p, grade);
  const homeroom = new Map(p.gdptStudents.map((s) => [s.id, s.classId]));
  return [...groups.entries()].map(([name, subClasses]) => {
    const first = subClasses[0];
    const studentClasses = subClasses.map((rc) => rc.studentIds.flatMap((id) => (homeroom.has(id) ? [homeroom.get(id)!] : [])));
    const sourceClassIds = union([...subClasses.map((rc) => rc.sourceClassIds ?? []), ...studentClasses]);
    const counted = new Set(sourceClassIds.length > 0 ? sourceClassIds : classes.map((c) => c.id));
    const sourceStudents = students.filter((s) => counted.has(s.classId));
    const assigned = new Set(subClasses.flatMap((rc) => rc.studentIds));
    return {
      name,
      code: first.blockCode?.trim() || name.slice(0, 8),
      color: first.blockColor?.trim() || RUNNING_BLOCK_PALETTE[0],
      periodsPerWeek: first.periodsPerWeek || 2,
      doubleSessions: first.doubleSessions ?? 0,
      sessionPref: first.sessionPref || "any",
      sourceClassIds,
      fixedSlots: subClasses.find((rc) => (rc.fixedSlots ?? []).length > 0)?.fixedSlots ?? [],
      sourceStudentCount: sourceStudents.length,
      assignedStudentCount: sourceStudents.filter((s) => assigned.has(s.id)).length,
      subClasses,
    };
  });
}

// A topic subject ("chuyên đề"): by category, or by a code and name that
// say so, with or without accents, or a code beginning "CD ".
const TOPIC_PATTERNS = [/chuy[eê]n\s*đ[eề]/, /chuyen\s*de/, /^cd[ _-]/];

export function isTopicSubject(subject: Pick<Subject, "code" | "name" | "category">): boolean {
  if (subject.category === "chuyen_de") return true;
  const text = `${subject.code} ${subject.name}`.toLowerCase();
  return TOPIC_PATTERNS.some((pattern) => pattern.test(text));
}

export function electiveSubjectChoices(subjects: readonly Subject[]): Subject[] {
  const plain = subjects.filter((s) => !isTopicSubject(s));
  const elective = plain.filter((s) => s.category === "lua_chon");
  return elective.length > 0 ? elective : plain;
}

export function topicSubjects(subjects: readonly Subject[]): Subject[] {
  return subjects.filter(isTopicSubject);
}

// The notice for primary and lower-secondary schools that have no running
// class yet, until the planner opens the page anyway.
export function showsLevelNotice(p: Pick<ProjectData, "schoolInfo" | "gdptRunningClasses">, dismissed: boolean): boolean {
  const level = p.schoolInfo.level;
  return (level === "tieu_hoc" || level === "thcs") && p.gdptRunningClasses.length === 0 && !dismissed;
}

export function teacherName(t: { lastName: string; firstName: string }): string {
  return personFullName(t);
}

export function subjectShort(s: Pick<Subject, "shortName" | "name"> | undefined, fallback = ""): string {
  return s ? s.shortName || s.name || fallback : fallback;
}

export function clampInt(value: number | string, min: number, max: number): number {
  const n = Math.round(Number(value));
  if (!Number.isFinite(n)) return min;
  return Math.min(max, Math.max(min, n));
}

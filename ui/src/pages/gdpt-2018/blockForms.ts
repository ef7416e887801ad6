// The block tab's forms: the preset of a new block, the first running
// class it saves, a running class added to a block, the rename of a
// running class and the block settings written into all its running
// classes.  Each returns the record to send or the Vietnamese refusal.
import type { FixedSlotCoord, GdptRunningClass, ProjectData, Subject } from "../../commands/generated";
import { blockLetter, electiveSubjectChoices, gradeClasses, paletteColor, type GdptMode, type RunningBlock } from "./gdptRules";

export interface NewBlockForm {
  name: string;
  code: string;
  color: string;
  periodsPerWeek: number;
  doubleSessions: number;
  sessionPref: string;
  sourceClassIds: number[];
  subjectId: number | null;
  subClassName: string;
  teacherId: number | null;
  roomId: number | null;
  maxStudents: number;
  fixedSlots: FixedSlotCoord[];
}

export interface AddSubClassForm {
  subjectId: number | null;
  name: string;
  teacherId: number | null;
  roomId: number | null;
  maxStudents: number;
}

export type Outcome<T> = { ok: true; value: T } | { ok: false; error: string };

export function newBlockForm(p: Pick<ProjectData, "classes" | "subjects">, grade: number, blockCount: number, defaultPeriods: number): NewBlockForm {
  const letter = blockLetter(blockCount);
  return {
    name: `Kíp Lựa chọn ${letter} – Khối ${grade}`,
    code: `LC-${letter}`,
    color: paletteColor(blockCount),
    periodsPerWeek: defaultPeriods,
    doubleSessions: 0,
    sessionPref: "any",
    sourceClassIds: gradeClasses(p, grade)
      .slice(0, 3)
      .map((c) => c.id),
    subjectId: electiveSubjectChoices(p.subjects)[0]?.id ?? null,
    subClassName: "",
    teacherId: null,
    roomId: null,
    maxStudents: 35,
    fixedSlots: [],
  };
}

// The form can be submitted only with its required fields and numbers in
// range; the save itself gives the refusal texts below.
export function newBlockFormValid(f: NewBlockForm): boolean {
  return (
    f.name.trim() !== "" &&
    f.code.trim() !== "" &&
    f.periodsPerWeek >= 1 &&
    f.periodsPerWeek <= 10 &&
    f.doubleSessions >= 0 &&
    f.doubleSessions <= Math.floor(f.periodsPerWeek / 2) &&
    f.maxStudents >= 5 &&
    f.maxStudents <= 80
  );
}

export function newBlockRunningClass(p: Pick<ProjectData, "subjects">, grade: number, mode: GdptMode, f: NewBlockForm): Outcome<GdptRunningClass> {
  const subject = p.subjects.find((s) => s.id === f.subjectId);
  if (!f.name.trim() || !subject) return { ok: false, error: "Vui lòng nhập tên Kíp chạy và chọn môn học cho lớp con đầu tiên." };
  if (f.sourceClassIds.length === 0) return { ok: false, error: "Vui lòng tích chọn ít nhất 1 lớp hành chính nguồn tham gia Kíp chạy." };
  const blockName = f.name.trim();
  const blockCode = f.code.trim() || blockName.slice(0, 6).toUpperCase();
  return {
    ok: true,
    value: {
      id: 0,
      code: `${blockCode || "KIP"}_${subject.code || "SUB"}_1`,
      name: f.subClassName.trim() || `${subject.name || "Lớp con"} 1`,
      grade,
      blockName,
      blockCode,
      blockColor: f.color,
      sourceClassIds: [...f.sourceClassIds],
      doubleSessions: f.doubleSessions,
      roomGroupId: null,
      mode,
      subjectId: subject.id,
      teacherId: f.teacherId,
      roomId: f.roomId,
      periodsPerWeek: f.periodsPerWeek,
      maxStudents: f.maxStudents,
      sessionPref: f.sessionPref,
      fixedSlots: [...f.fixedSlots],
      studentIds: [],
      note: "",
    },
  };
}

export function addSubClassForm(subjects: readonly Subject[]): AddSubClassForm {
  return { subjectId: electiveSubjectChoices(subjects)[0]?.id ?? null, name: "", teacherId: null, roomId: null, maxStudents: 35 };
}

export function addSubClassRunningClass(
  p: Pick<ProjectData, "subjects">,
  grade: number,
  mode: GdptMode,
  block: RunningBlock,
  f: AddSubClassForm,
): Outcome<GdptRunningClass> {
  const subject = p.subjects.find((s) => s.id === f.subjectId);
  if (!subject) return { ok: false, error: "Vui lòng chọn môn học cho lớp con." };
  const number = block.subClasses.length + 1;
  return {
    ok: true,
    value: {
      id: 0,
      code: `${block.code}_${subject.code || "SUB"}_${number}`,
      name: `${f.name.trim() || subject.name || "Lớp con"} ${number}`,
      grade,
      blockName: block.name,
      blockCode: block.code,
      blockColor: block.color,
      sourceClassIds: [...block.sourceClassIds],
      doubleSessions: block.doubleSessions,
      roomGroupId: null,
      mode,
      subjectId: subject.id,
      teacherId: f.teacherId,
      roomId: f.roomId,
      periodsPerWeek: block.periodsPerWeek,
      maxStudents: f.maxStudents,
      sessionPref: block.sessionPref,
      fixedSlots: [...block.fixedSlots],
      studentIds: [],
      note: "",
    },
  };
}

// A typed name of a running class: refused when blank or taken in its
// block, nothing to do when unchanged.
export type RenameOutcome = { kind: "unchanged" } | { kind: "refused"; error: string } | { kind: "save"; item: GdptRunningClass };

export function renameRunningClass(block: RunningBlock, rc: GdptRunningClass, typed: string): RenameOutcome {
  const name = typed.trim();
  if (name === "") return { kind: "refused", error: "Tên lớp con không được để trống." };
  if (name === rc.name) return { kind: "unchanged" };
  const folded = name.toLowerCase();
  if (block.subClasses.some((other) => other.id !== rc.id && other.name.trim().toLowerCase() === folded)) {
    return { kind: "refused", error: `Tên lớp con "${name}" đã tồn tại trong Kíp "${block.name}".` };
  }
  return { kind: "save", item: { ...rc, name } };
}

export type BlockSettings = Partial<Pick<GdptRunningClass, "periodsPerWeek" | "doubleSessions" | "sourceClassIds" | "fixedSlots">>;

// A change on the block's settings line: every running class gets it.
// Periods below one become one, negative double sessions zero.
export function applyBlockSettings(block: RunningBlock, change: BlockSettings): GdptRunningClass[] {
  const fields: BlockSettings = { ...change };
  if (fields.periodsPerWeek !== undefined) fields.periodsPerWeek = Math.max(1, Math.min(10, Math.round(fields.periodsPerWeek) || 1));
  if (fields.doubleSessions !== undefined) {
    const periods = fields.periodsPerWeek ?? block.periodsPerWeek;
    fields.doubleSessions = Math.min(Math.floor(periods / 2), Math.max(0, Math.round(fields.doubleSessions) || 0));
  }
  return block.subClasses.map((rc) => ({ ...rc, ...fields }));
}

export function toggleId(ids: readonly number[], id: number): number[] {
  return ids.includes(id) ? ids.filter((x) => x !== id) : [...ids, id];
}

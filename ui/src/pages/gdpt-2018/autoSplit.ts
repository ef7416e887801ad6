// The wishes of a grade's students and the split proposed from them: one
// or more running classes per wished subject, grouped into blocks so that
// sections of one period structure share blocks and no block holds two
// sections with a common student (a greedy colouring of the sections'
// conflict graph, most-conflicted first).
import type { GdptRunningClass, GdptStudent, ProjectData, Subject } from "../../commands/generated";
import { blockLetter, gradeStudents, paletteColor } from "./gdptRules";

type Data = Pick<ProjectData, "classes" | "gdptStudents" | "subjects" | "subjectConstraints">;

export interface SplitSettings {
  classSize: number;
  defaultPeriods: number;
}

export function effectiveClassSize(size: number): number {
  return Math.max(10, size);
}

// How many running classes a subject wished by `count` students needs.
export function sectionCount(count: number, classSize: number): number {
  return Math.max(1, Math.ceil(count / effectiveClassSize(classSize)));
}

// Section i of k over n students: positions floor(i·n/k) up to floor((i+1)·n/k).
export function sectionSizes(n: number, k: number): number[] {
  return Array.from({ length: k }, (_, i) => Math.floor(((i + 1) * n) / k) - Math.floor((i * n) / k));
}

function wishesOf(s: GdptStudent): number[] {
  return [...new Set([...s.electiveSubjectIds, ...s.topicSubjectIds])];
}

export interface Demand {
  subject: Subject;
  count: number;
}

// The number of the grade's students wishing each subject (elective or
// topic); with `withZero` the subjects nobody wishes follow, greyed.
export function subjectDemand(p: Data, grade: number): Demand[] {
  const counts = new Map<number, number>();
  for (const s of gradeStudents(p, grade)) for (const id of wishesOf(s)) counts.set(id, (counts.get(id) ?? 0) + 1);
  return p.subjects
    .map((subject) => ({ subject, count: counts.get(subject.id) ?? 0 }))
    .sort((a, b) => b.count - a.count || a.subject.name.localeCompare(b.subject.name, "vi"));
}

export function studentsWithWishes(students: readonly GdptStudent[]): number {
  return students.filter((s) => s.electiveSubjectIds.length + s.topicSubjectIds.length > 0).length;
}

interface Section {
  subject: Subject;
  index: number;
  periods: number;
  doubleSessions: number;
  studentIds: number[];
}

export interface SplitResult {
  items: GdptRunningClass[];
  blockCount: number;
}

export function suggestRunningClassSplit(p: Data, grade: number, settings: SplitSettings): SplitResult | { error: string } {
  const students = gradeStudents(p, grade);
  if (students.length === 0) return { error: `Khối ${grade} chưa có học sinh nào để chia lớp chạy tự động.` };

  const demand = new Map<number, number[]>();
  for (const s of students) {
    for (const id of wishesOf(s)) {
      const list = demand.get(id);
      if (list) list.push(s.id);
      else demand.set(id, [s.id]);
    }
  }

  const sections: Section[] = [];
  for (const [subjectId, ids] of demand) {
    const subject = p.subjects.find((s) => s.id === subjectId);
    if (!subject) continue;
    const standard = subject.standardPeriods?.[String(grade)];
    const periods = standard !== undefined && standard > 0 ? standard : settings.defaultPeriods;
    const rule = p.subjectConstraints.find((c) => c.subjectId === subjectId && c.classId == null && c.classGroupId == null);
    const n = ids.length;
    const k = sectionCount(n, settings.classSize);
    for (let i = 0; i < k; i++) {
      sections.push({
        subject,
        index: i,
        periods,
        doubleSessions: rule?.doublePeriodSessions ?? 0,
        studentIds: ids.slice(Math.floor((i * n) / k), Math.floor(((i + 1) * n) / k)),
      });
    }
  }

  // Block number of every section.
  const blockOf = new Array<number>(sections.length).fill(0);
  const groups = new Map<string, number[]>();
  sections.forEach((s, i) => {
    const key = `${s.periods}/${s.doubleSessions}`;
    const list = groups.get(key);
    if (list) list.push(i);
    else groups.set(key, [i]);
  });
  let base = 0;
  for (const members of groups.values()) {
    const sets = members.map((i) => new Set(sections[i].studentIds));
    const conflicts = members.map((_, a) => members.filter((_, b) => a !== b && sections[members[b]].studentIds.some((id) => sets[a].has(id))));
    const order = members.map((_, a) => a).sort((a, b) => conflicts[b].length - conflicts[a].length);
    const colour = new Map<number, number>();
    for (const a of order) {
      const used = new Set(conflicts[a].flatMap((i) => (colour.has(i) ? [colour.get(i)!] : [])));
      let c = 0;
      while (used.has(c)) c++;
      colour.set(members[a], c);
      blockOf[members[a]] = base + c;
    }
    base += Math.max(...colour.values()) + 1;
  }

  const homeroom = new Map(students.map((s) => [s.id, s.classId]));
  const blockSources = new Map<number, number[]>();
  sections.forEach((s, i) => {
    const list = blockSources.get(blockOf[i]) ?? [];
    for (const id of s.studentIds) {
      const classId = homeroom.get(id);
      if (classId !== undefined && !list.includes(classId)) list.push(classId);
    }
    blockSources.set(blockOf[i], list);
  });

  const items = sections.map((s, i): GdptRunningClass => {
    const b = blockOf[i];
    const letter = blockLetter(b);
    return {
      id: 0,
      code: `C${grade}_${s.subject.code}_${s.index + 1}`,
      name: `${s.subject.shortName || s.subject.name} ${grade}.${s.index + 1}`,
      grade,
      blockName: `Kíp Lựa chọn ${letter} – Khối ${grade}`,
      blockCode: `K${grade}-LC-${letter}`,
      blockColor: paletteColor(b),
      sourceClassIds: [...(blockSources.get(b) ?? [])],
      doubleSessions: s.doubleSessions,
      roomGroupId: s.subject.requiresRoomGroupId ?? null,
      mode: "level3",
      subjectId: s.subject.id,
      teacherId: null,
      roomId: s.subject.requiresRoomId ?? null,
      periodsPerWeek: s.periods,
      maxStudents: settings.classSize,
      sessionPref: "any",
      fixedSlots: [],
      studentIds: s.studentIds,
      note: `${s.studentIds.length} HS`,
    };
  });
  return { items, blockCount: new Set(blockOf).size };
}

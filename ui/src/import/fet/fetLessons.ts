// The lessons a FET import makes of the file's activities, and how the
// activities of one class's subgroups are joined.
//
// FET lets the subgroups of a class be taught at the same time: while one
// half has Tin with one teacher, the other has Tin (or Anh) with another.
// A split-group lesson here occupies its whole class, so each subgroup's
// activity made into a lesson of its own would keep the halves apart and
// need twice the class's time.  The activities of different subgroups of
// one class that FET may hold together become one split-group lesson with
// an item per subgroup:
//   - free ones join in the activities of the lengths they share when no
//     teacher teaches two of them (the same subject first, then any), and
//     what one has more stays its own subgroup's lesson;
//   - fixed ones (a timetable written into the file) join cell by cell:
//     the subgroups' activities at one cell that share a class (those of
//     several classes' subgroups too) are one lesson, and the cells with
//     the same activities make one lesson of several periods.
// Anything else stays as it was: a subgroup's lesson of its own.
import { cellKey } from "../../lib/cellKey";
import type { FetCell } from "./fetWeek";

// One subject and its teachers taught to some students of a lesson.
export interface FetPart {
  classIds: number[];
  subjectId: number;
  subjectName: string;
  teacherIds: number[];
  setNames: string[];
}

// One lesson the plan makes of an activity group (or of its fixed or its
// free part), or of subgroups' activities joined.
export interface FetLesson {
  subjectId: number;
  subjectName: string;
  classIds: number[];
  teacherIds: number[];
  split: boolean;
  setNames: string[];
  periods: number;
  fixed: FetCell[];
  durations: number[];
  // Activities of two periods: double periods of the lesson.
  doubles: number;
  activityIds: number[];
  // The subjects and teachers of a lesson joined from several subgroups;
  // absent for a lesson of one activity group.
  parts?: FetPart[];
}

const partOf = (l: FetLesson): FetPart[] => l.parts ?? [{ classIds: l.classIds, subjectId: l.subjectId, subjectName: l.subjectName, teacherIds: l.teacherIds, setNames: l.setNames }];

function joined(lessons: FetLesson[], parts: FetPart[], base: FetLesson, fixed: FetCell[], periods: number, durations: number[], doubles: number): FetLesson {
  return {
    ...base,
    classIds: [...new Set(parts.flatMap((p) => p.classIds))],
    teacherIds: [...new Set(parts.flatMap((p) => p.teacherIds))],
    setNames: parts.flatMap((p) => p.setNames),
    periods,
    fixed,
    durations,
    doubles,
    activityIds: [...new Set(lessons.flatMap((l) => l.activityIds))],
    parts,
  };
}

// A lesson of subgroups only: free ones of one class pair, fixed ones of
// any classes join at their cells.
const isSubgroupLesson = (l: FetLesson) => l.split && !l.parts && (l.classIds.length === 1 || l.fixed.length > 0);

// The durations two lessons share, as a multiset (the first's order).
function common(a: readonly number[], b: readonly number[]): number[] {
  const left = [...b];
  const shared: number[] = [];
  for (const d of a) {
    const at = left.indexOf(d);
    if (at < 0) continue;
    shared.push(d);
    left.splice(at, 1);
  }
  return shared;
}

// The part of a lesson of one activity group made of activities of the
// given durations (the first activity of each), and the rest.
function divide(lesson: FetLesson, durations: readonly number[]): [FetLesson, FetLesson | null] {
  const wanted = [...durations];
  const taken: number[] = [];
  lesson.durations.forEach((d, i) => {
    const at = wanted.indexOf(d);
    if (at < 0) return;
    taken.push(i);
    wanted.splice(at, 1);
  });
  const part = (indices: number[]): FetLesson => {
    const ds = indices.map((i) => lesson.durations[i]);
    return { ...lesson, durations: ds, activityIds: indices.map((i) => lesson.activityIds[i]), periods: ds.reduce((n, d) => n + d, 0), doubles: ds.filter((d) => d === 2).length };
  };
  const rest = lesson.durations.map((_, i) => i).filter((i) => !taken.includes(i));
  return [part(taken), rest.length > 0 ? part(rest) : null];
}

// Subgroups' free lessons of one class taught at once where FET may: a
// lesson joins others of disjoint subgroups and teachers (the same subject
// first) in the activities of the lengths they share; what one of them has
// more (3 periods against 2) stays a lesson of its own subgroup and may
// join another in turn.
function pairFree(bucket: FetLesson[]): FetLesson[] {
  const queue = [...bucket];
  const result: FetLesson[] = [];
  while (queue.length > 0) {
    const lesson = queue.shift()!;
    const group = [lesson];
    let shared = [...lesson.durations];
    const sets = new Set(lesson.setNames);
    const teachers = new Set(lesson.teacherIds);
    for (const sameSubject of [true, false])
      for (const other of [...queue]) {
        if (sameSubject && other.subjectId !== lesson.subjectId) continue;
        if (other.setNames.some((s) => sets.has(s)) || other.teacherIds.some((t) => teachers.has(t))) continue;
        const next = common(shared, other.durations);
        if (next.length === 0) continue;
        shared = next;
        group.push(other);
        queue.splice(queue.indexOf(other), 1);
        other.setNames.forEach((s) => sets.add(s));
        other.teacherIds.forEach((t) => teachers.add(t));
      }
    if (group.length === 1) {
      result.push(lesson);
      continue;
    }
    const parts = group.map((member) => divide(member, shared));
    for (const [, rest] of parts) if (rest) queue.push(rest);
    const [first] = parts[0];
    result.push(joined(parts.map(([p]) => p), group.flatMap(partOf), first, [], first.periods, first.durations, first.doubles));
  }
  return result;
}

function joinFixed(bucket: FetLesson[]): FetLesson[] {
  // The lessons at each cell, joined where they share a class; then the
  // cells by the lessons they hold.
  const atCell = new Map<string, { cell: FetCell; lessons: FetLesson[] }>();
  for (const lesson of bucket)
    for (const cell of lesson.fixed) {
      const entry = atCell.get(cellKey(cell.day, cell.session, cell.period)) ?? { cell, lessons: [] };
      entry.lessons.push(lesson);
      atCell.set(cellKey(cell.day, cell.session, cell.period), entry);
    }
  const byHeld = new Map<string, { cells: FetCell[]; lessons: FetLesson[] }>();
  for (const { cell, lessons } of atCell.values())
    for (const component of sharingAClass(lessons)) {
      const key = component.map((l) => bucket.indexOf(l)).join(",");
      const entry = byHeld.get(key) ?? { cells: [], lessons: component };
      entry.cells.push(cell);
      byHeld.set(key, entry);
    }
  const result: FetLesson[] = [];
  for (const { cells, lessons } of byHeld.values()) {
    const [first] = lessons;
    if (lessons.length === 1 && cells.length === first.fixed.length) result.push(first);
    else result.push(joined(lessons, lessons.flatMap(partOf), first, cells, cells.length, cells.map(() => 1), 0));
  }
  return result;
}

// The lessons of one cell in groups that share a class, each group in the
// order of the list.
function sharingAClass(lessons: FetLesson[]): FetLesson[][] {
  const groups: FetLesson[][] = [];
  for (const lesson of lessons) {
    const touching = groups.filter((g) => g.some((l) => l.classIds.some((id) => lesson.classIds.includes(id))));
    const merged = [...touching.flat(), lesson];
    for (const g of touching) groups.splice(groups.indexOf(g), 1);
    groups.push(merged.sort((a, b) => lessons.indexOf(a) - lessons.indexOf(b)));
  }
  return groups;
}

// The lessons with the subgroup lessons of each class joined, in the
// order of their first activity group.
export function joinSubgroups(lessons: FetLesson[]): FetLesson[] {
  const buckets = new Map<string, FetLesson[]>();
  for (const lesson of lessons) {
    if (!isSubgroupLesson(lesson)) continue;
    const key = lesson.fixed.length > 0 ? "fixed" : `${lesson.classIds[0]}:free`;
    buckets.set(key, [...(buckets.get(key) ?? []), lesson]);
  }
  // Each result goes where the first lesson it holds an activity of was.
  const resultsOf = new Map<FetLesson, FetLesson[]>();
  for (const [key, bucket] of buckets)
    for (const result of key === "fixed" ? joinFixed(bucket) : pairFree(bucket)) {
      const first = bucket.find((l) => l.activityIds.some((id) => result.activityIds.includes(id))) ?? result;
      resultsOf.set(first, [...(resultsOf.get(first) ?? []), result]);
    }
  return lessons.flatMap((lesson) => (isSubgroupLesson(lesson) ? (resultsOf.get(lesson) ?? []) : [lesson]));
}

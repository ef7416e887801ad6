// What a FET file becomes in the open project: one batch of records that
// the back end writes in one transaction (so a file is imported whole or
// not at all), and the summary that tells the planner what came and what
// was left.
//
// The records follow the file, not a copy per person or per class:
//   - an activity of one class and at most one teacher is a teaching
//     assignment, its sub-activities summed into the weekly periods;
//   - an activity of several classes, of a whole year, of several teachers
//     or of a subgroup is one combined lesson (the classes of a year
//     together, a subgroup's as a split-group lesson of its class), so no
//     lesson is taught twice and no teacher carries it twice;
//   - an activity fixed at a time (the file's preferred starting time at
//     100 %) keeps that cell: a lesson with a teacher as a combined lesson
//     with the fixed cells, one without a teacher ("Chào cờ") as an
//     exception of each of its classes;
//   - an activity with no students (a teacher's duty) fixed at a time makes
//     those cells busy for its teachers; without a time it is listed.
// New records carry negative ids, placeholders the back end replaces with
// the rows it writes; a record the project already has keeps its id.
// Matching a name to a record goes through fetKey (blanks and case), and a
// teacher already in the project under the same name is that teacher, so
// the morning and afternoon files of one school share their teachers.
import type {
  Assignment,
  BlockedSlot,
  CombinedAssignment,
  ExceptionItem,
  ProjectData,
  Room,
  SchoolClass,
  SchoolImportBatch,
  SchoolInfo,
  Subject,
  Teacher,
} from "../../commands/generated";
import { personFullName } from "../../lib/labels";
import { fetGrade, fetKey } from "./fetNames";
import { FET_NOTE, type FetActivity, type FetData } from "./fetRead";
import { leaveRule, readFetRules } from "./fetRules";
import { LEFT_RULE_UNKNOWN_TEACHER, spreadLimits, teacherLimits, type FetLesson } from "./fetLimits";
import { cellsFrom, fetWeek, SESSIONS_OF_MODE, type FetCell, type FetWeek } from "./fetWeek";

export interface FetPlan {
  batch: SchoolImportBatch;
  summary: string;
  // True when something of the file was left out (the summary says what).
  somethingLeft: boolean;
}

export type FetPlanResult = { ok: true; plan: FetPlan } | { ok: false; error: string };

export const LEFT_ACTIVITY_INACTIVE = "hoạt động đang tắt";
export const LEFT_ACTIVITY_NO_SUBJECT = "hoạt động thiếu môn";
export const LEFT_ACTIVITY_NO_STUDENTS = "hoạt động không có lớp";
export const LEFT_ACTIVITY_UNKNOWN_STUDENTS = "hoạt động có lớp/nhóm không có trong danh sách";
export const LEFT_ACTIVITY_UNKNOWN_SUBJECT = "hoạt động có môn không có trong danh sách";
export const LEFT_ACTIVITY_UNKNOWN_TEACHER = "hoạt động có GV không có trong danh sách (nhập không có GV đó)";
export const LEFT_FIXED_PAST_SESSION = "giờ cố định vượt quá buổi học (xếp tự do)";
export const LEFT_RULE_UNKNOWN_STUDENTS = "ràng buộc của lớp/nhóm không có trong danh sách hoặc của nhóm con";

const SESSION_NAMES = ["sáng", "chiều", "tối"];
const BUSY_REASON = "Bận (nhập từ FET)";
const BREAK_REASON = "Giờ nghỉ (nhập từ FET)";
const CLASS_BUSY_REASON = "Lớp không học (nhập từ FET)";

// ----- the week ---------------------------------------------------------------

// The week of the project, for a file that names neither days nor hours:
// its hours in session order, named by their numbers.
function projectWeek(info: SchoolInfo): FetWeek {
  const periods: [number, number, number] = [info.hasMorning ? info.morningPeriods : 0, info.hasAfternoon ? info.afternoonPeriods : 0, info.hasEvening ? (info.eveningPeriods ?? 0) : 0];
  const hours = periods.flatMap((count, session) => Array.from({ length: count }, (_, period) => ({ session, period })));
  const numbered = (n: number) => new Map(Array.from({ length: n }, (_, i) => [String(i + 1), i]));
  return { days: info.daysPerWeek, periods, hours, dayIndex: numbered(info.daysPerWeek), hourIndex: numbered(hours.length) };
}

// The school's week after the import: the file's for a project without
// classes; otherwise the project's widened by the file's, so the morning
// and afternoon files of one school make one week together.
function schoolWeek(info: SchoolInfo, week: FetWeek, widen: boolean): SchoolInfo {
  const [morning, afternoon, evening] = week.periods;
  const had = [info.hasMorning, info.hasAfternoon, info.hasEvening ?? false];
  const old = [info.morningPeriods, info.afternoonPeriods, info.eveningPeriods ?? 3];
  const has = (s: number, n: number) => (widen ? had[s] || n > 0 : n > 0);
  const periods = (s: number, n: number) => (n === 0 ? old[s] : widen && had[s] ? Math.max(old[s], n) : n);
  return {
    ...info,
    daysPerWeek: widen ? Math.max(info.daysPerWeek, week.days) : week.days,
    hasMorning: has(0, morning),
    morningPeriods: periods(0, morning),
    hasAfternoon: has(1, afternoon),
    afternoonPeriods: periods(1, afternoon),
    hasEvening: has(2, evening),
    eveningPeriods: periods(2, evening),
  };
}

const sameWeek = (a: SchoolInfo, b: SchoolInfo) =>
  a.daysPerWeek === b.daysPerWeek &&
  a.hasMorning === b.hasMorning &&
  a.morningPeriods === b.morningPeriods &&
  a.hasAfternoon === b.hasAfternoon &&
  a.afternoonPeriods === b.afternoonPeriods &&
  (a.hasEvening ?? false) === (b.hasEvening ?? false) &&
  (a.eveningPeriods ?? 3) === (b.eveningPeriods ?? 3);

function weekText(info: SchoolInfo): string {
  const sessions = [info.hasMorning ? info.morningPeriods : 0, info.hasAfternoon ? info.afternoonPeriods : 0, info.hasEvening ? (info.eveningPeriods ?? 0) : 0]
    .map((n, s) => (n > 0 ? `buổi ${SESSION_NAMES[s]} ${n} tiết` : ""))
    .filter((t) => t !== "");
  return `Tuần học: ${info.daysPerWeek} ngày, ${sessions.join(", ")}.`;
}

// ----- counting -----------------------------------------------------------------

class Tally {
  readonly counts = new Map<string, number>();
  add(reason: string, n = 1) {
    if (n > 0) this.counts.set(reason, (this.counts.get(reason) ?? 0) + n);
  }
  text(): string {
    return [...this.counts].map(([reason, n]) => `${n} ${reason}`).join(", ");
  }
}

// ----- records and their ids -------------------------------------------------------

// Ids of the records of one kind by name key: an existing row's id, or the
// negative placeholder of a record in the batch.
class Ids {
  private next = -1;
  private readonly byKey = new Map<string, number>();
  private readonly byCode = new Map<string, number>();
  claim(): number {
    return this.next--;
  }
  get(key: string): number | undefined {
    return this.byKey.get(fetKey(key)) ?? this.byCode.get(fetKey(key));
  }
  set(name: string, id: number) {
    this.byKey.set(fetKey(name), id);
  }
  // The file may name a record by its code too; a name always wins.
  alias(code: string, id: number) {
    if (fetKey(code) !== "" && !this.byCode.has(fetKey(code))) this.byCode.set(fetKey(code), id);
  }
}

// A code the file left to its position ("MON3", "P2", "GV05") that another
// row of the project already holds is replaced by the next free one, or
// the back end, matching by code, would write over that row.
function freeCode(code: string, generated: RegExp | null, taken: Set<string>): string {
  const match = generated?.exec(code);
  if (!match || !taken.has(fetKey(code))) return code;
  const prefix = match[1];
  const width = match[2].length;
  for (let n = 1; ; n++) {
    const candidate = `${prefix}${String(n).padStart(width, "0")}`;
    if (!taken.has(fetKey(candidate))) return candidate;
  }
}

interface Keyed {
  id: number;
  code: string;
  name: string;
}

// Rooms, subjects and classes: matched by code or name as the back end
// matches them; a match keeps its code (so the back end finds the same
// row) and the record takes a placeholder that the back end maps to it.
function matchKeyed<T extends Keyed>(records: T[], existing: readonly T[], generated: RegExp | null, ids: Ids, merge: (record: T, row: T) => T): T[] {
  const taken = new Set(existing.map((row) => fetKey(row.code)));
  return records.map((record) => {
    // A code the file left to the position names nothing in the project.
    const byCode = fetKey(record.code) !== "" && !generated?.test(record.code);
    const row = existing.find((r) => fetKey(r.name) === fetKey(record.name)) ?? (byCode ? existing.find((r) => fetKey(r.code) === fetKey(record.code)) : undefined);
    const id = ids.claim();
    ids.set(record.name, row?.id ?? id);
    ids.alias(record.code, row?.id ?? id);
    if (row) return { ...merge(record, row), id, code: row.code };
    const code = freeCode(record.code, generated, taken);
    taken.add(fetKey(code));
    return { ...record, id, code };
  });
}

// ----- students sets -------------------------------------------------------------

interface StudentsSet {
  classes: string[];
  subgroup: boolean;
}

function studentsOf(data: FetData, level: string) {
  const classes: SchoolClass[] = [];
  const sets = new Map<string, StudentsSet>();
  const addClass = (name: string, yearName: string) => {
    if (!classes.some((c) => fetKey(c.name) === fetKey(name)))
      classes.push({ id: 0, code: name, name, grade: fetGrade(name, yearName, level), groupId: null, sessionMode: "both", homeroomTeacherId: null, locationId: null, defaultRoomId: null, note: FET_NOTE });
  };
  const addSet = (name: string, set: StudentsSet) => {
    if (!sets.has(fetKey(name))) sets.set(fetKey(name), set);
  };
  for (const year of data.years) {
    if (year.groups.length === 0) {
      if (!year.name) continue;
      addClass(year.name, year.name);
      addSet(year.name, { classes: [fetKey(year.name)], subgroup: false });
      continue;
    }
    for (const group of year.groups) addClass(group.name, year.name);
    if (year.name) addSet(year.name, { classes: year.groups.map((g) => fetKey(g.name)), subgroup: false });
  }
  for (const year of data.years) for (const group of year.groups) addSet(group.name, { classes: [fetKey(group.name)], subgroup: false });
  for (const year of data.years)
    for (const group of year.groups) for (const subgroup of group.subgroups) addSet(subgroup, { classes: [fetKey(group.name)], subgroup: true });
  return { classes, sets };
}

const cellKey = (cell: FetCell) => `${cell.day}:${cell.session}:${cell.period}`;

// The sessions a class can be taught in: those of the week with at least
// one cell not blocked for it.
function sessionModeOf(week: FetWeek, blocked: readonly FetCell[]): string {
  const closed = new Set(blocked.map(cellKey));
  const open = [0, 1, 2].filter((session) => {
    for (let day = 0; day < week.days; day++) for (let period = 0; period < week.periods[session]; period++) if (!closed.has(cellKey({ day, session, period }))) return true;
    return false;
  });
  // A class blocked everywhere keeps the whole week: the solver's report
  // then names the fault instead of the import hiding it.
  return modeOf(open.length > 0 ? open : [0, 1, 2].filter((s) => week.periods[s] > 0));
}

function modeOf(sessions: number[]): string {
  if (sessions.length === 1) return ["morning", "afternoon", "evening"][sessions[0]];
  if (sessions.length === 2 && sessions[0] === 0 && sessions[1] === 1) return "both";
  return "all";
}


// ----- the plan ----------------------------------------------------------------------


export function planFetImport(data: FetData, project: ProjectData): FetPlanResult {
  const readWeek = data.dayNames && data.hourNames ? fetWeek(data.dayNames, data.hourNames) : { ok: true as const, week: projectWeek(project.schoolInfo) };
  if (!readWeek.ok) return readWeek;
  const week = readWeek.week;
  const info = data.dayNames && data.hourNames ? schoolWeek(project.schoolInfo, week, project.classes.length > 0) : project.schoolInfo;
  const rules = readFetRules(data.constraints, week);
  const left = new Tally();
  const added = new Tally();

  // Rooms and subjects.
  const roomIds = new Ids();
  const rooms = matchKeyed<Room>(data.rooms, project.rooms, /^(P)(\d+)$/, roomIds, (record, row) => ({ ...record, groupId: row.groupId, locationId: row.locationId }));
  const subjectIds = new Ids();
  const subjects = matchKeyed<Subject>(data.subjects, project.subjects, /^(MON)(\d+)$/, subjectIds, (record) => record);

  // Teachers: one already in the project under the same name is reused.
  const teacherIds = new Ids();
  const takenCodes = new Set(project.teachers.map((t) => fetKey(t.code)));
  const teachers: Teacher[] = [];
  for (const teacher of data.teachers) {
    const key = fetKey(personFullName(teacher));
    if (teacherIds.get(key) !== undefined) continue;
    const existing = project.teachers.find((t) => fetKey(personFullName(t)) === key);
    if (existing) {
      teacherIds.set(key, existing.id);
      teacherIds.alias(teacher.code, existing.id);
      continue;
    }
    let code = freeCode(teacher.code, /^(GV)(\d+)$/, takenCodes);
    for (let n = 2; takenCodes.has(fetKey(code)); n++) code = `${teacher.code}_${n}`;
    takenCodes.add(fetKey(code));
    const id = teacherIds.claim();
    teacherIds.set(key, id);
    teacherIds.alias(teacher.code, id);
    teachers.push({ ...teacher, id, code });
  }

  // Classes, with the sessions their free hours lie in.
  const students = studentsOf(data, project.schoolInfo.level);
  const classBlocked = new Map<string, FetCell[]>();
  for (const schoolClass of students.classes) classBlocked.set(fetKey(schoolClass.name), [...rules.breaks]);
  for (const [setKey, cells] of rules.studentsBlocked) {
    const set = students.sets.get(setKey);
    if (!set || set.subgroup) {
      leaveRule(rules, LEFT_RULE_UNKNOWN_STUDENTS);
      continue;
    }
    for (const classKey of set.classes) classBlocked.get(classKey)?.push(...cells);
  }
  const classIds = new Ids();
  const classes = matchKeyed<SchoolClass>(
    students.classes.map((c) => ({ ...c, sessionMode: sessionModeOf(week, classBlocked.get(fetKey(c.name)) ?? []) })),
    project.classes,
    null,
    classIds,
    (record, row) => ({ ...record, groupId: row.groupId, homeroomTeacherId: row.homeroomTeacherId, locationId: row.locationId, defaultRoomId: row.defaultRoomId, note: row.note || record.note }),
  );
  const modeOfClass = new Map(classes.map((c) => [classIds.get(fetKey(c.name)) ?? 0, c.sessionMode]));

  // Activities, by the lesson they belong to.
  const groups = new Map<string, FetActivity[]>();
  for (const activity of data.activities) {
    if (!activity.active) {
      left.add(LEFT_ACTIVITY_INACTIVE);
      continue;
    }
    const key = activity.groupId > 0 ? `g${activity.groupId}` : `a${activity.id}`;
    groups.set(key, [...(groups.get(key) ?? []), activity]);
  }
  left.add(LEFT_ACTIVITY_NO_SUBJECT, data.incompleteActivities);

  const blocked: BlockedSlot[] = [];
  const exceptions: ExceptionItem[] = [];
  const lessons: FetLesson[] = [];
  const lessonOfActivity = new Map<number, FetLesson>();
  const fixedCells = (activity: FetActivity): FetCell[] | null => {
    const start = rules.fixedStarts.get(activity.id);
    if (!start) return null;
    const cells = cellsFrom(week, start, activity.duration);
    if (!cells) leaveRule(rules, LEFT_FIXED_PAST_SESSION);
    return cells;
  };

  for (const activities of groups.values()) {
    const first = activities[0];
    const subjectId = subjectIds.get(fetKey(first.subject));
    if (subjectId === undefined) {
      left.add(LEFT_ACTIVITY_UNKNOWN_SUBJECT, activities.length);
      continue;
    }
    const knownTeachers = first.teachers.map((t) => teacherIds.get(fetKey(t))).filter((id): id is number => id !== undefined);
    if (knownTeachers.length < first.teachers.length) left.add(LEFT_ACTIVITY_UNKNOWN_TEACHER, activities.length);
    const teacherList = [...new Set(knownTeachers)];

    if (first.students.length === 0) {
      // A duty: its fixed cells are busy cells of its teachers.
      for (const activity of activities) {
        const cells = fixedCells(activity);
        if (!cells || teacherList.length === 0) {
          left.add(LEFT_ACTIVITY_NO_STUDENTS);
          continue;
        }
        for (const teacherId of teacherList)
          for (const cell of cells) blocked.push({ id: 0, targetType: "teacher", targetId: teacherId, ...cell, reason: `${first.subject} (nhập từ FET)` });
      }
      continue;
    }

    const sets = first.students.map((name) => students.sets.get(fetKey(name)));
    if (sets.some((s) => s === undefined)) {
      left.add(LEFT_ACTIVITY_UNKNOWN_STUDENTS, activities.length);
      continue;
    }
    const lessonClassIds = [...new Set(sets.flatMap((s) => s!.classes).map((key) => classIds.get(key)!))];
    const split = sets.some((s) => s!.subgroup);
    const subjectName = subjects.find((s) => subjectIds.get(fetKey(s.name)) === subjectId)?.name ?? first.subject;
    const lesson = (fixed: FetCell[], part: FetActivity[]): FetLesson => ({
      subjectId,
      subjectName,
      classIds: lessonClassIds,
      teacherIds: teacherList,
      split,
      setNames: first.students,
      periods: part.reduce((sum, a) => sum + a.duration, 0),
      fixed,
      durations: part.map((a) => a.duration),
    });

    const fixedPart: FetActivity[] = [];
    const fixed: FetCell[] = [];
    const freePart: FetActivity[] = [];
    for (const activity of activities) {
      const cells = fixedCells(activity);
      if (cells) {
        fixedPart.push(activity);
        fixed.push(...cells);
      } else freePart.push(activity);
    }
    if (fixedPart.length > 0 && teacherList.length === 0) {
      // Without a teacher a fixed activity is the classes' exception.
      for (const classId of lessonClassIds)
        for (const cell of fixed) exceptions.push({ id: 0, name: subjectName, targetType: "class", targetId: classId, ...cell, countsAsPeriod: true, note: FET_NOTE });
    } else if (fixedPart.length > 0) {
      const fixedFetLesson = lesson(fixed, fixedPart);
      lessons.push(fixedFetLesson);
      for (const activity of fixedPart) lessonOfActivity.set(activity.id, fixedFetLesson);
    }
    if (freePart.length > 0) {
      const freeFetLesson = lesson([], freePart);
      lessons.push(freeFetLesson);
      for (const activity of freePart) lessonOfActivity.set(activity.id, freeFetLesson);
    }
  }

  // FetLessons of one class and at most one teacher are assignments, summed
  // per (class, subject, teacher); every other lesson is combined.
  const sums = new Map<string, Assignment>();
  const combined: CombinedAssignment[] = [];
  for (const lesson of lessons) {
    const plain = lesson.classIds.length === 1 && lesson.teacherIds.length <= 1 && !lesson.split && lesson.fixed.length === 0;
    if (plain) {
      const classId = lesson.classIds[0];
      const teacherId = lesson.teacherIds[0] ?? null;
      const key = `${classId}:${lesson.subjectId}:${teacherId ?? ""}`;
      const sum = sums.get(key);
      if (sum) {
        sum.periodsPerWeek += lesson.periods;
        continue;
      }
      const existing = project.assignments.find((a) => a.classId === classId && a.subjectId === lesson.subjectId && (a.teacherId ?? null) === teacherId);
      sums.set(key, {
        id: existing?.id ?? 0,
        classId,
        subjectId: lesson.subjectId,
        teacherId,
        periodsPerWeek: lesson.periods,
        sessionPref: existing?.sessionPref ?? "any",
        roomId: existing?.roomId ?? null,
        note: existing?.note || FET_NOTE,
      });
      continue;
    }
    combined.push(combinedFetLesson(lesson, project));
  }
  const assignments = [...sums.values()];

  // Blocked cells of teachers and classes.
  for (const [teacherKey, cells] of rules.teacherBlocked) {
    const teacherId = teacherIds.get(teacherKey);
    if (teacherId === undefined) {
      leaveRule(rules, LEFT_RULE_UNKNOWN_TEACHER);
      continue;
    }
    for (const cell of cells) blocked.push({ id: 0, targetType: "teacher", targetId: teacherId, ...cell, reason: BUSY_REASON });
  }
  const breaks = new Set(rules.breaks.map(cellKey));
  for (const schoolClass of classes) {
    const classId = classIds.get(fetKey(schoolClass.name))!;
    const open = SESSIONS_OF_MODE[schoolClass.sessionMode] ?? [0, 1, 2];
    for (const cell of classBlocked.get(fetKey(schoolClass.name)) ?? [])
      if (open.includes(cell.session)) blocked.push({ id: 0, targetType: "class", targetId: classId, ...cell, reason: breaks.has(cellKey(cell)) ? BREAK_REASON : CLASS_BUSY_REASON });
  }
  const blockedSlots = uniqueCells(blocked);

  const teacherConstraints = teacherLimits(rules, data, teacherIds, project);
  const subjectConstraints = spreadLimits(rules, lessonOfActivity, modeOfClass, project);
  const newExceptions = exceptions.filter((e, i) => !project.exceptions.some((x) => sameException(x, e)) && exceptions.findIndex((x) => sameException(x, e)) === i);

  for (const [reason, n] of rules.left) left.add(reason, n);
  added.add("tiết học ghép (nhiều lớp, nhiều GV hoặc nhóm con)", combined.length);
  added.add("ngoại lệ (hoạt động cố định không có GV)", newExceptions.length);
  added.add("tiết bận của GV/lớp", blockedSlots.length);
  added.add("giới hạn của GV", teacherConstraints.length);
  added.add("tiết cố định", combined.reduce((n, c) => n + (c.fixedSlots?.length ?? 0), 0));
  added.add("giới hạn rải môn", subjectConstraints.length);

  const batch: SchoolImportBatch = {
    schoolInfo: sameWeek(info, project.schoolInfo) ? null : info,
    rooms,
    subjects,
    teachers,
    classes,
    assignments,
    combinedAssignments: combined,
    exceptions: newExceptions,
    blockedSlots,
    teacherConstraints,
    subjectConstraints,
  };
  const lines = [
    `Đã nhập từ FET XML: ${classes.length} lớp, ${data.teachers.length} GV, ${data.subjects.length} môn, ${data.rooms.length} phòng, ${assignments.length} PCGD.`,
  ];
  if (data.dayNames && data.hourNames) lines.push(weekText(info));
  if (added.counts.size > 0) lines.push(`Đã nhập thêm: ${added.text()}.`);
  if (left.counts.size > 0) lines.push(`Bỏ qua ${left.text()}.`);
  return { ok: true, plan: { batch, summary: lines.join("\n"), somethingLeft: left.counts.size > 0 } };
}

function combinedFetLesson(lesson: FetLesson, project: ProjectData): CombinedAssignment {
  const name = `${lesson.subjectName} – ${lesson.setNames.join(", ")}`.slice(0, 120);
  const kind = lesson.split ? "split_groups" : "merge_classes";
  const teachers: (number | null)[] = lesson.teacherIds.length > 0 ? lesson.teacherIds : [null];
  const items = lesson.classIds.flatMap((classId) => teachers.map((teacherId) => ({ id: 0, combinedId: 0, classId, subjectId: lesson.subjectId, teacherId, roomId: null })));
  const itemKey = (list: { classId: number; subjectId: number; teacherId?: number | null }[]) =>
    list
      .map((i) => `${i.classId}:${i.subjectId}:${i.teacherId ?? ""}`)
      .sort()
      .join("|");
  // The same lesson imported again is the lesson already there.
  const existing = project.combinedAssignments.find((c) => c.name === name && c.kind === kind && itemKey(c.items) === itemKey(items));
  return {
    id: existing?.id ?? 0,
    name,
    kind,
    periodsPerWeek: lesson.periods,
    sessionPref: existing?.sessionPref ?? "any",
    roomId: existing?.roomId ?? null,
    doubleSessions: existing?.doubleSessions ?? 0,
    fixedSlots: lesson.fixed,
    note: existing?.note || FET_NOTE,
    items,
  };
}

function uniqueCells(slots: BlockedSlot[]): BlockedSlot[] {
  const seen = new Set<string>();
  return slots.filter((s) => {
    const key = `${s.targetType}:${s.targetId}:${cellKey(s)}`;
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}

const sameException = (a: ExceptionItem, b: ExceptionItem) =>
  a.targetType === b.targetType && (a.targetId ?? null) === (b.targetId ?? null) && a.day === b.day && a.session === b.session && a.period === b.period && fetKey(a.name) === fetKey(b.name);

// What a FET file becomes in the open project: one batch of records that
// the back end writes in one transaction (so a file is imported whole or
// not at all), and the summary that tells the planner what came, what
// came only as a wish and what was left.
//
// The records follow the file, not a copy per person or per class:
//   - an activity of one class and at most one teacher is a teaching
//     assignment, its sub-activities summed into the weekly periods; a
//     sub-activity of two periods is a double period of the lesson (its
//     class's subject rule), a longer one is listed;
//   - the parts of an activity group with different teachers stay a lesson
//     per teacher, so no teacher's load changes;
//   - an activity of several classes, of a whole year, of several teachers
//     or of a subgroup is one combined lesson (the classes of a year
//     together, a subgroup's as a split-group lesson of its class, the
//     subgroups of one class that FET may teach at once in one lesson, see
//     fetLessons.ts), so no lesson is taught twice and no teacher carries
//     it twice;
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
// the morning and afternoon files of one school share their teachers.  The
// second of those files adds its periods in its own session: a lesson the
// project holds in another session stays there, and the file's periods
// are a lesson of their own with the file's session as its preference.
// A file whose lessons are the project's own is the same file read again
// (fetRepeat.ts): it stays in its session and changes nothing.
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
import { cellKey, sessionKey } from "../../lib/cellKey";
import { personFullName } from "../../lib/labels";
import { SESSIONS_OF_MODE, sessionLength } from "../../lib/calendar";
import { DAY_LABELS } from "../../lib/vocabulary";
import { fetGrade, fetKey, studentsKey } from "./fetNames";
import { childText, FET_NOTE, type FetActivity, type FetData, type FetGroup } from "./fetRead";
import { leaveRule, readFetRules } from "./fetRules";
import { joinSubgroups, type FetLesson } from "./fetLessons";
import { changesNothing, repeatsLessons, sameCombined } from "./fetRepeat";
import { LEFT_RULE_UNKNOWN_ACTIVITY, LEFT_RULE_UNKNOWN_TEACHER, spreadLimits, SubjectRows, teacherLimits, type SpreadSessions } from "./fetLimits";
import { cellsAcross, fetWeek, inAfternoon, weekdayOf, SESSION_LIMITS, type DayContent, type DayCut, type FetCell, type FetWeek, type FetWeekResult } from "./fetWeek";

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
export const LEFT_FIXED_PAST_SESSION = "giờ cố định vượt quá cuối ngày (xếp tự do)";
export const LEFT_LONG_ACTIVITY = "hoạt động dài 3 tiết trở lên (nhập thành các tiết rời, không giữ liền)";
export const LEFT_DOUBLES_SHARED = "tiết đôi của môn có hai PCGD trong một lớp (không giữ)";
export const leftTooLong = (periods: number) => `hoạt động dài hơn một buổi học (${periods} tiết)`;
export const NOTHING_NEW = "Dự án đã có đúng những dữ liệu này của tệp (tệp đã được nhập trước đó): không có gì thay đổi.";
export const LEFT_RULE_UNKNOWN_STUDENTS = "ràng buộc của lớp/nhóm không có trong danh sách hoặc của nhóm con";

const SESSION_NAMES = ["sáng", "chiều", "tối"];
// The name a new project file gives the school until the planner names it.
const NEW_PROJECT_NAME = "Trường học mới";
const SESSION_PREFS = ["morning", "afternoon", "evening"];
const BUSY_REASON = "Bận (nhập từ FET)";
const BREAK_REASON = "Giờ nghỉ (nhập từ FET)";
const CLASS_BUSY_REASON = "Lớp không học (nhập từ FET)";

// ----- the week ---------------------------------------------------------------

// The week of the project, for a file that names neither days nor hours:
// its hours in session order, named by their numbers.
function projectWeek(info: SchoolInfo): FetWeek {
  const periods: [number, number, number] = [sessionLength(info, 0), sessionLength(info, 1), sessionLength(info, 2)];
  const hours = periods.flatMap((count, session) => Array.from({ length: count }, (_, period) => ({ session, period })));
  const numbered = (n: number) => new Map(Array.from({ length: n }, (_, i) => [String(i + 1), i]));
  return { days: info.daysPerWeek, periods, hours, counted: false, cut: null, dayIndex: numbered(info.daysPerWeek), hourIndex: numbered(hours.length) };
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
  const sessions = [0, 1, 2]
    .map((s) => sessionLength(info, s))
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

// The classes of the file and its students sets by name.  FET tells "2D1"
// and "2d1" apart; here class names are matched without case, so the
// second of two such groups gets a name of its own ("2d1 (2)"), the way
// the FET export tells namesake teachers apart.
function studentsOf(data: FetData, level: string, cells: number) {
  const classes: SchoolClass[] = [];
  const renamed: string[] = [];
  const exact = new Map<string, StudentsSet>();
  const loose = new Map<string, StudentsSet>();
  const classOfGroup = new Map<string, string>();
  const addClass = (name: string, yearName: string, grade = fetGrade(name, yearName, level)): string => {
    const known = classOfGroup.get(studentsKey(name));
    if (known !== undefined) return known;
    let final = name;
    for (let n = 2; classes.some((c) => fetKey(c.name) === fetKey(final)); n++) final = `${name} (${n})`;
    if (final !== name) renamed.push(`${name} → ${final}`);
    classOfGroup.set(studentsKey(name), final);
    classes.push({ id: 0, code: final, name: final, grade, groupId: null, sessionMode: "both", homeroomTeacherId: null, locationId: null, defaultRoomId: null, note: FET_NOTE });
    return final;
  };
  const addSet = (name: string, set: StudentsSet) => {
    if (!exact.has(studentsKey(name))) exact.set(studentsKey(name), set);
    if (!loose.has(fetKey(name))) loose.set(fetKey(name), set);
  };
  const classKeyOf = (group: string) => fetKey(classOfGroup.get(studentsKey(group)) ?? group);
  // A group whose lessons all name its subgroups, never the group or its
  // year, and more of them than its week holds, is students sets FET
  // timetables on their own (each subgroup a class in all but name), not
  // one class whose halves take turns: each subgroup becomes a class, so
  // their lessons run side by side as FET runs them.  A subgroup shared
  // with another group stays a part of its groups.
  const named = new Set(data.activities.filter((a) => a.active).flatMap((a) => a.students.map(studentsKey)));
  const periodsOf = new Map<string, number>();
  for (const a of data.activities) if (a.active) for (const set of a.students) periodsOf.set(studentsKey(set), (periodsOf.get(studentsKey(set)) ?? 0) + a.duration);
  const overfull = (group: FetGroup) => group.subgroups.reduce((n, sub) => n + (periodsOf.get(studentsKey(sub)) ?? 0), 0) > cells;
  const groupsOfSubgroup = new Map<string, number>();
  for (const year of data.years) for (const group of year.groups) for (const sub of group.subgroups) groupsOfSubgroup.set(studentsKey(sub), (groupsOfSubgroup.get(studentsKey(sub)) ?? 0) + 1);
  const splitGroups = new Set<FetGroup>();
  for (const year of data.years)
    for (const group of year.groups)
      if (group.subgroups.length > 1 && overfull(group) && !named.has(studentsKey(group.name)) && !named.has(studentsKey(year.name)) && group.subgroups.every((sub) => groupsOfSubgroup.get(studentsKey(sub)) === 1 && named.has(studentsKey(sub))))
        splitGroups.add(group);
  const classesOfGroup = (group: FetGroup) => (splitGroups.has(group) ? group.subgroups.map(classKeyOf) : [classKeyOf(group.name)]);
  for (const year of data.years) {
    if (year.groups.length === 0) {
      if (!year.name) continue;
      addClass(year.name, year.name);
      addSet(year.name, { classes: [classKeyOf(year.name)], subgroup: false });
      continue;
    }
    for (const group of year.groups) {
      if (splitGroups.has(group)) for (const sub of group.subgroups) addClass(sub, year.name, fetGrade(group.name, year.name, level));
      else addClass(group.name, year.name);
    }
    if (year.name) addSet(year.name, { classes: year.groups.flatMap(classesOfGroup), subgroup: false });
  }
  for (const year of data.years) for (const group of year.groups) addSet(group.name, { classes: classesOfGroup(group), subgroup: false });
  for (const year of data.years)
    for (const group of year.groups)
      for (const subgroup of group.subgroups) addSet(subgroup, splitGroups.has(group) ? { classes: [classKeyOf(subgroup)], subgroup: false } : { classes: [classKeyOf(group.name)], subgroup: true });
  const find = (name: string) => exact.get(studentsKey(name)) ?? loose.get(fetKey(name));
  const asClasses = [...splitGroups].map((g) => g.name);
  return { classes, find, renamed, asClasses };
}

// The sessions a class can be taught in: those of the week with at least
// one cell not blocked for it.
function sessionModeOf(week: FetWeek, blocked: readonly FetCell[]): string {
  const closed = new Set(blocked.map((c) => cellKey(c.day, c.session, c.period)));
  const open = [0, 1, 2].filter((session) => {
    for (let day = 0; day < week.days; day++) for (let period = 0; period < week.periods[session]; period++) if (!closed.has(cellKey(day, session, period))) return true;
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


// Where a lesson of the project is taught: its session preference, or
// the one session its classes are taught in; null when either would do.
function sessionOfLesson(pref: string, classIds: readonly number[], project: ProjectData): number | null {
  const named = SESSION_PREFS.indexOf(pref);
  if (named >= 0) return named;
  const sessions = new Set(classIds.map((id) => SESSIONS_OF_MODE[project.classes.find((c) => c.id === id)?.sessionMode ?? "both"] ?? []).map((list) => (list.length === 1 ? list[0] : -1)));
  const [only] = [...sessions];
  return sessions.size === 1 && only >= 0 ? only : null;
}

// A second file of a school whose hours say nothing of the session: when
// the project already teaches the file's classes in the morning (from the
// school's morning file), this file is their afternoon; unless it is the
// morning file read again, which its lessons tell: every one of them is a
// lesson of the morning, periods and all.  Read again after the afternoon was filled,
// the file is the session whose lessons it matches more.
function afternoonFile(data: FetData, week: FetWeek, project: ProjectData): boolean {
  if (!week.counted || week.periods[1] > 0 || week.periods[2] > 0 || week.periods[0] > SESSION_LIMITS[1]) return false;
  const fileLessons = new Map<string, number>();
  for (const a of data.activities) {
    if (!a.active || a.students.length !== 1 || a.teachers.length > 1) continue;
    const key = `${fetKey(a.students[0])}|${fetKey(a.subject)}|${fetKey(a.teachers[0])}`;
    fileLessons.set(key, (fileLessons.get(key) ?? 0) + a.duration);
  }
  const classNames = new Set([...fileLessons.keys()].map((k) => k.split("|")[0]));
  const taught = [new Map<string, number>(), new Map<string, number>()];
  let morningTaught = false;
  for (const a of project.assignments) {
    const schoolClass = project.classes.find((c) => c.id === a.classId);
    if (!schoolClass || !classNames.has(fetKey(schoolClass.name)) || a.periodsPerWeek === 0) continue;
    const session = sessionOfLesson(a.sessionPref, [a.classId], project);
    if (session !== 0 && session !== 1) continue;
    if (session === 0) morningTaught = true;
    const subject = project.subjects.find((x) => x.id === a.subjectId)?.name;
    const teacher = project.teachers.find((t) => t.id === a.teacherId);
    taught[session].set(`${fetKey(schoolClass.name)}|${fetKey(subject)}|${fetKey(teacher ? personFullName(teacher) : "")}`, a.periodsPerWeek);
  }
  if (!morningTaught) return false;
  const matches = (session: number) => [...fileLessons].filter(([key, periods]) => taught[session].get(key) === periods).length;
  const [morning, afternoon] = [matches(0), matches(1)];
  return taught[1].size > 0 ? afternoon > morning : morning < fileLessons.size;
}

// What a cut of the file's day can break, read before the week: its
// fixed activities as [first hour, length] and the lengths of its free
// activities of several periods.
export function dayContent(data: FetData): DayContent {
  const hours = new Map((data.hourNames ?? []).map((name, i) => [fetKey(name), i]));
  const duration = new Map(data.activities.map((a) => [a.id, a.duration]));
  const blocks: [number, number][] = [];
  const fixed = new Set<number>();
  for (const { kind, element } of data.constraints) {
    if (kind !== "ConstraintActivityPreferredStartingTime" || childText(element, "Active").toLowerCase() === "false") continue;
    if (!(Number(childText(element, "Weight_Percentage") || "100") >= 100)) continue;
    const hour = hours.get(fetKey(childText(element, "Preferred_Hour")));
    const id = Number(childText(element, "Activity_Id"));
    const length = duration.get(id);
    if (hour === undefined || length === undefined) continue;
    fixed.add(id);
    if (length > 1) blocks.push([hour, length]);
  }
  const freeLengths = [...new Set(data.activities.filter((a) => a.active && a.duration > 1 && !fixed.has(a.id)).map((a) => a.duration))].sort((a, b) => a - b);
  return { blocks, freeLengths };
}

export const isHalfDays = (data: FetData) => data.mode.toLowerCase() === "mornings_afternoons";

// The file's week as read from its days and hours.
export function weekOfFile(data: FetData): FetWeekResult | null {
  return data.dayNames && data.hourNames ? fetWeek(data.dayNames, data.hourNames, dayContent(data), isHalfDays(data)) : null;
}

const unionMode = (a: string, b: string) => modeOf([...new Set([...(SESSIONS_OF_MODE[a] ?? []), ...(SESSIONS_OF_MODE[b] ?? [])])].sort());

export function planFetImport(data: FetData, project: ProjectData): FetPlanResult {
  const readWeek = weekOfFile(data) ?? { ok: true as const, week: projectWeek(project.schoolInfo) };
  if (!readWeek.ok) return readWeek;
  const asRead = planInWeek(data, project, readWeek.week, false);
  if (data.dayNames === null || data.hourNames === null || !afternoonFile(data, readWeek.week, project)) return asRead;
  // The morning file read again holds exactly the project's lessons (its
  // combined, split and fixed ones too, which the count above cannot
  // match): it stays the morning, and changes nothing.
  if (asRead.ok && repeatsLessons(asRead.plan.batch, project)) return asRead;
  return planInWeek(data, project, inAfternoon(readWeek.week), true);
}

function planInWeek(data: FetData, project: ProjectData, week: FetWeek, shifted: boolean): FetPlanResult {
  const weekInfo = data.dayNames && data.hourNames ? schoolWeek(project.schoolInfo, week, project.classes.length > 0) : project.schoolInfo;
  // A project still without a name of its own takes the file's.
  const unnamed = project.schoolInfo.name.trim() === "" || project.schoolInfo.name === NEW_PROJECT_NAME;
  const info = unnamed && data.institution !== "" ? { ...weekInfo, name: data.institution.slice(0, 200) } : weekInfo;
  const rules = readFetRules(data.constraints, week, data.namesakes.teachers);
  const left = new Tally();
  const added = new Tally();
  const notes: string[] = [];
  const fileSessions = [0, 1, 2].filter((session) => week.periods[session] > 0);
  const fileSession = fileSessions.length === 1 ? fileSessions[0] : null;
  const longestSession = Math.max(...week.periods);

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

  // Classes, with the sessions their free hours lie in; a class the
  // project has keeps the sessions it was taught in and gains the file's.
  const students = studentsOf(data, project.schoolInfo.level, week.days * week.hours.length);
  const classBlocked = new Map<string, FetCell[]>();
  for (const schoolClass of students.classes) classBlocked.set(fetKey(schoolClass.name), [...rules.breaks]);
  for (const [setName, cells] of rules.studentsBlocked) {
    const set = students.find(setName);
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
    (record, row) => ({
      ...record,
      sessionMode: unionMode(row.sessionMode, record.sessionMode),
      groupId: row.groupId,
      homeroomTeacherId: row.homeroomTeacherId,
      locationId: row.locationId,
      defaultRoomId: row.defaultRoomId,
      note: row.note || record.note,
    }),
  );
  const modeOfClass = new Map(classes.map((c) => [classIds.get(fetKey(c.name)) ?? 0, c.sessionMode]));
  if (data.namesakes.renamed.length > 0) notes.push(`GV/môn trùng tên chỉ khác chữ hoa/thường hoặc khoảng trắng được giữ riêng và đặt tên khác: ${data.namesakes.renamed.join(", ")}.`);
  if (students.asClasses.length > 0) notes.push(`Nhóm chỉ học theo các nhóm con (mỗi nhóm con được nhập thành một lớp): ${listed(students.asClasses)}.`);
  if (students.renamed.length > 0) notes.push(`Lớp trùng tên chỉ khác chữ hoa/thường được đặt tên khác: ${students.renamed.join(", ")}.`);

  // Activities, by the lesson they belong to: the sub-activities of one
  // group with the same subject, teachers and students (a group whose
  // parts have different teachers is a lesson per teacher).
  const groups = new Map<string, FetActivity[]>();
  for (const activity of data.activities) {
    if (!activity.active) {
      left.add(LEFT_ACTIVITY_INACTIVE);
      continue;
    }
    if (activity.duration > longestSession) {
      left.add(leftTooLong(longestSession));
      continue;
    }
    const sorted = (list: string[]) => list.map(fetKey).sort().join("|");
    const key = activity.groupId > 0 ? `g${activity.groupId}/${fetKey(activity.subject)}/${sorted(activity.teachers)}/${sorted(activity.students)}` : `a${activity.id}`;
    groups.set(key, [...(groups.get(key) ?? []), activity]);
  }
  left.add(LEFT_ACTIVITY_NO_SUBJECT, data.incompleteActivities);

  const blocked: BlockedSlot[] = [];
  const exceptions: ExceptionItem[] = [];
  let lessons: FetLesson[] = [];
  const fixedCells = (activity: FetActivity): FetCell[] | null => {
    const start = rules.fixedStarts.get(activity.id);
    if (!start) return null;
    const cells = cellsAcross(week, start, activity.duration);
    if (!cells) leaveRule(rules, LEFT_FIXED_PAST_SESSION);
    return cells;
  };
  const knownActivities = new Set(data.activities.map((a) => a.id));
  for (const id of rules.fixedStarts.keys()) if (!knownActivities.has(id)) leaveRule(rules, LEFT_RULE_UNKNOWN_ACTIVITY);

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

    const sets = first.students.map((name) => students.find(name));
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
      doubles: fixed.length > 0 ? 0 : part.filter((a) => a.duration === 2).length,
      activityIds: part.map((a) => a.id),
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
    } else if (fixedPart.length > 0) lessons.push(lesson(fixed, fixedPart));
    if (freePart.length > 0) {
      left.add(LEFT_LONG_ACTIVITY, freePart.filter((a) => a.duration > 2).length);
      lessons.push(lesson([], freePart));
    }
  }
  lessons = joinSubgroups(lessons);
  const lessonOfActivity = new Map<number, FetLesson>();
  for (const lesson of lessons) for (const id of lesson.activityIds) lessonOfActivity.set(id, lesson);
  const tooMany = lessons.find((l) => l.periods > 255);
  if (tooMany) return { ok: false, error: tooManyPeriods(tooMany) };

  // The lessons of the project that the file's session joins: a class the
  // project taught in one session and the file in another keeps its
  // lessons in theirs, by their session preference.
  const pin = (pref: string, classIds: readonly number[]): string | null => {
    if (fileSession === null || pref !== "any") return null;
    const session = sessionOfLesson(pref, classIds, project);
    return session !== null && session !== fileSession && classIds.some((id) => modeOfClass.has(id)) ? SESSION_PREFS[session] : null;
  };
  const inFileSession = (pref: string, classIds: readonly number[]) => {
    const session = sessionOfLesson(pref, classIds, project);
    return fileSession === null || session === null || session === fileSession;
  };
  // A new lesson of a class the project taught in other sessions keeps to
  // the file's session (the afternoon file's lessons in the afternoon).
  const taughtElsewhere = (classId: number) => {
    const row = project.classes.find((c) => c.id === classId);
    const sessions = row ? (SESSIONS_OF_MODE[row.sessionMode] ?? []) : [fileSession];
    return !(sessions.length === 1 && sessions[0] === fileSession);
  };
  const newPref = (existing: boolean, classIds: readonly number[]) =>
    fileSession !== null && (existing || (project.classes.length > 0 && classIds.some(taughtElsewhere))) ? SESSION_PREFS[fileSession] : "any";
  let joinedLessons = 0;

  // FetLessons of one class and at most one teacher are assignments, summed
  // per (class, subject, teacher); every other lesson is combined.  The
  // same lesson in the same session is the one already there (a file read
  // again); in another session (the school's other file) the file's
  // periods are a second assignment of that session.
  const sums = new Map<string, { assignment: Assignment; doubles: number; lessons: FetLesson[] }>();
  const combined: CombinedAssignment[] = [];
  const stream = (lesson: FetLesson) => {
    const c = combinedFetLesson(lesson, project, inFileSession, newPref);
    if (c.id === 0 && project.combinedAssignments.some((x) => x.name === c.name && x.kind === c.kind)) joinedLessons += 1;
    combined.push(c);
    prefOf.set(lesson, c.sessionPref);
  };
  const prefOf = new Map<FetLesson, string>();
  for (const lesson of lessons) {
    const plain = lesson.classIds.length === 1 && lesson.teacherIds.length <= 1 && !lesson.split && lesson.fixed.length === 0;
    if (!plain) {
      stream(lesson);
      continue;
    }
    const classId = lesson.classIds[0];
    const teacherId = lesson.teacherIds[0] ?? null;
    const key = `${classId}:${lesson.subjectId}:${teacherId ?? ""}`;
    const sum = sums.get(key);
    if (sum) {
      sum.assignment.periodsPerWeek += lesson.periods;
      sum.doubles += lesson.doubles;
      sum.lessons.push(lesson);
      continue;
    }
    const candidates = project.assignments.filter((a) => a.classId === classId && a.subjectId === lesson.subjectId && (a.teacherId ?? null) === teacherId);
    const existing = candidates.find((a) => inFileSession(a.sessionPref, [a.classId]));
    if (!existing && candidates.length > 0) joinedLessons += 1;
    sums.set(key, {
      assignment: {
        id: existing?.id ?? 0,
        classId,
        subjectId: lesson.subjectId,
        teacherId,
        periodsPerWeek: lesson.periods,
        sessionPref: existing?.sessionPref ?? newPref(candidates.length > 0, [classId]),
        roomId: existing?.roomId ?? null,
        note: existing?.note || FET_NOTE,
      },
      doubles: lesson.doubles,
      lessons: [lesson],
    });
  }
  const tooManySummed = [...sums.values()].find((s) => s.assignment.periodsPerWeek > 255);
  if (tooManySummed) return { ok: false, error: tooManyPeriods({ ...tooManySummed.lessons[0], periods: tooManySummed.assignment.periodsPerWeek }) };

  // Double periods of an assignment are its class's subject rule; a class
  // with two assignments of the subject would share one count, so a new
  // one with double periods becomes a lesson of its own that carries them.
  const rows = new SubjectRows(project);
  for (const sum of sums.values()) for (const lesson of sum.lessons) prefOf.set(lesson, sum.assignment.sessionPref);
  const spread = spreadLimits(rules, lessonOfActivity, spreadSessions(prefOf, rows, modeOfClass, info, closedCells(classBlocked, classIds, rules.teacherBlocked, teacherIds)), rows);
  const assignments: Assignment[] = [];
  const sumIds = new Set([...sums.values()].map((s) => s.assignment.id).filter((id) => id > 0));
  // Assignments of each class and subject after the import: the file's
  // and the project's others.
  const ofClassSubject = new Map<string, number>();
  const countOne = (classId: number, subjectId: number) => ofClassSubject.set(`${classId}:${subjectId}`, (ofClassSubject.get(`${classId}:${subjectId}`) ?? 0) + 1);
  for (const sum of sums.values()) countOne(sum.assignment.classId, sum.assignment.subjectId);
  for (const x of project.assignments) if (!sumIds.has(x.id)) countOne(x.classId, x.subjectId);
  let doubles = 0;
  for (const sum of sums.values()) {
    const a = sum.assignment;
    const others = (ofClassSubject.get(`${a.classId}:${a.subjectId}`) ?? 1) - 1;
    if (sum.doubles > 0 && others > 0 && a.id === 0) {
      const lesson = { ...sum.lessons[0], periods: a.periodsPerWeek, doubles: sum.doubles, durations: sum.lessons.flatMap((l) => l.durations) };
      const c = combinedFetLesson(lesson, project, inFileSession, newPref);
      combined.push({ ...c, sessionPref: a.sessionPref });
      continue;
    }
    assignments.push(a);
    if (sum.doubles > 0 && others > 0) left.add(LEFT_DOUBLES_SHARED, sum.doubles);
    else if (sum.doubles > 0) {
      const row = rows.get(a.subjectId, a.classId);
      // FET knows no break inside a session, so its doubles may span the
      // school's; a rule the import makes new lets them (a planner's own
      // rule keeps its choice).
      const isNew = rows.before(a.subjectId, a.classId) === undefined && row.id === 0;
      rows.set({ ...row, doublePeriodSessions: sum.doubles, avoidDoubleAcrossBreak: isNew ? false : row.avoidDoubleAcrossBreak });
      doubles += sum.doubles;
    }
  }
  doubles += combined.reduce((n, c) => n + (c.doubleSessions ?? 0), 0);

  // The spread here keeps a lesson to one period per session when its
  // periods fit, which FET does not: a lesson the file lets stand twice in
  // one session (no min-days rule of any weight over it) gets its class's
  // subject limit written to what the file allows.
  const written: string[] = [];
  const className = new Map(classes.map((c) => [classIds.get(fetKey(c.name)) ?? 0, c.name]));
  const subjectLabel = (id: number) => subjects.find((x) => subjectIds.get(fetKey(x.name)) === id)?.name ?? project.subjects.find((x) => x.id === id)?.name ?? "";

  // A timetable written into the file may hold more periods of a subject
  // in one session of a class than the usual limit, in several lessons
  // (the pieces of subgroups' lessons joined cell by cell): the class's
  // limit is raised to what the file's timetable holds.
  const fixedCellsOf = new Map<string, Set<string>>();
  for (const lesson of lessons)
    for (const part of lesson.parts ?? [{ classIds: lesson.classIds, subjectId: lesson.subjectId }])
      for (const classId of part.classIds)
        for (const cell of lesson.fixed) {
          const key = `${classId}:${part.subjectId}:${sessionKey(cell.day, cell.session)}`;
          fixedCellsOf.set(key, (fixedCellsOf.get(key) ?? new Set()).add(cellKey(cell.day, cell.session, cell.period)));
        }
  const heldInSession = new Map<string, number>();
  for (const [key, cells] of fixedCellsOf) {
    const [classId, subjectId] = key.split(":");
    const pair = `${classId}:${subjectId}`;
    heldInSession.set(pair, Math.max(heldInSession.get(pair) ?? 0, cells.size));
  }
  for (const [pair, held] of heldInSession) {
    const [classId, subjectId] = pair.split(":").map(Number);
    const row = rows.get(subjectId, classId);
    if (held <= (row.maxPeriodsPerSession ?? 2)) continue;
    const isNew = row.id === 0 && rows.before(subjectId, classId) === undefined;
    rows.set({ ...row, maxPeriodsPerSession: held, avoidDoubleAcrossBreak: isNew ? false : row.avoidDoubleAcrossBreak });
    written.push(`${className.get(classId) ?? ""} ${subjectLabel(subjectId)} ${held}`);
  }
  // The limit is one per class and subject, counted over all of the
  // class's lessons of the subject: their periods together, and none of
  // them under a min-days rule (kept or not, at 100 % or below: the file
  // wants those activities apart).
  interface PairLessons {
    classId: number;
    subjectId: number;
    periods: number;
    freeActivities: number;
    apart: boolean;
    prefs: Set<string>;
    assigned: boolean;
  }
  const pairs = new Map<string, PairLessons>();
  const pairOf = (classId: number, subjectId: number) => {
    const key = `${classId}:${subjectId}`;
    const pair = pairs.get(key) ?? { classId, subjectId, periods: 0, freeActivities: 0, apart: false, prefs: new Set<string>(), assigned: false };
    pairs.set(key, pair);
    return pair;
  };
  const assignedLessons = new Set(
    [...sums.values()].filter((sum) => assignments.includes(sum.assignment)).flatMap((sum) => sum.lessons),
  );
  for (const lesson of lessons)
    for (const part of lesson.parts ?? [{ classIds: lesson.classIds, subjectId: lesson.subjectId }])
      for (const classId of part.classIds) {
        const pair = pairOf(classId, part.subjectId);
        pair.periods += lesson.periods;
        if (lesson.fixed.length === 0) pair.freeActivities += lesson.durations.length;
        pair.apart ||= spread.has(lesson) || lesson.activityIds.some((id) => rules.spreadNamed.has(id));
        pair.prefs.add(prefOf.get(lesson) ?? "any");
        pair.assigned ||= assignedLessons.has(lesson);
      }
  for (const x of project.assignments) if (!sumIds.has(x.id) && pairs.has(`${x.classId}:${x.subjectId}`)) pairOf(x.classId, x.subjectId).periods += x.periodsPerWeek;
  for (const pair of pairs.values()) {
    const { classId, subjectId } = pair;
    if (pair.apart || pair.freeActivities < 2) continue;
    const row = rows.get(subjectId, classId);
    if (row.maxPeriodsPerSession != null) continue;
    const subject = subjects.find((x) => subjectIds.get(fetKey(x.name)) === subjectId) ?? project.subjects.find((x) => x.id === subjectId);
    const grade = classes.find((c) => classIds.get(fetKey(c.name)) === classId)?.grade ?? 0;
    if ((subject?.maxPeriodsPerSessionByGrade?.[String(grade)] ?? 0) > 0) continue;
    const mode = modeOfClass.get(classId) ?? "both";
    const sessions = (SESSIONS_OF_MODE[mode] ?? [0, 1]).filter((s) => sessionPeriods(info, s) > 0);
    const [onlyPref] = [...pair.prefs];
    const ownSession = pair.prefs.size === 1 ? SESSION_PREFS.indexOf(onlyPref) : -1;
    const usable = ownSession >= 0 ? [ownSession] : sessions;
    const allowed = Math.min(pair.periods, Math.max(0, ...usable.map((s) => sessionPeriods(info, s))));
    // The spread the model infers: for a class's own assignment one period
    // a session while the week's sessions hold the periods, else two (or
    // two with doubles); a combined lesson two.
    const perWeek = info.daysPerWeek * Math.max(1, sessions.length);
    const usual = !pair.assigned || perWeek < pair.periods || (row.doublePeriodSessions ?? 0) > 0 ? 2 : 1;
    if (allowed <= usual) continue;
    rows.set({ ...row, maxPeriodsPerSession: allowed, avoidDoubleAcrossBreak: row.id === 0 && rows.before(subjectId, classId) === undefined ? false : row.avoidDoubleAcrossBreak });
    written.push(`${className.get(classId) ?? ""} ${subject?.name ?? ""} ${allowed}`);
  }
  if (written.length > 0) notes.push(`Đã ghi số tiết tối đa/buổi của môn theo điều tệp cho phép (tệp không cấm một môn học nhiều tiết trong một buổi): ${listed(written)}.`);

  // Lessons of the project kept in the session they were taught in.
  const pinnedAssignments = project.assignments
    .filter((a) => !assignments.some((x) => x.id === a.id))
    .flatMap((a) => {
      const pref = pin(a.sessionPref, [a.classId]);
      return pref ? [{ ...a, sessionPref: pref }] : [];
    });
  const pinnedCombined = project.combinedAssignments
    .filter((c) => !combined.some((x) => x.id === c.id))
    .flatMap((c) => {
      const pref = pin(c.sessionPref, c.items.map((i) => i.classId));
      return pref ? [{ ...c, sessionPref: pref }] : [];
    });

  // Blocked cells of teachers and classes.
  for (const [teacherKey, cells] of rules.teacherBlocked) {
    const teacherId = teacherIds.get(teacherKey);
    if (teacherId === undefined) {
      leaveRule(rules, LEFT_RULE_UNKNOWN_TEACHER);
      continue;
    }
    for (const cell of cells) blocked.push({ id: 0, targetType: "teacher", targetId: teacherId, ...cell, reason: BUSY_REASON });
  }
  const breaks = new Set(rules.breaks.map((c) => cellKey(c.day, c.session, c.period)));
  for (const schoolClass of classes) {
    const classId = classIds.get(fetKey(schoolClass.name))!;
    const open = SESSIONS_OF_MODE[schoolClass.sessionMode] ?? [0, 1, 2];
    for (const cell of classBlocked.get(fetKey(schoolClass.name)) ?? [])
      if (open.includes(cell.session)) blocked.push({ id: 0, targetType: "class", targetId: classId, ...cell, reason: breaks.has(cellKey(cell.day, cell.session, cell.period)) ? BREAK_REASON : CLASS_BUSY_REASON });
  }
  const blockedSlots = uniqueCells(blocked);

  // A file of one session in a school of more counts its teachers' days
  // and hours in that session.
  const sessionsBefore = [0, 1, 2].filter((session) => sessionPeriods(project.schoolInfo, session) > 0);
  const sessionsAfter = [0, 1, 2].filter((session) => sessionPeriods(info, session) > 0);
  const oneSession =
    fileSession !== null && sessionsAfter.length > 1 && project.classes.length > 0
      ? { file: fileSession, before: sessionsBefore.length === 1 && sessionsBefore[0] !== fileSession ? sessionsBefore[0] : null }
      : null;
  const teacherConstraints = teacherLimits(rules, data, teacherIds, project, oneSession);
  const subjectConstraints = rows.list();
  const newExceptions = exceptions.filter((e, i) => !project.exceptions.some((x) => sameException(x, e)) && exceptions.findIndex((x) => sameException(x, e)) === i);

  for (const [reason, n] of rules.left) left.add(reason, n);
  added.add("PCGD ghép (một bài học của nhiều lớp, nhiều GV hoặc nhóm con)", combined.length);
  added.add("ngoại lệ (hoạt động cố định không có GV)", newExceptions.length);
  added.add("tiết bận của GV/lớp", blockedSlots.length);
  added.add("giới hạn của GV", teacherConstraints.length);
  added.add("tiết cố định", combined.reduce((n, c) => n + (c.fixedSlots?.length ?? 0), 0));
  added.add("quy tắc môn của lớp (rải môn, tiết đôi, số tiết/buổi)", subjectConstraints.length);
  added.add("tiết đôi", doubles);
  if (joinedLessons > 0 && fileSession !== null) added.add(`PCGD/PCGD ghép đã có được thêm tiết của buổi ${SESSION_NAMES[fileSession]}`, joinedLessons);
  if (shifted) notes.unshift(`Tệp không ghi buổi của các tiết; các lớp của tệp đã học buổi sáng (tệp trước) nên các tiết của tệp được nhập vào buổi chiều.`);
  if (week.cut && week.periods[0] > 0 && week.periods[1] > 0) notes.push(cutText(week, week.cut, teacherConstraints.some((c) => c.maxConsecutivePeriods != null)));

  const batch: SchoolImportBatch = {
    schoolInfo: sameWeek(info, project.schoolInfo) && info.name === project.schoolInfo.name ? null : info,
    rooms,
    subjects,
    teachers,
    classes,
    assignments: [...assignments, ...pinnedAssignments],
    // A combined lesson the project holds as it is stays out of the batch:
    // rewriting it would only give its items new ids.
    combinedAssignments: [...combined, ...pinnedCombined].filter((c) => !project.combinedAssignments.some((x) => x.id === c.id && sameCombined(c, x))),
    exceptions: newExceptions,
    blockedSlots,
    teacherConstraints,
    subjectConstraints,
  };
  const lines = [
    `Đã nhập từ FET XML: ${classes.length} lớp, ${data.teachers.length} GV, ${data.subjects.length} môn, ${data.rooms.length} phòng, ${assignments.length} PCGD.`,
  ];
  if (data.dayNames && data.hourNames) lines.push(weekText(info));
  if (info.name !== project.schoolInfo.name) lines.push(`Tên trường lấy theo tệp: ${info.name}.`);
  const shiftedDays = daysMoved(data.dayNames ?? [], week);
  if (shiftedDays) lines.push(shiftedDays);
  // A file read again: nothing is added, whatever the lists hold.
  if (changesNothing(batch, project)) lines.push(NOTHING_NEW);
  else if (added.counts.size > 0) lines.push(`Đã nhập thêm: ${added.text()}.`);
  lines.push(...notes);
  if (rules.wishes.size > 0) lines.push(`Đã nhập nhưng chỉ giữ như mong muốn, không bắt buộc: ${[...rules.wishes].map(([label, n]) => `${n} ${label}`).join(", ")}.`);
  if (left.counts.size > 0) lines.push(`Bỏ qua ${left.text()}.`);
  return { ok: true, plan: { batch, summary: lines.join("\n"), somethingLeft: left.counts.size > 0 } };
}

// The cells closed to each class and teacher of the file, by id.
function closedCells(classBlocked: Map<string, FetCell[]>, classIds: Ids, teacherBlocked: Map<string, FetCell[]>, teacherIds: Ids) {
  const closed = { classes: new Map<number, Set<string>>(), teachers: new Map<number, Set<string>>() };
  const add = (into: Map<number, Set<string>>, id: number | undefined, cells: readonly FetCell[]) => {
    if (id === undefined) return;
    const set = into.get(id) ?? new Set<string>();
    for (const c of cells) set.add(cellKey(c.day, c.session, c.period));
    into.set(id, set);
  };
  for (const [key, cells] of classBlocked) add(closed.classes, classIds.get(key), cells);
  for (const [key, cells] of teacherBlocked) add(closed.teachers, teacherIds.get(key), cells);
  return closed;
}

// Where a lesson under a min-days rule may be taught, and the one session
// a lesson that may go to either is kept to: one with a day for each of
// its activities (a run of its periods open to its classes and teachers),
// and of those the one its classes have most room left in, counting the
// lessons already kept to a session; the morning between equals.
function spreadSessions(
  prefOf: Map<FetLesson, string>,
  rows: SubjectRows,
  modeOfClass: Map<number, string>,
  info: SchoolInfo,
  closed: ReturnType<typeof closedCells>,
): SpreadSessions {
  const single = (pref: string | undefined) => SESSION_PREFS.indexOf(pref ?? "");
  const of = (lesson: FetLesson): number[] => {
    const own = single(prefOf.get(lesson));
    if (own >= 0) return [own];
    const kept = new Set(lesson.classIds.map((id) => single(rows.get(lesson.subjectId, id).sessionOnly)));
    if (kept.size === 1 && !kept.has(-1)) return [...kept];
    return [0, 1, 2].filter((session) => sessionPeriods(info, session) > 0 && lesson.classIds.every((id) => (SESSIONS_OF_MODE[modeOfClass.get(id) ?? "both"] ?? []).includes(session)));
  };
  const isOpen = (lesson: FetLesson, day: number, session: number, period: number) => {
    const key = cellKey(day, session, period);
    return lesson.classIds.every((id) => !closed.classes.get(id)?.has(key)) && lesson.teacherIds.every((id) => !closed.teachers.get(id)?.has(key));
  };
  // Periods kept to each session, by class.
  let load: Map<string, number> | null = null;
  const loadKey = (classId: number, session: number) => `${classId}:${session}`;
  const addLoad = (lesson: FetLesson, session: number) => {
    for (const id of lesson.classIds) load!.set(loadKey(id, session), (load!.get(loadKey(id, session)) ?? 0) + lesson.periods);
  };
  const choose = (lesson: FetLesson, count: number): number | null => {
    if (load === null) {
      load = new Map();
      for (const [other, pref] of prefOf) if (single(pref) >= 0) addLoad(other, single(pref));
    }
    const length = Math.max(...lesson.durations);
    let best: number | null = null;
    let bestRoom = -Infinity;
    for (const session of of(lesson)) {
      const periods = sessionPeriods(info, session);
      let days = 0;
      for (let day = 0; day < info.daysPerWeek; day++) {
        let run = 0;
        let fits = false;
        for (let period = 0; period < periods && !fits; period++) {
          run = isOpen(lesson, day, session, period) ? run + 1 : 0;
          fits = run >= length;
        }
        if (fits) days += 1;
      }
      if (days < count) continue;
      const room = Math.min(
        ...lesson.classIds.map((id) => {
          let free = 0;
          for (let day = 0; day < info.daysPerWeek; day++) for (let period = 0; period < periods; period++) if (!closed.classes.get(id)?.has(cellKey(day, session, period))) free += 1;
          return free - (load!.get(loadKey(id, session)) ?? 0);
        }),
      );
      if (room > bestRoom) {
        best = session;
        bestRoom = room;
      }
    }
    if (best !== null) addLoad(lesson, best);
    return best;
  };
  return { of, choose };
}

// The week here always starts on Monday ("Thứ 2"): a file whose days are
// named and start on another weekday, or skip one, has its days laid on
// the week in their order, and the summary says which became which.
function daysMoved(dayNames: readonly string[], week: FetWeek): string | null {
  const seen = new Set<number>();
  const moved: string[] = [];
  dayNames.forEach((name) => {
    const day = week.dayIndex.get(fetKey(name));
    if (day === undefined || seen.has(day)) return;
    seen.add(day);
    const weekday = weekdayOf(name);
    if (weekday !== null && weekday !== day) moved.push(`${name} → ${DAY_LABELS[day] ?? `ngày ${day + 1}`}`);
  });
  return moved.length > 0 ? `Các ngày của tệp được xếp theo thứ tự vào tuần học bắt đầu từ Thứ 2: ${moved.join(", ")}.` : null;
}

// What the cut of a continuous day into a morning and an afternoon costs
// the file's lessons, in the planner's words.
function cutText(week: FetWeek, cut: DayCut, consecutiveLimits: boolean): string {
  const parts = [
    `Ngày học ${week.hours.length} tiết liền của tệp được chia thành buổi sáng ${week.periods[0]} tiết và buổi chiều ${week.periods[1]} tiết${week.periods[2] > 0 ? `, buổi tối ${week.periods[2]} tiết` : ""}`,
  ];
  if (cut.brokenBlocks > 0) parts.push(`${cut.brokenBlocks} hoạt động nhiều tiết cố định của tệp nằm vắt qua chỗ chia (mỗi tiết vẫn ở đúng ô của tệp, nhưng không còn liền nhau)`);
  if (cut.length > 1)
    parts.push(
      cut.perDay < cut.perDayWhole
        ? `mỗi ngày chỉ còn chỗ cho ${cut.perDay} hoạt động ${cut.length} tiết liền, ngày liền có chỗ cho ${cut.perDayWhole}`
        : `mỗi ngày vẫn có chỗ cho ${cut.perDay} hoạt động ${cut.length} tiết liền như ngày liền`,
    );
  if (consecutiveLimits) parts.push("số tiết liền tối đa của GV chỉ được giữ trong từng buổi");
  return `${parts.join("; ")}.`;
}

// The periods of a session in the school's week, by the calendar's one rule.
const sessionPeriods = (info: SchoolInfo, session: number) => sessionLength(info, session);

function listed(items: string[]): string {
  return items.length <= 8 ? items.join(", ") : `${items.slice(0, 8).join(", ")} và ${items.length - 8} môn-lớp khác`;
}

function tooManyPeriods(lesson: FetLesson): string {
  return `Tệp FET cho môn ${lesson.subjectName} (${lesson.setNames.join(", ")}) ${lesson.periods} tiết một tuần; một PCGD có nhiều nhất 255 tiết. Không có gì được nhập.`;
}

// The combined lesson of a FetLesson: the same lesson of the project in
// the same session is that lesson (a file read again); one in another
// session stays, and the file's periods are a lesson of their own there.
function combinedFetLesson(
  lesson: FetLesson,
  project: ProjectData,
  inFileSession: (pref: string, classIds: readonly number[]) => boolean,
  newPref: (existing: boolean, classIds: readonly number[]) => string,
): CombinedAssignment {
  const parts = lesson.parts ?? [{ classIds: lesson.classIds, subjectId: lesson.subjectId, subjectName: lesson.subjectName, teacherIds: lesson.teacherIds, setNames: lesson.setNames }];
  const subjectNames = [...new Set(parts.map((p) => p.subjectName))].join(", ");
  const name = `${subjectNames} – ${lesson.setNames.join(", ")}`.slice(0, 120);
  const kind = lesson.split ? "split_groups" : "merge_classes";
  const items = parts.flatMap((part) =>
    part.classIds.flatMap((classId) => (part.teacherIds.length > 0 ? part.teacherIds : [null]).map((teacherId) => ({ id: 0, combinedId: 0, classId, subjectId: part.subjectId, teacherId, roomId: null }))),
  );
  const itemKey = (list: { classId: number; subjectId: number; teacherId?: number | null }[]) =>
    list
      .map((i) => `${i.classId}:${i.subjectId}:${i.teacherId ?? ""}`)
      .sort()
      .join("|");
  const candidates = project.combinedAssignments.filter((c) => c.name === name && c.kind === kind && itemKey(c.items) === itemKey(items));
  const existing = candidates.find((c) => inFileSession(c.sessionPref, c.items.map((i) => i.classId)));
  return {
    id: existing?.id ?? 0,
    name,
    kind,
    periodsPerWeek: lesson.periods,
    sessionPref: existing?.sessionPref ?? newPref(candidates.length > 0, lesson.classIds),
    roomId: existing?.roomId ?? null,
    doubleSessions: lesson.fixed.length > 0 ? (existing?.doubleSessions ?? 0) : Math.min(lesson.doubles, Math.floor(lesson.periods / 2)),
    fixedSlots: lesson.fixed,
    note: existing?.note || FET_NOTE,
    items,
  };
}

function uniqueCells(slots: BlockedSlot[]): BlockedSlot[] {
  const seen = new Set<string>();
  return slots.filter((s) => {
    const key = `${s.targetType}:${s.targetId}:${cellKey(s.day, s.session, s.period)}`;
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}

const sameException = (a: ExceptionItem, b: ExceptionItem) =>
  a.targetType === b.targetType && (a.targetId ?? null) === (b.targetId ?? null) && a.day === b.day && a.session === b.session && a.period === b.period && fetKey(a.name) === fetKey(b.name);

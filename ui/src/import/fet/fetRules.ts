// The constraints of a FET file that have a direct equivalent here, and a
// count of every one that has none.
//
// Only a constraint of weight 100 % is a rule FET never breaks, so only
// those become hard rules of this program; a lower weight is a wish, and
// it is listed, not taken.  What is taken:
//   - teacher and students-set not-available times, break times: blocked
//     cells;
//   - a teacher's (or all teachers') max days per week, max gaps per day
//     (per week only when it is 0), min and max hours daily, max hours
//     continuously: the teacher's limits.  Gaps and the daily minimum are
//     kept per session here, so they are taken only for a school with one
//     session a day, where a day is a session;
//   - an activity's preferred starting time (day and hour): a fixed cell;
//   - min days between activities (1 or 2 days): the subject's spread.
// A teacher's max gaps and min hours daily are limits this program's
// solver keeps as wishes; they are taken, and the summary names them
// apart.  Everything else is counted by kind (in Vietnamese words) for
// the import's summary.  FET's two
// basic constraints are the rules every timetable keeps anyway and are not
// counted.
import type { TeacherConstraint } from "../../commands/generated";
import { allTexts, childText, importedName, rawText, type FetConstraint } from "./fetRead";
import { fetKey, studentsKey } from "./fetNames";
import { fetCell, type FetCell, type FetWeek } from "./fetWeek";

export type TeacherLimits = Pick<
  TeacherConstraint,
  "maxDaysPerWeek" | "maxGapsPerSession" | "maxPeriodsPerDay" | "minPeriodsPerSession" | "maxConsecutivePeriods" | "maxSessionsPerWeek" | "maxPeriodsPerSession"
>;

export interface FetSpread {
  activityIds: number[];
  minDays: number;
  // In the mornings-afternoons mode a FET day is a session: the rule keeps
  // the activities in different sessions, not on different days.
  perSession: boolean;
}

export interface FetRules {
  teacherBlocked: Map<string, FetCell[]>;
  studentsBlocked: Map<string, FetCell[]>;
  breaks: FetCell[];
  // By teacher key; "" holds the limits of every teacher.
  teacherLimits: Map<string, TeacherLimits>;
  fixedStarts: Map<number, FetCell>;
  spreads: FetSpread[];
  // Activities that a min-days rule of any weight names: the file wants
  // them apart, so the import never gives them room to share a session.
  spreadNamed: Set<number>;
  // Constraints of a kind with an equivalent that were taken, by kind.
  taken: number;
  // What was not taken: reason text to count.
  left: Map<string, number>;
  // Taken into limits the solver keeps as wishes only, though the file
  // holds them at 100 %: kind label to count.
  wishes: Map<string, number>;
}

const BASIC = new Set(["ConstraintBasicCompulsoryTime", "ConstraintBasicCompulsorySpace"]);

// Vietnamese names of the kinds a planner meets most, for the summary;
// any other kind is named word by word (kindLabel), never by its tag.
const KIND_LABELS: Record<string, string> = {
  ConstraintTeacherNotAvailableTimes: "GV bận",
  ConstraintStudentsSetNotAvailableTimes: "lớp/nhóm bận",
  ConstraintBreakTimes: "giờ nghỉ",
  ConstraintTeacherMaxDaysPerWeek: "số ngày dạy tối đa của GV",
  ConstraintTeachersMaxDaysPerWeek: "số ngày dạy tối đa của GV",
  ConstraintTeacherMaxGapsPerDay: "tiết trống/ngày của GV",
  ConstraintTeachersMaxGapsPerDay: "tiết trống/ngày của GV",
  ConstraintTeacherMaxGapsPerWeek: "tiết trống/tuần của GV",
  ConstraintTeachersMaxGapsPerWeek: "tiết trống/tuần của GV",
  ConstraintTeacherMinHoursDaily: "số tiết tối thiểu/ngày của GV",
  ConstraintTeachersMinHoursDaily: "số tiết tối thiểu/ngày của GV",
  ConstraintTeacherMaxHoursDaily: "số tiết tối đa/ngày của GV",
  ConstraintTeachersMaxHoursDaily: "số tiết tối đa/ngày của GV",
  ConstraintTeacherMaxHoursContinuously: "số tiết liền tối đa của GV",
  ConstraintTeachersMaxHoursContinuously: "số tiết liền tối đa của GV",
  ConstraintTeacherMinDaysPerWeek: "số ngày dạy tối thiểu của GV",
  ConstraintTeachersMinDaysPerWeek: "số ngày dạy tối thiểu của GV",
  ConstraintTeacherIntervalMaxDaysPerWeek: "số ngày GV dạy trong một khoảng giờ",
  ConstraintActivityPreferredStartingTime: "giờ bắt đầu cố định của hoạt động",
  ConstraintActivityPreferredStartingTimes: "các giờ bắt đầu ưa thích của hoạt động",
  ConstraintActivitiesPreferredStartingTimes: "các giờ bắt đầu ưa thích của nhóm hoạt động",
  ConstraintActivityPreferredTimeSlots: "các khung giờ ưa thích của hoạt động",
  ConstraintActivitiesPreferredTimeSlots: "các khung giờ ưa thích của nhóm hoạt động",
  ConstraintSubactivitiesPreferredTimeSlots: "các khung giờ ưa thích của hoạt động con",
  ConstraintSubactivitiesPreferredStartingTimes: "các giờ bắt đầu ưa thích của hoạt động con",
  ConstraintActivityPreferredDay: "ngày ưa thích của hoạt động",
  ConstraintMinDaysBetweenActivities: "số ngày tối thiểu giữa các hoạt động",
  ConstraintMaxDaysBetweenActivities: "số ngày tối đa giữa các hoạt động",
  ConstraintMinGapsBetweenActivities: "số tiết cách tối thiểu giữa các hoạt động",
  ConstraintStudentsSetMaxGapsPerWeek: "tiết trống/tuần của lớp",
  ConstraintStudentsMaxGapsPerWeek: "tiết trống/tuần của lớp",
  ConstraintStudentsSetMaxGapsPerDay: "tiết trống/ngày của lớp",
  ConstraintStudentsMaxGapsPerDay: "tiết trống/ngày của lớp",
  ConstraintStudentsSetMinHoursDaily: "số tiết tối thiểu/ngày của lớp",
  ConstraintStudentsMinHoursDaily: "số tiết tối thiểu/ngày của lớp",
  ConstraintStudentsSetMaxHoursDaily: "số tiết tối đa/ngày của lớp",
  ConstraintStudentsMaxHoursDaily: "số tiết tối đa/ngày của lớp",
  ConstraintStudentsSetIntervalMaxDaysPerWeek: "số ngày lớp học trong một khoảng giờ",
  ConstraintStudentsEarlyMaxBeginningsAtSecondHour: "lớp học từ tiết đầu",
  ConstraintStudentsSetEarlyMaxBeginningsAtSecondHour: "lớp học từ tiết đầu",
  ConstraintActivitiesSameStartingTime: "hoạt động cùng giờ bắt đầu",
  ConstraintActivitiesSameStartingHour: "hoạt động cùng tiết bắt đầu",
  ConstraintActivitiesSameStartingDay: "hoạt động cùng ngày",
  ConstraintActivitiesNotOverlapping: "hoạt động không trùng giờ",
  ConstraintActivityEndsStudentsDay: "hoạt động cuối buổi",
  ConstraintActivitiesEndStudentsDay: "nhóm hoạt động cuối buổi",
  ConstraintTwoActivitiesConsecutive: "hai hoạt động liền nhau",
  ConstraintTwoActivitiesGrouped: "hai hoạt động liền một khối",
  ConstraintThreeActivitiesGrouped: "ba hoạt động liền một khối",
  ConstraintTwoActivitiesOrdered: "hai hoạt động theo thứ tự",
  ConstraintActivitiesOccupyMaxTimeSlotsFromSelection: "số khung giờ tối đa của nhóm hoạt động",
  ConstraintActivitiesMaxSimultaneousInSelectedTimeSlots: "số hoạt động đồng thời tối đa",
};

// Kinds of one shape, "<who>[ActivityTag]<Max|Min><what>", are told as a
// sentence: what is limited, the bound, per what, and whose.
const WHO: [string, string][] = [
  ["StudentsSet", "lớp/nhóm"],
  ["Students", "mọi lớp"],
  ["Teachers", "mọi GV"],
  ["Teacher", "GV"],
  ["Activities", "nhóm hoạt động"],
  ["Activity", "hoạt động"],
];

// What a bound is on, by the rest of the tag: [what, per what].
const WHAT: [string, string, string][] = [
  ["HoursDailyRealDays", "số tiết", "mỗi ngày"],
  ["HoursDailyHalfDays", "số tiết", "mỗi buổi"],
  ["HoursDaily", "số tiết", "mỗi ngày"],
  ["HoursContinuously", "số tiết liền", ""],
  ["HoursPerMorning", "số tiết", "mỗi buổi sáng"],
  ["HoursPerAfternoon", "số tiết", "mỗi buổi chiều"],
  ["ZeroGapsPerAfternoon", "số buổi chiều không tiết trống", ""],
  ["GapsPerRealDay", "số tiết trống", "mỗi ngày"],
  ["GapsPerDay", "số tiết trống", "mỗi ngày"],
  ["GapsPerWeek", "số tiết trống", "mỗi tuần"],
  ["GapsPerMorningAndAfternoon", "số tiết trống", "mỗi buổi"],
  ["GapsBetweenBuildingChanges", "số tiết trống", "giữa hai lần đổi tòa nhà"],
  ["GapsBetweenRoomChanges", "số tiết trống", "giữa hai lần đổi phòng"],
  ["GapsBetweenOrderedPairOfActivityTags", "số tiết trống", "giữa hai nhãn hoạt động theo thứ tự"],
  ["GapsBetweenActivityTag", "số tiết trống", "giữa các hoạt động cùng nhãn"],
  ["RestingHoursBetweenMorningAndAfternoon", "số tiết nghỉ", "giữa buổi sáng và buổi chiều"],
  ["RestingHours", "số tiết nghỉ", "giữa hai ngày"],
  ["SpanPerRealDay", "độ dài ngày học", "mỗi ngày"],
  ["SpanPerDay", "độ dài ngày học", "mỗi ngày"],
  ["BuildingChangesPerDay", "số lần đổi tòa nhà", "mỗi ngày"],
  ["BuildingChangesPerWeek", "số lần đổi tòa nhà", "mỗi tuần"],
  ["RoomChangesPerRealDay", "số lần đổi phòng", "mỗi ngày"],
  ["RoomChangesPerDay", "số lần đổi phòng", "mỗi ngày"],
  ["RoomChangesPerWeek", "số lần đổi phòng", "mỗi tuần"],
  ["MorningsPerWeek", "số buổi sáng", "mỗi tuần"],
  ["AfternoonsPerWeek", "số buổi chiều", "mỗi tuần"],
  ["RealDaysPerWeek", "số ngày", "mỗi tuần"],
  ["DaysPerWeek", "số ngày", "mỗi tuần"],
  ["ThreeConsecutiveDays", "số ngày liền (ba ngày)", ""],
  ["SimultaneousInSelectedTimeSlots", "số hoạt động đồng thời", "trong các khung giờ đã chọn"],
  ["TimeSlotsFromSelection", "số khung giờ", "trong vùng chọn"],
  ["DifferentRooms", "số phòng khác nhau", ""],
  ["InATerm", "số hoạt động", "trong một kỳ"],
  ["Terms", "số kỳ", ""],
];

function kindSentence(kind: string): string | null {
  let rest = kind.replace(/^Constraint/, "");
  const who = WHO.find(([prefix]) => rest.startsWith(prefix));
  if (!who) return null;
  rest = rest.slice(who[0].length);
  const tagged = rest.startsWith("ActivityTag");
  if (tagged) rest = rest.slice("ActivityTag".length);
  const interval = rest.startsWith("Interval");
  if (interval) rest = rest.slice("Interval".length);
  const bound = rest.startsWith("Max") ? "tối đa" : rest.startsWith("Min") ? "tối thiểu" : null;
  if (!bound) return null;
  rest = rest.slice(3);
  if (rest.startsWith("Occupy")) rest = rest.slice("Occupy".length);
  const what = WHAT.find(([tail]) => tail === rest);
  if (!what) return null;
  const per = [what[2], interval ? "trong một khoảng giờ" : ""].filter((t) => t !== "").join(" ");
  return `${what[1]} ${bound}${per ? ` ${per}` : ""} của ${who[1]}${tagged ? " (theo nhãn hoạt động)" : ""}`;
}

// Kinds of other shapes that FET's files use.
const OTHER_KINDS: Record<string, string> = {
  ConstraintActivitiesOccupyMaxTerms: "số kỳ tối đa của nhóm hoạt động",
  ConstraintActivitiesMaxInATerm: "số hoạt động tối đa trong một kỳ",
  ConstraintActivitiesMinSimultaneousInSelectedTimeSlots: "số hoạt động đồng thời tối thiểu trong các khung giờ đã chọn",
  ConstraintActivitiesOccupyMinTimeSlotsFromSelection: "số khung giờ tối thiểu của nhóm hoạt động trong vùng chọn",
  ConstraintActivityTagsNotOverlapping: "các nhãn hoạt động không trùng giờ",
  ConstraintTwoActivitiesOrderedIfSameDay: "hai hoạt động theo thứ tự nếu cùng ngày",
  ConstraintMaxTotalActivitiesFromSetInSelectedTimeSlots: "tổng số hoạt động tối đa của nhóm trong các khung giờ đã chọn",
  ConstraintStudentsAfternoonsEarlyMaxBeginningsAtSecondHour: "lớp học buổi chiều từ tiết đầu",
  ConstraintTeacherAfternoonsEarlyMaxBeginningsAtSecondHour: "GV dạy buổi chiều từ tiết đầu",
  ConstraintActivitiesSameRoomIfConsecutive: "hoạt động liền nhau cùng phòng",
  ConstraintTeacherMaxHoursDailyRealDays: "số tiết tối đa mỗi ngày của GV",
  ConstraintTeachersMaxHoursDailyRealDays: "số tiết tối đa mỗi ngày của mọi GV",
};

export function kindLabel(kind: string): string {
  return KIND_LABELS[kind] ?? OTHER_KINDS[kind] ?? kindSentence(kind) ?? `ràng buộc loại ${kind.replace(/^Constraint/, "")}`;
}

export const LEFT_SPACE = "ràng buộc phòng";
export const LEFT_INACTIVE = "ràng buộc đang tắt";
export const leftWeak = (kind: string) => `ràng buộc dưới 100% (${kindLabel(kind)})`;
export const leftUnsupported = (kind: string) => `ràng buộc chưa có tương ứng (${kindLabel(kind)})`;
export const LEFT_UNKNOWN_TIME = "ràng buộc có ngày/tiết không có trong tuần";

function count(map: Map<string, number>, reason: string) {
  map.set(reason, (map.get(reason) ?? 0) + 1);
}

function number(element: Element, name: string): number | null {
  const text = childText(element, name);
  const value = Number(text);
  return text !== "" && Number.isInteger(value) && value >= 0 ? value : null;
}

// The cells of every <item> (Day, Hour) child; null when one of them names
// a day or hour the week does not have.
function cellsOf(element: Element, item: string, week: FetWeek): FetCell[] | null {
  const cells: FetCell[] = [];
  for (const time of Array.from(element.children).filter((c) => c.localName === item)) {
    const cell = fetCell(week, childText(time, "Day"), childText(time, "Hour"));
    if (!cell) return null;
    cells.push(cell);
  }
  return cells;
}

// The teacher a rule names, by the name he is imported under.
function teacherOfRule(element: Element, names: Map<string, string>): string {
  const raw = childText(element, "Teacher_Name") ? rawText(element, "Teacher_Name") : rawText(element, "Teacher");
  return fetKey(importedName(names, raw));
}

function addCells(map: Map<string, FetCell[]>, key: string, cells: FetCell[]) {
  map.set(key, [...(map.get(key) ?? []), ...cells]);
}

// A limit: the tighter of two maxima (the smaller) or minima (the larger).
function tighten(limits: Map<string, TeacherLimits>, teacher: string, field: keyof TeacherLimits, value: number, isMinimum = false) {
  const current = limits.get(teacher) ?? {};
  const old = current[field];
  const tighter = old == null ? value : isMinimum ? Math.max(old, value) : Math.min(old, value);
  limits.set(teacher, { ...current, [field]: tighter });
}

export function readFetRules(constraints: readonly FetConstraint[], week: FetWeek, teacherNames: Map<string, string> = new Map()): FetRules {
  const rules: FetRules = {
    teacherBlocked: new Map(),
    studentsBlocked: new Map(),
    breaks: [],
    teacherLimits: new Map(),
    fixedStarts: new Map(),
    spreads: [],
    spreadNamed: new Set(),
    taken: 0,
    left: new Map(),
    wishes: new Map(),
  };
  // A FET day is one session of this program in a school of one session a
  // day, and in FET's mornings-afternoons mode, where it is half a day.
  const oneSessionADay = week.periods.filter((n) => n > 0).length === 1 || week.halfDays !== undefined;
  for (const { kind, space, element } of constraints) {
    if (BASIC.has(kind)) continue;
    if (childText(element, "Active").toLowerCase() === "false") {
      count(rules.left, LEFT_INACTIVE);
      continue;
    }
    if (space) {
      count(rules.left, LEFT_SPACE);
      continue;
    }
    if (kind === "ConstraintMinDaysBetweenActivities") for (const id of allTexts(element, "Activity_Id").map(Number)) rules.spreadNamed.add(id);
    const weight = Number(childText(element, "Weight_Percentage") || "100");
    if (!(weight >= 100)) {
      count(rules.left, leftWeak(kind));
      continue;
    }
    if (takeRule(rules, kind, element, week, oneSessionADay, teacherNames)) rules.taken += 1;
  }
  return rules;
}

// Takes one constraint of weight 100 %; false when it was counted as left.
function takeRule(rules: FetRules, kind: string, element: Element, week: FetWeek, oneSessionADay: boolean, teacherNames: Map<string, string>): boolean {
  const halfDays = week.halfDays !== undefined;
  const unsupported = () => (count(rules.left, leftUnsupported(kind)), false);
  const limit = (field: keyof TeacherLimits, value: number | null, isMinimum = false) => {
    if (value === null) return unsupported();
    // Gaps and the fewest periods of a session are wishes of the solver,
    // not rules it never breaks: the summary names them apart.
    if (field === "maxGapsPerSession" || field === "minPeriodsPerSession") count(rules.wishes, kindLabel(kind));
    const all = kind.startsWith("ConstraintTeachers");
    tighten(rules.teacherLimits, all ? "" : teacherOfRule(element, teacherNames), field, value, isMinimum);
    return true;
  };
  switch (kind) {
    case "ConstraintTeacherNotAvailableTimes":
    case "ConstraintStudentsSetNotAvailableTimes":
    case "ConstraintBreakTimes": {
      const item = kind === "ConstraintBreakTimes" ? "Break_Time" : "Not_Available_Time";
      const cells = cellsOf(element, item, week);
      if (!cells) return (count(rules.left, LEFT_UNKNOWN_TIME), false);
      if (kind === "ConstraintBreakTimes") rules.breaks.push(...cells);
      else if (kind === "ConstraintTeacherNotAvailableTimes") addCells(rules.teacherBlocked, teacherOfRule(element, teacherNames), cells);
      else addCells(rules.studentsBlocked, studentsKey(childText(element, "Students")), cells);
      return true;
    }
    case "ConstraintTeacherMaxDaysPerWeek":
    case "ConstraintTeachersMaxDaysPerWeek":
      return limit(halfDays ? "maxSessionsPerWeek" : "maxDaysPerWeek", number(element, "Max_Days_Per_Week"));
    case "ConstraintTeacherMaxRealDaysPerWeek":
    case "ConstraintTeachersMaxRealDaysPerWeek":
      return halfDays ? limit("maxDaysPerWeek", number(element, "Max_Real_Days_Per_Week")) : unsupported();
    case "ConstraintTeacherMaxHoursDailyRealDays":
    case "ConstraintTeachersMaxHoursDailyRealDays":
      return halfDays ? limit("maxPeriodsPerDay", number(element, "Maximum_Hours_Daily")) : unsupported();
    case "ConstraintTeacherMaxGapsPerDay":
    case "ConstraintTeachersMaxGapsPerDay":
      return oneSessionADay ? limit("maxGapsPerSession", number(element, "Max_Gaps")) : unsupported();
    case "ConstraintTeacherMaxGapsPerWeek":
    case "ConstraintTeachersMaxGapsPerWeek":
      // No gap in the week is no gap in any session; a weekly budget above
      // 0 has no per-session equivalent.
      return number(element, "Max_Gaps") === 0 ? limit("maxGapsPerSession", 0) : unsupported();
    case "ConstraintTeacherMaxHoursDaily":
    case "ConstraintTeachersMaxHoursDaily":
      return limit(halfDays ? "maxPeriodsPerSession" : "maxPeriodsPerDay", number(element, "Maximum_Hours_Daily"));
    case "ConstraintTeacherMinHoursDaily":
    case "ConstraintTeachersMinHoursDaily": {
      // A free day must stay allowed: the limit here applies to the
      // sessions a teacher teaches.
      const allowEmpty = childText(element, "Allow_Empty_Days").toLowerCase() !== "false";
      return oneSessionADay && allowEmpty ? limit("minPeriodsPerSession", number(element, "Minimum_Hours_Daily"), true) : unsupported();
    }
    case "ConstraintTeacherMaxHoursContinuously":
    case "ConstraintTeachersMaxHoursContinuously":
      return limit("maxConsecutivePeriods", number(element, "Maximum_Hours_Continuously"));
    case "ConstraintActivityPreferredStartingTime": {
      const id = number(element, "Activity_Id");
      const day = childText(element, "Preferred_Day");
      const hour = childText(element, "Preferred_Hour");
      if (id === null || !day || !hour) return unsupported();
      const cell = fetCell(week, day, hour);
      if (!cell) return (count(rules.left, LEFT_UNKNOWN_TIME), false);
      rules.fixedStarts.set(id, cell);
      return true;
    }
    case "ConstraintMinDaysBetweenActivities": {
      const minDays = number(element, "MinDays");
      const ids = allTexts(element, "Activity_Id").map(Number).filter((n) => Number.isInteger(n));
      // Two half days apart in the mornings-afternoons mode has no
      // equivalent (a morning and the next morning are two apart).
      if (minDays === null || minDays < 1 || minDays > (halfDays ? 1 : 2) || ids.length < 2) return unsupported();
      rules.spreads.push({ activityIds: ids, minDays, perSession: halfDays });
      return true;
    }
    default:
      return unsupported();
  }
}

// Counts one more constraint left for `reason` (the plan leaves some that
// were read but do not fit the lessons they name).
export function leaveRule(rules: FetRules, reason: string) {
  rules.taken -= 1;
  count(rules.left, reason);
}

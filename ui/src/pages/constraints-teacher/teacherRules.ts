// Teacher requirements apart from React: the weight clamp, the calendar's bounds for each limit, the records a save writes
// and the texts of the list.
import type { ProjectData, SchoolInfo, TeacherConstraint } from "../../commands/generated";
import { sessionsInUse } from "../../lib/calendar";

export function clampWeight(value: unknown): number {
  const n = typeof value === "number" ? value : typeof value === "string" && value.trim() !== "" ? Number(value) : NaN;
  if (!Number.isFinite(n)) return 5;
  return Math.min(9, Math.max(1, Math.round(n)));
}

export interface CalendarBounds {
  days: number; // D
  sessionsPerWeek: number; // W
  longestSession: number; // L
  periodsPerDay: number; // T
}

export function calendarBounds(info: SchoolInfo): CalendarBounds {
  const sessions = sessionsInUse(info);
  const days = info.daysPerWeek;
  return {
    days,
    sessionsPerWeek: Math.max(1, days * Math.max(1, sessions.length)),
    longestSession: Math.max(1, ...sessions.map((s) => s.periods)),
    periodsPerDay: sessions.reduce((sum, s) => sum + s.periods, 0),
  };
}

export type LimitField =
  | "maxDaysPerWeek"
  | "maxSessionsPerWeek"
  | "minPeriodsPerSession"
  | "maxPeriodsPerSession"
  | "maxPeriodsPerDay"
  | "maxPeriodsPerSessionPerClass"
  | "maxLessonPlansPerSession"
  | "maxGapsPerSession"
  | "maxConsecutivePeriods"
  | "maxMorningSessions"
  | "maxAfternoonSessions";

export interface LimitSpec {
  field: LimitField;
  label: string;
  min: number;
  max: number;
  placeholder?: string;
  title?: string;
}

export function limitSpecs(b: CalendarBounds): LimitSpec[] {
  return [
    { field: "maxDaysPerWeek", label: `Ngày dạy tối đa/tuần (tối đa ${b.days})`, min: 1, max: b.days },
    { field: "maxSessionsPerWeek", label: `Buổi dạy tối đa/tuần (tối đa ${b.sessionsPerWeek})`, min: 1, max: b.sessionsPerWeek },
    { field: "minPeriodsPerSession", label: "Tiết/buổi (Tối thiểu)", min: 1, max: b.longestSession },
    { field: "maxPeriodsPerSession", label: "Tiết/buổi (Tối đa)", min: 1, max: b.longestSession },
    { field: "maxPeriodsPerDay", label: "Số tiết tối đa / ngày", min: 1, max: Math.max(b.periodsPerDay, 1), placeholder: "VD: 6", title: "Tổng số tiết tối đa của giáo viên trong cả 1 ngày" },
    { field: "maxPeriodsPerSessionPerClass", label: "Tối đa/buổi/1 lớp", min: 1, max: b.longestSession },
    { field: "maxLessonPlansPerSession", label: "Số giáo án tối đa / buổi", min: 1, max: 6 },
    { field: "maxGapsPerSession", label: "Tiết trống tối đa / buổi", min: 0, max: 4 },
    {
      field: "maxConsecutivePeriods",
      label: "Tiết liên tiếp tối đa / buổi",
      min: 1,
      max: 6,
      placeholder: "VD: 3",
      title: "Tách biệt với tổng tiết/buổi: ví dụ dạy 4 tiết/buổi nhưng không quá 3 tiết liên tục không nghỉ",
    },
    { field: "maxMorningSessions", label: "Buổi sáng tối đa / tuần", min: 0, max: 7 },
    { field: "maxAfternoonSessions", label: "Buổi chiều tối đa / tuần", min: 0, max: 7 },
  ];
}

// Fields the form does not show; they travel with each teacher's own record.
const HIDDEN_FIELDS = ["minDaysPerWeek", "minSessionsPerWeek"] as const;

// The records one save writes: for every chosen teacher the form's values
// as they stand (what the planner sees is what is saved), with the clamped
// weight; the fields the form does not show are each teacher's own (none
// without a record), never those of the teacher the form was loaded from.
export function recordsToSave(form: TeacherConstraint, teacherIds: readonly number[], stored: readonly TeacherConstraint[]): TeacherConstraint[] {
  return teacherIds.map((teacherId) => {
    const own = stored.find((c) => c.teacherId === teacherId);
    const record: TeacherConstraint = { ...form, teacherId, weight: clampWeight(form.weight) };
    for (const key of HIDDEN_FIELDS) record[key] = own?.[key] ?? null;
    return record;
  });
}

export function ruleLabels(c: TeacherConstraint): string[] {
  const labels: string[] = [];
  if (c.oneSessionPerDay) labels.push("1 buổi/ngày");
  if (c.noMorningLastAndAfternoonFirst) labels.push("Tránh cuối sáng + đầu chiều");
  if (c.oneLocationPerSession) labels.push("1 địa điểm/buổi");
  if (c.gapBetweenLocations) labels.push("Tiết đệm chuyển CS");
  if (c.noTwoLocationMoves) labels.push("Không chuyển 2 lần");
  if (c.avoidFirstPeriod) labels.push("Tránh tiết đầu (mềm)");
  if (c.avoidLastPeriod) labels.push("Tránh tiết cuối (mềm)");
  if (c.maxConsecutivePeriods != null) labels.push(`≤${c.maxConsecutivePeriods} tiết liên tiếp`);
  const soft = c.softAvoidSlots?.length ?? 0;
  if (soft > 0) labels.push(`Né mềm ${soft} ô`);
  return labels;
}

const LIMIT_LABELS: [keyof TeacherConstraint, string][] = [
  ["maxDaysPerWeek", "Tối đa ngày/tuần"],
  ["minDaysPerWeek", "Tối thiểu ngày/tuần"],
  ["maxSessionsPerWeek", "Tối đa buổi/tuần"],
  ["minSessionsPerWeek", "Tối thiểu buổi/tuần"],
  ["maxPeriodsPerSession", "Tối đa tiết/buổi"],
  ["minPeriodsPerSession", "Tối thiểu tiết/buổi"],
  ["maxPeriodsPerDay", "Tối đa tiết/ngày"],
  ["maxPeriodsPerSessionPerClass", "Tối đa tiết/buổi/lớp"],
  ["maxLessonPlansPerSession", "Tối đa giáo án/buổi"],
  ["maxGapsPerSession", "Tối đa tiết trống/buổi"],
  ["maxMorningSessions", "Tối đa buổi sáng"],
  ["maxAfternoonSessions", "Tối đa buổi chiều"],
];

// Every setting of a record that differs from the system's default, in
// words: what resetting the teacher to the default takes away.
export function settingLabels(c: TeacherConstraint): string[] {
  const labels = LIMIT_LABELS.filter(([key]) => c[key] != null).map(([key, label]) => `${label}: ${c[key] as number}`);
  labels.push(...ruleLabels(c));
  if (clampWeight(c.weight) !== 5) labels.push(`Trọng số ${clampWeight(c.weight)}/9`);
  return labels;
}

export function teacherSubjectIds(project: ProjectData, teacherId: number): Set<number> {
  const ids = new Set<number>();
  for (const a of project.assignments) if (a.teacherId === teacherId) ids.add(a.subjectId);
  for (const c of project.combinedAssignments) for (const item of c.items) if (item.teacherId === teacherId) ids.add(item.subjectId);
  return ids;
}

export function toggleSoftSlot(c: TeacherConstraint, day: number, session: number, period: number): TeacherConstraint {
  const slots = c.softAvoidSlots ?? [];
  const at = (s: { day: number; session: number; period: number }) => s.day === day && s.session === session && s.period === period;
  return { ...c, softAvoidSlots: slots.some(at) ? slots.filter((s) => !at(s)) : [...slots, { day, session, period }] };
}

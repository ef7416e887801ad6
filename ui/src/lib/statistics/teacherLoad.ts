// The teaching load of every teacher: what the assignment gives him (plain
// assignments, combined lessons once each, exceptions that count as a
// period), how that compares with his quota less his concurrent duties,
// and how the timetable spreads it (days, sessions, gaps, single-period
// sessions).  The total and the quota are the back end's published facts,
// the figures the dashboard and the assignment check show.
import type { ProjectData, Teacher } from "../../commands/generated";
import { sessionKey } from "../cellKey";
import type { LessonView } from "../lessonView";
import { matchesQuery } from "../text";
import { personFullName } from "../labels";
import { teacherFacts } from "../schoolFacts";

export interface TeacherLoad {
  teacher: Teacher;
  groupName: string;
  assigned: number;
  combined: number;
  exc: number;
  totalPcgd: number;
  diff: number;
  classCount: number;
  placed: number;
  activeDays: number;
  activeSessions: number;
  gaps: number;
  singleSessions: number;
}

interface Spread {
  placed: number;
  activeDays: number;
  activeSessions: number;
  gaps: number;
  singleSessions: number;
}

// Per day and session with a lesson of his: the distinct periods sorted;
// one period is a single session, more add the holes between first and
// last.
function spreadOf(lessons: LessonView[]): Spread {
  const periods = new Map<string, Set<number>>();
  const days = new Set<number>();
  for (const l of lessons) {
    const key = sessionKey(l.slot.day, l.slot.session);
    const set = periods.get(key) ?? new Set<number>();
    set.add(l.slot.period);
    periods.set(key, set);
    days.add(l.slot.day);
  }
  const spread: Spread = { placed: 0, activeDays: days.size, activeSessions: periods.size, gaps: 0, singleSessions: 0 };
  for (const set of periods.values()) {
    const sorted = [...set].sort((a, b) => a - b);
    spread.placed += sorted.length;
    if (sorted.length === 1) spread.singleSessions += 1;
    else spread.gaps += sorted[sorted.length - 1] - sorted[0] + 1 - sorted.length;
  }
  return spread;
}

export function teacherLoads(project: ProjectData, lessons: LessonView[]): TeacherLoad[] {
  const groupName = new Map(project.teacherGroups.map((g) => [g.id, g.name]));
  const byTeacher = new Map<number, LessonView[]>();
  for (const l of lessons) {
    for (const id of l.teacherIds) {
      const list = byTeacher.get(id) ?? [];
      list.push(l);
      byTeacher.set(id, list);
    }
  }
  return project.teachers.map((teacher) => {
    const classes = new Set<number>();
    let assigned = 0;
    for (const a of project.assignments) {
      if (a.teacherId !== teacher.id) continue;
      assigned += a.periodsPerWeek;
      classes.add(a.classId);
    }
    let combined = 0;
    for (const c of project.combinedAssignments) {
      const own = c.items.filter((item) => item.teacherId === teacher.id);
      if (own.length === 0) continue;
      combined += c.periodsPerWeek;
      for (const item of own) classes.add(item.classId);
    }
    // The load counts a combined lesson once and a cell of his week once
    // however many counted exceptions name it (he is in one place at a
    // time); what it holds beyond his lessons is those exception periods.
    const facts = teacherFacts(project, teacher.id);
    const totalPcgd = facts.load;
    const exc = Math.max(0, totalPcgd - assigned - combined);
    const due = facts.effectiveQuota;
    return {
      teacher,
      groupName: (teacher.groupId != null ? groupName.get(teacher.groupId) : undefined) ?? "—",
      assigned,
      combined,
      exc,
      totalPcgd,
      diff: totalPcgd - due,
      classCount: classes.size,
      ...spreadOf(byTeacher.get(teacher.id) ?? []),
    };
  });
}

// The teachers the table shows: the search over code, names and group
// (accents ignored), and the group filter ("" for every group).
export function filterLoads(loads: TeacherLoad[], query: string, groupId: number | null): TeacherLoad[] {
  return loads.filter(
    (l) =>
      (groupId === null || l.teacher.groupId === groupId) &&
      matchesQuery(query, [l.teacher.code, personFullName(l.teacher), l.teacher.shortName, l.groupName === "—" ? "" : l.groupName]),
  );
}

export type Tone = "red" | "amber" | "green" | "plain";

export function diffText(diff: number): string {
  return diff > 0 ? `+${diff}` : String(diff);
}

export function diffTone(diff: number): Tone {
  if (diff > 0) return "red";
  if (diff < 0) return "amber";
  return "green";
}

export function gapTone(gaps: number): Tone {
  if (gaps === 0) return "green";
  return gaps <= 2 ? "amber" : "red";
}

export function singleTone(singles: number): Tone {
  return singles > 0 ? "amber" : "plain";
}

// The timetable of a FET file that carries one (each activity at a fixed
// starting time, as fet-cl writes its *_data_and_timetable.fet) and the
// timetable of a solved project, both as "class@day.session.period:subject"
// texts, so that the two can be compared whole.
import { JSDOM } from "jsdom";
import type { ProjectData } from "../../src/commands/generated";
import { weekOfFile } from "../../src/import/fet/fetPlan";
import { childText, readFetText } from "../../src/import/fet/fetRead";
import { cellsAcross, fetCell } from "../../src/import/fet/fetWeek";

const parser = new new JSDOM("").window.DOMParser();
const at = (className: string, cell: { day: number; session: number; period: number }, subject: string) => `${className}@${cell.day}.${cell.session}.${cell.period}:${subject}`;

export function fileCells(text: string, project: ProjectData): string[] {
  const read = readFetText(text, parser);
  if (!read.ok) throw new Error(read.error);
  const data = read.data;
  const week = weekOfFile(data);
  if (!week?.ok) throw new Error(week?.error ?? "no week");
  const classNames = new Set(project.classes.map((c) => c.name));
  // The classes of each students set.
  const classesOf = new Map<string, string[]>();
  for (const year of data.years) {
    if (year.groups.length === 0) classesOf.set(year.name, [year.name]);
    else classesOf.set(year.name, year.groups.map((g) => g.name));
    for (const group of year.groups) {
      classesOf.set(group.name, [group.name]);
      for (const subgroup of group.subgroups) if (!classesOf.has(subgroup)) classesOf.set(subgroup, [group.name]);
    }
  }
  const starts = new Map<number, { day: string; hour: string }>();
  for (const { kind, element } of data.constraints)
    if (kind === "ConstraintActivityPreferredStartingTime" && childText(element, "Weight_Percentage") === "100")
      starts.set(Number(childText(element, "Activity_Id")), { day: childText(element, "Preferred_Day"), hour: childText(element, "Preferred_Hour") });
  const cells = new Set<string>();
  for (const activity of data.activities) {
    const start = starts.get(activity.id);
    if (!activity.active || !start || activity.students.length === 0) continue;
    const first = fetCell(week.week, start.day, start.hour);
    const covered = first && cellsAcross(week.week, first, activity.duration);
    if (!covered) throw new Error(`activity ${activity.id} has no cells in the week`);
    for (const set of activity.students)
      for (const className of classesOf.get(set) ?? [])
        if (classNames.has(className)) for (const cell of covered) cells.add(at(className, cell, activity.subject));
  }
  return [...cells].sort();
}

export function placedCells(p: ProjectData): string[] {
  const className = (id: number | null | undefined) => p.classes.find((c) => c.id === id)?.name ?? "?";
  const subjectName = (id: number) => p.subjects.find((s) => s.id === id)?.name ?? "?";
  const cells = new Set<string>();
  for (const slot of p.scheduleSlots) {
    const a = p.assignments.find((x) => x.id === slot.assignmentId);
    if (a) cells.add(at(className(a.classId), slot, subjectName(a.subjectId)));
    const c = p.combinedAssignments.find((x) => x.id === slot.combinedId);
    for (const item of c?.items ?? []) cells.add(at(className(item.classId), slot, subjectName(item.subjectId)));
  }
  for (const e of p.exceptions) if (e.targetType === "class") cells.add(at(className(e.targetId), e, e.name));
  return [...cells].sort();
}

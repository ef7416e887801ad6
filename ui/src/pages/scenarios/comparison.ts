// Comparing two scenarios cell by cell: the text of each cell for one class
// and the number of changed cells across the whole school.
import type { ProjectData, ScheduleSlot } from "../../commands/generated";
import { cellKey } from "../../lib/cellKey";
import { indexProject, lessonView } from "../../lib/lessonView";

// "{subject code} ({teacher code})" per cell of the class; a later slot of
// the same cell overwrites an earlier one.
export function classCellTexts(project: ProjectData, slots: ScheduleSlot[], classId: number): Map<string, string> {
  const index = indexProject(project);
  const cells = new Map<string, string>();
  for (const slot of slots) {
    const lesson = lessonView(slot, index);
    if (!lesson.classIds.includes(classId)) continue;
    cells.set(cellKey(slot.day, slot.session, slot.period), `${lesson.subjectCode} (${lesson.teacherCode})`);
  }
  return cells;
}

function schoolCells(project: ProjectData, slots: ScheduleSlot[]): Map<string, string> {
  const index = indexProject(project);
  const cells = new Map<string, string>();
  for (const slot of slots) {
    const lesson = lessonView(slot, index);
    for (const classId of lesson.classIds) {
      cells.set(`${classId}|${cellKey(slot.day, slot.session, slot.period)}`, `${lesson.subjectCode}|${lesson.teacherCode}`);
    }
  }
  return cells;
}

// Keys of either scenario whose values differ; a key in only one counts.
export function changedCellCount(project: ProjectData, a: ScheduleSlot[], b: ScheduleSlot[]): number {
  const first = schoolCells(project, a);
  const second = schoolCells(project, b);
  let changed = 0;
  for (const [key, value] of first) if (second.get(key) !== value) changed++;
  for (const key of second.keys()) if (!first.has(key)) changed++;
  return changed;
}

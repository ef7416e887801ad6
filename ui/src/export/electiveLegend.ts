// The legend of a class's GDPT 2018 elective blocks under its printed
// timetable: each split-group combined lesson of the class once, in slot
// order, with the subject, teacher and room of each of its groups.  The
// Word document and the print page read the same lines.
import type { ProjectData } from "../commands/generated";
import type { LessonView } from "../lib/lessonView";

export interface LegendLine {
  // "• {block} ({classes}): " in bold, then the groups.
  head: string;
  groups: string;
}

export function electiveLegendLines(project: ProjectData, lessons: readonly LessonView[], classId: number): LegendLine[] {
  const seen = new Set<number>();
  const rooms = new Map(project.rooms.map((r) => [r.id, r]));
  const lines: LegendLine[] = [];
  for (const lesson of lessons) {
    const id = lesson.slot.combinedId;
    if (id == null || lesson.combinedKind !== "split_groups" || !lesson.classIds.includes(classId) || seen.has(id)) continue;
    seen.add(id);
    const groups = (lesson.subClasses ?? []).map((sub) => {
      const room = sub.roomId != null ? rooms.get(sub.roomId) : undefined;
      const roomText = room?.name || room?.code || "Chưa gán phòng";
      return `${sub.subjectName} (${sub.teacherFull} – ${roomText})`;
    });
    lines.push({ head: `• ${lesson.blockCode || lesson.subjectCode} (${lesson.classNames}): `, groups: groups.join(" | ") });
  }
  return lines;
}

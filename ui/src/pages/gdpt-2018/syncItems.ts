// A grade's running blocks as split-group combined lessons: one combined
// lesson per block whose items are its running classes, each item on a
// source class (a student's homeroom class when one is known, else spread
// over the source classes), and every source class present at least once
// so the solver keeps all of them busy in the block's cells.
import type { CombinedAssignment, CombinedAssignmentItem, ProjectData } from "../../commands/generated";
import { deriveBlocks, gradeClasses } from "./gdptRules";

type Data = Pick<ProjectData, "classes" | "gdptStudents" | "gdptRunningClasses" | "rooms">;

export function buildGdptCombinedItems(p: Data, grade: number): CombinedAssignment[] {
  const grades = gradeClasses(p, grade);
  const homeroom = new Map(p.gdptStudents.map((s) => [s.id, s.classId]));
  const className = new Map(p.classes.map((c) => [c.id, c.name]));
  return deriveBlocks(p, grade).map((block) => {
    const classes = block.sourceClassIds.length > 0 ? block.sourceClassIds : grades.slice(0, 1).map((c) => c.id);
    const inBlock = new Set(classes);
    const used = new Set(block.subClasses.flatMap((rc) => (rc.roomId != null ? [rc.roomId] : [])));
    const items: CombinedAssignmentItem[] = block.subClasses.map((rc, i) => {
      let roomId = rc.roomId ?? null;
      if (roomId == null && rc.roomGroupId != null) {
        const free = p.rooms.find((r) => r.groupId === rc.roomGroupId && !used.has(r.id));
        if (free) {
          roomId = free.id;
          used.add(free.id);
        }
      }
      const own = rc.studentIds.map((id) => homeroom.get(id)).find((id) => id !== undefined && inBlock.has(id));
      const classId = own ?? classes[i % classes.length];
      return { id: 0, combinedId: 0, classId, subjectId: rc.subjectId, teacherId: rc.teacherId ?? null, roomId };
    });
    const first = items[0];
    for (const classId of classes) {
      if (!items.some((item) => item.classId === classId)) items.push({ ...first, classId });
    }
    const roomGroups = [...new Set(block.subClasses.flatMap((rc) => (rc.roomGroupId != null ? [rc.roomGroupId] : [])))];
    return {
      id: 0,
      name: `[GDPT2018 K${grade}] ${block.name} (${classes.map((id) => className.get(id) ?? "?").join("+")})`,
      kind: "split_groups",
      periodsPerWeek: block.periodsPerWeek,
      sessionPref: block.sessionPref,
      roomId: null,
      blockCode: block.code,
      blockColor: block.color,
      doubleSessions: block.doubleSessions,
      fixedSlots: block.fixedSlots.map((c) => ({ ...c })),
      note: `#GDPT_K${grade} • ${block.subClasses.length} lớp con` + (roomGroups.length > 0 ? ` • roomGroups:${roomGroups.join(",")}` : ""),
      items,
    };
  });
}

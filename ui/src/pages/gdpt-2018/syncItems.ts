// A grade's running blocks as split-group combined lessons: one combined
// lesson per block whose items are its running classes, each item on a
// source class (a student's homeroom class when one is known, else on every
// source class), and every source class present at least once so the
// solver keeps all of them busy in the block's cells.
import type { Assignment, CombinedAssignment, CombinedAssignmentItem, ProjectData } from "../../commands/generated";
import { deriveBlocks, gradeClasses } from "./gdptRules";

type Data = Pick<ProjectData, "classes" | "gdptStudents" | "gdptRunningClasses" | "rooms">;

interface SyncedBlock {
  lesson: CombinedAssignment;
  // "class|subject" of the items a running class put there; the filler
  // items that only keep a class present in the block's cells are left out.
  served: Set<string>;
}

function syncBlocks(p: Data, grade: number): SyncedBlock[] {
  const grades = gradeClasses(p, grade);
  const homeroom = new Map(p.gdptStudents.map((s) => [s.id, s.classId]));
  const className = new Map(p.classes.map((c) => [c.id, c.name]));
  return deriveBlocks(p, grade).map((block) => {
    const classes = block.sourceClassIds.length > 0 ? block.sourceClassIds : grades.slice(0, 1).map((c) => c.id);
    const inBlock = new Set(classes);
    const used = new Set(block.subClasses.flatMap((rc) => (rc.roomId != null ? [rc.roomId] : [])));
    // Decided per block: once any running class of the block has a student
    // list, the lists say who attends, and a running class whose list is
    // still empty teaches nobody yet.
    const withLists = block.subClasses.some((rc) => rc.studentIds.length > 0);
    const items: CombinedAssignmentItem[] = [];
    block.subClasses.forEach((rc) => {
      // One item on every source class that has students in the running
      // class, so each class's lesson carries the electives its own
      // students take.  Without a student list any class may send students
      // to any elective of the block (the classes are mixed), so every
      // source class gets the running class, and the sync replaces each
      // class's ordinary lesson of that subject.  With lists, a running
      // class without students gets no item: it would otherwise take the
      // subject away from every class while nobody is taught it.
      const homes = [...new Set(rc.studentIds.flatMap((id) => homeroom.get(id) ?? []))].filter((id) => inBlock.has(id));
      const targets = homes.length > 0 ? homes : withLists ? [] : classes;
      if (targets.length === 0) return;
      let roomId = rc.roomId ?? null;
      if (roomId == null && rc.roomGroupId != null) {
        const free = p.rooms.find((r) => r.groupId === rc.roomGroupId && !used.has(r.id));
        if (free) {
          roomId = free.id;
          used.add(free.id);
        }
      }
      for (const classId of targets) items.push({ id: 0, combinedId: 0, classId, subjectId: rc.subjectId, teacherId: rc.teacherId ?? null, roomId });
    });
    const served = new Set(items.map((item) => `${item.classId}|${item.subjectId}`));
    const first = items[0];
    for (const classId of classes) {
      if (first && !items.some((item) => item.classId === classId)) items.push({ ...first, classId });
    }
    const roomGroups = [...new Set(block.subClasses.flatMap((rc) => (rc.roomGroupId != null ? [rc.roomGroupId] : [])))];
    const lesson: CombinedAssignment = {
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
    return { lesson, served };
  });
}

export function buildGdptCombinedItems(p: Data, grade: number): CombinedAssignment[] {
  return syncBlocks(p, grade).map((b) => b.lesson);
}

// The ordinary lessons a sync replaces: an assignment of a class in a
// block's source classes for a subject one of the block's running classes
// teaches to that class's students (a filler item that only keeps a class
// present replaces nothing).  Left in place, the class would have that subject twice, once
// with the whole class and once in the running class.
export function ordinaryLessonsReplaced(p: Data & Pick<ProjectData, "assignments">, grade: number): Assignment[] {
  const served = new Set(syncBlocks(p, grade).flatMap((b) => [...b.served]));
  const classesOfGrade = new Set(gradeClasses(p, grade).map((c) => c.id));
  return p.assignments.filter((a) => classesOfGrade.has(a.classId) && served.has(`${a.classId}|${a.subjectId}`));
}

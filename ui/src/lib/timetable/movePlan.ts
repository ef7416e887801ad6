// Reading of one move plan for its panel: the moves completed from their
// lessons, split into the main change and the secondary moves by class,
// and the classes and teachers the plan touches.
import type { MovePreview, PlannedMove, ProjectData } from "../../commands/generated";
import type { LessonView } from "../lessonView";
import { personFullName } from "../labels";

export interface PlanTeacher {
  id: number | null;
  code: string;
  fullName: string;
}

export interface PlanReading {
  moves: PlannedMove[];
  main: PlannedMove[];
  secondary: { className: string; moves: PlannedMove[] }[];
  classes: string[];
  teachers: PlanTeacher[];
}

// Fields the planner left empty, taken from the moved lesson.
export function completeMove(move: PlannedMove, lesson: LessonView | undefined): PlannedMove {
  if (!lesson) return { ...move, teacherCode: move.teacherCode || "Chưa gán GV" };
  const teacherId = move.teacherId ?? lesson.teacherIds[0] ?? null;
  const teacherCode = move.teacherCode || (lesson.teacherIds.length > 0 ? lesson.teacherCode : "Chưa gán GV");
  return {
    ...move,
    teacherId,
    teacherCode,
    className: move.className || lesson.classNames,
    subjectCode: move.subjectCode || lesson.subjectCode,
    roomCode: move.roomCode || lesson.roomCode,
  };
}

export function readPlan(
  project: ProjectData,
  plan: MovePreview,
  lessonsById: Map<number, LessonView>,
  primarySlotIds: readonly number[],
): PlanReading {
  const moves = plan.moves.map((m) => completeMove(m, lessonsById.get(m.slotId)));
  const primary = new Set(primarySlotIds.length > 0 ? primarySlotIds : moves.slice(0, 1).map((m) => m.slotId));
  const primaryClasses = new Set(moves.filter((m) => primary.has(m.slotId)).map((m) => m.className));
  // A combined lesson's classes are the primary classes one by one: a move
  // in one of them is a change of the dragged lesson's own classes.
  const primaryClassIds = new Set(moves.filter((m) => primary.has(m.slotId)).flatMap((m) => lessonsById.get(m.slotId)?.classIds ?? []));
  const ofPrimaryClasses = (move: PlannedMove) => {
    const ids = lessonsById.get(move.slotId)?.classIds ?? [];
    return ids.length > 0 && ids.every((id) => primaryClassIds.has(id));
  };
  const main: PlannedMove[] = [];
  const groups = new Map<string, PlannedMove[]>();
  for (const move of moves) {
    if (primary.has(move.slotId) || primaryClasses.has(move.className) || ofPrimaryClasses(move)) {
      main.push(move);
      continue;
    }
    const name = move.className || "Lớp liên quan";
    const list = groups.get(name);
    if (list) list.push(move);
    else groups.set(name, [move]);
  }
  const classes = [...new Set(moves.map((m) => m.className))];
  const teachers: PlanTeacher[] = [];
  for (const move of moves) {
    if (move.teacherId == null || teachers.some((t) => t.id === move.teacherId)) continue;
    const teacher = project.teachers.find((t) => t.id === move.teacherId);
    teachers.push({
      id: move.teacherId,
      code: teacher ? teacher.code || teacher.shortName : move.teacherCode,
      fullName: teacher ? personFullName(teacher) : move.teacherCode,
    });
  }
  return { moves, main, secondary: [...groups].map(([className, list]) => ({ className, moves: list })), classes, teachers };
}

export function optionButtonLabel(plan: MovePreview, k: number): string {
  const broken = plan.brokenConstraints.length;
  const tail = broken > 0 ? `${broken} cảnh báo` : "Sạch RB";
  return `Phương án ${k} (${plan.moves.length} bước • ${tail})${k === 1 ? " ★" : ""}`;
}

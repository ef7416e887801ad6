// Asks the back end for the verdict of every cell of the shown timetable
// for the lesson in hand, once per drag start; the answer is read into the
// views' verdicts by lib/timetable/dropVerdicts.
import { client } from "../../commands/client";
import type { LessonView } from "../../lib/lessonView";
import { verdictsFromAnswer, type DropEvaluation, type LessonInHand, type ViewKind } from "../../lib/timetable/dropVerdicts";

export async function fetchCellVerdicts(
  lesson: LessonInHand,
  kind: ViewKind,
  entityId: number,
  lessons: LessonView[],
): Promise<Map<string, DropEvaluation>> {
  const slotId = "slotId" in lesson ? lesson.slotId : null;
  const assignmentId = "assignmentId" in lesson ? lesson.assignmentId : null;
  const combinedId = "combinedId" in lesson ? lesson.combinedId : null;
  const answer = await client.evaluateMoveCells(kind, entityId, slotId, assignmentId, combinedId);
  return verdictsFromAnswer(answer, lessons);
}

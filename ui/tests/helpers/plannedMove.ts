// A move of a planner's option for tests: every field blank or zero but
// those the case names (the lesson, and where it goes).
import type { PlannedMove } from "../../src/commands/generated";

export function plannedMove(fields: Partial<PlannedMove> & Pick<PlannedMove, "slotId">): PlannedMove {
  return {
    label: "",
    teacherCode: "",
    className: "",
    subjectCode: "",
    roomCode: "",
    fromDay: 0,
    fromSession: 0,
    fromPeriod: 0,
    toDay: 0,
    toSession: 0,
    toPeriod: 0,
    ...fields,
  };
}

// The school's facts as the back end publishes them with the project: the
// sessions each class attends with their lengths (its grade's own counts),
// and each teacher's load, effective quota and excess.  The pages read them
// here instead of working them out again, so the dashboard, the statistics,
// the pre-check and the exports show one figure each.
import type { ClassFacts, ClassSession, PlacementFacts, ProjectData, TeacherFacts } from "../commands/generated";

type WithFacts = Pick<ProjectData, "schoolFacts">;

interface FactIndex {
  classes: Map<number, ClassFacts>;
  teachers: Map<number, TeacherFacts>;
}

// One index per published record; a new project answer brings a new one.
const indexes = new WeakMap<ProjectData["schoolFacts"], FactIndex>();

function indexOf(project: WithFacts): FactIndex {
  const facts = project.schoolFacts;
  const known = indexes.get(facts);
  if (known) return known;
  const index: FactIndex = {
    classes: new Map(facts.classes.map((c) => [c.classId, c])),
    teachers: new Map(facts.teachers.map((t) => [t.teacherId, t])),
  };
  indexes.set(facts, index);
  return index;
}

// The sessions the class attends, in session order; none for a class the
// back end has not seen.
export function classSessions(project: WithFacts, classId: number): ClassSession[] {
  return indexOf(project).classes.get(classId)?.sessions ?? [];
}

// The class's weekly load (assigned and combined periods and the counted
// exception cells) and the cells of its week it can use, as the assignment
// check counts them; zeros for a class the back end has not seen.
export function classLoad(project: WithFacts, classId: number): { load: number; capacity: number } {
  const facts = indexOf(project).classes.get(classId);
  return { load: facts?.load ?? 0, capacity: facts?.capacity ?? 0 };
}

// The periods the session has for the class; 0 when it does not attend it.
export function classSessionPeriods(project: WithFacts, classId: number, session: number): number {
  return classSessions(project, classId).find((s) => s.session === session)?.periods ?? 0;
}

export function classAttends(project: WithFacts, classId: number, session: number): boolean {
  return classSessionPeriods(project, classId, session) > 0;
}

// The teacher's load, effective quota and excess; zeros for a teacher the
// back end has not seen.
export function teacherFacts(project: WithFacts, teacherId: number): TeacherFacts {
  return indexOf(project).teachers.get(teacherId) ?? { teacherId, load: 0, effectiveQuota: 0, excess: 0 };
}

// The stored timetable's placed and required periods and its rate, as the
// back end counts them (each lesson up to its own periods); every page
// shows these rather than counting slots against the assignments.
export function placementFacts(project: WithFacts): PlacementFacts {
  return project.schoolFacts.placement ?? { requiredPeriods: 0, placedPeriods: 0, placementRate: 100 };
}

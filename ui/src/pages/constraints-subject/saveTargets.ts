// Writing one rule form to many targets, one command per target, each on
// the project the previous one returned (so a record created for the first
// class is matched, not duplicated, by a later save).  A failure stops at
// its target; what was written before it stays.
import type { ProjectData } from "../../commands/generated";
import { isWholeSchool, recordForTarget, sameScope, targetId, type RuleTarget } from "./subjectRules";

interface Scoped {
  id: number;
  classId?: number | null;
  classGroupId?: number | null;
}

export interface SaveSpec<T extends Scoped> {
  form: T;
  edited: ReadonlySet<string>;
  targets: readonly RuleTarget[];
  stored: (project: ProjectData) => readonly T[];
  ownerOf: (r: T) => number;
  patch: (target: RuleTarget, id: number) => Partial<T>;
  upsert: (item: T) => Promise<ProjectData>;
  // The rule a target without one of its own starts from (the one that
  // governs it now); the planner's changed fields go over it.
  inherited?: (project: ProjectData, target: RuleTarget) => T | undefined;
}

export function recordsFor<T extends Scoped>(project: ProjectData, spec: SaveSpec<T>, target: RuleTarget): T {
  const stored = spec.stored(project);
  let id = targetId(stored, spec.ownerOf, target, spec.form.id, spec.targets.length);
  let base = id === 0 ? undefined : stored.find((r) => r.id === id);
  // The whole school's rule opened and saved for one class makes a class
  // rule; it is never moved to the class, which would drop it for every
  // other class.
  if (base && !sameScope(base, target) && isWholeSchool(base)) {
    id = 0;
    base = undefined;
  }
  const governing = base ? undefined : spec.inherited?.(project, target);
  if (governing) {
    const next = { ...governing } as Record<string, unknown>;
    for (const key of spec.edited) next[key] = (spec.form as unknown as Record<string, unknown>)[key];
    return { ...(next as T), ...spec.patch(target, id) };
  }
  return recordForTarget(spec.form, base, spec.edited, spec.targets.length, spec.patch(target, id));
}

export async function saveToTargets<T extends Scoped>(project: ProjectData, spec: SaveSpec<T>): Promise<ProjectData> {
  let current = project;
  for (const target of spec.targets) current = await spec.upsert(recordsFor(current, spec, target));
  return current;
}

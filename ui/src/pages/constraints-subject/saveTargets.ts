// Writing one rule form to many targets, one command per target, each on
// the project the previous one returned (so a record created for the first
// class is matched, not duplicated, by a later save).  A failure stops at
// its target; what was written before it stays.
import type { ProjectData } from "../../commands/generated";
import { recordForTarget, targetId, type RuleTarget } from "./subjectRules";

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
}

export function recordsFor<T extends Scoped>(project: ProjectData, spec: SaveSpec<T>, target: RuleTarget): T {
  const stored = spec.stored(project);
  const id = targetId(stored, spec.ownerOf, target, spec.form.id, spec.targets.length);
  const base = id === 0 ? undefined : stored.find((r) => r.id === id);
  return recordForTarget(spec.form, base, spec.edited, spec.targets.length, spec.patch(target, id));
}

export async function saveToTargets<T extends Scoped>(project: ProjectData, spec: SaveSpec<T>): Promise<ProjectData> {
  let current = project;
  for (const target of spec.targets) current = await spec.upsert(recordsFor(current, spec, target));
  return current;
}

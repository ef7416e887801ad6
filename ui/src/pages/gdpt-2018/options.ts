// The drop-down choices of the block forms: subjects, teachers and rooms
// as the searchable drop-down lists them.
import type { ProjectData } from "../../commands/generated";
import type { SearchOption } from "../../components/SearchSelect";
import { codeNameLabel, personFullName } from "../../lib/labels";

export function subjectOptions(p: Pick<ProjectData, "subjects">): SearchOption[] {
  return p.subjects.map((s) => ({ value: s.id, label: `${s.code} — ${s.name}`, secondLine: s.shortName }));
}

export function teacherOptions(p: Pick<ProjectData, "teachers">): SearchOption[] {
  return p.teachers.map((t) => ({ value: t.id, label: `${t.code} - ${personFullName(t)}`, secondLine: t.shortName }));
}

export function roomOptions(p: Pick<ProjectData, "rooms">): SearchOption[] {
  return p.rooms.map((r) => ({ value: r.id, label: codeNameLabel(r) + (r.capacity > 0 ? ` (${r.capacity} chỗ)` : "") }));
}

export const idOrNull = (value: string | number | null): number | null => (value === null || value === "" ? null : Number(value));

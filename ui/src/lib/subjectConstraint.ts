// Which subject requirement governs a class, in the solver's order: the
// class's own row, else its class group's row, then (for the per-session
// maximum) the subject's per-grade maximum, else the school-wide row.
// Every page that states a subject limit for a class asks here, so the
// dashboard and the solver never disagree about which limit applies.
import type { ProjectData, SchoolClass, SubjectConstraint } from "../commands/generated";

export interface GoverningConstraint {
  // The class's own row, else its group's.
  specific?: SubjectConstraint;
  // The school-wide row.
  general?: SubjectConstraint;
}

export function governingSubjectConstraint(
  project: Pick<ProjectData, "subjectConstraints">,
  subjectId: number,
  schoolClass: Pick<SchoolClass, "id" | "groupId"> | undefined,
): GoverningConstraint {
  let own: SubjectConstraint | undefined;
  let group: SubjectConstraint | undefined;
  let general: SubjectConstraint | undefined;
  for (const row of project.subjectConstraints) {
    if (row.subjectId !== subjectId) continue;
    if (!own && row.classId != null && row.classId === schoolClass?.id) own = row;
    if (!group && row.classGroupId != null && schoolClass?.groupId != null && row.classGroupId === schoolClass.groupId) group = row;
    if (!general && row.classId == null && row.classGroupId == null) general = row;
  }
  return { specific: own ?? group, general };
}

// The most periods of the subject a class may have in one session, or
// null when nothing limits it.
export function maxPeriodsPerSessionFor(
  project: Pick<ProjectData, "subjectConstraints" | "subjects">,
  schoolClass: Pick<SchoolClass, "id" | "groupId" | "grade"> | undefined,
  subjectId: number,
): number | null {
  const { specific, general } = governingSubjectConstraint(project, subjectId, schoolClass);
  if (specific?.maxPeriodsPerSession != null) return specific.maxPeriodsPerSession;
  const subject = project.subjects.find((s) => s.id === subjectId);
  const perGrade = schoolClass ? subject?.maxPeriodsPerSessionByGrade?.[String(schoolClass.grade)] : undefined;
  if (perGrade != null && perGrade > 0) return perGrade;
  return general?.maxPeriodsPerSession ?? null;
}

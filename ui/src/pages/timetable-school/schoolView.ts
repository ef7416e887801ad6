// What the whole-school table shows, derived from the project and the
// chosen columns and rows: the lessons, the columns, the rows of the week,
// the lessons by column and cell, the teachers' gaps and the required
// periods.  The page builds it and hands it to the toolbar, the selection
// bar, the drag status and the table.
import { useMemo } from "react";
import type { ProjectData } from "../../commands/generated";
import type { LessonView } from "../../lib/lessonView";
import type { Cell, DropEvaluation, ViewKind } from "../../lib/timetable/dropVerdicts";
import { cellKey } from "../../lib/cellKey";
import { gridSessions } from "../../lib/timetable/gridLayout";
import { placementFacts } from "../../lib/schoolFacts";
import { indexByColumnCell, schoolCellKey, schoolColumns, schoolRows, teacherGapRows, type SchoolColumn } from "../../lib/timetable/schoolGrid";
import { lessonViewsOf } from "../../lib/timetable/timetableData";
import { useAppStore } from "../../store";

export interface SchoolView {
  project: ProjectData;
  kind: ViewKind;
  lessons: LessonView[];
  columns: SchoolColumn[];
  rows: Cell[];
  byCell: Map<string, LessonView>;
  gapRows: ReturnType<typeof teacherGapRows>;
  sessions: ReturnType<typeof gridSessions>;
  total: number;
}

// The derived view, or null while no project is open.
export function useSchoolView(): SchoolView | null {
  const project = useAppStore((s) => s.project);
  const kind = useAppStore((s) => s.school.kind);
  const filter = useAppStore((s) => s.school.filter);
  const sessionFilter = useAppStore((s) => s.school.sessionFilter);
  const lessons = useMemo(() => (project ? lessonViewsOf(project) : []), [project]);
  const columns = useMemo(() => (project ? schoolColumns(project, kind, filter) : []), [project, kind, filter]);
  const rows = useMemo(() => (project ? schoolRows(project, sessionFilter) : []), [project, sessionFilter]);
  const byCell = useMemo(() => indexByColumnCell(lessons, kind), [lessons, kind]);
  const gapRows = useMemo(() => (project ? teacherGapRows(project, lessons) : []), [project, lessons]);
  if (!project) return null;
  return {
    project,
    kind,
    lessons,
    columns,
    rows,
    byCell,
    gapRows,
    sessions: gridSessions(project.schoolInfo),
    total: placementFacts(project).requiredPeriods,
  };
}

// The verdicts of the dragged lesson's column, by the table's cell keys,
// for the rows shown.
export function columnVerdicts(answer: Map<string, DropEvaluation> | null, column: number | null, rows: Cell[]): Map<string, DropEvaluation> | null {
  if (column === null || !answer) return null;
  const map = new Map<string, DropEvaluation>();
  for (const r of rows) {
    const verdict = answer.get(cellKey(r.day, r.session, r.period));
    if (verdict) map.set(schoolCellKey(column, r.day, r.session, r.period), verdict);
  }
  return map;
}

// The verdicts the table colours, drawn again only when the answer, the
// dragged column or the rows change.
export function useColumnVerdicts(rows: Cell[]): Map<string, DropEvaluation> | null {
  const answer = useAppStore((s) => s.school.answer);
  const column = useAppStore((s) => s.school.drag?.column ?? null);
  return useMemo(() => columnVerdicts(answer, column, rows), [answer, column, rows]);
}

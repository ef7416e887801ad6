// What the main grid shows, derived once per render of the page from the
// project and the chosen view: the lessons, the entity list, the rows and
// cells of the week, the lessons of the chosen entity and its unplaced
// items, and the small questions every part asks of a cell.  The page
// builds it and hands it to the toolbar, the grid and the side panel.
import { useMemo } from "react";
import type { ProjectData, SchoolInfo } from "../../commands/generated";
import { shownExceptionAt } from "../../lib/calendar";
import type { LessonView } from "../../lib/lessonView";
import { displayCells, gridDayCount, gridRows, gridSessions, type GridRow } from "../../lib/timetable/gridLayout";
import { placementFacts } from "../../lib/schoolFacts";
import { fetchCellVerdicts } from "../../components/timetable/cellVerdicts";
import type { Cell, DropEvaluation, LessonInHand, ViewKind } from "../../lib/timetable/dropVerdicts";
import { entityEntries, lessonViewsOf, teacherGapList, unplacedItemsOf, type EntityEntry, type TeacherGapRow, type UnplacedItem } from "../../lib/timetable/timetableData";
import { useAppStore } from "../../store";

export interface GridView {
  project: ProjectData;
  info: SchoolInfo;
  kind: ViewKind;
  lessons: LessonView[];
  entries: EntityEntry[];
  entityId: number;
  chosen: EntityEntry | undefined;
  rows: GridRow[];
  dayCount: number;
  cells: Cell[];
  total: number;
  placed: number;  // the back end's count of placed periods, each lesson up to its own
  placementRate: number;
  unplaced: UnplacedItem[];
  gaps: TeacherGapRow[];
  lessonAt: (cell: Cell) => LessonView | undefined;
  blockedAt: (cell: Cell) => boolean;
  exceptionOf: (cell: Cell) => ReturnType<typeof shownExceptionAt> | undefined;
  // Every cell's verdict for a lesson on one view's timetable; a failed
  // question answers no verdicts, so every drop goes to the move planner.
  verdictsOf: (lesson: LessonInHand, viewKind: ViewKind, viewEntity: number) => Promise<Map<string, DropEvaluation>>;
}

// An unplaced item as the back end names the lesson in hand.
export function itemInHand(item: UnplacedItem): LessonInHand {
  return item.assignmentId != null ? { assignmentId: item.assignmentId } : { combinedId: item.combinedId ?? 0 };
}

// The derived view, or null while no project is open.
export function useGridView(): GridView | null {
  const project = useAppStore((s) => s.project);
  const kind = useAppStore((s) => s.timetable.kind);
  const chosenId = useAppStore((s) => s.timetable.chosenId);
  const lessons = useMemo(() => (project ? lessonViewsOf(project) : []), [project]);
  const entries = useMemo(() => (project ? entityEntries(project, lessons, kind) : []), [project, lessons, kind]);
  const entityId = entries.some((e) => e.id === chosenId) ? chosenId : (entries[0]?.id ?? 0);
  const info = project?.schoolInfo;
  const rows = useMemo(() => (info ? gridRows(gridSessions(info)) : []), [info]);
  const dayCount = info ? gridDayCount(info) : 6;
  const cells = useMemo(() => displayCells(rows, dayCount), [rows, dayCount]);
  // The back end's figures of the stored timetable, never counted here.
  const placement = project ? placementFacts(project) : null;
  const total = placement?.requiredPeriods ?? 0;
  const shown = useMemo(
    () => lessons.filter((l) => (kind === "class" ? l.classIds : kind === "teacher" ? l.teacherIds : l.roomIds).includes(entityId)),
    [lessons, kind, entityId],
  );
  const unplaced = useMemo(() => (project ? unplacedItemsOf(project, kind, entityId) : []), [project, kind, entityId]);
  const gaps = useMemo(() => (project ? teacherGapList(project, lessons) : []), [project, lessons]);
  if (!project || !info) return null;

  return {
    project,
    info,
    kind,
    lessons,
    entries,
    entityId,
    chosen: entries.find((e) => e.id === entityId),
    rows,
    dayCount,
    cells,
    total,
    placed: placement?.placedPeriods ?? 0,
    placementRate: placement?.placementRate ?? 0,
    unplaced,
    gaps,
    lessonAt: (cell) => shown.find((l) => l.slot.day === cell.day && l.slot.session === cell.session && l.slot.period === cell.period),
    blockedAt: (cell) =>
      project.blockedSlots.some(
        (b) => b.targetType === kind && b.targetId === entityId && b.day === cell.day && b.session === cell.session && b.period === cell.period,
      ),
    exceptionOf: (cell) => (kind === "room" ? undefined : shownExceptionAt(project, kind, entityId, cell.day, cell.session, cell.period)),
    verdictsOf: (lesson, viewKind, viewEntity) => fetchCellVerdicts(lesson, viewKind, viewEntity, lessons).catch(() => new Map<string, DropEvaluation>()),
  };
}

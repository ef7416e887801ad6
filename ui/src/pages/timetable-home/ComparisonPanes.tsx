// The comparison section under the main grid: a class's, a teacher's and a
// room's week side by side over the same rows, so that the planner sees
// what a move does to the other two timetables of a lesson.  The panes take
// drops like the main grid (the host judges them with the pane's kind and
// entity) and their unlocked lessons can be lifted.
import { memo } from "react";
import type { ProjectData } from "../../commands/generated";
import { DragCard, WeekGrid } from "../../components/timetable/WeekGrid";
import { shownExceptionAt } from "../../lib/calendar";
import type { LessonView } from "../../lib/lessonView";
import { PANE_CONTENTS, paneText, paneTitle, type PaneContent } from "../../lib/timetable/cardText";
import type { GridRow } from "../../lib/timetable/gridLayout";
import { SESSION_INITIALS, type Cell, type ViewKind } from "../../lib/timetable/dropVerdicts";
import { entityEntries } from "../../lib/timetable/timetableData";
import type { PaneState } from "../../store";

export { startingPanes, type PaneState } from "../../store/timetableSlice";

export const PANE_TITLES: Record<ViewKind, string> = { class: "TKB lớp học", teacher: "TKB giáo viên", room: "TKB phòng học" };

export function paneGridId(kind: ViewKind): string {
  return `cmp-${kind}`;
}

interface Props {
  project: ProjectData;
  lessons: LessonView[];
  rows: GridRow[];
  dayCount: number;
  panes: PaneState[];
  selected: Cell;
  dragging: boolean;
  onPaneChange: (index: number, pane: PaneState) => void;
  onSelect: (cell: Cell) => void;
}

// Drawn again only when one of its inputs changes, not on every hover of a
// drag in the main grid.
export const ComparisonPanes = memo(function ComparisonPanes({ project, lessons, rows, dayCount, panes, selected, dragging, onPaneChange, onSelect }: Props) {
  return (
    <div className="grid grid-cols-1 gap-2 xl:grid-cols-3" data-comparison>
      {panes.map((pane, index) => (
        <Pane
          key={pane.kind}
          project={project}
          lessons={lessons}
          rows={rows}
          dayCount={dayCount}
          pane={pane}
          selected={selected}
          dragging={dragging}
          onChange={(next) => onPaneChange(index, next)}
          onSelect={onSelect}
        />
      ))}
    </div>
  );
});

const Pane = memo(function Pane({
  project,
  lessons,
  rows,
  dayCount,
  pane,
  selected,
  dragging,
  onChange,
  onSelect,
}: Omit<Props, "panes" | "onPaneChange"> & { pane: PaneState; onChange: (pane: PaneState) => void }) {
  const entries = entityEntries(project, lessons, pane.kind);
  const entityId = entries.some((e) => e.id === pane.entityId) ? pane.entityId : (entries[0]?.id ?? 0);
  const ids = (l: LessonView) => (pane.kind === "class" ? l.classIds : pane.kind === "teacher" ? l.teacherIds : l.roomIds);
  const shown = lessons.filter((l) => ids(l).includes(entityId));
  const lessonAt = (c: Cell) => shown.find((l) => l.slot.day === c.day && l.slot.session === c.session && l.slot.period === c.period);
  const exceptionOf = (c: Cell) => (pane.kind === "room" ? undefined : shownExceptionAt(project, pane.kind, entityId, c.day, c.session, c.period));
  const blockedAt = (c: Cell) =>
    project.blockedSlots.some((b) => b.targetType === pane.kind && b.targetId === entityId && b.day === c.day && b.session === c.session && b.period === c.period);
  return (
    <div className="min-w-0 rounded-lg border border-slate-200 bg-white p-2" data-pane-kind={pane.kind}>
      <p className="mb-1 text-[13px] font-semibold">{PANE_TITLES[pane.kind]}</p>
      <div className="mb-1 flex items-center gap-1 text-[13px]">
        <select
          className="h-7 min-w-0 flex-1 rounded-md border border-slate-300 px-1"
          value={entityId}
          aria-label={`${PANE_TITLES[pane.kind]}: đối tượng`}
          onChange={(e) => onChange({ ...pane, entityId: Number(e.target.value) })}
        >
          {entries.length === 0 && <option value={0}>(Trống)</option>}
          {entries.map((e) => (
            <option key={e.id} value={e.id}>
              {e.label}
            </option>
          ))}
        </select>
        <select
          className="h-7 rounded-md border border-slate-300 px-1"
          value={pane.content}
          aria-label={`${PANE_TITLES[pane.kind]}: nội dung`}
          onChange={(e) => onChange({ ...pane, content: e.target.value as PaneContent })}
        >
          {PANE_CONTENTS[pane.kind].map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </div>
      <WeekGrid
        gridId={paneGridId(pane.kind)}
        rows={rows}
        dayCount={dayCount}
        compact
        rowLabel={(row) => `${SESSION_INITIALS[row.session] ?? "?"}${row.period + 1}`}
        cellClass={(c) => (!dragging && c.day === selected.day && c.session === selected.session && c.period === selected.period ? "bg-sky-50 outline-2 -outline-offset-2 outline-sky-500" : "")}
        cellTitle={(c) => {
          if (dragging) return "";
          const exception = exceptionOf(c);
          if (exception) return exception.name;
          const lesson = lessonAt(c);
          if (lesson) return paneTitle(lesson);
          return blockedAt(c) ? "Tiết nghỉ cố định" : "";
        }}
        renderCell={(c) => {
          const exception = exceptionOf(c);
          if (exception) return <div className="truncate px-0.5 text-slate-600">{exception.name}</div>;
          const lesson = lessonAt(c);
          if (lesson) {
            return (
              <DragCard
                dragId={`${paneGridId(pane.kind)}:${lesson.slot.id}`}
                slotId={lesson.slot.id}
                disabled={lesson.slot.isLocked}
                style={{ background: lesson.slot.colorTag || `${lesson.subjectColor}26` }}
                className="truncate !px-0.5"
              >
                {paneText(lesson, pane.content)}
              </DragCard>
            );
          }
          return blockedAt(c) ? <div className="text-center text-slate-500">×</div> : null;
        }}
        onCellClick={(c) => onSelect(c)}
      />
    </div>
  );
});

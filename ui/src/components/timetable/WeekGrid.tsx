// One entity's week as a grid: days as columns, the periods of each session
// as rows, each cell a drop target and each unlocked lesson a drag handle
// (@dnd-kit/core).  The host says what a cell shows and how it is judged.
import { memo, type ReactNode } from "react";
import { useDraggable, useDroppable } from "@dnd-kit/core";
import type { GridRow } from "../../lib/timetable/gridLayout";
import { cellKey } from "../../lib/cellKey";
import type { Cell } from "../../lib/timetable/dropVerdicts";
import { dayLabel, sessionLabel } from "../../lib/vocabulary";

export interface WeekGridProps {
  gridId: string;
  rows: GridRow[];
  dayCount: number;
  morningBreakAfter?: number;
  afternoonBreakAfter?: number;
  rowLabel?: (row: GridRow) => string;
  cellClass: (cell: Cell) => string;
  cellTitle?: (cell: Cell) => string;
  // The verdict of the cell while a lesson is dragged, as an attribute.
  cellTone?: (cell: Cell) => string | undefined;
  renderCell: (cell: Cell) => ReactNode;
  onCellClick: (cell: Cell, event: React.MouseEvent) => void;
  compact?: boolean;
}

export function WeekGrid(props: WeekGridProps) {
  const { rows, dayCount, compact } = props;
  const days = Array.from({ length: dayCount }, (_, d) => d);
  const label = props.rowLabel ?? ((row: GridRow) => `${sessionLabel(row.session)} ${row.period + 1}`);
  return (
    <table className={`w-full table-fixed border-collapse ${compact ? "text-[12px]" : "text-[13px]"}`} data-week-grid={props.gridId}>
      <thead className="sticky top-0 z-10">
        <tr>
          <th className={`${compact ? "w-10" : "w-20"} border border-slate-200 bg-slate-50 px-1 py-1 text-left font-medium text-slate-600`}>
            {compact ? "Tiết" : "Buổi / Tiết"}
          </th>
          {days.map((d) => (
            <th key={d} className="border border-slate-200 bg-slate-50 py-1 font-semibold text-slate-700">
              {dayLabel(d)}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {rows.map((row, i) => {
          const sessionStart = i > 0 && rows[i - 1].session !== row.session;
          const breakAfter = row.session === 0 ? props.morningBreakAfter : row.session === 1 ? props.afternoonBreakAfter : undefined;
          const dashed = breakAfter != null && breakAfter > 0 && row.period === breakAfter;
          const border = sessionStart ? "border-t-[3px] border-t-slate-400" : dashed ? "border-t-2 border-t-slate-300 border-dashed" : "";
          return (
            <tr key={`${row.session}-${row.period}`} className={border}>
              <th className="border border-slate-200 bg-slate-50 px-1 text-left font-medium whitespace-nowrap text-slate-600">{label(row)}</th>
              {days.map((day) => (
                <GridCell key={day} {...props} cell={{ day, session: row.session, period: row.period }} />
              ))}
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}

// A drop target re-renders whenever the drag's state changes (every cell
// of every grid at a drag start, on each measuring pass and on each hover);
// what it shows is drawn by the face below, which is drawn again only when
// the host draws the grid again.
function GridCell(props: WeekGridProps & { cell: Cell }) {
  const { gridId, cell } = props;
  const { setNodeRef } = useDroppable({ id: `${gridId}:${cellKey(cell.day, cell.session, cell.period)}`, data: { gridId, cell } });
  return <CellFace {...props} nodeRef={setNodeRef} />;
}

const CellFace = memo(function CellFace({
  cell,
  cellClass,
  cellTitle,
  cellTone,
  renderCell,
  onCellClick,
  compact,
  nodeRef,
}: WeekGridProps & { cell: Cell; nodeRef: (element: HTMLElement | null) => void }) {
  return (
    <td
      ref={nodeRef}
      data-cell={cellKey(cell.day, cell.session, cell.period)}
      data-tone={cellTone?.(cell)}
      title={cellTitle?.(cell)}
      onClick={(event) => onCellClick(cell, event)}
      className={`border border-slate-200 p-0.5 align-top ${compact ? "h-9" : "h-14"} ${cellClass(cell)}`}
    >
      {renderCell(cell)}
    </td>
  );
});

// A lesson card that can be lifted unless it is locked.
export function DragCard({
  dragId,
  slotId,
  disabled,
  children,
  className = "",
  style,
}: {
  dragId: string;
  slotId: number;
  disabled: boolean;
  children: ReactNode;
  className?: string;
  style?: React.CSSProperties;
}) {
  const { attributes, listeners, setNodeRef, isDragging } = useDraggable({ id: dragId, data: { slotId }, disabled });
  return (
    <div
      ref={setNodeRef}
      {...listeners}
      {...attributes}
      data-lesson={slotId}
      // Each line of a card is cut with an ellipsis: a long name never widens
      // or spills out of its cell.
      className={`group relative h-full min-w-0 overflow-hidden rounded-md px-1.5 py-0.5 [&>*]:truncate ${disabled ? "cursor-default" : "cursor-grab"} ${isDragging ? "opacity-40" : ""} ${className}`}
      style={style}
    >
      {children}
    </div>
  );
}

// The whole-school table itself: one column per class, teacher or room and
// one row per period of the week, with the lessons' cards, the verdicts'
// colours of the dragged lesson's column, the selection and the cells just
// changed.  It only draws and reports clicks, drags and drops; what they do
// is the page's, through SchoolGrid.
import { memo, useDeferredValue, useMemo, useRef } from "react";
import { useVirtualizer } from "@tanstack/react-virtual";
import { Lock } from "lucide-react";
import type { ProjectData } from "../../commands/generated";
import { shownExceptionAt } from "../../lib/calendar";
import type { LessonView } from "../../lib/lessonView";
import { TONE_CLASSES } from "../../lib/timetable/cardText";
import { SESSION_INITIALS, type Cell, type DropEvaluation, type ViewKind } from "../../lib/timetable/dropVerdicts";
import { schoolCellKey, schoolCellLines, type SchoolColumn } from "../../lib/timetable/schoolGrid";
import { dayLabel } from "../../lib/vocabulary";

export interface SchoolTableProps {
  project: ProjectData;
  kind: ViewKind;
  columns: SchoolColumn[];
  rows: Cell[];
  byCell: Map<string, LessonView>;
  verdicts: Map<string, DropEvaluation> | null;
  dragColumn: number | null;
  selection: number[];
  changed: Set<string>;
  spotlight: boolean;
  onCellClick: (lesson: LessonView | undefined, event: React.MouseEvent) => void;
  onDragStart: (lesson: LessonView, column: number, event: React.DragEvent) => void;
  onDragEnd: () => void;
  onHover: (key: string | null) => void;
  onDrop: (column: number, cell: Cell, event: React.DragEvent) => void;
}

// The table itself, kept apart so that it can be drawn and measured alone.
// A big school's table (sixty classes by sixty periods) is drawn in a
// window: only the rows and columns in view, plus a margin, are in the page,
// with spacer cells standing in for the rest, so opening the view and every
// redraw during a drag cost the same at any size.  A small table is drawn
// whole.  Columns and rows have fixed sizes, so a long name is cut with an
// ellipsis instead of widening the table, and the jump list can scroll to a
// column by arithmetic.
export const SCHOOL_CORNER_WIDTH = 96;
export const SCHOOL_COLUMN_WIDTH = 112;
export const SCHOOL_ROW_HEIGHT = 38;
const SCHOOL_HEADER_HEIGHT = 30;
export const WINDOW_FROM_CELLS = 1500;

// The column indexes drawn: all of them, or the virtualizer's window.
function drawnRange(windowed: boolean, count: number, items: { index: number }[]): [number, number] {
  if (!windowed) return [0, count - 1];
  if (items.length === 0) return [0, -1];
  return [items[0].index, items[items.length - 1].index];
}

// Where the jump list can go: each grade's first class and each column.
export function schoolJumpTargets(project: SchoolTableProps["project"], kind: ViewKind, columns: SchoolColumn[]): { label: string; index: number }[] {
  const targets: { label: string; index: number }[] = [];
  if (kind === "class") {
    const gradeOf = new Map(project.classes.map((c) => [c.id, c.grade]));
    const seen = new Set<number>();
    columns.forEach((c, index) => {
      const grade = gradeOf.get(c.id);
      if (grade === undefined || seen.has(grade)) return;
      seen.add(grade);
      targets.push({ label: `Khối ${grade}`, index });
    });
  }
  columns.forEach((c, index) => targets.push({ label: kind === "class" ? `Lớp ${c.label}` : c.label, index }));
  return targets;
}

// A big table's rows are drawn a moment after the page opens, in a render
// that yields to the web view (a deferred value), so opening the view paints
// its frame at once and never freezes the window for the whole table.
const NO_ROWS: Cell[] = [];

export const SchoolTable = memo(function SchoolTable(props: SchoolTableProps) {
  const { project, kind, columns, byCell, verdicts, dragColumn, selection, changed, spotlight } = props;
  const deferredRows = useDeferredValue(props.rows, NO_ROWS);
  // A small table is drawn at once, as it always was.
  const rows = props.rows.length * columns.length > WINDOW_FROM_CELLS ? deferredRows : props.rows;
  const blocked = useMemo(() => {
    const set = new Set<string>();
    for (const b of project.blockedSlots) if (b.targetType === kind) set.add(schoolCellKey(b.targetId, b.day, b.session, b.period));
    return set;
  }, [project, kind]);
  const scroller = useRef<HTMLDivElement>(null);
  const windowed = rows.length * columns.length > WINDOW_FROM_CELLS;
  const rowWindow = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => SCHOOL_ROW_HEIGHT,
    paddingStart: SCHOOL_HEADER_HEIGHT,
    overscan: 4,
    enabled: windowed,
    initialRect: { width: 1200, height: 700 },
    // A scroll or resize redraws on the next frame, never inside the event.
    useFlushSync: false,
  });
  const columnWindow = useVirtualizer({
    horizontal: true,
    count: columns.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => SCHOOL_COLUMN_WIDTH,
    paddingStart: SCHOOL_CORNER_WIDTH,
    overscan: 2,
    enabled: windowed,
    initialRect: { width: 1200, height: 700 },
    // A scroll or resize redraws on the next frame, never inside the event.
    useFlushSync: false,
  });
  const jumps = useMemo(() => schoolJumpTargets(project, kind, columns), [project, kind, columns]);
  const [firstRow, lastRow] = drawnRange(windowed, rows.length, rowWindow.getVirtualItems());
  const [firstColumn, lastColumn] = drawnRange(windowed, columns.length, columnWindow.getVirtualItems());
  const shownColumns = columns.slice(firstColumn, lastColumn + 1);
  const leftSpace = firstColumn * SCHOOL_COLUMN_WIDTH;
  const rightSpace = Math.max(0, columns.length - 1 - lastColumn) * SCHOOL_COLUMN_WIDTH;
  const topSpace = firstRow * SCHOOL_ROW_HEIGHT;
  const bottomSpace = Math.max(0, rows.length - 1 - lastRow) * SCHOOL_ROW_HEIGHT;
  const spanned = 1 + shownColumns.length + (leftSpace > 0 ? 1 : 0) + (rightSpace > 0 ? 1 : 0);

  const jumpTo = (index: number) => {
    const element = scroller.current;
    if (element) element.scrollLeft = index * SCHOOL_COLUMN_WIDTH;
  };

  return (
    <div className="flex h-full min-h-0 flex-col">
      {columns.length > 0 && (
        <div className="flex items-center gap-2 border-b border-slate-200 px-2 py-1 text-[13px]">
          <label htmlFor="school-jump" className="text-slate-600">
            Đi tới:
          </label>
          <select
            id="school-jump"
            data-school-jump
            className="h-7 max-w-56 rounded-md border border-slate-300 px-1 text-[13px]"
            value=""
            onChange={(e) => e.target.value !== "" && jumpTo(Number(e.target.value))}
          >
            <option value="">{kind === "class" ? "— Chọn khối hoặc lớp —" : kind === "teacher" ? "— Chọn giáo viên —" : "— Chọn phòng học —"}</option>
            {jumps.map((j) => (
              <option key={j.label} value={j.index}>
                {j.label}
              </option>
            ))}
          </select>
          <span className="text-slate-600 tabular-nums">
            {columns.length} cột × {rows.length} tiết
          </span>
        </div>
      )}
      <div ref={scroller} className="min-h-0 flex-1 overflow-auto" data-school-scroller>
        <table
          className="border-collapse text-[12px]"
          style={{ tableLayout: "fixed", width: SCHOOL_CORNER_WIDTH + columns.length * SCHOOL_COLUMN_WIDTH }}
          data-school-table
          data-windowed={windowed || undefined}
        >
          <thead className="sticky top-0 z-10 bg-slate-50">
            <tr style={{ height: SCHOOL_HEADER_HEIGHT }}>
              <th className="sticky left-0 z-20 border border-slate-200 bg-slate-50 px-1" style={{ width: SCHOOL_CORNER_WIDTH }}>
                Thứ / Tiết
              </th>
              {leftSpace > 0 && <td aria-hidden="true" style={{ width: leftSpace, padding: 0 }} />}
              {shownColumns.map((c) => (
                <th key={c.id} title={c.label} className="truncate border border-slate-200 px-1 py-1 font-semibold whitespace-nowrap" style={{ width: SCHOOL_COLUMN_WIDTH }}>
                  {c.label}
                </th>
              ))}
              {rightSpace > 0 && <td aria-hidden="true" style={{ width: rightSpace, padding: 0 }} />}
            </tr>
          </thead>
          <tbody>
            {topSpace > 0 && (
              <tr aria-hidden="true" style={{ height: topSpace }}>
                <td colSpan={spanned} style={{ padding: 0 }} />
              </tr>
            )}
            {rows.slice(firstRow, lastRow + 1).map((r, shown) => {
              const i = firstRow + shown;
              const dayStart = i === 0 || rows[i - 1].day !== r.day;
              return (
                <tr key={`${r.day}-${r.session}-${r.period}`} style={{ height: SCHOOL_ROW_HEIGHT }} className={dayStart && i > 0 ? "border-t-[3px] border-t-slate-400" : ""}>
                  <th className="sticky left-0 z-[5] border border-slate-200 bg-slate-50 px-1 text-left font-medium whitespace-nowrap">
                    {dayStart || shown === 0 ? `${dayLabel(r.day)} ` : ""}
                    <span className="text-slate-600">
                      {SESSION_INITIALS[r.session]}
                      {r.period + 1}
                    </span>
                  </th>
                  {leftSpace > 0 && <td aria-hidden="true" style={{ padding: 0 }} />}
                  {shownColumns.map((c) => {
                    const key = schoolCellKey(c.id, r.day, r.session, r.period);
                    const lesson = byCell.get(key);
                    const verdict = dragColumn === c.id ? verdicts?.get(key) : undefined;
                    const dimmed = dragColumn !== null && dragColumn !== c.id;
                    const exception = kind === "room" ? undefined : shownExceptionAt(project, kind, c.id, r.day, r.session, r.period);
                    let content: React.ReactNode = null;
                    if (exception) content = <span className={`block truncate ${exception.countsAsPeriod ? "font-bold text-purple-800" : "text-slate-500"}`} title={exception.name}>{exception.name}</span>;
                    else if (lesson) {
                      const [first, second] = schoolCellLines(lesson, kind, c.id);
                      content = (
                        <div
                          draggable={!lesson.slot.isLocked}
                          onDragStart={(e) => props.onDragStart(lesson, c.id, e)}
                          onDragEnd={props.onDragEnd}
                          data-lesson={lesson.slot.id}
                          title={`${lesson.subjectCode} — ${lesson.subjectName} | ${lesson.teacherFull}${lesson.roomCode ? ` | Phòng ${lesson.roomCode}` : ""}`}
                          className={`min-w-0 overflow-hidden rounded px-1 ${lesson.slot.isLocked ? "ring-1 ring-sky-700" : "cursor-grab"} ${spotlight && !lesson.isCombined ? "opacity-30" : ""}`}
                          style={{
                            background: lesson.slot.colorTag || undefined,
                            outline: lesson.combinedKind === "split_groups" ? `2px solid ${lesson.blockColor || "#7c3aed"}` : undefined,
                          }}
                        >
                          <div className="flex min-w-0 items-center gap-1 font-semibold">
                            <span className="truncate">{first}</span>
                            {lesson.slot.isLocked && <Lock className="h-3 w-3 shrink-0 text-sky-700" aria-hidden="true" />}
                          </div>
                          <div className="truncate text-slate-600">{second}</div>
                        </div>
                      );
                    } else if (blocked.has(key)) content = <span className="text-slate-400">✕</span>;
                    return (
                      <td
                        key={c.id}
                        data-school-cell={key}
                        onClick={(e) => props.onCellClick(lesson, e)}
                        onDragOver={(e) => {
                          if (dimmed || verdict?.tone === "gray") return;
                          e.preventDefault();
                          props.onHover(key);
                        }}
                        onDrop={(e) => props.onDrop(c.id, r, e)}
                        className={`overflow-hidden border border-slate-200 p-0.5 align-top ${verdict ? TONE_CLASSES[verdict.tone] : ""} ${dimmed ? "opacity-40" : ""} ${
                          lesson && selection.includes(lesson.slot.id) ? "bg-sky-100" : ""
                        } ${changed.has(key) ? "bg-emerald-100" : ""}`}
                      >
                        {content}
                      </td>
                    );
                  })}
                  {rightSpace > 0 && <td aria-hidden="true" style={{ padding: 0 }} />}
                </tr>
              );
            })}
            {bottomSpace > 0 && (
              <tr aria-hidden="true" style={{ height: bottomSpace }}>
                <td colSpan={spanned} style={{ padding: 0 }} />
              </tr>
            )}
          </tbody>
        </table>
      </div>
    </div>
  );
});

// The whole-school table: every class, teacher or room as a column and every
// period of the week as a row.  Lessons are selected with Shift, locked with
// Ctrl, coloured, removed, and dragged within their column; a drag is judged
// cell by cell with the same move checks as the main grid, and what cannot
// move or swap directly goes to the move planner.  Every save carries the
// placement rate recomputed from the new slot list.
//
// Thousands of cells make the web view's own drag and drop the better fit
// here than a drop-target hook per cell: the payload is the dragged slot ids
// as JSON text.
import { memo, useDeferredValue, useEffect, useMemo, useRef, useState } from "react";
import { useVirtualizer } from "@tanstack/react-virtual";
import { Lock } from "lucide-react";
import type { MovePreview, ScheduleSlot } from "../../commands/generated";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { BulkDialog } from "../../components/timetable/BulkDialog";
import { DropConfirmDialog } from "../../components/timetable/DropDialogs";
import { MovePlanPanel } from "../../components/timetable/MovePlanPanel";
import { exceptionAt } from "../../lib/calendar";
import type { LessonView } from "../../lib/lessonView";
import { applyBulk, type BulkFilter, type BulkKind } from "../../lib/timetable/bulkEdit";
import { decideDrop, TONE_CLASSES } from "../../lib/timetable/cardText";
import { draggedText, HIGHLIGHT_MS, hoverText, TONE_SWATCH } from "../../lib/timetable/dragSupport";
import { gridSessions, placementRateOf, totalRequiredPeriods } from "../../lib/timetable/gridLayout";
import { fetchCellVerdicts } from "../../components/timetable/cellVerdicts";
import { cellKey } from "../../lib/cellKey";
import { SESSION_INITIALS, TONE_LEGEND, type Cell, type DropEvaluation, type ViewKind } from "../../lib/timetable/dropVerdicts";
import {
  COLOR_TAGS,
  columnIds,
  indexByColumnCell,
  schoolCellKey,
  schoolCellLines,
  schoolColumns,
  schoolRows,
  teacherGapRows,
  type SchoolColumn,
  type SessionFilter,
} from "../../lib/timetable/schoolGrid";
import { applyMoves, applySlotMoves, moveLabel, moveWithSwap } from "../../lib/timetable/slotEdits";
import { lessonViewsOf } from "../../lib/timetable/timetableData";
import { dayLabel } from "../../lib/vocabulary";
import { appStore, useAppStore, type PendingDrop } from "../../store";

const KINDS: [ViewKind, string][] = [
  ["class", "Theo Lớp"],
  ["teacher", "Theo Giáo viên"],
  ["room", "Theo Phòng học"],
];

const WRONG_COLUMN: Record<ViewKind, string> = {
  class: "Chỉ cho phép kéo đổi tiết trong cùng một lớp học.",
  teacher: "Chỉ cho phép kéo đổi tiết trong cùng một giáo viên.",
  room: "Chỉ cho phép kéo đổi tiết trong cùng một phòng học.",
};

interface DragState {
  ids: number[];
  column: number;
  lesson: LessonView;
}

export default function TimetableSchoolPage() {
  const project = useAppStore((s) => s.project);
  const [kind, setKind] = useState<ViewKind>("class");
  const [sessionFilter, setSessionFilter] = useState<SessionFilter>("all");
  const [filter, setFilter] = useState("");
  const [selection, setSelection] = useState<number[]>([]);
  const [drag, setDrag] = useState<DragState | null>(null);
  const [hover, setHover] = useState<string | null>(null);
  const [confirm, setConfirm] = useState<PendingDrop | null>(null);
  const [plan, setPlan] = useState<{ options: MovePreview[]; ids: number[] } | null>(null);
  const [changed, setChanged] = useState<Set<string>>(new Set());
  const [spotlight, setSpotlight] = useState(false);
  const [gapsShown, setGapsShown] = useState(false);
  const [bulk, setBulk] = useState<BulkKind | null>(null);
  const timers = useRef<number[]>([]);
  useEffect(() => () => timers.current.forEach((t) => window.clearTimeout(t)), []);

  const lessons = useMemo(() => (project ? lessonViewsOf(project) : []), [project]);
  const columns = useMemo(() => (project ? schoolColumns(project, kind, filter) : []), [project, kind, filter]);
  const rows = useMemo(() => (project ? schoolRows(project, sessionFilter) : []), [project, sessionFilter]);
  const byCell = useMemo(() => indexByColumnCell(lessons, kind), [lessons, kind]);
  // The back end's verdicts of the dragged lesson's column, asked once at
  // drag start (only one lesson dragged is judged cell by cell).
  const [answer, setAnswer] = useState<Map<string, DropEvaluation> | null>(null);
  const asked = useRef<Promise<Map<string, DropEvaluation>> | null>(null);
  useEffect(() => {
    setAnswer(null);
    asked.current = null;
    if (!drag || drag.ids.length !== 1) return;
    const question = fetchCellVerdicts({ slotId: drag.lesson.slot.id }, kind, drag.column, lessons).catch(() => new Map<string, DropEvaluation>());
    asked.current = question;
    void question.then((map) => {
      if (asked.current === question) setAnswer(map);
    });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [drag]);
  const verdicts = useMemo(() => {
    if (!drag || !answer) return null;
    const map = new Map<string, DropEvaluation>();
    for (const r of rows) {
      const verdict = answer.get(cellKey(r.day, r.session, r.period));
      if (verdict) map.set(schoolCellKey(drag.column, r.day, r.session, r.period), verdict);
    }
    return map;
  }, [answer, drag, rows]);
  const gapRows = useMemo(() => (project ? teacherGapRows(project, lessons) : []), [project, lessons]);

  if (!project) return null;
  const total = totalRequiredPeriods(project);
  const sessions = gridSessions(project.schoolInfo);
  const selectedLessons = lessons.filter((l) => selection.includes(l.slot.id));

  async function save(slots: ScheduleSlot[], label = "Chỉnh sửa TKB"): Promise<boolean> {
    const before = appStore.getState().project;
    await appStore.getState().pushUndoAndSaveSlots(slots, placementRateOf(slots.length, total), null, label);
    return appStore.getState().project !== before;
  }

  function highlightMoved(moved: { slotId: number; day: number; session: number; period: number }[]) {
    const keys = new Set<string>();
    for (const m of moved) {
      const lesson = lessons.find((l) => l.slot.id === m.slotId);
      for (const id of lesson ? columnIds(lesson, kind) : []) keys.add(schoolCellKey(id, m.day, m.session, m.period));
    }
    setChanged(keys);
    timers.current.push(window.setTimeout(() => setChanged(new Set()), HIGHLIGHT_MS));
  }

  function onCellClick(lesson: LessonView | undefined, event: React.MouseEvent) {
    if (!lesson) {
      setSelection([]);
      return;
    }
    if (event.ctrlKey || event.metaKey) {
      void save(project!.scheduleSlots.map((s) => (s.id === lesson.slot.id ? { ...s, isLocked: !s.isLocked } : s)));
      return;
    }
    if (event.shiftKey) {
      setSelection((current) => (current.includes(lesson.slot.id) ? current.filter((id) => id !== lesson.slot.id) : [...current, lesson.slot.id]));
      return;
    }
    setSelection([lesson.slot.id]);
  }

  function onDragStart(lesson: LessonView, column: number, event: React.DragEvent) {
    if (lesson.slot.isLocked) {
      event.preventDefault();
      appStore.getState().showToast("error", "Tiết đã cố định — không thể nhấc lên. Dùng Ctrl+Nhấp để mở khóa trước.");
      return;
    }
    const ids = selection.includes(lesson.slot.id) ? selection : [lesson.slot.id];
    setSelection(ids);
    event.dataTransfer.setData("text/plain", JSON.stringify(ids));
    event.dataTransfer.effectAllowed = "move";
    setDrag({ ids, column, lesson });
  }

  async function onDrop(column: number, cell: Cell, event: React.DragEvent) {
    event.preventDefault();
    const current = drag;
    const question = asked.current;
    setDrag(null);
    setHover(null);
    let ids: number[] = [];
    try {
      const payload = JSON.parse(event.dataTransfer.getData("text/plain"));
      ids = Array.isArray(payload) ? payload.map(Number) : [Number(payload)];
    } catch {
      return;
    }
    if (!current || column !== current.column) {
      appStore.getState().showToast("error", WRONG_COLUMN[kind]);
      return;
    }
    if (ids.length === 1) {
      const verdict = question ? (await question).get(cellKey(cell.day, cell.session, cell.period)) : undefined;
      const decision = verdict ? decideDrop(verdict, false) : "planner";
      if (decision === "nothing") return;
      if (decision === "confirm" && verdict) {
        setConfirm({ lesson: current.lesson, target: cell, verdict });
        return;
      }
      if (verdict && (decision === "blocked" || decision === "force")) {
        appStore.getState().showToast("error", verdict.reasons.length > 0 ? verdict.reasons.join(" • ") : "Ô đích đang bị khóa hoặc có lịch cố định.");
        return;
      }
    }
    let options: MovePreview[];
    try {
      options = await client.suggestSwapChainOptions(ids, cell.day, cell.session, cell.period, 5);
    } catch (error) {
      appStore.getState().showToast("error", String(error));
      return;
    }
    const feasible = options.filter((o) => o.feasible);
    if (feasible.length === 0) {
      const warnings = options[0]?.warnings ?? [];
      appStore.getState().showToast("error", warnings.length > 0 ? warnings.join(" ") : "Không tìm thấy phương án hoán đổi khả thi.");
      return;
    }
    setPlan({ options: feasible, ids });
  }

  async function confirmDrop(drop: PendingDrop) {
    setConfirm(null);
    const { lesson, target, verdict } = drop;
    const label = moveLabel(lesson, target, verdict.targetSlots);
    const slots =
      verdict.moves && verdict.moves.length > 0
        ? applySlotMoves(project!.scheduleSlots, verdict.moves)
        : moveWithSwap(project!.scheduleSlots, lesson.slot.id, target, verdict.targetSlots.map((o) => o.slot.id));
    if (!(await save(slots, label))) return;
    highlightMoved([
      { slotId: lesson.slot.id, ...target },
      ...verdict.targetSlots.map((o) => ({ slotId: o.slot.id, day: lesson.slot.day, session: lesson.slot.session, period: lesson.slot.period })),
    ]);
    appStore.getState().showToast(verdict.softWarnings.length > 0 ? "info" : "success", label);
  }

  async function applyPlan(option: MovePreview) {
    const slots = applyMoves(project!.scheduleSlots, option.moves);
    const broken = option.brokenConstraints.length;
    if (broken > 0) {
      const store = appStore.getState();
      const saved = await store.runAction(() => client.applySwapWithConstraints(slots, option.brokenConstraints));
      if (!saved) return;
      store.pushUndoSnapshot(`${option.summary} (gỡ ${broken} ràng buộc)`);
      store.setProject(saved);
    } else if (!(await save(slots, option.summary || "Chỉnh sửa TKB"))) return;
    setPlan(null);
    setSelection([]);
    highlightMoved(option.moves.map((m) => ({ slotId: m.slotId, day: m.toDay, session: m.toSession, period: m.toPeriod })));
    const tail = broken > 0 ? ` (đã gỡ ${broken} ràng buộc cứng — lưu ý: Hoàn tác không tự khôi phục ràng buộc đã gỡ)` : "";
    appStore.getState().showToast(broken > 0 ? "info" : "success", `${option.summary}${tail}`);
  }

  async function bulkSelected(change: (slot: ScheduleSlot) => ScheduleSlot) {
    const chosen = new Set(selection);
    await save(project!.scheduleSlots.map((s) => (chosen.has(s.id) ? change(s) : s)));
  }

  async function runBulk(kindOfBulk: BulkKind, filter: BulkFilter) {
    setBulk(null);
    if (await save(applyBulk(project!.scheduleSlots, lessons, kindOfBulk, filter))) {
      appStore.getState().showToast("success", "Đã thực hiện thao tác hàng loạt trên TKB.");
    }
  }

  async function removeSelected() {
    const chosen = selectedLessons;
    const unlocked = chosen.filter((l) => !l.slot.isLocked);
    if (unlocked.length === 0) {
      appStore.getState().showToast("info", "Các tiết đang chọn đều đã cố định nên không bị gỡ.");
      return;
    }
    const gone = new Set(unlocked.map((l) => l.slot.id));
    if (!(await save(project!.scheduleSlots.filter((s) => !gone.has(s.id))))) return;
    setSelection([]);
    const kept = chosen.length - unlocked.length;
    appStore.getState().showToast("success", kept > 0 ? `Đã gỡ tiết chưa cố định khỏi lưới TKB (giữ lại ${kept} tiết đã cố định).` : "Đã gỡ tiết khỏi lưới TKB.");
  }

  const hoverVerdict = hover ? verdicts?.get(hover) : undefined;
  return (
    <div className="flex h-full min-h-0 flex-col gap-2" data-timetable-school>
      <div className="flex flex-wrap items-center gap-2">
        <h1 className="mr-2 text-xl font-semibold text-slate-900">Thời khóa biểu toàn trường</h1>
        {KINDS.map(([value, label]) => (
          <Button
            key={value}
            size="sm"
            variant={kind === value ? "primary" : "secondary"}
            onClick={() => {
              setKind(value);
              setSelection([]);
            }}
          >
            {label}
          </Button>
        ))}
        <select
          className="h-7 rounded-md border border-slate-300 px-1 text-[13px]"
          value={String(sessionFilter)}
          onChange={(e) => setSessionFilter(e.target.value === "all" ? "all" : (Number(e.target.value) as 0 | 1 | 2))}
          aria-label="Buổi"
        >
          <option value="all">Tất cả các buổi</option>
          {sessions.map((s) => (
            <option key={s.session} value={s.session}>
              {["Chỉ buổi Sáng", "Chỉ buổi Chiều", "Chỉ buổi Tối"][s.session]}
            </option>
          ))}
        </select>
        <input className="h-7 w-40 rounded-md border border-slate-300 px-2 text-[13px]" placeholder="Lọc nhanh..." value={filter} onChange={(e) => setFilter(e.target.value)} />
        <label className="flex items-center gap-1 text-[13px]" title="Làm mờ các tiết bắt buộc để tập trung quan sát các Kíp chạy / lớp tổ hợp GDPT 2018">
          <input type="checkbox" checked={spotlight} onChange={(e) => setSpotlight(e.target.checked)} />
          Nổi bật Kíp chạy
        </label>
        <Button size="sm" onClick={() => setGapsShown(!gapsShown)}>
          Tiết trống GV ({gapRows.length})
        </Button>
        <span className="ml-auto flex flex-wrap gap-1">
          <Button size="sm" onClick={() => setBulk("lock")}>
            Cố định TKB
          </Button>
          <Button size="sm" onClick={() => setBulk("unlock")}>
            Mở khóa
          </Button>
          <Button size="sm" onClick={() => setBulk("color")}>
            Tô màu theo đối tượng
          </Button>
          <Button size="sm" variant="danger" onClick={() => setBulk("clear")}>
            Xóa TKB
          </Button>
        </span>
      </div>
      <p className="text-[12px] text-slate-600">
        <b>Ctrl + Nhấp:</b> Cố định / bỏ cố định tiết (xanh dương đậm) · <b>Shift + Nhấp:</b> Chọn nhiều tiết cùng lúc · <b>Kéo - Thả:</b> Dịch chuyển & tự động
        gợi ý chuỗi hoán đổi · <span className="font-semibold text-purple-800">Màu tím đậm: Ngoại lệ có tiết</span>
      </p>
      {selection.length > 0 && (
        <div className="flex flex-wrap items-center gap-2 rounded-md border border-sky-200 bg-sky-50 px-3 py-1.5 text-[13px]" data-school-selection>
          <span className="font-semibold">Đang chọn {selection.length} tiết</span>
          <Button size="sm" onClick={() => void bulkSelected((s) => ({ ...s, isLocked: true }))}>
            Cố định
          </Button>
          <Button size="sm" onClick={() => void bulkSelected((s) => ({ ...s, isLocked: false }))}>
            Bỏ cố định
          </Button>
          {COLOR_TAGS.map(([name, color]) => (
            <button
              key={name}
              type="button"
              title={name}
              aria-label={name}
              className="h-5 w-5 rounded border border-slate-300"
              style={{ background: color ?? "white" }}
              onClick={() => void bulkSelected((s) => ({ ...s, colorTag: color }))}
            />
          ))}
          <Button size="sm" variant="danger" onClick={() => void removeSelected()}>
            Gỡ tiết
          </Button>
        </div>
      )}
      {drag && (
        <div className="flex flex-wrap items-center gap-3 rounded-md bg-slate-800 px-3 py-1.5 text-[13px] text-white">
          <span>
            Đang kéo: <b>{draggedText(drag.lesson)}</b>
          </span>
          {TONE_LEGEND.map(([tone, label]) => (
            <span key={tone} className="flex items-center gap-1">
              <span className={`inline-block h-3 w-3 rounded-sm ${TONE_SWATCH[tone]}`} />
              {label}
            </span>
          ))}
          <span className="min-w-0 flex-1 truncate">{hoverText(hoverVerdict)}</span>
        </div>
      )}
      {gapsShown && (
        <div className="max-h-40 overflow-y-auto rounded-md border border-slate-200 bg-white p-2 text-[13px]">
          <p className="font-semibold">Thống kê tiết trống GV ({gapRows.length})</p>
          {gapRows.length === 0 && <p>Không có giáo viên nào bị tiết trống!</p>}
          {gapRows.map((g) => (
            <p key={g.id}>
              {g.label}: {g.gaps}t / {g.sessions}b
            </p>
          ))}
        </div>
      )}
      <div className="min-h-0 flex-1 overflow-hidden rounded-lg border border-slate-200 bg-white">
        <SchoolTable
          project={project}
          kind={kind}
          columns={columns}
          rows={rows}
          byCell={byCell}
          verdicts={verdicts}
          dragColumn={drag?.column ?? null}
          selection={selection}
          changed={changed}
          spotlight={spotlight}
          onCellClick={onCellClick}
          onDragStart={onDragStart}
          onDragEnd={() => {
            setDrag(null);
            setHover(null);
          }}
          onHover={setHover}
          onDrop={(column, cell, event) => void onDrop(column, cell, event)}
        />
      </div>
      {bulk && <BulkDialog project={project} kind={bulk} onClose={() => setBulk(null)} onRun={(filter) => void runBulk(bulk, filter)} />}
      {confirm && <DropConfirmDialog drop={confirm} onClose={() => setConfirm(null)} onConfirm={() => void confirmDrop(confirm)} />}
      {plan && <MovePlanPanel project={project} lessons={lessons} options={plan.options} primarySlotIds={plan.ids} onApply={applyPlan} onClose={() => setPlan(null)} />}
    </div>
  );
}

export interface SchoolTableProps {
  project: NonNullable<ReturnType<typeof appStore.getState>["project"]>;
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
                    const exception = kind === "room" ? undefined : exceptionAt(project, kind, c.id, r.day, r.session, r.period);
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

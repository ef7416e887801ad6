// The main grid and its drag handling: the week of the chosen entity with
// its lesson cards, the status line of the lesson in hand (the verdicts'
// legend and the hovered cell's detail after the pointer rests), the
// comparison panes that take drops too, clicks (select, Ctrl+click to
// lock, "Chọn tiết" of an empty selected cell, removing a card to the tray)
// and the dialogs a drop opens.
import { memo, useDeferredValue, useEffect, useRef } from "react";
import { DndContext, pointerWithin, type DragEndEvent, type DragMoveEvent, type DragOverEvent, type DragStartEvent } from "@dnd-kit/core";
import { ChevronDown, ChevronRight, Lock, Plus, X } from "lucide-react";
import { BlockedNotice, DropConfirmDialog } from "../../components/timetable/DropDialogs";
import { MovePlanPanel } from "../../components/timetable/MovePlanPanel";
import { DragCard, WeekGrid } from "../../components/timetable/WeekGrid";
import type { LessonView } from "../../lib/lessonView";
import { cardLines, TONE_CLASSES, type ContentMode } from "../../lib/timetable/cardText";
import { dragClickGuardLifted, useDragSensors, useForcedKeys } from "../../components/timetable/dragHooks";
import { draggedText, HOVER_DETAIL_MS, hoverText, TONE_SWATCH } from "../../lib/timetable/dragSupport";
import { cellKey } from "../../lib/cellKey";
import { TONE_LEGEND, type Cell, type DropEvaluation } from "../../lib/timetable/dropVerdicts";
import { toggleLock } from "../../lib/timetable/slotEdits";
import { entityEntries } from "../../lib/timetable/timetableData";
import { appStore, useAppStore } from "../../store";
import { ComparisonPanes, paneGridId } from "./ComparisonPanes";
import { applyPlan, confirmDrop, doForcedDrop, handleDrop, type Highlight } from "./dropActions";
import { saveSlots } from "./gridEdits";
import type { GridView } from "./gridView";

const selectCell = (cell: Cell) => appStore.getState().setTimetable({ selected: cell });

// The status line above the grid while a lesson is in hand.  Its place is
// kept while nothing is dragged, so that lifting a lesson neither pushes the
// grid down under the pointer nor hides its first rows; the hovered cell's
// detail has a line of its own and wraps rather than being cut.
function DragStatusSlot({ dragged }: { dragged: LessonView | null }) {
  return <div className="min-h-[3.5rem] shrink-0">{dragged && <DragStatus dragged={dragged} />}</div>;
}

function DragStatus({ dragged }: { dragged: LessonView }) {
  const detailKey = useAppStore((s) => s.timetable.detailKey);
  const verdicts = useAppStore((s) => s.timetable.dropVerdicts);
  const statusVerdict = detailKey ? verdicts?.get(detailKey) : undefined;
  return (
    <div className="flex flex-wrap items-center gap-x-3 gap-y-0.5 rounded-md bg-slate-800 px-3 py-1 text-[13px] leading-5 text-white" data-drag-status>
      <span>
        Đang kéo: <b>{draggedText(dragged)}</b>
      </span>
      {TONE_LEGEND.map(([tone, label]) => (
        <span key={tone} className="flex items-center gap-1">
          <span className={`inline-block h-3 w-3 rounded-sm ${TONE_SWATCH[tone]}`} />
          {label}
        </span>
      ))}
      <span className="text-slate-300">Giữ Alt/Shift: ép thả • Esc: hủy</span>
      <span className="basis-full break-words">{hoverText(statusVerdict)}</span>
    </div>
  );
}

// The main grid of the chosen entity.  It is drawn again only when what it
// shows changes: the lifted lesson's state reaches it through the
// background lane, so a drag start draws the status line at once and the
// grid's titles and colours just after.
interface HomeWeekProps {
  view: GridView;
  mode: ContentMode;
  selected: Cell;
  dragging: boolean;
  verdicts: Map<string, DropEvaluation> | null;
  hoverKey: string | null;
  changed: Set<string>;
}

const HomeWeek = memo(function HomeWeek({ view, mode, selected, dragging, verdicts, hoverKey, changed }: HomeWeekProps) {
  const { project, info, kind, entityId, rows, dayCount, unplaced, lessonAt, blockedAt, exceptionOf } = view;
  const { setTimetable, followLesson } = appStore.getState();

  async function onCellClick(cell: Cell, event: React.MouseEvent) {
    setTimetable({ selected: cell });
    const lesson = lessonAt(cell);
    if (lesson) followLesson(lesson);
    if (lesson && (event.ctrlKey || event.metaKey)) {
      await saveSlots(toggleLock(project.scheduleSlots, lesson.slot.id), "Chỉnh sửa TKB");
    }
  }

  async function removeLesson(lesson: LessonView) {
    if (lesson.slot.isLocked) {
      appStore.getState().showToast("error", "Tiết đã cố định. Hãy Ctrl+Nhấp để mở khóa trước khi gỡ.");
      return;
    }
    const slots = project.scheduleSlots.filter((s) => s.id !== lesson.slot.id);
    if (await saveSlots(slots, "Chỉnh sửa TKB")) appStore.getState().showToast("success", "Đã gỡ tiết về danh sách Tiết chưa xếp.");
  }

  function renderCell(cell: Cell) {
    const exception = exceptionOf(cell);
    if (exception) return <div className={`px-1 text-slate-600 ${exception.countsAsPeriod ? "font-semibold" : ""}`}>{exception.name}</div>;
    const lesson = lessonAt(cell);
    if (lesson) {
      const [first, second] = cardLines(lesson, kind, entityId, mode);
      const color = lesson.slot.colorTag || `${lesson.subjectColor}26`;
      return (
        <DragCard
          dragId={`home:${lesson.slot.id}`}
          slotId={lesson.slot.id}
          disabled={lesson.slot.isLocked}
          style={{ background: color, borderLeft: `3px solid ${lesson.combinedKind === "split_groups" ? lesson.blockColor || "#7c3aed" : lesson.subjectColor}` }}
        >
          <div className="flex items-center gap-1 font-semibold text-slate-900">
            <span className="truncate">{first}</span>
            {lesson.slot.isLocked && (
              <span title="Tiết đã cố định (Ctrl+Nhấp để mở khóa)">
                <Lock className="h-3 w-3 text-sky-700" aria-hidden="true" />
              </span>
            )}
          </div>
          {second !== null && <div className="truncate text-[12px] text-slate-600">{second}</div>}
          {!lesson.slot.isLocked && (
            <button
              type="button"
              title="Gỡ tiết này về danh sách chưa xếp"
              aria-label="Gỡ tiết này về danh sách chưa xếp"
              className="absolute top-0.5 right-0.5 hidden rounded p-0.5 text-slate-500 group-hover:block hover:bg-white"
              onPointerDown={(e) => e.stopPropagation()}
              onClick={(e) => {
                e.stopPropagation();
                void removeLesson(lesson);
              }}
            >
              <X className="h-3 w-3" aria-hidden="true" />
            </button>
          )}
        </DragCard>
      );
    }
    if (blockedAt(cell)) return <div className="px-1 text-slate-500">Nghỉ</div>;
    const isSelected = selected.day === cell.day && selected.session === cell.session && selected.period === cell.period;
    if (isSelected && !dragging && unplaced.length > 0) {
      return (
        <button
          type="button"
          data-pick-lesson
          className="flex w-full items-center justify-center gap-1 rounded border border-dashed border-sky-400 py-1 text-[12px] text-sky-700 hover:bg-sky-100"
          onClick={(e) => {
            e.stopPropagation();
            setTimetable({ picker: cell });
          }}
        >
          <Plus className="h-3 w-3" aria-hidden="true" />
          Chọn tiết
        </button>
      );
    }
    return null;
  }

  function cellTitle(cell: Cell): string {
    if (dragging) return "";
    const exception = exceptionOf(cell);
    if (exception) return exception.name;
    const lesson = lessonAt(cell);
    if (lesson) {
      return [
        `${lesson.subjectCode} — ${lesson.subjectName}`,
        `Giáo viên: ${lesson.teacherFull} (${lesson.teacherCode})`,
        `Lớp: ${lesson.classNames}`,
        ...(lesson.roomCode ? [`Phòng: ${lesson.roomCode}`] : []),
        lesson.slot.isLocked ? "(Tiết đã cố định — Ctrl+Nhấp để mở khóa)" : "(Kéo thả để đổi • Ctrl+Nhấp để khóa/mở khóa)",
      ].join("\n");
    }
    if (blockedAt(cell)) return "Tiết nghỉ cố định";
    return "Nhấp để chọn ô • Bấm nút + Chọn tiết để điền tiết chưa xếp";
  }

  function cellClass(cell: Cell): string {
    const key = cellKey(cell.day, cell.session, cell.period);
    const verdict = verdicts?.get(key);
    const parts: string[] = [];
    if (verdict) parts.push(TONE_CLASSES[verdict.tone]);
    if (hoverKey === key && dragging) parts.push("ring-2 ring-sky-500");
    if (!dragging && selected.day === cell.day && selected.session === cell.session && selected.period === cell.period) parts.push("bg-sky-50 outline-2 -outline-offset-2 outline-sky-500");
    if (changed.has(key)) parts.push("bg-emerald-100");
    return parts.join(" ");
  }

  return (
      <WeekGrid
        gridId="home"
        rows={rows}
        dayCount={dayCount}
        morningBreakAfter={info.morningBreakAfter}
        afternoonBreakAfter={info.afternoonBreakAfter}
        cellClass={cellClass}
        cellTitle={cellTitle}
        cellTone={(cell) => {
          const verdict = verdicts?.get(cellKey(cell.day, cell.session, cell.period));
          return verdict && `${verdict.tone}${verdict.fixedBlocked ? "-fixed" : ""}`;
        }}
        renderCell={renderCell}
        onCellClick={(cell, event) => void onCellClick(cell, event)}
      />
  );
});

export function TimetableGrid({ view, highlight }: { view: GridView; highlight: Highlight }) {
  const { project, lessons, kind, entityId, rows, dayCount, verdictsOf } = view;
  const mode = useAppStore((s) => s.timetable.mode);
  const selected = useAppStore((s) => s.timetable.selected);
  const dragged = useAppStore((s) => s.timetable.dragged);
  // The colours of a drag and the panes that follow the lesson are drawn
  // in React's background lane, in slices between which the window stays
  // responsive: lifting the lesson redraws only the main grid at once.
  const verdicts = useDeferredValue(useAppStore((s) => s.timetable.dropVerdicts));
  const hoverKey = useAppStore((s) => s.timetable.hoverKey);
  const changed = useAppStore((s) => s.timetable.changed);
  const panesOpen = useAppStore((s) => s.timetable.panesOpen);
  const panes = useAppStore((s) => s.timetable.panes);
  const shownPanes = useDeferredValue(panes);
  const panesDragging = useDeferredValue(dragged !== null);
  const { setTimetable, followLesson, setPane, endDrag } = appStore.getState();
  const forced = useForcedKeys();
  const sensors = useDragSensors();
  // The verdicts asked at drag start; a later drag's question replaces it.
  const asked = useRef<Promise<Map<string, DropEvaluation>> | null>(null);
  const hoverTimer = useRef<number | null>(null);
  const restAt = useRef({ x: 0, y: 0 });
  useEffect(
    () => () => {
      // Answers that come after the page closed must not reach the store.
      asked.current = null;
      if (hoverTimer.current) window.clearTimeout(hoverTimer.current);
    },
    [],
  );

  function onDragStart(event: DragStartEvent) {
    const slotId = event.active.data.current?.slotId as number | undefined;
    const lesson = lessons.find((l) => l.slot.id === slotId);
    if (!lesson) return;
    if (lesson.slot.isLocked) {
      appStore.getState().showToast("error", "Tiết đã cố định — không thể nhấc lên. Bấm Ctrl+Nhấp để mở khóa trước.");
      return;
    }
    setTimetable({ dragged: lesson, dropVerdicts: null });
    const answer = verdictsOf({ slotId: lesson.slot.id }, kind, entityId);
    asked.current = answer;
    void answer.then((map) => {
      if (asked.current === answer) appStore.getState().setTimetable({ dropVerdicts: map });
    });
    followLesson(lesson);
  }

  // The hovered cell's detail shows after the pointer rests for a moment:
  // entering another cell or moving more than 4 pixels starts the wait again.
  function restartDetail(key: string | null) {
    setTimetable({ detailKey: null });
    if (hoverTimer.current) window.clearTimeout(hoverTimer.current);
    hoverTimer.current = window.setTimeout(() => appStore.getState().setTimetable({ detailKey: key }), HOVER_DETAIL_MS);
  }

  function onDragOver(event: DragOverEvent) {
    const target = event.over?.data.current?.cell as Cell | undefined;
    const key = target ? cellKey(target.day, target.session, target.period) : null;
    setTimetable({ hoverKey: key });
    restAt.current = event.delta;
    restartDetail(key);
  }

  function onDragMove(event: DragMoveEvent) {
    const { x, y } = event.delta;
    if (Math.hypot(x - restAt.current.x, y - restAt.current.y) <= 4) return;
    restAt.current = { x, y };
    const target = event.over?.data.current?.cell as Cell | undefined;
    restartDetail(target ? cellKey(target.day, target.session, target.period) : null);
  }

  function dropDone() {
    asked.current = null;
    endDrag();
  }

  async function onDragEnd(event: DragEndEvent) {
    const guardLifted = dragClickGuardLifted();
    const lesson = dragged;
    const target = event.over?.data.current?.cell as Cell | undefined;
    const gridId = event.over?.data.current?.gridId as string | undefined;
    const pane = panes.find((p) => paneGridId(p.kind) === gridId);
    const answer = asked.current;
    dropDone();
    let verdict: DropEvaluation | undefined;
    if (target && pane && lesson) {
      const paneEntries = entityEntries(project, lessons, pane.kind);
      const paneEntity = paneEntries.some((e) => e.id === pane.entityId) ? pane.entityId : (paneEntries[0]?.id ?? 0);
      verdict = (await verdictsOf({ slotId: lesson.slot.id }, pane.kind, paneEntity)).get(cellKey(target.day, target.session, target.period));
    } else if (target && answer) {
      verdict = (await answer).get(cellKey(target.day, target.session, target.period));
    }
    if (!lesson || !target || !verdict) return;
    await guardLifted;
    await handleDrop(view, lesson, target, verdict, forced.current, highlight);
  }

  return (
    <div className="flex min-w-0 flex-1 flex-col gap-2">
      <DragStatusSlot dragged={dragged} />
      <DndContext sensors={sensors} collisionDetection={pointerWithin} autoScroll={false} onDragStart={onDragStart} onDragMove={onDragMove} onDragOver={onDragOver} onDragEnd={(e) => void onDragEnd(e)} onDragCancel={dropDone}>
        <div className="flex min-h-0 flex-1 flex-col gap-2 overflow-auto">
          <div className="rounded-lg border border-slate-200 bg-white">
            <HomeWeek view={view} mode={mode} selected={selected} dragging={panesDragging} verdicts={verdicts} hoverKey={hoverKey} changed={changed} />
          </div>
          <section>
            <button type="button" className="flex items-center gap-1 text-[13px] font-semibold text-slate-700" onClick={() => setTimetable({ panesOpen: !panesOpen })}>
              {panesOpen ? <ChevronDown className="h-4 w-4" aria-hidden="true" /> : <ChevronRight className="h-4 w-4" aria-hidden="true" />}
              Đối chiếu song song (TKB lớp • TKB giáo viên • TKB phòng)
            </button>
            {panesOpen && (
              <div className="mt-2">
                <ComparisonPanes
                  project={project}
                  lessons={lessons}
                  rows={rows}
                  dayCount={dayCount}
                  panes={shownPanes}
                  selected={selected}
                  dragging={panesDragging}
                  onPaneChange={setPane}
                  onSelect={selectCell}
                />
              </div>
            )}
          </section>
        </div>
      </DndContext>
    </div>
  );
}

// The dialogs a drop opens: the confirmation of a move that asks first, the
// refusal of a blocked cell, and the move planner's options.
export function DropDialogs({ view, highlight }: { view: GridView; highlight: Highlight }) {
  const confirm = useAppStore((s) => s.timetable.confirm);
  const blocked = useAppStore((s) => s.timetable.blocked);
  const plan = useAppStore((s) => s.timetable.plan);
  const { setTimetable } = appStore.getState();
  return (
    <>
      {confirm && <DropConfirmDialog drop={confirm} onClose={() => setTimetable({ confirm: null })} onConfirm={() => void confirmDrop(view, confirm, highlight)} />}
      {blocked && <BlockedNotice title={blocked.title} lines={blocked.lines} onClose={() => setTimetable({ blocked: null })} />}
      {plan && (
        <MovePlanPanel
          project={view.project}
          lessons={view.lessons}
          options={plan.options}
          primarySlotIds={[plan.lesson.slot.id]}
          onApply={(option) => applyPlan(option, highlight)}
          onClose={() => setTimetable({ plan: null })}
          onForcedDrop={plan.forcedOffered ? () => void doForcedDrop(view, plan.lesson, plan.target, highlight) : undefined}
        />
      )}
    </>
  );
}

// The main timetable grid: one class's, teacher's or room's week of the
// active scenario, edited by hand.  Lessons are dragged to move or swap
// (judged cell by cell while dragging), forced with Alt or Shift, planned
// through the move planner when blocked, placed from the tray or the
// "Chọn tiết" picker of unplaced lessons, locked with Ctrl+click, and
// locked, coloured or cleared in bulk; every change is one undo step of the
// store.  The comparison panes below show the class, teacher and room of
// the lesson in hand and take drops too.  The solver shortcuts live in
// useHomeSolver.
import { useEffect, useMemo, useRef, useState } from "react";
import { DndContext, pointerWithin, type DragEndEvent, type DragMoveEvent, type DragOverEvent, type DragStartEvent } from "@dnd-kit/core";
import { ChevronDown, ChevronRight, Lock, PanelRight, Plus, Sparkles, Wand2, X } from "lucide-react";
import type { MovePreview, ScheduleSlot } from "../../commands/generated";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { Modal } from "../../components/Modal";
import { BulkDialog } from "../../components/timetable/BulkDialog";
import { BlockedNotice, DropConfirmDialog, type PendingDrop } from "../../components/timetable/DropDialogs";
import { MovePlanPanel } from "../../components/timetable/MovePlanPanel";
import { SolveProgressDialog, SolveResultPreview } from "../../components/timetable/SolveDialogs";
import { DragCard, WeekGrid } from "../../components/timetable/WeekGrid";
import { exceptionAt } from "../../lib/calendar";
import type { LessonView } from "../../lib/lessonView";
import { matchesQuery } from "../../lib/text";
import { cardLines, CONTENT_MODES, decideDrop, TONE_CLASSES, type ContentMode } from "../../lib/timetable/cardText";
import { draggedText, HIGHLIGHT_MS, HOVER_DETAIL_MS, hoverText, TONE_SWATCH, useDragSensors, useForcedKeys } from "../../lib/timetable/dragSupport";
import { displayCells, fillRateOf, gridDayCount, gridRows, gridSessions, nextFreeCell, placementRateOf, totalRequiredPeriods } from "../../lib/timetable/gridLayout";
import { applyBulk, BULK_DONE, type BulkFilter, type BulkKind } from "../../lib/timetable/bulkEdit";
import { cellKey, fetchCellVerdicts, TONE_LEGEND, type Cell, type DropEvaluation, type LessonInHand, type ViewKind } from "../../lib/timetable/dropVerdicts";
import { applyMoves, applySlotMoves, cellText, forcedDrop, moveLabel, moveWithSwap, toggleLock } from "../../lib/timetable/slotEdits";
import { entityEntries, lessonViewsOf, roomForNewSlot, teacherGapList, unplacedItemsOf, type UnplacedItem } from "../../lib/timetable/timetableData";
import { dayLabel, sessionLabel } from "../../lib/vocabulary";
import { appStore, useAppStore } from "../../store";
import { ComparisonPanes, paneGridId, startingPanes, type PaneState } from "./ComparisonPanes";
import { itemCheck, SidePanel, type ItemVerdicts, type SideTab } from "./SidePanel";
import { useHomeSolver, type Banner } from "./useHomeSolver";

interface PlanState {
  options: MovePreview[];
  lesson: LessonView;
  target: Cell;
  forcedOffered: boolean;
}

const KIND_TABS: [ViewKind, string][] = [
  ["class", "Lớp"],
  ["teacher", "GV"],
  ["room", "Phòng"],
];

// An unplaced item as the back end names the lesson in hand.
function itemInHand(item: UnplacedItem): LessonInHand {
  return item.assignmentId != null ? { assignmentId: item.assignmentId } : { combinedId: item.combinedId ?? 0 };
}

export default function TimetableHomePage() {
  const project = useAppStore((s) => s.project);
  const [kind, setKind] = useState<ViewKind>("class");
  const [filter, setFilter] = useState("");
  const [chosenId, setChosenId] = useState(0);
  const [mode, setMode] = useState<ContentMode>("full_room");
  const [selected, setSelected] = useState<Cell>({ day: 0, session: 0, period: 0 });
  const [dragged, setDragged] = useState<LessonView | null>(null);
  const [hoverKey, setHoverKey] = useState<string | null>(null);
  const [detailKey, setDetailKey] = useState<string | null>(null);
  const [changed, setChanged] = useState<Set<string>>(new Set());
  const [confirm, setConfirm] = useState<PendingDrop | null>(null);
  const [blocked, setBlocked] = useState<{ title: string; lines: string[] } | null>(null);
  const [plan, setPlan] = useState<PlanState | null>(null);
  const [warning, setWarning] = useState<{ item: UnplacedItem; cell: Cell; violations: string[] } | null>(null);
  const [banner, setBanner] = useState<Banner | null>(null);
  const [sideOpen, setSideOpen] = useState(true);
  const [sideTab, setSideTab] = useState<SideTab>("quick");
  const [panesOpen, setPanesOpen] = useState(true);
  const [panes, setPanes] = useState<PaneState[]>(startingPanes);
  const [picker, setPicker] = useState<Cell | null>(null);
  const [bulk, setBulk] = useState<BulkKind | null>(null);
  const forced = useForcedKeys();
  const sensors = useDragSensors();
  const timers = useRef<number[]>([]);
  const hoverTimer = useRef<number | null>(null);
  const restAt = useRef({ x: 0, y: 0 });
  useEffect(
    () => () => {
      timers.current.forEach((t) => window.clearTimeout(t));
      if (hoverTimer.current) window.clearTimeout(hoverTimer.current);
    },
    [],
  );

  const lessons = useMemo(() => (project ? lessonViewsOf(project) : []), [project]);
  const entries = useMemo(() => (project ? entityEntries(project, lessons, kind) : []), [project, lessons, kind]);
  const entityId = entries.some((e) => e.id === chosenId) ? chosenId : (entries[0]?.id ?? 0);
  const info = project?.schoolInfo;
  const rows = useMemo(() => (info ? gridRows(gridSessions(info)) : []), [info]);
  const dayCount = info ? gridDayCount(info) : 6;
  const cells = useMemo(() => displayCells(rows, dayCount), [rows, dayCount]);
  const total = project ? totalRequiredPeriods(project) : 0;
  const { solve, preview, setPreview, classSolving, solveSchool, solveClass, approve, optimise, retry } = useHomeSolver(total, setBanner);
  const shown = useMemo(
    () => lessons.filter((l) => (kind === "class" ? l.classIds : kind === "teacher" ? l.teacherIds : l.roomIds).includes(entityId)),
    [lessons, kind, entityId],
  );
  // The back end's verdicts for the lesson in hand, asked once at drag start.
  const [verdicts, setVerdicts] = useState<Map<string, DropEvaluation> | null>(null);
  const asked = useRef<Promise<Map<string, DropEvaluation>> | null>(null);
  const unplaced = useMemo(() => (project ? unplacedItemsOf(project, kind, entityId) : []), [project, kind, entityId]);
  const [itemVerdicts, setItemVerdicts] = useState<ItemVerdicts>(new Map());
  useEffect(() => {
    let current = true;
    void Promise.all(unplaced.map(async (item) => [item.id, await verdictsOf(itemInHand(item), kind, entityId)] as const)).then((pairs) => {
      if (current) setItemVerdicts(new Map(pairs));
    });
    return () => {
      current = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [unplaced, kind, entityId]);
  const gaps = useMemo(() => (project ? teacherGapList(project, lessons) : []), [project, lessons]);

  if (!project || !info) return null;
  const timetableNumber = info.timetableNumber || "1";
  const chosen = entries.find((e) => e.id === entityId);
  const shortClasses = kind === "class" ? entries.filter((e) => e.short).length : entityEntries(project, lessons, "class").filter((e) => e.short).length;
  const shortTeachers = entityEntries(project, lessons, "teacher").filter((e) => e.short).length;

  const lessonAt = (cell: Cell) =>
    shown.find((l) => l.slot.day === cell.day && l.slot.session === cell.session && l.slot.period === cell.period);
  const blockedAt = (cell: Cell) =>
    project.blockedSlots.some(
      (b) => b.targetType === kind && b.targetId === entityId && b.day === cell.day && b.session === cell.session && b.period === cell.period,
    );
  const exceptionOf = (cell: Cell) => (kind === "room" ? undefined : exceptionAt(project, kind, entityId, cell.day, cell.session, cell.period));

  // Every cell's verdict for a lesson on one view's timetable; a failed
  // question answers no verdicts, so every drop goes to the move planner.
  function verdictsOf(lesson: LessonInHand, viewKind: ViewKind, viewEntity: number) {
    return fetchCellVerdicts(lesson, viewKind, viewEntity, lessons).catch(() => new Map<string, DropEvaluation>());
  }

  function highlight(keys: string[]) {
    setChanged(new Set(keys));
    timers.current.push(window.setTimeout(() => setChanged(new Set()), HIGHLIGHT_MS));
  }

  async function save(slots: ScheduleSlot[], label: string, withRate = true): Promise<boolean> {
    const before = appStore.getState().project;
    await appStore.getState().pushUndoAndSaveSlots(slots, withRate ? placementRateOf(slots.length, total) : null, null, label);
    return appStore.getState().project !== before;
  }

  // ----- drag and drop -------------------------------------------------------

  function onDragStart(event: DragStartEvent) {
    const slotId = event.active.data.current?.slotId as number | undefined;
    const lesson = lessons.find((l) => l.slot.id === slotId);
    if (!lesson) return;
    if (lesson.slot.isLocked) {
      appStore.getState().showToast("error", "Tiết đã cố định — không thể nhấc lên. Bấm Ctrl+Nhấp để mở khóa trước.");
      return;
    }
    setDragged(lesson);
    setVerdicts(null);
    const answer = verdictsOf({ slotId: lesson.slot.id }, kind, entityId);
    asked.current = answer;
    void answer.then((map) => {
      if (asked.current === answer) setVerdicts(map);
    });
    followLesson(lesson);
  }

  // The comparison panes show the lesson's first class, first teacher and room.
  function followLesson(lesson: { classIds: number[]; teacherIds: number[]; roomIds: number[] }) {
    const first = { class: lesson.classIds[0], teacher: lesson.teacherIds[0], room: lesson.roomIds[0] };
    setPanes((current) => current.map((pane) => (first[pane.kind] != null ? { ...pane, entityId: first[pane.kind]! } : pane)));
  }

  // The hovered cell's detail shows after the pointer rests for a moment:
  // entering another cell or moving more than 4 pixels starts the wait again.
  function restartDetail(key: string | null) {
    setDetailKey(null);
    if (hoverTimer.current) window.clearTimeout(hoverTimer.current);
    hoverTimer.current = window.setTimeout(() => setDetailKey(key), HOVER_DETAIL_MS);
  }

  function onDragOver(event: DragOverEvent) {
    const target = event.over?.data.current?.cell as Cell | undefined;
    const key = target ? cellKey(target.day, target.session, target.period) : null;
    setHoverKey(key);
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

  function followItem(item: UnplacedItem) {
    followLesson({ classIds: item.classIds, teacherIds: item.teacherIds, roomIds: [] });
  }

  function endDrag() {
    setDragged(null);
    setVerdicts(null);
    asked.current = null;
    setHoverKey(null);
    setDetailKey(null);
  }

  async function onDragEnd(event: DragEndEvent) {
    const lesson = dragged;
    const target = event.over?.data.current?.cell as Cell | undefined;
    const gridId = event.over?.data.current?.gridId as string | undefined;
    const pane = panes.find((p) => paneGridId(p.kind) === gridId);
    const answer = asked.current;
    endDrag();
    let verdict: DropEvaluation | undefined;
    if (target && pane && lesson) {
      const paneEntries = entityEntries(project!, lessons, pane.kind);
      const paneEntity = paneEntries.some((e) => e.id === pane.entityId) ? pane.entityId : (paneEntries[0]?.id ?? 0);
      verdict = (await verdictsOf({ slotId: lesson.slot.id }, pane.kind, paneEntity)).get(cellKey(target.day, target.session, target.period));
    } else if (target && answer) {
      verdict = (await answer).get(cellKey(target.day, target.session, target.period));
    }
    if (!lesson || !target || !verdict) return;
    await handleDrop(lesson, target, verdict, forced.current);
  }

  async function handleDrop(lesson: LessonView, target: Cell, verdict: DropEvaluation, isForced: boolean) {
    if (lesson.slot.isLocked) {
      appStore.getState().showToast("error", "Tiết đang cố định, không thể di chuyển.");
      return;
    }
    const decision = decideDrop(verdict, isForced);
    if (decision === "nothing") return;
    if (decision === "confirm") {
      setConfirm({ lesson, target, verdict });
      return;
    }
    if (decision === "force") {
      await doForcedDrop(lesson, target);
      return;
    }
    if (decision === "blocked") {
      setBlocked(
        verdict.reasons.length > 0
          ? { title: "Không thể thả vào ô bận cố định", lines: verdict.reasons }
          : { title: "Không thể thả vào ô bận cố định", lines: ["Ô đích đang bị khóa hoặc có lịch cố định."] },
      );
      return;
    }
    let options: MovePreview[];
    try {
      options = await client.suggestSwapChainOptions([lesson.slot.id], target.day, target.session, target.period, 5);
    } catch (error) {
      appStore.getState().showToast("error", String(error));
      return;
    }
    const feasible = options.filter((o) => o.feasible);
    if (feasible.length === 0) {
      if (isForced) {
        await doForcedDrop(lesson, target);
        return;
      }
      const lines =
        options[0]?.warnings.length > 0
          ? options[0].warnings
          : verdict.reasons.length > 0
            ? verdict.reasons
            : ["Không thể tự động tính chuỗi di chuyển phụ. (Giữ Alt hoặc Shift khi thả nếu muốn ép thả và đưa tiết trùng về khay chưa xếp.)"];
      setBlocked({ title: "Không tìm thấy phương án gỡ trùng khả thi", lines });
      return;
    }
    setPlan({ options: feasible, lesson, target, forcedOffered: isForced });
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
    highlight([cellKey(target.day, target.session, target.period), cellKey(lesson.slot.day, lesson.slot.session, lesson.slot.period)]);
    const soft = verdict.softWarnings[0];
    appStore.getState().showToast(soft ? "info" : "success", soft ? `${label} • Lưu ý: ${soft}` : label);
    setBanner({ kind: "success", title: verdict.caseCode === 1 ? "Đã di chuyển tiết học" : "Đã đổi chỗ trực tiếp", detail: label, undo: true });
  }

  async function doForcedDrop(lesson: LessonView, target: Cell) {
    const outcome = forcedDrop(project!.scheduleSlots, lessons, lesson, target);
    if (!outcome.ok) {
      appStore.getState().showToast("error", outcome.error);
      return;
    }
    const label = `Ép chuyển ${lesson.subjectCode} (${lesson.classNames}) sang ${cellText(target)}`;
    if (!(await save(outcome.slots, label))) return;
    setPlan(null);
    highlight([cellKey(target.day, target.session, target.period)]);
    appStore.getState().showToast("info", outcome.removed > 0 ? `${label} — đã đưa ${outcome.removed} tiết trùng về khay Tiết chưa xếp.` : `${label}.`);
    setBanner({ kind: "warn", title: "Đã ép thả tiết học", detail: `${label} (đưa ${outcome.removed} tiết trùng về khay chưa xếp)`, undo: true });
  }

  async function applyPlan(option: MovePreview) {
    const slots = applyMoves(project!.scheduleSlots, option.moves);
    const broken = option.brokenConstraints.length;
    const saveLabel = option.summary || "Đổi vị trí tiết học";
    if (broken > 0) {
      const store = appStore.getState();
      const saved = await store.runAction(() => client.applySwapWithConstraints(slots, option.brokenConstraints));
      if (!saved) return;
      store.pushUndoSnapshot(`${saveLabel} (gỡ ${broken} ràng buộc)`);
      store.setProject(saved);
    } else if (!(await save(slots, saveLabel, false))) return;
    setPlan(null);
    highlight(option.moves.map((m) => cellKey(m.toDay, m.toSession, m.toPeriod)));
    const tail = broken > 0 ? ` (đã gỡ ${broken} ràng buộc cứng — lưu ý: Hoàn tác không tự khôi phục ràng buộc đã gỡ)` : "";
    appStore.getState().showToast(broken > 0 ? "info" : "success", `Đã thực hiện: ${option.summary}${tail}`);
    setBanner({ kind: broken > 0 ? "warn" : "success", title: "Đã cập nhật vị trí tiết học", detail: saveLabel, undo: true });
  }

  // ----- clicks, tray ------------------------------------------------------

  async function onCellClick(cell: Cell, event: React.MouseEvent) {
    setSelected(cell);
    const lesson = lessonAt(cell);
    if (lesson) followLesson(lesson);
    if (lesson && (event.ctrlKey || event.metaKey)) {
      await save(toggleLock(project!.scheduleSlots, lesson.slot.id), "Chỉnh sửa TKB", false);
    }
  }

  async function removeLesson(lesson: LessonView) {
    if (lesson.slot.isLocked) {
      appStore.getState().showToast("error", "Tiết đã cố định. Hãy Ctrl+Nhấp để mở khóa trước khi gỡ.");
      return;
    }
    const slots = project!.scheduleSlots.filter((s) => s.id !== lesson.slot.id);
    if (await save(slots, "Chỉnh sửa TKB")) appStore.getState().showToast("success", "Đã gỡ tiết về danh sách Tiết chưa xếp.");
  }

  async function placeItem(item: UnplacedItem, cell: Cell, force = false, fromTray = true) {
    const cellName = `${dayLabel(cell.day)} ${sessionLabel(cell.session)} T${cell.period + 1}`;
    const occupying = lessonAt(cell);
    if (occupying && fromTray && !force) {
      appStore.getState().showToast("error", `Ô ${cellName} đã có tiết (${occupying.subjectCode}). Hãy chọn ô trống khác.`);
      return;
    }
    // Judged afresh: the tray's badges may still be on their way.
    const fresh = await verdictsOf(itemInHand(item), kind, entityId);
    const check = itemCheck(new Map([[item.id, fresh]]), item, cell);
    if (check.error) {
      appStore.getState().showToast("error", `Không thể xếp vào ${cellName}: ${check.error}`);
      return;
    }
    if (check.violations.length > 0 && !force) {
      setPicker(null);
      setWarning({ item, cell, violations: check.violations });
      return;
    }
    setPicker(null);
    const slot: ScheduleSlot = {
      id: 0,
      scenarioId: project!.activeScenarioId,
      assignmentId: item.assignmentId,
      combinedId: item.combinedId,
      day: cell.day,
      session: cell.session,
      period: cell.period,
      roomId: roomForNewSlot(project!, item.assignmentId, item.combinedId),
      isLocked: false,
      colorTag: null,
    };
    const slots = [...project!.scheduleSlots, slot];
    const block = project!.combinedAssignments.find((c) => c.id === item.combinedId);
    const label =
      item.combinedId != null
        ? `Xếp thủ công ${block?.name || block?.blockCode?.trim() || "Lớp ghép"}`
        : `Xếp thủ công ${item.subjectCode}${force ? " (phá vỡ ràng buộc)" : ""}`;
    if (!(await save(slots, label))) return;
    const at = `${dayLabel(cell.day)} ${sessionLabel(cell.session)} T${cell.period + 1}`;
    if (item.combinedId != null) appStore.getState().showToast("success", `Đã xếp ${item.subjectName} vào ${at}.`);
    else if (force) appStore.getState().showToast("info", `Đã xếp ${item.subjectCode} (${item.className}) vào ${at} (đã bỏ qua cảnh báo ràng buộc).`);
    else appStore.getState().showToast("success", `Đã xếp ${item.subjectCode} (${item.className}) vào ${at}.`);
    const after = lessonViewsOf(appStore.getState().project!);
    const mine = (l: LessonView) => (kind === "class" ? l.classIds : kind === "teacher" ? l.teacherIds : l.roomIds).includes(entityId);
    const next = nextFreeCell(
      cells,
      cell,
      (c) => blockedAt(c) || exceptionOf(c) !== undefined,
      (c) => after.some((l) => mine(l) && l.slot.day === c.day && l.slot.session === c.session && l.slot.period === c.period),
    );
    if (next) setSelected(next);
  }

  async function runBulk(kindOfBulk: BulkKind, filter: BulkFilter) {
    setBulk(null);
    const slots = applyBulk(project!.scheduleSlots, lessons, kindOfBulk, filter);
    if (await save(slots, "Chỉnh sửa TKB")) appStore.getState().showToast("success", BULK_DONE[kindOfBulk]);
  }

  // ----- drawing ---------------------------------------------------------

  const teacherPane = panes.find((p) => p.kind === "teacher");
  const teacherEntries = entityEntries(project, lessons, "teacher");
  const paneTeacherId = teacherEntries.some((e) => e.id === teacherPane?.entityId) ? teacherPane!.entityId : (teacherEntries[0]?.id ?? 0);
  const statusVerdict = detailKey ? verdicts?.get(detailKey) : undefined;
  const title = kind === "class" && chosen ? chosen.label : (chosen?.label ?? "Lịch chính");
  const fillRate = fillRateOf(project.scheduleSlots.length, total);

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
    if (isSelected && !dragged && unplaced.length > 0) {
      return (
        <button
          type="button"
          data-pick-lesson
          className="flex w-full items-center justify-center gap-1 rounded border border-dashed border-sky-400 py-1 text-[12px] text-sky-700 hover:bg-sky-100"
          onClick={(e) => {
            e.stopPropagation();
            setPicker(cell);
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
    if (dragged) return "";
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
    if (hoverKey === key && dragged) parts.push("ring-2 ring-sky-500");
    if (!dragged && selected.day === cell.day && selected.session === cell.session && selected.period === cell.period) parts.push("bg-sky-50 outline-2 -outline-offset-2 outline-sky-500");
    if (changed.has(key)) parts.push("bg-emerald-100");
    return parts.join(" ");
  }

  return (
    <div className="flex h-full min-h-0 flex-col gap-3" data-timetable-home>
      <div className="flex flex-wrap items-center gap-2">
        <span className="rounded bg-sky-600 px-2 py-0.5 text-[13px] font-semibold text-white">TKB {timetableNumber}</span>
        <h1 className="text-xl font-semibold text-slate-900" data-grid-title>
          {title}
        </h1>
        <select className="h-8 rounded-md border border-slate-300 px-2 text-[13px]" value={mode} onChange={(e) => setMode(e.target.value as ContentMode)} aria-label="Nội dung ô">
          {CONTENT_MODES.map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
        <div className="ml-auto flex flex-wrap items-center gap-2">
          {kind === "class" && chosen && (
            <Button icon={Wand2} onClick={() => void solveClass(entityId)} disabled={classSolving || solve.running}>
              {classSolving ? "Đang xếp lớp..." : "Xếp nhanh lớp này"}
            </Button>
          )}
          <Button variant="primary" icon={Sparkles} data-home-solve onClick={() => void solveSchool()} disabled={solve.running}>
            Xếp tự động
          </Button>
          <Button onClick={() => void optimise()} disabled={solve.running}>
            Tối ưu
          </Button>
          <Button onClick={() => setBulk("lock")}>Cố định</Button>
          <Button onClick={() => setBulk("unlock")}>Mở khóa</Button>
          <Button onClick={() => setBulk("color")}>Tô màu</Button>
          <Button variant="danger" onClick={() => setBulk("clear")}>
            Xóa TKB
          </Button>
          <Button
            onClick={() => {
              setSideOpen(true);
              setSideTab("gaps");
            }}
          >
            Tiết trống ({gaps.filter((g) => g.gaps > 0).length})
          </Button>
          <Button icon={PanelRight} onClick={() => setSideOpen(!sideOpen)}>
            {sideOpen ? "Ẩn bảng phụ" : "Hiện bảng phụ"}
          </Button>
        </div>
      </div>

      {banner && (
        <div
          data-banner
          className={`flex items-center gap-3 rounded-lg border px-3 py-2 text-[13px] ${banner.kind === "success" ? "border-emerald-200 bg-emerald-50 text-emerald-800" : "border-amber-200 bg-amber-50 text-amber-700"}`}
        >
          <div className="min-w-0 flex-1">
            <p className="font-semibold">{banner.title}</p>
            <p className="truncate">{banner.detail}</p>
          </div>
          {banner.undo && (
            <Button
              size="sm"
              data-banner-undo
              onClick={async () => {
                await appStore.getState().undoSlots();
                setBanner(null);
              }}
            >
              Hoàn tác
            </Button>
          )}
          <Button size="sm" onClick={() => appStore.getState().setActivePage("solver_panel")}>
            Chẩn đoán
          </Button>
          <Button size="sm" variant="quiet" onClick={() => setBanner(null)}>
            Đóng
          </Button>
        </div>
      )}

      <div className="flex min-h-0 flex-1 gap-3">
        <aside className="flex w-56 shrink-0 flex-col rounded-lg border border-slate-200 bg-white">
          <div className="flex border-b border-slate-200">
            {KIND_TABS.map(([value, label]) => {
              const count = value === "class" ? shortClasses : value === "teacher" ? shortTeachers : 0;
              return (
                <button
                  key={value}
                  type="button"
                  data-kind-tab={value}
                  onClick={() => {
                    setKind(value);
                    setFilter("");
                  }}
                  className={`flex-1 px-2 py-1.5 text-[13px] font-medium ${kind === value ? "border-b-2 border-sky-600 text-sky-700" : "text-slate-600"}`}
                >
                  {label}
                  {count > 0 && (
                    <span className="ml-1 rounded bg-red-600 px-1 text-[11px] text-white" title={`${count} đối tượng còn thiếu tiết`}>
                      {count}
                    </span>
                  )}
                </button>
              );
            })}
          </div>
          <input
            className="m-2 h-8 rounded-md border border-slate-300 px-2 text-[13px]"
            placeholder="Lọc nhanh..."
            value={filter}
            onChange={(e) => setFilter(e.target.value)}
          />
          <div className="min-h-0 flex-1 overflow-y-auto">
            {entries.length === 0 && <p className="p-2 text-[13px] text-slate-600">Chưa có dữ liệu.</p>}
            {entries
              .filter((e) => matchesQuery(filter, [e.label, e.subLabel]))
              .map((e) => (
                <button
                  key={e.id}
                  type="button"
                  data-entity={e.id}
                  onClick={() => setChosenId(e.id)}
                  title={e.short ? "Còn thiếu tiết chưa xếp" : undefined}
                  className={`flex w-full items-center gap-2 px-2 py-1 text-left text-[13px] hover:bg-slate-50 ${e.id === entityId ? "bg-sky-50" : ""}`}
                >
                  <span className="min-w-0 flex-1 truncate">
                    {e.label} <span className="text-slate-500">{e.subLabel}</span>
                  </span>
                  <span className={`tabular-nums ${e.short ? "text-red-700" : "text-slate-600"}`}>{e.badge}</span>
                </button>
              ))}
          </div>
        </aside>

        <div className="flex min-w-0 flex-1 flex-col gap-2">
          {dragged && (
            <div className="flex flex-wrap items-center gap-3 rounded-md bg-slate-800 px-3 py-1.5 text-[13px] text-white" data-drag-status>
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
              <span className="min-w-0 flex-1 truncate">{hoverText(statusVerdict)}</span>
            </div>
          )}
          <DndContext sensors={sensors} collisionDetection={pointerWithin} autoScroll={false} onDragStart={onDragStart} onDragMove={onDragMove} onDragOver={onDragOver} onDragEnd={(e) => void onDragEnd(e)} onDragCancel={endDrag}>
            <div className="flex min-h-0 flex-1 flex-col gap-2 overflow-auto">
              <div className="rounded-lg border border-slate-200 bg-white">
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
              </div>
              <section>
                <button type="button" className="flex items-center gap-1 text-[13px] font-semibold text-slate-700" onClick={() => setPanesOpen(!panesOpen)}>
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
                      panes={panes}
                      selected={selected}
                      dragging={dragged !== null}
                      onPaneChange={(index, pane) => setPanes((current) => current.map((p, i) => (i === index ? pane : p)))}
                      onSelect={setSelected}
                    />
                  </div>
                )}
              </section>
            </div>
          </DndContext>
        </div>

        {sideOpen && (
          <SidePanel
            project={project}
            lessons={lessons}
            kind={kind}
            chosen={chosen}
            selected={selected}
            selectedLesson={lessonAt(selected)}
            unplaced={unplaced}
            itemVerdicts={itemVerdicts}
            paneTeacherId={paneTeacherId}
            tab={sideTab}
            onTab={setSideTab}
            onPlace={(item) => {
              followItem(item);
              void placeItem(item, selected);
            }}
            fillRate={fillRate}
            total={total}
            gaps={gaps}
            onPickTeacher={(id) => {
              setKind("teacher");
              setFilter("");
              setChosenId(id);
            }}
          />
        )}
      </div>

      {confirm && <DropConfirmDialog drop={confirm} onClose={() => setConfirm(null)} onConfirm={() => void confirmDrop(confirm)} />}
      {blocked && <BlockedNotice title={blocked.title} lines={blocked.lines} onClose={() => setBlocked(null)} />}
      {plan && (
        <MovePlanPanel
          project={project}
          lessons={lessons}
          options={plan.options}
          primarySlotIds={[plan.lesson.slot.id]}
          onApply={applyPlan}
          onClose={() => setPlan(null)}
          onForcedDrop={plan.forcedOffered ? () => void doForcedDrop(plan.lesson, plan.target) : undefined}
        />
      )}
      {warning && (
        <Modal
          open
          onClose={() => setWarning(null)}
          title="Cảnh báo vi phạm ràng buộc khi xếp tiết thủ công"
          footer={
            <>
              <Button onClick={() => setWarning(null)}>Hủy thao tác</Button>
              <Button
                variant="danger"
                onClick={() => {
                  const w = warning;
                  setWarning(null);
                  void placeItem(w.item, w.cell, true);
                }}
              >
                Xác nhận phá vỡ ràng buộc cho tiết này
              </Button>
            </>
          }
        >
          <div className="space-y-1 text-[13px]">
            <p>
              Thao tác xếp {warning.item.subjectCode} (Lớp {warning.item.className}) vào {dayLabel(warning.cell.day)} • {sessionLabel(warning.cell.session)} • Tiết{" "}
              {warning.cell.period + 1} đang vi phạm {warning.violations.length} ràng buộc sau:
            </p>
            {warning.violations.map((v) => (
              <p key={v} className="text-amber-700">
                • {v}
              </p>
            ))}
            <p>Bạn có xác nhận phá vỡ các ràng buộc trên riêng cho tiết học này không? (Các ràng buộc gốc trong cấu hình vẫn được giữ nguyên.)</p>
          </div>
        </Modal>
      )}
      {picker && (
        <Modal open onClose={() => setPicker(null)} title={`Chọn tiết chưa xếp cho ô ${cellText(picker)}`}>
          <div className="flex flex-col gap-1 text-[13px]" data-lesson-picker>
            {unplaced.map((item) => {
              const check = itemCheck(itemVerdicts, item, picker);
              return (
                <button
                  key={item.id}
                  type="button"
                  disabled={check.error !== null}
                  title={check.error ?? undefined}
                  data-picker-item={item.id}
                  onClick={() => {
                    followItem(item);
                    void placeItem(item, picker, false, false);
                  }}
                  className="rounded-md border border-slate-200 px-2 py-1 text-left hover:bg-slate-50 disabled:opacity-50"
                >
                  <span className="font-medium">
                    {item.subjectCode} — {item.subjectName}
                  </span>
                  <span className="block text-slate-600">
                    {kind === "class" ? `${item.teacherCode} • ${item.teacherFull}` : `Lớp ${item.className}`}
                    {check.error && ` • ${check.error}`}
                    {!check.error && check.violations.length > 0 && ` • Vi phạm ${check.violations.length} RB`}
                    <span className="float-right font-semibold text-amber-700">+{item.missing}</span>
                  </span>
                </button>
              );
            })}
          </div>
        </Modal>
      )}
      {bulk && <BulkDialog project={project} kind={bulk} onClose={() => setBulk(null)} onRun={(filter) => void runBulk(bulk, filter)} />}
      <SolveProgressDialog open={solve.running} progress={solve.progress} onCancel={() => void solve.cancel()} />
      {preview && (
        <SolveResultPreview
          result={preview.result}
          mode={preview.mode}
          label={preview.label}
          pending={preview.pending}
          onApprove={preview.pending ? () => void approve(preview) : undefined}
          onRetry={preview.mode === "optimize" ? undefined : () => retry(preview)}
          onClose={() => setPreview(null)}
          onOpenDiagnosis={() => appStore.getState().setActivePage("solver_panel")}
        />
      )}
    </div>
  );
}

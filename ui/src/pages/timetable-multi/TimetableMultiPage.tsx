// Four small week grids side by side, each any class, teacher or room, with
// one highlighted cell shared by all four.  A lesson dragged into any pane
// is judged by the move checks; a cell fixed for it refuses the drop, a
// free cell the lesson may take only in another of its rooms (another free
// lab) is moved into at once, as the main grid moves it; every other drop
// asks the move planner for its best plan, which keeps each lesson's room.
import { useEffect, useMemo, useRef, useState } from "react";
import { DndContext, pointerWithin, type DragEndEvent, type DragStartEvent } from "@dnd-kit/core";
import { Lock } from "lucide-react";
import type { MovePreview } from "../../commands/generated";
import { client } from "../../commands/client";
import { MovePlanPanel } from "../../components/timetable/MovePlanPanel";
import { DragCard, WeekGrid } from "../../components/timetable/WeekGrid";
import { shownExceptionAt } from "../../lib/calendar";
import { codeNameLabel, personFullName } from "../../lib/labels";
import type { LessonView } from "../../lib/lessonView";
import { TONE_CLASSES } from "../../lib/timetable/cardText";
import { dragClickGuardLifted, useDragSensors } from "../../components/timetable/dragHooks";
import { gridDayCount, gridRows } from "../../lib/timetable/gridLayout";
import { sessionsInUse } from "../../lib/calendar";
import { fetchCellVerdicts } from "../../components/timetable/cellVerdicts";
import { cellKey } from "../../lib/cellKey";
import { plannerRequest, roomChangeOf, SESSION_INITIALS, type Cell, type DropEvaluation, type ViewKind } from "../../lib/timetable/dropVerdicts";
import { applySlotMoves, moveLabel } from "../../lib/timetable/slotEdits";
import { lessonViewsOf } from "../../lib/timetable/timetableData";
import { appStore, useAppStore } from "../../store";

interface Pane {
  kind: ViewKind;
  entityId: number;
}

const DEFAULT_PANES: Pane[] = [
  { kind: "class", entityId: 0 },
  { kind: "teacher", entityId: 0 },
  { kind: "class", entityId: 0 },
  { kind: "room", entityId: 0 },
];

export function paneOptions(project: NonNullable<ReturnType<typeof appStore.getState>["project"]>, kind: ViewKind): { id: number; label: string }[] {
  if (kind === "class") return project.classes.map((c) => ({ id: c.id, label: `Lớp ${c.name}` }));
  if (kind === "teacher") return project.teachers.map((t) => ({ id: t.id, label: `${t.code} - ${personFullName(t)}`.trim() }));
  return project.rooms.map((r) => ({ id: r.id, label: codeNameLabel(r) }));
}

// An id not in the list falls back to the entity at (pane number − 1)
// modulo the list length.
export function paneEntity(options: { id: number }[], entityId: number, paneIndex: number): number {
  if (options.some((o) => o.id === entityId)) return entityId;
  return options.length === 0 ? 0 : options[paneIndex % options.length].id;
}

// What a drop in a pane does with the back end's verdict of its cell: its
// own cell nothing, a fixed cell refuses, a free cell open only in another
// of the lesson's rooms is moved into at once, anything else goes to the
// move planner.
export type PaneDrop = "nothing" | "refused" | "move" | "planner";

export function paneDrop(lesson: LessonView, verdict: DropEvaluation | undefined): PaneDrop {
  if (verdict?.tone === "same") return "nothing";
  if (verdict?.fixedBlocked) return "refused";
  if (verdict && verdict.caseCode === 1 && roomChangeOf(lesson.slot.id, lesson.slot.roomId, verdict)) return "move";
  return "planner";
}

export default function TimetableMultiPage() {
  const project = useAppStore((s) => s.project);
  const [panes, setPanes] = useState<Pane[]>(DEFAULT_PANES);
  const [selected, setSelected] = useState<Cell | null>(null);
  const [dragged, setDragged] = useState<{ lesson: LessonView; pane: number } | null>(null);
  const [plan, setPlan] = useState<{ option: MovePreview; slotId: number } | null>(null);
  const sensors = useDragSensors();
  const lessons = useMemo(() => (project ? lessonViewsOf(project) : []), [project]);
  const info = project?.schoolInfo;
  const rows = useMemo(() => (info ? gridRows(sessionsInUse(info)) : []), [info]);
  const dayCount = info ? gridDayCount(info) : 6;
  const resolved = useMemo(
    () => (project ? panes.map((p, i) => ({ ...p, entityId: paneEntity(paneOptions(project, p.kind), p.entityId, i) })) : []),
    [project, panes],
  );
  // The back end's verdicts for the dragged lesson on each pane's
  // timetable, asked once at drag start.
  const [verdicts, setVerdicts] = useState<Map<string, DropEvaluation>[] | null>(null);
  const asked = useRef<Promise<Map<string, DropEvaluation>[]> | null>(null);
  useEffect(() => {
    setVerdicts(null);
    asked.current = null;
    if (!dragged) return;
    const question = Promise.all(
      resolved.map((p) => fetchCellVerdicts({ slotId: dragged.lesson.slot.id }, p.kind, p.entityId, lessons).catch(() => new Map<string, DropEvaluation>())),
    );
    asked.current = question;
    void question.then((maps) => {
      if (asked.current === question) setVerdicts(maps);
    });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [dragged]);
  if (!project || !info) return null;

  async function onDragEnd(event: DragEndEvent) {
    const guardLifted = dragClickGuardLifted();
    const from = dragged;
    const question = asked.current;
    setDragged(null);
    const over = event.over?.data.current as { gridId: string; cell: Cell } | undefined;
    if (!from || !over) return;
    const paneIndex = Number(over.gridId.replace("pane", ""));
    const lesson = from.lesson;
    const { cell } = over;
    if (lesson.slot.isLocked) {
      appStore.getState().showToast("error", "Tiết đang cố định, không thể di chuyển.");
      return;
    }
    const verdict = question ? (await question)[paneIndex]?.get(cellKey(cell.day, cell.session, cell.period)) : undefined;
    await guardLifted;
    const action = paneDrop(lesson, verdict);
    if (action === "nothing") return;
    if (action === "refused") {
      appStore.getState().showToast("error", verdict!.reasons.length > 0 ? verdict!.reasons.join(" • ") : "Ô đích đang bị khóa hoặc có lịch cố định.");
      return;
    }
    if (action === "move") {
      await moveIntoOtherRoom(lesson, cell, verdict!);
      return;
    }
    try {
      const request = plannerRequest(lesson.slot.id, cell, verdict);
      const option = await client.suggestSwapChain(request.slotIds, request.target.day, request.target.session, request.target.period);
      if (!option.feasible) {
        appStore.getState().showToast("error", option.warnings.length > 0 ? option.warnings.join(" ") : option.summary);
        return;
      }
      setPlan({ option, slotId: lesson.slot.id });
    } catch (error) {
      appStore.getState().showToast("error", String(error));
    }
  }

  // A free cell the lesson takes in another of its rooms: the move the back
  // end judged, rooms included, as one undo step.  The planner would keep
  // the lesson's room and move other classes out of it instead.
  async function moveIntoOtherRoom(lesson: LessonView, cell: Cell, verdict: DropEvaluation) {
    const store = appStore.getState();
    const slots = applySlotMoves(project!.scheduleSlots, verdict.moves ?? []);
    const label = moveLabel(lesson, cell, []);
    const before = store.project;
    await store.pushUndoAndSaveSlots(slots, null, label);
    if (appStore.getState().project === before) return;
    const change = roomChangeOf(lesson.slot.id, lesson.slot.roomId, verdict);
    const code = (id: number | null | undefined) => project!.rooms.find((r) => r.id === id)?.code || "Chưa gán";
    const soft = verdict.softWarnings[0];
    store.showToast(soft ? "info" : "success", `${label} (phòng ${code(change?.from)} → ${code(change?.to)})${soft ? ` • Lưu ý: ${soft}` : ""}`);
  }

  async function applyPlan(option: MovePreview) {
    const lifted = await appStore.getState().applyMovePlan(option, { label: "Chỉnh sửa TKB", liftedLabel: "Hoán đổi liên hoàn" });
    if (lifted !== null) setPlan(null);
  }

  function onDragStart(event: DragStartEvent) {
    const slotId = event.active.data.current?.slotId as number | undefined;
    const lesson = lessons.find((l) => l.slot.id === slotId);
    if (!lesson) return;
    if (lesson.slot.isLocked) {
      appStore.getState().showToast("error", "Tiết đã cố định — không thể kéo. Dùng Ctrl+Nhấp để mở khóa trước.");
      return;
    }
    setDragged({ lesson, pane: Number(String(event.active.id).split(":")[0].replace("pane", "")) });
  }

  return (
    <div className="flex h-full min-h-0 flex-col gap-2" data-timetable-multi>
      <h1 className="text-xl font-semibold text-slate-900">Quan sát & Soạn thảo đồng thời 4 khung TKB song song</h1>
      <p className="text-[13px] text-slate-600">
        Nhấp một ô bất kỳ để đồng bộ làm nổi bật thời điểm đó trên cả 4 khung. Kéo-thả trực tiếp để hoán đổi, Ctrl+Nhấp để cố định tiết.
      </p>
      <DndContext sensors={sensors} collisionDetection={pointerWithin} onDragStart={onDragStart} onDragEnd={(e) => void onDragEnd(e)} onDragCancel={() => setDragged(null)}>
        <div className="grid min-h-0 flex-1 grid-cols-2 gap-2 overflow-auto">
          {resolved.map((pane, index) => {
            const options = paneOptions(project, pane.kind);
            const shown = lessons.filter((l) => (pane.kind === "class" ? l.classIds : pane.kind === "teacher" ? l.teacherIds : l.roomIds).includes(pane.entityId));
            const at = (c: Cell) => shown.find((l) => l.slot.day === c.day && l.slot.session === c.session && l.slot.period === c.period);
            return (
              <section key={index} className="rounded-lg border border-slate-200 bg-white p-2" data-pane={index}>
                <div className="mb-1 flex items-center gap-2 text-[13px]">
                  <span className="font-semibold">Khung {index + 1}</span>
                  <select
                    className="h-7 rounded-md border border-slate-300 px-1"
                    value={pane.kind}
                    onChange={(e) => setPanes(panes.map((p, i) => (i === index ? { kind: e.target.value as ViewKind, entityId: 0 } : p)))}
                  >
                    <option value="class">Lớp học</option>
                    <option value="teacher">Giáo viên</option>
                    <option value="room">Phòng học</option>
                  </select>
                  <select
                    className="h-7 min-w-0 flex-1 rounded-md border border-slate-300 px-1"
                    value={pane.entityId}
                    onChange={(e) => setPanes(panes.map((p, i) => (i === index ? { ...p, entityId: Number(e.target.value) } : p)))}
                  >
                    {options.map((o) => (
                      <option key={o.id} value={o.id}>
                        {o.label}
                      </option>
                    ))}
                  </select>
                </div>
                <WeekGrid
                  gridId={`pane${index}`}
                  compact
                  rows={rows}
                  dayCount={dayCount}
                  rowLabel={(r) => `${SESSION_INITIALS[r.session]}${r.period + 1}`}
                  cellClass={(c) => {
                    const verdict = verdicts?.[index].get(cellKey(c.day, c.session, c.period));
                    if (verdict) return TONE_CLASSES[verdict.tone];
                    return selected && selected.day === c.day && selected.session === c.session && selected.period === c.period ? "bg-sky-100" : "";
                  }}
                  cellTitle={(c) => {
                    const l = at(c);
                    return l ? `${l.subjectCode} — ${l.subjectName} | ${l.teacherFull}${l.roomCode ? ` | Phòng ${l.roomCode}` : ""}` : "";
                  }}
                  renderCell={(c) => {
                    const exception = pane.kind === "room" ? undefined : shownExceptionAt(project, pane.kind, pane.entityId, c.day, c.session, c.period);
                    if (exception) return <span className="text-slate-500">{exception.name}</span>;
                    const l = at(c);
                    if (!l) return null;
                    const second = pane.kind === "class" ? l.teacherCode : l.subjectCode;
                    return (
                      <DragCard dragId={`pane${index}:${l.slot.id}`} slotId={l.slot.id} disabled={l.slot.isLocked} style={{ background: l.slot.colorTag || `${l.subjectColor}26` }}>
                        <div className="flex items-center gap-1 font-semibold">
                          <span className="truncate">{pane.kind === "class" ? l.subjectCode : l.classNames}</span>
                          {l.slot.isLocked && <Lock className="h-3 w-3 text-sky-700" aria-hidden="true" />}
                        </div>
                        <div className="truncate text-slate-600">{l.roomCode ? `${second} • ${l.roomCode}` : second}</div>
                      </DragCard>
                    );
                  }}
                  onCellClick={(c, event) => {
                    setSelected(c);
                    const l = at(c);
                    if (l && (event.ctrlKey || event.metaKey)) {
                      const slots = project.scheduleSlots.map((s) => (s.id === l.slot.id ? { ...s, isLocked: !s.isLocked } : s));
                      void appStore.getState().pushUndoAndSaveSlots(slots, null, "Chỉnh sửa TKB");
                    }
                  }}
                />
              </section>
            );
          })}
        </div>
      </DndContext>
      {plan && (
        <MovePlanPanel project={project} lessons={lessons} options={[plan.option]} primarySlotIds={[plan.slotId]} onApply={applyPlan} onClose={() => setPlan(null)} />
      )}
    </div>
  );
}

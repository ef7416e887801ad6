// What a drop on the whole-school table does.  Lessons move only within the
// column they were lifted from.  One lesson dropped is judged by the back
// end's verdict of the target cell, asked once at drag start: its own cell
// does nothing, a move or direct swap that asks first opens the
// confirmation, a fixed or blocked cell is refused; every other drop, and
// any drop of several lessons, asks the move planner for its options.  Each
// change is one undo step and flashes the cells it touched.
import type { MovePreview } from "../../commands/generated";
import { client } from "../../commands/client";
import type { LessonView } from "../../lib/lessonView";
import { decideDrop } from "../../lib/timetable/cardText";
import { fetchCellVerdicts } from "../../components/timetable/cellVerdicts";
import { cellKey } from "../../lib/cellKey";
import type { Cell, DropEvaluation, ViewKind } from "../../lib/timetable/dropVerdicts";
import { confirmDrop as carryOutDrop } from "../../components/timetable/confirmDrop";
import { appStore, type SchoolConfirm } from "../../store";
import { saveSlots, type HighlightMoved } from "./schoolEdits";
import type { SchoolView } from "./schoolView";

const WRONG_COLUMN: Record<ViewKind, string> = {
  class: "Chỉ cho phép kéo đổi tiết trong cùng một lớp học.",
  teacher: "Chỉ cho phép kéo đổi tiết trong cùng một giáo viên.",
  room: "Chỉ cho phép kéo đổi tiết trong cùng một phòng học.",
};

export type Question = Promise<Map<string, DropEvaluation>>;

// Lifts the lesson (with the selection it belongs to) and, for one lesson,
// asks the back end's verdicts of its column; the question, or null.  A
// failed question answers no verdicts, so the drop goes to the planner.
export function liftLesson(view: SchoolView, lesson: LessonView, column: number, event: React.DragEvent): Question | null {
  const store = appStore.getState();
  if (lesson.slot.isLocked) {
    event.preventDefault();
    store.showToast("error", "Tiết đã cố định — không thể nhấc lên. Dùng Ctrl+Nhấp để mở khóa trước.");
    return null;
  }
  const ids = store.liftLessons(lesson, column);
  event.dataTransfer.setData("text/plain", JSON.stringify(ids));
  event.dataTransfer.effectAllowed = "move";
  if (ids.length !== 1) return null;
  return fetchCellVerdicts({ slotId: lesson.slot.id }, view.kind, column, view.lessons).catch(() => new Map<string, DropEvaluation>());
}

export async function dropOnCell(view: SchoolView, column: number, cell: Cell, event: React.DragEvent, question: Question | null) {
  event.preventDefault();
  const store = appStore.getState();
  const current = store.school.drag;
  store.endSchoolDrag();
  let ids: number[] = [];
  try {
    const payload = JSON.parse(event.dataTransfer.getData("text/plain"));
    ids = Array.isArray(payload) ? payload.map(Number) : [Number(payload)];
  } catch {
    return;
  }
  if (!current || column !== current.column) {
    store.showToast("error", WRONG_COLUMN[view.kind]);
    return;
  }
  if (ids.length === 1) {
    const verdict = question ? (await question).get(cellKey(cell.day, cell.session, cell.period)) : undefined;
    const decision = verdict ? decideDrop(verdict, false) : "planner";
    if (decision === "nothing") return;
    if (decision === "confirm" && verdict) {
      store.setSchool({ confirm: { lesson: current.lesson, target: cell, verdict } });
      return;
    }
    if (verdict && (decision === "blocked" || decision === "force")) {
      store.showToast("error", verdict.reasons.length > 0 ? verdict.reasons.join(" • ") : "Ô đích đang bị khóa hoặc có lịch cố định.");
      return;
    }
  }
  let options: MovePreview[];
  try {
    options = await client.suggestSwapChainOptions(ids, cell.day, cell.session, cell.period, 5);
  } catch (error) {
    store.showToast("error", String(error));
    return;
  }
  const feasible = options.filter((o) => o.feasible);
  if (feasible.length === 0) {
    const warnings = options[0]?.warnings ?? [];
    store.showToast("error", warnings.length > 0 ? warnings.join(" ") : "Không tìm thấy phương án hoán đổi khả thi.");
    return;
  }
  store.setSchool({ plan: { options: feasible, ids } });
}

export async function confirmDrop(view: SchoolView, drop: SchoolConfirm, highlight: HighlightMoved) {
  appStore.getState().setSchool({ confirm: null });
  const { lesson, target, verdict } = drop;
  if ((await carryOutDrop(view.project.scheduleSlots, drop, saveSlots)) === null) return;
  highlight(view, [
    { slotId: lesson.slot.id, ...target },
    ...verdict.targetSlots.map((o) => ({ slotId: o.slot.id, day: lesson.slot.day, session: lesson.slot.session, period: lesson.slot.period })),
  ]);
}

export async function applyPlan(view: SchoolView, option: MovePreview, highlight: HighlightMoved) {
  const label = option.summary || "Chỉnh sửa TKB";
  if ((await appStore.getState().applyMovePlan(option, { label })) === null) return;
  appStore.getState().setSchool({ plan: null, selection: [] });
  highlight(view, option.moves.map((m) => ({ slotId: m.slotId, day: m.toDay, session: m.toSession, period: m.toPeriod })));
}

// What a drop on the main grid (or a comparison pane) does once the back
// end has judged the target cell: move or swap at once, ask first, force
// with Alt or Shift, refuse a fixed cell, or hand a blocked drop to the move
// planner; and the three ways a drop is carried out (confirmed, forced, a
// planner's option).  Each change is one undo step, flashes the cells it
// touched and leaves a banner with its undo.
import { useEffect, useRef } from "react";
import type { MovePreview } from "../../commands/generated";
import { client } from "../../commands/client";
import type { LessonView } from "../../lib/lessonView";
import { decideDrop } from "../../lib/timetable/cardText";
import { HIGHLIGHT_MS } from "../../lib/timetable/dragSupport";
import { cellKey } from "../../lib/cellKey";
import { plannerRequest, type Cell, type DropEvaluation } from "../../lib/timetable/dropVerdicts";
import { cellText, forcedDrop } from "../../lib/timetable/slotEdits";
import { confirmDrop as carryOutDrop } from "../../components/timetable/confirmDrop";
import { appStore, type PendingDrop, type TimetableFields } from "../../store";
import { saveSlots } from "./gridEdits";
import type { GridView } from "./gridView";

export type Highlight = (keys: string[]) => void;

// Flashes the changed cells for a moment; the timers end with the page.
export function useHighlight(): Highlight {
  const timers = useRef<number[]>([]);
  useEffect(() => () => timers.current.forEach((t) => window.clearTimeout(t)), []);
  return (keys) => {
    appStore.getState().setTimetable({ changed: new Set(keys) });
    timers.current.push(window.setTimeout(() => appStore.getState().setTimetable({ changed: new Set() }), HIGHLIGHT_MS));
  };
}

const setTimetable = (partial: Partial<TimetableFields>) => appStore.getState().setTimetable(partial);

export async function handleDrop(view: GridView, lesson: LessonView, target: Cell, verdict: DropEvaluation, isForced: boolean, highlight: Highlight) {
  if (lesson.slot.isLocked) {
    appStore.getState().showToast("error", "Tiết đang cố định, không thể di chuyển.");
    return;
  }
  const decision = decideDrop(verdict, isForced);
  if (decision === "nothing") return;
  if (decision === "confirm") {
    setTimetable({ confirm: { lesson, target, verdict } });
    return;
  }
  if (decision === "force") {
    await doForcedDrop(view, lesson, target, highlight);
    return;
  }
  if (decision === "blocked") {
    setTimetable({
      blocked:
        verdict.reasons.length > 0
          ? { title: "Không thể thả vào ô bận cố định", lines: verdict.reasons }
          : { title: "Không thể thả vào ô bận cố định", lines: ["Ô đích đang bị khóa hoặc có lịch cố định."] },
    });
    return;
  }
  let options: MovePreview[];
  try {
    const request = plannerRequest(lesson.slot.id, target, verdict);
    options = await client.suggestSwapChainOptions(request.slotIds, request.target.day, request.target.session, request.target.period, 5);
  } catch (error) {
    appStore.getState().showToast("error", String(error));
    return;
  }
  const feasible = options.filter((o) => o.feasible);
  if (feasible.length === 0) {
    if (isForced) {
      await doForcedDrop(view, lesson, target, highlight);
      return;
    }
    const lines =
      options[0]?.warnings.length > 0
        ? options[0].warnings
        : verdict.reasons.length > 0
          ? verdict.reasons
          : ["Không thể tự động tính chuỗi di chuyển phụ. (Giữ Alt hoặc Shift khi thả nếu muốn ép thả và đưa tiết trùng về khay chưa xếp.)"];
    setTimetable({ blocked: { title: "Không tìm thấy phương án gỡ trùng khả thi", lines } });
    return;
  }
  setTimetable({ plan: { options: feasible, lesson, target, forcedOffered: isForced } });
}

export async function confirmDrop(view: GridView, drop: PendingDrop, highlight: Highlight) {
  setTimetable({ confirm: null });
  const { lesson, target, verdict } = drop;
  const label = await carryOutDrop(view.project.scheduleSlots, drop, saveSlots);
  if (label === null) return;
  highlight([cellKey(target.day, target.session, target.period), cellKey(lesson.slot.day, lesson.slot.session, lesson.slot.period)]);
  setTimetable({ banner: { kind: "success", title: verdict.caseCode === 1 ? "Đã di chuyển tiết học" : "Đã đổi chỗ trực tiếp", detail: label, undo: true } });
}

export async function doForcedDrop(view: GridView, lesson: LessonView, target: Cell, highlight: Highlight) {
  const outcome = forcedDrop(view.project.scheduleSlots, view.lessons, lesson, target);
  if (!outcome.ok) {
    appStore.getState().showToast("error", outcome.error);
    return;
  }
  const label = `Ép chuyển ${lesson.subjectCode} (${lesson.classNames}) sang ${cellText(target)}`;
  if (!(await saveSlots(outcome.slots, label))) return;
  setTimetable({ plan: null });
  highlight([cellKey(target.day, target.session, target.period)]);
  appStore.getState().showToast("info", outcome.removed > 0 ? `${label} — đã đưa ${outcome.removed} tiết trùng về khay Tiết chưa xếp.` : `${label}.`);
  setTimetable({ banner: { kind: "warn", title: "Đã ép thả tiết học", detail: `${label} (đưa ${outcome.removed} tiết trùng về khay chưa xếp)`, undo: true } });
}

export async function applyPlan(option: MovePreview, highlight: Highlight) {
  const saveLabel = option.summary || "Đổi vị trí tiết học";
  const lifted = await appStore.getState().applyMovePlan(option, { label: saveLabel, noticePrefix: "Đã thực hiện: " });
  if (lifted === null) return;
  setTimetable({ plan: null });
  highlight(option.moves.map((m) => cellKey(m.toDay, m.toSession, m.toPeriod)));
  setTimetable({ banner: { kind: lifted > 0 ? "warn" : "success", title: "Đã cập nhật vị trí tiết học", detail: saveLabel, undo: true } });
}

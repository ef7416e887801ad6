// The hand edits of the whole-school table that are not drops: saving slots
// as one undo step with the placement rate recomputed from the new list,
// flashing the cells a change touched, a click on a cell (select, Shift to
// add, Ctrl to lock or unlock), and the changes to the selected lessons or
// to the whole timetable in bulk.
import { useEffect, useRef } from "react";
import type { ScheduleSlot } from "../../commands/generated";
import type { LessonView } from "../../lib/lessonView";
import { applyBulk, type BulkFilter, type BulkKind } from "../../lib/timetable/bulkEdit";
import { HIGHLIGHT_MS } from "../../lib/timetable/dragSupport";
import { columnIds, schoolCellKey } from "../../lib/timetable/schoolGrid";
import { appStore } from "../../store";
import type { SchoolView } from "./schoolView";

// Saves the slots as one undo step; true when the project changed (a
// refused save leaves it as it was).
export async function saveSlots(slots: ScheduleSlot[], label = "Chỉnh sửa TKB"): Promise<boolean> {
  const before = appStore.getState().project;
  await appStore.getState().pushUndoAndSaveSlots(slots, null, label);
  return appStore.getState().project !== before;
}

export interface MovedSlot {
  slotId: number;
  day: number;
  session: number;
  period: number;
}

export type HighlightMoved = (view: SchoolView, moved: MovedSlot[]) => void;

// Flashes the cells the moved lessons now take, in every column each
// belongs to; the timers end with the page.
export function useHighlightMoved(): HighlightMoved {
  const timers = useRef<number[]>([]);
  useEffect(() => () => timers.current.forEach((t) => window.clearTimeout(t)), []);
  return (view, moved) => {
    const keys = new Set<string>();
    for (const m of moved) {
      const lesson = view.lessons.find((l) => l.slot.id === m.slotId);
      for (const id of lesson ? columnIds(lesson, view.kind) : []) keys.add(schoolCellKey(id, m.day, m.session, m.period));
    }
    appStore.getState().setSchool({ changed: keys });
    timers.current.push(window.setTimeout(() => appStore.getState().setSchool({ changed: new Set() }), HIGHLIGHT_MS));
  };
}

export function clickCell(view: SchoolView, lesson: LessonView | undefined, event: React.MouseEvent) {
  const store = appStore.getState();
  if (!lesson) {
    store.setSchool({ selection: [] });
    return;
  }
  if (event.ctrlKey || event.metaKey) {
    void saveSlots(view.project.scheduleSlots.map((s) => (s.id === lesson.slot.id ? { ...s, isLocked: !s.isLocked } : s)));
    return;
  }
  store.selectLesson(lesson.slot.id, event.shiftKey);
}

export async function changeSelected(view: SchoolView, change: (slot: ScheduleSlot) => ScheduleSlot) {
  const chosen = new Set(appStore.getState().school.selection);
  await saveSlots(view.project.scheduleSlots.map((s) => (chosen.has(s.id) ? change(s) : s)));
}

export async function runBulk(view: SchoolView, kind: BulkKind, filter: BulkFilter) {
  appStore.getState().setSchool({ bulk: null });
  if (await saveSlots(applyBulk(view.project.scheduleSlots, view.lessons, kind, filter))) {
    appStore.getState().showToast("success", "Đã thực hiện thao tác hàng loạt trên TKB.");
  }
}

// Removes the selected lessons from the grid, the locked ones excepted.
export async function removeSelected(view: SchoolView) {
  const selection = appStore.getState().school.selection;
  const chosen = view.lessons.filter((l) => selection.includes(l.slot.id));
  const unlocked = chosen.filter((l) => !l.slot.isLocked);
  if (unlocked.length === 0) {
    appStore.getState().showToast("info", "Các tiết đang chọn đều đã cố định nên không bị gỡ.");
    return;
  }
  const gone = new Set(unlocked.map((l) => l.slot.id));
  if (!(await saveSlots(view.project.scheduleSlots.filter((s) => !gone.has(s.id))))) return;
  appStore.getState().setSchool({ selection: [] });
  const kept = chosen.length - unlocked.length;
  appStore.getState().showToast("success", kept > 0 ? `Đã gỡ tiết chưa cố định khỏi lưới TKB (giữ lại ${kept} tiết đã cố định).` : "Đã gỡ tiết khỏi lưới TKB.");
}

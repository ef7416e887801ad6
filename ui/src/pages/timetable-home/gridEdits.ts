// The hand edits of the main grid that more than one part starts: saving
// slots as one undo step, and placing an unplaced lesson in a cell (from
// the side panel's tray or the "Chọn tiết" picker), judged afresh by the
// back end, with the warning dialog for soft rules it breaks and the move
// on to the next free cell after it.
import type { ScheduleSlot } from "../../commands/generated";
import type { LessonView } from "../../lib/lessonView";
import { nextFreeCell } from "../../lib/timetable/gridLayout";
import { cellKey } from "../../lib/cellKey";
import type { Cell } from "../../lib/timetable/dropVerdicts";
import { newSlotsOf } from "../../lib/timetable/slotEdits";
import { roomForNewSlot, lessonViewsOf, type UnplacedItem } from "../../lib/timetable/timetableData";
import { dayLabel, sessionLabel } from "../../lib/vocabulary";
import { appStore } from "../../store";
import { itemInHand, type GridView } from "./gridView";
import { itemCheck } from "./SidePanel";

// Saves the slots as one undo step; true when the project changed (a
// refused save leaves it as it was).
export async function saveSlots(slots: ScheduleSlot[], label: string): Promise<boolean> {
  const before = appStore.getState().project;
  await appStore.getState().pushUndoAndSaveSlots(slots, null, label);
  return appStore.getState().project !== before;
}

export async function placeItem(view: GridView, item: UnplacedItem, cell: Cell, force = false, fromTray = true) {
  const { project, kind, entityId } = view;
  const store = appStore.getState();
  const cellName = `${dayLabel(cell.day)} ${sessionLabel(cell.session)} T${cell.period + 1}`;
  const occupying = view.lessonAt(cell);
  if (occupying && fromTray && !force) {
    store.showToast("error", `Ô ${cellName} đã có tiết (${occupying.subjectCode}). Hãy chọn ô trống khác.`);
    return;
  }
  // Judged afresh: the tray's badges may still be on their way.
  const fresh = await view.verdictsOf(itemInHand(item), kind, entityId);
  const check = itemCheck(new Map([[item.id, fresh]]), item, cell);
  if (check.error) {
    appStore.getState().showToast("error", `Không thể xếp vào ${cellName}: ${check.error}`);
    return;
  }
  if (check.violations.length > 0 && !force) {
    appStore.getState().setTimetable({ picker: null, warning: { item, cell, violations: check.violations } });
    return;
  }
  appStore.getState().setTimetable({ picker: null });
  const slot: ScheduleSlot = {
    id: 0,
    scenarioId: project.activeScenarioId,
    assignmentId: item.assignmentId,
    combinedId: item.combinedId,
    day: cell.day,
    session: cell.session,
    period: cell.period,
    roomId: roomForNewSlot(project, item.assignmentId, item.combinedId),
    isLocked: false,
    colorTag: null,
  };
  // The periods the back end judged (both of a required double, each in
  // the room the hard test chose); without its answer, the one period.
  const judged = fresh.get(cellKey(cell.day, cell.session, cell.period))?.moves ?? [];
  const slots = [...project.scheduleSlots, ...newSlotsOf(slot, judged)];
  const block = project.combinedAssignments.find((c) => c.id === item.combinedId);
  const label =
    item.combinedId != null
      ? `Xếp thủ công ${block?.name || block?.blockCode?.trim() || "Lớp ghép"}`
      : `Xếp thủ công ${item.subjectCode}${force ? " (phá vỡ ràng buộc)" : ""}`;
  if (!(await saveSlots(slots, label))) return;
  const at = `${dayLabel(cell.day)} ${sessionLabel(cell.session)} T${cell.period + 1}`;
  if (item.combinedId != null) appStore.getState().showToast("success", `Đã xếp ${item.subjectName} vào ${at}.`);
  else if (force) appStore.getState().showToast("info", `Đã xếp ${item.subjectCode} (${item.className}) vào ${at} (đã bỏ qua cảnh báo ràng buộc).`);
  else appStore.getState().showToast("success", `Đã xếp ${item.subjectCode} (${item.className}) vào ${at}.`);
  const after = lessonViewsOf(appStore.getState().project!);
  const mine = (l: LessonView) => (kind === "class" ? l.classIds : kind === "teacher" ? l.teacherIds : l.roomIds).includes(entityId);
  const next = nextFreeCell(
    view.cells,
    cell,
    (c) => view.blockedAt(c) || view.exceptionOf(c) !== undefined,
    (c) => after.some((l) => mine(l) && l.slot.day === c.day && l.slot.session === c.session && l.slot.period === c.period),
  );
  if (next) appStore.getState().setTimetable({ selected: next });
}

// Following an unplaced item: the panes show its first class and teacher.
export function followItem(item: UnplacedItem) {
  appStore.getState().followLesson({ classIds: item.classIds, teacherIds: item.teacherIds, roomIds: [] });
}

// The dialogs a drop can open: the confirmation of a move or direct swap,
// and the notice of a drop that cannot be made.
import { roomChangeOf } from "../../lib/timetable/dropVerdicts";
import { cellText } from "../../lib/timetable/slotEdits";
import { movedCells } from "../../lib/timetable/dropMoves";
import { Button } from "../Button";
import { Modal } from "../Modal";
import { useAppStore, type PendingDrop } from "../../store";

// Two periods of one lesson: the same assignment or combined lesson on the
// same day and session (the two halves of a double).
function sameLesson(slots: readonly { id: number; assignmentId?: number | null; combinedId?: number | null; day: number; session: number }[], a: number, b: number): boolean {
  const x = slots.find((s) => s.id === a);
  const y = slots.find((s) => s.id === b);
  if (!x || !y) return false;
  const key = (s: typeof x) => `${s.assignmentId ?? ""}|${s.combinedId ?? ""}|${s.day}|${s.session}`;
  return key(x) === key(y);
}

export function DropConfirmDialog({ drop, onConfirm, onClose }: { drop: PendingDrop; onConfirm: () => void; onClose: () => void }) {
  const { lesson, target, verdict } = drop;
  const swap = verdict.caseCode !== 1;
  const rooms = useAppStore((s) => s.project?.rooms);
  const slots = useAppStore((s) => s.project?.scheduleSlots) ?? [];
  // Both periods of a double on both sides, as the back end's moves place
  // them; a single period reads as the cell dropped on.
  const movedIds = [...new Set((verdict.moves ?? []).map((m) => m.slotId))];
  const periodsOf = (id: number) => movedIds.filter((slotId) => slotId === id || sameLesson(slots, id, slotId));
  const moving = movedCells(slots, verdict.moves, periodsOf(lesson.slot.id)) ?? { from: cellText(lesson.slot), to: cellText(target) };
  const back = (id: number) => movedCells(slots, verdict.moves, periodsOf(id));
  const roomChange = roomChangeOf(lesson.slot.id, lesson.slot.roomId, verdict);
  const roomCode = (id: number | null) => {
    const room = id === null ? undefined : rooms?.find((r) => r.id === id);
    return room ? room.code || room.name : "Chưa gán";
  };
  return (
    <Modal
      open
      onClose={onClose}
      title={swap ? "Xác nhận đổi chỗ trực tiếp" : "Xác nhận chuyển tiết học"}
      footer={
        <>
          <Button onClick={onClose}>Hủy</Button>
          <Button variant="primary" data-drop-confirm onClick={onConfirm}>
            Xác nhận đổi tiết
          </Button>
        </>
      }
    >
      <div className="space-y-2 text-[13px]" data-drop-dialog>
        <p>
          <span className="text-slate-600">Tiết di chuyển: </span>
          <span className="font-semibold">
            {lesson.subjectCode} — {lesson.classNames} ({lesson.teacherCode})
          </span>
        </p>
        <p>
          <span className="text-slate-600">Từ ô: </span>
          <span data-drop-cells>
            {moving.from} → {moving.to}
          </span>
        </p>
        {roomChange && (
          <p data-drop-room>
            <span className="text-slate-600">Đổi phòng: </span>
            {roomCode(roomChange.from)} → {roomCode(roomChange.to)}
          </p>
        )}
        {swap && (
          <div>
            <p className="text-slate-600">Đổi ngược về ô cũ ({verdict.targetSlots.length} tiết):</p>
            {verdict.targetSlots.map((o) => (
              <p key={o.slot.id} data-drop-back>
                • {o.subjectCode} — {o.classNames} ({o.teacherCode})
                {back(o.slot.id) && `: ${back(o.slot.id)!.from} → ${back(o.slot.id)!.to}`}
              </p>
            ))}
          </div>
        )}
        {verdict.softWarnings.length > 0 && (
          <div className="rounded-md border border-amber-200 bg-amber-50 p-2 text-amber-700">
            <p className="font-medium">Lưu ý ràng buộc mềm:</p>
            {verdict.softWarnings.map((w) => (
              <p key={w}>• {w}</p>
            ))}
          </div>
        )}
      </div>
    </Modal>
  );
}

export function BlockedNotice({ title, lines, onClose }: { title: string; lines: string[]; onClose: () => void }) {
  return (
    <Modal open onClose={onClose} title={title} footer={<Button onClick={onClose}>Đóng</Button>}>
      <div className="space-y-1 text-[13px] text-red-700" data-blocked-notice>
        {lines.map((line, i) => (
          <p key={i}>{line}</p>
        ))}
      </div>
    </Modal>
  );
}

// The dialogs of placing an unplaced lesson by hand: the "Chọn tiết"
// picker of an empty selected cell (each item judged for that cell), and
// the warning that lists the rules a placement breaks before it is done
// anyway.
import { Button } from "../../components/Button";
import { Modal } from "../../components/Modal";
import { cellText } from "../../lib/timetable/slotEdits";
import { dayLabel, sessionLabel } from "../../lib/vocabulary";
import { appStore, useAppStore } from "../../store";
import { followItem, placeItem } from "./gridEdits";
import type { GridView } from "./gridView";
import { itemCheck } from "./SidePanel";

export function PlacementWarning({ view }: { view: GridView }) {
  const warning = useAppStore((s) => s.timetable.warning);
  if (!warning) return null;
  const close = () => appStore.getState().setTimetable({ warning: null });
  return (
    <Modal
      open
      onClose={close}
      title="Cảnh báo vi phạm ràng buộc khi xếp tiết thủ công"
      footer={
        <>
          <Button onClick={close}>Hủy thao tác</Button>
          <Button
            variant="danger"
            onClick={() => {
              const w = warning;
              close();
              void placeItem(view, w.item, w.cell, true);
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
  );
}

export function LessonPicker({ view }: { view: GridView }) {
  const picker = useAppStore((s) => s.timetable.picker);
  const itemVerdicts = useAppStore((s) => s.timetable.itemVerdicts);
  if (!picker) return null;
  return (
    <Modal open onClose={() => appStore.getState().setTimetable({ picker: null })} title={`Chọn tiết chưa xếp cho ô ${cellText(picker)}`}>
      <div className="flex flex-col gap-1 text-[13px]" data-lesson-picker>
        {view.unplaced.map((item) => {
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
                void placeItem(view, item, picker, false, false);
              }}
              className="rounded-md border border-slate-200 px-2 py-1 text-left hover:bg-slate-50 disabled:opacity-50"
            >
              <span className="font-medium">
                {item.subjectCode} — {item.subjectName}
              </span>
              <span className="block text-slate-600">
                {view.kind === "class" ? `${item.teacherCode} • ${item.teacherFull}` : `Lớp ${item.className}`}
                {check.error && ` • ${check.error}`}
                {!check.error && check.violations.length > 0 && ` • Vi phạm ${check.violations.length} RB`}
                <span className="float-right font-semibold text-amber-700">+{item.missing}</span>
              </span>
            </button>
          );
        })}
      </div>
    </Modal>
  );
}

// Schedule tab: the exam slots grouped by day and session with their rooms
// and posts; the template download, the import of a filled template (all
// rows checked first, all saved or none) and the slot editor.
import { useRef, useState } from "react";
import { FileDown, FileUp, Pencil, Plus, Trash } from "lucide-react";
import type { ExamCampaignBundle, ExamSlot } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { PendingConfirmDialog } from "../../components/ConfirmDialog";
import type { PendingConfirm } from "../../components/useProjectCommand";
import { exportExamTemplate } from "../../export/exam/examExports";
import { arrivalTime, displayDate, levelLabel, roomLabelsOf } from "../../export/exam/examFormat";
import { readExamSchedule } from "../../export/exam/examScheduleReader";
import { errorText } from "../../store/busySlice";
import { useAppStore } from "../../store";
import { LOCKED_TITLE, type ExamPageContext } from "./examContext";
import { groupSlots, newSlotForm, slotFormOf, todayLocal, type SlotForm } from "./examPageRules";
import { SlotEditorDialog } from "./SlotEditorDialog";

export function ScheduleTab({ context }: { context: ExamPageContext }) {
  const { project, bundle, locked, commands, apply } = context;
  const runAction = useAppStore((s) => s.runAction);
  const showToast = useAppStore((s) => s.showToast);
  const [editing, setEditing] = useState<SlotForm | null>(null);
  const [confirm, setConfirm] = useState<PendingConfirm | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const campaign = bundle.campaign;
  const groups = groupSlots(bundle.slots);
  const lockTitle = locked ? LOCKED_TITLE : undefined;

  const downloadTemplate = async () => {
    const path = await runAction(() => exportExamTemplate(project, commands));
    if (path) showToast("success", `Đã tải mẫu Excel lịch thi: ${path}`);
  };

  // Every row is read and checked before the first save; a save that fails
  // part-way removes the slots this import added, so the schedule is never
  // left half imported.
  const importFile = async (file: File) => {
    const before = new Set(bundle.slots.map((s) => s.id));
    let last: ExamCampaignBundle | null = null;
    let skipped = 0;
    const outcome = await runAction(async () => {
      const read = await readExamSchedule(await file.arrayBuffer(), project, campaign.id, campaign.defaultBufferMinutes).catch((error) => {
        throw `Lỗi nhập lịch thi Excel: ${errorText(error)}`;
      });
      if (read.errors.length > 0) throw `Tệp lịch thi có ${read.errors.length} lỗi: ${read.errors[0]}`;
      skipped = read.skippedSamples;
      if (read.slots.length === 0 && skipped > 0)
        throw `Tệp lịch thi chỉ có ${skipped} dòng mẫu, không có khung giờ thi nào để nhập. Hãy xóa các dòng mẫu và điền lịch thi của trường.`;
      try {
        for (const { slot, positions } of read.slots) last = await commands.upsertExamSlotWithPositions(slot, positions);
      } catch (error) {
        const added = ((last as ExamCampaignBundle | null)?.slots ?? []).filter((s) => !before.has(s.id));
        for (const s of added) last = await commands.deleteExamSlot(campaign.id, s.id).catch(() => last);
        throw `Lỗi nhập lịch thi Excel: ${errorText(error)}`;
      }
      return read.slots.length;
    });
    if (last) context.apply(async () => last as ExamCampaignBundle);
    if (outcome !== null) showToast("success", `Đã nhập ${outcome} khung giờ thi từ Excel.` + (skipped > 0 ? ` Đã bỏ qua ${skipped} dòng mẫu.` : ""));
  };

  const askDelete = (slot: ExamSlot) =>
    setConfirm({
      title: `Xóa khung giờ thi "${slot.subjectName}"?`,
      message: "Toàn bộ vị trí phòng thi và phân công trong khung giờ này sẽ bị xóa.",
      run: () => apply(() => commands.deleteExamSlot(campaign.id, slot.id), "Đã xóa khung giờ thi."),
    });

  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-wrap items-center gap-2">
        <p className="text-[13px] text-slate-600">
          Hỗ trợ nhiều <b>khung giờ thi lệch nhau</b> trong cùng 1 buổi (VD: Tiểu học 08:00–08:45 song song Trung học 08:00–09:30).
        </p>
        <div className="ml-auto flex gap-2">
          <Button icon={FileDown} onClick={() => void downloadTemplate()}>
            Tải mẫu Excel lịch thi
          </Button>
          <Button icon={FileUp} disabled={locked} title={lockTitle} onClick={() => fileInput.current?.click()}>
            Nhập lịch thi từ Excel
          </Button>
          <input
            ref={fileInput}
            type="file"
            accept=".xlsx"
            hidden
            data-exam-import-file
            onChange={(e) => {
              const file = e.target.files?.[0];
              e.target.value = "";
              if (file) void importFile(file);
            }}
          />
          <Button variant="primary" icon={Plus} data-exam-add-slot disabled={locked} title={lockTitle} onClick={() => setEditing(newSlotForm(campaign, todayLocal()))}>
            Thêm khung giờ thi
          </Button>
        </div>
      </div>
      {groups.length === 0 && (
        <p className="rounded-lg border border-dashed border-slate-300 bg-white p-6 text-center text-[13px] text-slate-600">
          Chưa có khung giờ thi nào. Hãy bấm <b>Thêm khung giờ thi</b> hoặc <b>Nhập lịch thi từ Excel</b>.
        </p>
      )}
      {groups.map((group) => (
        <section key={`${group.date}-${group.session}`} className="rounded-lg border border-slate-200 bg-white">
          <h3 className="border-b border-slate-200 px-3 py-2 text-sm font-semibold text-slate-900">
            Ngày {displayDate(group.date)} — Buổi {group.session === 0 ? "Sáng" : "Chiều"} ({group.slots.length} khung giờ)
          </h3>
          <ul className="divide-y divide-slate-100">
            {group.slots.map((slot) => {
              const posts = bundle.positions.filter((p) => p.slotId === slot.id).sort((a, b) => a.sortOrder - b.sortOrder);
              const rooms = roomLabelsOf(posts);
              const hallways = posts.filter((p) => p.positionType === "hallway").map((p) => p.label);
              return (
                <li key={slot.id} data-exam-slot={slot.subjectName} className="flex items-start gap-3 px-3 py-2 text-[13px]">
                  <div className="min-w-0 flex-1">
                    <p>
                      <span className="font-semibold tabular-nums">
                        {slot.startTime}–{slot.endTime}
                      </span>{" "}
                      • {levelLabel(slot.level)}
                      {slot.grade > 0 ? ` — Khối ${slot.grade}` : ""} • <span className="font-medium">{slot.subjectName}</span>{" "}
                      <span className="text-slate-600">
                        ({slot.durationMinutes}p • Có mặt nhận đề: {arrivalTime(slot.startTime, slot.bufferMinutes)})
                      </span>
                      {slot.requiresListeningEnglish && <span className="ml-2 rounded bg-sky-50 px-1.5 text-xs text-sky-700">Nghe Tiếng Anh</span>}
                      {slot.requiresItTech && <span className="ml-2 rounded bg-amber-50 px-1.5 text-xs text-amber-700">Trực phòng máy IT</span>}
                    </p>
                    <p className="text-slate-600">
                      Phòng thi ({rooms.length} phòng × {slot.proctorsPerRoom} GT): {rooms.length > 0 ? rooms.join(", ") : "Chưa chọn phòng"}
                    </p>
                    {hallways.length > 0 && <p className="text-slate-600">Hành lang: {hallways.join("; ")}</p>}
                    {slot.standbyCount > 0 && <p className="text-slate-600">Dự phòng: {slot.standbyCount} người</p>}
                  </div>
                  <IconButton icon={Pencil} title={locked ? LOCKED_TITLE : "Sửa khung giờ thi"} disabled={locked} onClick={() => setEditing(slotFormOf(slot, bundle.positions))} />
                  <IconButton icon={Trash} title={locked ? LOCKED_TITLE : "Xóa khung giờ thi"} disabled={locked} onClick={() => askDelete(slot)} />
                </li>
              );
            })}
          </ul>
        </section>
      ))}
      {editing && <SlotEditorDialog context={context} initial={editing} onClose={() => setEditing(null)} />}
      <PendingConfirmDialog pending={confirm} onClose={() => setConfirm(null)} />
    </div>
  );
}

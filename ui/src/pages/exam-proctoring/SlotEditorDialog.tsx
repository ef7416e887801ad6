// The exam slot editor: date, session and times, level and grade, the
// subject (from the list or typed), duration and buffer, invigilators per
// room and standbys, the listening and IT flags, the rooms and the hallway
// posts.  Saving rebuilds the slot's posts and saves both together; posts
// that stay as they were keep their assignments, and a change that would
// drop some asks first, with the back end's counts.
import { useState } from "react";
import type { ExamSlot, ExamSlotPosition } from "../../commands/generated";
import { Button } from "../../components/Button";
import { ConfirmDialog } from "../../components/ConfirmDialog";
import { CHECKBOX } from "../../components/DataTable";
import { Field, SelectInput, TextInput } from "../../components/Field";
import { Modal } from "../../components/Modal";
import { SubmitForm } from "../../components/SubmitForm";
import { roomDisplayName } from "../../export/exam/examFormat";
import { matchesQuery } from "../../lib/text";
import { useAppStore } from "../../store";
import type { ExamPageContext } from "./examContext";
import { autoHallwayText, slotDropQuestion, slotFormError, slotToSave, type SlotForm } from "./examPageRules";
import { DateInput } from "../../components/DateInput";

const clamp = (text: string, low: number, high: number, fallback: number) => {
  const n = Math.trunc(Number(text));
  return text.trim() === "" || !Number.isFinite(n) ? fallback : Math.min(high, Math.max(low, n));
};

export function SlotEditorDialog({ context, initial, onClose }: { context: ExamPageContext; initial: SlotForm; onClose: () => void }) {
  const { project, commands, apply } = context;
  const showToast = useAppStore((s) => s.showToast);
  const runAction = useAppStore((s) => s.runAction);
  const [form, setForm] = useState<SlotForm>(initial);
  const [dropping, setDropping] = useState<{ saved: ExamSlot; positions: ExamSlotPosition[]; question: string } | null>(null);
  const [roomFilter, setRoomFilter] = useState("");
  const [dateProblem, setDateProblem] = useState<string | null>(null);
  const slot = form.slot;
  const set = (fields: Partial<ExamSlot>) => setForm({ ...form, slot: { ...slot, ...fields } });
  const rooms = project.rooms.filter((r) => matchesQuery(roomFilter, [r.code, r.name]));
  const [subjectChoice, setSubjectChoice] = useState(
    initial.slot.subjectId != null && project.subjects.some((s) => s.id === initial.slot.subjectId) ? String(initial.slot.subjectId) : "",
  );

  const save = async () => {
    // A date field whose text names no day still holds the older day.
    const error = dateProblem ?? slotFormError(form);
    if (error) {
      showToast("error", error);
      return;
    }
    const { slot: saved, positions } = slotToSave(form, project);
    // The back end says what the new posts would drop of the slot's plan;
    // the planner is asked before any of it goes.
    if (saved.id !== 0) {
      const impact = await runAction(() => commands.previewExamSlotSave(saved, positions));
      if (!impact) return;
      const question = slotDropQuestion(impact);
      if (question) {
        setDropping({ saved, positions, question });
        return;
      }
    }
    await write(saved, positions, false);
  };

  const write = async (saved: ExamSlot, positions: ExamSlotPosition[], allowDrop: boolean) => {
    const text = saved.id !== 0 ? "Đã cập nhật khung giờ thi." : "Đã thêm khung giờ thi mới.";
    if (await apply(() => commands.upsertExamSlotWithPositions(saved, positions, allowDrop), text)) onClose();
  };

  const toggleRoom = (id: number) =>
    setForm({ ...form, roomIds: form.roomIds.includes(id) ? form.roomIds.filter((r) => r !== id) : [...form.roomIds, id] });

  return (
    <Modal
      open
      onClose={onClose}
      title={slot.id === 0 ? "Thêm khung giờ thi mới" : "Chỉnh sửa khung giờ thi"}
      width={760}
      footer={
        <>
          <Button onClick={onClose}>Hủy</Button>
          <Button variant="primary" data-exam-save-slot onClick={() => void save()}>
            Lưu khung giờ thi
          </Button>
        </>
      }
    >
      <SubmitForm className="flex flex-col gap-3" onSubmit={() => void save()}>
        <div className="grid grid-cols-4 gap-3">
          <Field label="Ngày thi *" htmlFor="exam-slot-date">
            <DateInput id="exam-slot-date" value={slot.date} onChange={(v) => set({ date: v })} onProblem={setDateProblem} />
          </Field>
          <Field label="Buổi" htmlFor="exam-slot-session">
            <SelectInput id="exam-slot-session" value={slot.session} onChange={(e) => set({ session: Number(e.target.value) })}>
              <option value={0}>Buổi Sáng</option>
              <option value={1}>Buổi Chiều</option>
            </SelectInput>
          </Field>
          <Field label="Giờ bắt đầu *" htmlFor="exam-slot-start">
            <TextInput id="exam-slot-start" type="time" value={slot.startTime} onChange={(e) => set({ startTime: e.target.value })} />
          </Field>
          <Field label="Giờ kết thúc *" htmlFor="exam-slot-end">
            <TextInput id="exam-slot-end" type="time" value={slot.endTime} onChange={(e) => set({ endTime: e.target.value })} />
          </Field>
          <Field label="Cấp học" htmlFor="exam-slot-level">
            <SelectInput id="exam-slot-level" value={slot.level} onChange={(e) => set({ level: e.target.value })}>
              <option value="tieu_hoc">Tiểu học</option>
              <option value="thcs">THCS</option>
              <option value="thpt">THPT</option>
            </SelectInput>
          </Field>
          <Field label="Khối" htmlFor="exam-slot-grade">
            <TextInput id="exam-slot-grade" type="number" min={0} max={12} value={slot.grade} onChange={(e) => set({ grade: clamp(e.target.value, 0, 12, 0) })} />
          </Field>
          <div className="col-span-2">
            <Field label="Chọn môn từ danh mục" htmlFor="exam-slot-subject">
              <SelectInput
                id="exam-slot-subject"
                className="w-full"
                value={subjectChoice}
                onChange={(e) => {
                  setSubjectChoice(e.target.value);
                  const chosen = project.subjects.find((s) => String(s.id) === e.target.value);
                  set(chosen ? { subjectId: chosen.id, subjectName: chosen.name } : { subjectId: null });
                }}
              >
                <option value="">-- Chọn môn học --</option>
                <option value="manual">-- Nhập tay tên môn --</option>
                {project.subjects.map((s) => (
                  <option key={s.id} value={s.id}>
                    {s.code} — {s.name}
                  </option>
                ))}
              </SelectInput>
            </Field>
          </div>
          <div className="col-span-2">
            <Field label="Tên môn thi hiển thị *" htmlFor="exam-slot-name">
              <TextInput id="exam-slot-name" className="w-full" value={slot.subjectName} onChange={(e) => set({ subjectName: e.target.value })} />
            </Field>
          </div>
          <Field label="Thời lượng (phút)" htmlFor="exam-slot-duration">
            <TextInput id="exam-slot-duration" type="number" min={15} max={180} value={slot.durationMinutes} onChange={(e) => set({ durationMinutes: clamp(e.target.value, 15, 180, 60) })} />
          </Field>
          <Field label="Đệm nhận đề (phút)" htmlFor="exam-slot-buffer">
            <TextInput id="exam-slot-buffer" type="number" min={0} max={60} value={slot.bufferMinutes} onChange={(e) => set({ bufferMinutes: clamp(e.target.value, 0, 60, 0) })} />
          </Field>
          <Field label="Số GT / phòng" htmlFor="exam-slot-proctors">
            <SelectInput id="exam-slot-proctors" value={slot.proctorsPerRoom} onChange={(e) => set({ proctorsPerRoom: Number(e.target.value) })}>
              <option value={1}>1 Giám thị (GT1)</option>
              <option value={2}>2 Giám thị (GT1, GT2)</option>
            </SelectInput>
          </Field>
          <Field label="Số GT Dự phòng" htmlFor="exam-slot-standby">
            <TextInput id="exam-slot-standby" type="number" min={0} max={20} value={slot.standbyCount} onChange={(e) => set({ standbyCount: clamp(e.target.value, 0, 20, 0) })} />
          </Field>
        </div>
        <label className="inline-flex items-center gap-2 text-sm">
          <input type="checkbox" className={CHECKBOX} checked={slot.requiresListeningEnglish === true} onChange={(e) => set({ requiresListeningEnglish: e.target.checked })} />
          Có phần Nghe Tiếng Anh (yêu cầu GT1 Tiếng Anh)
        </label>
        <label className="inline-flex items-center gap-2 text-sm">
          <input type="checkbox" className={CHECKBOX} checked={slot.requiresItTech === true} onChange={(e) => set({ requiresItTech: e.target.checked })} />
          Thêm 1 vị trí Trực kỹ thuật phòng máy (GV Tin/IT)
        </label>
        <div className="rounded-md border border-slate-200 p-3">
          <div className="mb-2 flex items-center justify-between gap-2">
            <p className="text-[13px] font-medium text-slate-700">Chọn phòng thi theo Mã phòng ({form.roomIds.length + form.looseRooms.length} phòng đã chọn)</p>
            <TextInput value={roomFilter} onChange={(e) => setRoomFilter(e.target.value)} placeholder="Lọc mã phòng..." aria-label="Lọc mã phòng" className="w-48" />
          </div>
          <div className="flex max-h-40 flex-wrap gap-1.5 overflow-auto">
            {rooms.map((r) => {
              const on = form.roomIds.includes(r.id);
              return (
                <button
                  key={r.id}
                  type="button"
                  aria-pressed={on}
                  data-exam-room={r.code}
                  onClick={() => toggleRoom(r.id)}
                  className={`rounded-md border px-2 py-0.5 text-[13px] focus-visible:outline-2 focus-visible:outline-sky-500 ${on ? "border-sky-600 bg-sky-600 text-white" : "border-slate-300 bg-white text-slate-800 hover:bg-slate-50"}`}
                >
                  {roomDisplayName(r, project.classes)}
                </button>
              );
            })}
            {form.looseRooms.map((label) => (
              <button
                key={`loose-${label}`}
                type="button"
                aria-pressed="true"
                title="Phòng không có trong danh mục phòng học — bấm để bỏ"
                onClick={() => setForm({ ...form, looseRooms: form.looseRooms.filter((l) => l !== label) })}
                className="rounded-md border border-sky-600 bg-sky-600 px-2 py-0.5 text-[13px] text-white focus-visible:outline-2 focus-visible:outline-sky-500"
              >
                {label}
              </button>
            ))}
            {project.rooms.length === 0 && <p className="text-[13px] text-slate-600">Dự án chưa có phòng học nào.</p>}
          </div>
        </div>
        <Field label="Giám thị hành lang (phân cách bằng dấu chấm phẩy `;`)" htmlFor="exam-slot-hallway">
          <div className="flex gap-2">
            <TextInput id="exam-slot-hallway" className="flex-1" value={form.hallwayText} onChange={(e) => setForm({ ...form, hallwayText: e.target.value })} />
            <Button onClick={() => setForm({ ...form, hallwayText: autoHallwayText(form.roomIds.length + form.looseRooms.length) })}>Tự sinh theo tỷ lệ 3 phòng / 1 GT</Button>
          </div>
        </Field>
        <button type="submit" hidden />
      </SubmitForm>
      <ConfirmDialog
        open={dropping !== null}
        title="Lưu và gỡ phân công?"
        message={dropping?.question ?? ""}
        confirmLabel="Vẫn lưu"
        onCancel={() => setDropping(null)}
        onConfirm={() => {
          const pending = dropping;
          setDropping(null);
          if (pending) void write(pending.saved, pending.positions, true);
        }}
      />
    </Modal>
  );
}

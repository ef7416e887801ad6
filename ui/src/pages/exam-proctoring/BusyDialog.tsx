// One staff member's own busy windows: a date with an optional time range
// (none means the whole day), each added or removed and saved at once.
import { useState } from "react";
import type { ExamCampaignBundle, ExamStaffProfile } from "../../commands/generated";
import { Button } from "../../components/Button";
import { Field, TextInput } from "../../components/Field";
import { Modal } from "../../components/Modal";
import { busyWindowText, todayLocal } from "./examPageRules";
import { DateInput } from "../../components/DateInput";

export function BusyDialog({
  staff,
  onClose,
  onSave,
}: {
  staff: ExamStaffProfile;
  onClose: () => void;
  onSave: (item: ExamStaffProfile) => Promise<ExamCampaignBundle | null>;
}) {
  const [date, setDate] = useState(todayLocal());
  const [start, setStart] = useState("");
  const [end, setEnd] = useState("");
  const windows = staff.busyWindows ?? [];
  const add = async () => {
    if (!date) return;
    const next = [...windows, { date, startTime: start, endTime: end, reason: "" }];
    if (await onSave({ ...staff, busyWindows: next })) {
      setStart("");
      setEnd("");
    }
  };
  return (
    <Modal open onClose={onClose} title={`Lịch báo bận riêng — ${staff.fullName} (${staff.code})`} width={520}>
      <div className="flex flex-wrap items-end gap-2">
        <Field label="Ngày" htmlFor="exam-busy-date">
          <DateInput id="exam-busy-date" value={date} onChange={(v) => setDate(v)} />
        </Field>
        <Field label="Từ giờ" htmlFor="exam-busy-start">
          <TextInput id="exam-busy-start" type="time" value={start} onChange={(e) => setStart(e.target.value)} />
        </Field>
        <Field label="Đến giờ" htmlFor="exam-busy-end">
          <TextInput id="exam-busy-end" type="time" value={end} onChange={(e) => setEnd(e.target.value)} />
        </Field>
        <Button variant="primary" disabled={!date} title={date ? undefined : "Cần chọn ngày"} onClick={() => void add()}>
          + Thêm
        </Button>
      </div>
      <p className="mt-1 text-xs text-slate-600">Để trống = bận cả ngày</p>
      <ul className="mt-3 divide-y divide-slate-100 rounded-md border border-slate-200">
        {windows.map((w, i) => (
          <li key={`${w.date}-${w.startTime}-${i}`} className="flex items-center justify-between px-3 py-1.5 text-[13px]">
            <span className="tabular-nums">{busyWindowText(w)}</span>
            <Button size="sm" variant="quiet" onClick={() => void onSave({ ...staff, busyWindows: windows.filter((_, j) => j !== i) })}>
              Xóa
            </Button>
          </li>
        ))}
        {windows.length === 0 && <li className="px-3 py-2 text-[13px] text-slate-600">Chưa có khung giờ báo bận nào.</li>}
      </ul>
    </Modal>
  );
}

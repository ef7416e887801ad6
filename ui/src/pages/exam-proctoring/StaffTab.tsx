// Staff tab: the campaign's invigilators with their role, level, exemption,
// shift limit and busy windows, each change saved at once; syncing from the
// teacher list and adding support staff by hand.
import { useState } from "react";
import { RefreshCw, Trash, UserPlus } from "lucide-react";
import type { ExamStaffProfile } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { PendingConfirmDialog } from "../../components/ConfirmDialog";
import { CELL_INPUT, CHECKBOX, TABLE, TD, TH, THEAD, TR } from "../../components/DataTable";
import { Field, LabelOptions, SelectInput, TextInput } from "../../components/Field";
import { Modal } from "../../components/Modal";
import { SubmitForm } from "../../components/SubmitForm";
import type { PendingConfirm } from "../../components/useProjectCommand";
import { EXAM_LEVEL_LABELS, EXAM_STAFF_ROLE_LABELS } from "../../lib/vocabulary";
import { BusyDialog } from "./BusyDialog";
import { StaffFilterSelects } from "./StaffFilterSelects";
import type { ExamPageContext } from "./examContext";
import { emptySupportStaffForm, filterStaff, shiftLimit, supportStaffProfile, type SupportStaffForm } from "./examPageRules";
import { appStore } from "../../store";

export function StaffTab({ context }: { context: ExamPageContext }) {
  const { bundle, commands, apply } = context;
  const campaignId = bundle.campaign.id;
  const [query, setQuery] = useState("");
  const [role, setRole] = useState("");
  const [level, setLevel] = useState("");
  const [form, setForm] = useState<SupportStaffForm | null>(null);
  const [busyFor, setBusyFor] = useState<number | null>(null);
  const [confirm, setConfirm] = useState<PendingConfirm | null>(null);
  const shown = filterStaff(bundle.staffProfiles, { query, role, level });
  const busyStaff = bundle.staffProfiles.find((s) => s.id === busyFor) ?? null;

  const save = (item: ExamStaffProfile) => apply(() => commands.upsertExamStaffProfile(item));

  const add = async () => {
    if (!form) return;
    const item = supportStaffProfile(form, campaignId, bundle.staffProfiles.length);
    if (!item) return appStore.getState().showToast("error", "Vui lòng nhập họ tên nhân sự (không để trống).");
    if (await apply(() => commands.upsertExamStaffProfile(item), `Đã thêm nhân sự "${item.fullName}".`)) setForm(null);
  };

  const askDelete = (s: ExamStaffProfile) =>
    setConfirm({
      title: `Xóa nhân sự "${s.fullName}" khỏi đợt thi?`,
      message: "Các phân công của nhân sự này trong đợt thi hiện tại sẽ bị gỡ bỏ.",
      run: () => apply(() => commands.deleteExamStaffProfile(campaignId, s.id), "Đã xóa nhân sự khỏi đợt thi."),
    });

  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-wrap items-center gap-2">
        <TextInput value={query} onChange={(e) => setQuery(e.target.value)} placeholder="Tìm mã, họ tên nhân sự..." aria-label="Tìm nhân sự" className="w-64" />
        <StaffFilterSelects role={role} level={level} onRole={setRole} onLevel={setLevel} />
        <div className="ml-auto flex gap-2">
          <Button icon={RefreshCw} onClick={() => void apply(() => commands.syncExamStaff(campaignId), "Đã đồng bộ nhân sự mới từ danh sách Giáo viên.")}>
            Đồng bộ từ DS Giáo viên
          </Button>
          <Button variant="primary" icon={UserPlus} data-exam-add-staff onClick={() => setForm(emptySupportStaffForm())}>
            Thêm nhân sự hỗ trợ
          </Button>
        </div>
      </div>
      <div className="max-h-[calc(100vh-320px)] overflow-auto rounded-lg border border-slate-200 bg-white">
        <table className={TABLE}>
          <thead className={THEAD}>
            <tr>
              <th className={TH}>Mã</th>
              <th className={TH}>Họ và tên</th>
              <th className={TH}>Nhóm vai trò</th>
              <th className={TH}>Cấp học</th>
              <th className={TH}>Miễn coi</th>
              <th className={TH}>Tối đa ca</th>
              <th className={TH}>Báo bận</th>
              <th className={TH}>Xóa</th>
            </tr>
          </thead>
          <tbody>
            {shown.map((s) => (
              <tr key={s.id} data-exam-staff={s.code} className={`${TR} ${s.isExempt ? "opacity-50" : ""}`}>
                <td className={`${TD} font-medium`}>{s.code}</td>
                <td className={TD}>
                  <div className="flex items-center gap-2">
                    <span>{s.fullName}</span>
                    {s.role === "foreign_teacher" && (
                      <label className="inline-flex items-center gap-1 text-xs text-slate-600">
                        <input type="checkbox" className={CHECKBOX} checked={s.allowForeignEnglish === true} onChange={(e) => void save({ ...s, allowForeignEnglish: e.target.checked })} />
                        Coi Tiếng Anh
                      </label>
                    )}
                  </div>
                </td>
                <td className={TD}>
                  <select className={CELL_INPUT} aria-label={`Vai trò của ${s.fullName}`} value={s.role} onChange={(e) => void save({ ...s, role: e.target.value })}>
                    <LabelOptions labels={EXAM_STAFF_ROLE_LABELS} />
                  </select>
                </td>
                <td className={TD}>
                  <select className={CELL_INPUT} aria-label={`Cấp học của ${s.fullName}`} value={s.level} onChange={(e) => void save({ ...s, level: e.target.value })}>
                    <LabelOptions labels={EXAM_LEVEL_LABELS} />
                  </select>
                </td>
                <td className={TD}>
                  <input type="checkbox" className={CHECKBOX} aria-label={`Miễn coi: ${s.fullName}`} checked={s.isExempt} onChange={(e) => void save({ ...s, isExempt: e.target.checked })} />
                </td>
                <td className={TD}>
                  <ShiftLimitCell value={s.maxShifts ?? null} onSave={(maxShifts) => void save({ ...s, maxShifts })} label={s.fullName} />
                </td>
                <td className={TD}>
                  <button type="button" className="text-[13px] text-sky-700 hover:underline" onClick={() => setBusyFor(s.id)}>
                    {(s.busyWindows?.length ?? 0) > 0 ? `${s.busyWindows!.length} khung bận` : "+ Báo bận"}
                  </button>
                </td>
                <td className={TD}>
                  <IconButton icon={Trash} title={`Xóa ${s.fullName}`} onClick={() => askDelete(s)} />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
        {shown.length === 0 && <p className="p-4 text-[13px] text-slate-600">Không có nhân sự phù hợp.</p>}
      </div>
      {form && (
        <Modal
          open
          onClose={() => setForm(null)}
          title="Thêm nhân sự hỗ trợ"
          width={480}
          footer={
            <>
              <Button onClick={() => setForm(null)}>Hủy</Button>
              <Button variant="primary" disabled={!form.fullName.trim()} title={form.fullName.trim() ? undefined : "Cần nhập họ và tên"} onClick={() => void add()}>
                Thêm
              </Button>
            </>
          }
        >
          <SubmitForm className="grid grid-cols-2 gap-3" onSubmit={() => void add()}>
            <Field label="Mã NV (VD: BT01)" htmlFor="exam-staff-code">
              <TextInput id="exam-staff-code" value={form.code} onChange={(e) => setForm({ ...form, code: e.target.value })} />
            </Field>
            <Field label="Họ và tên nhân sự *" htmlFor="exam-staff-name">
              <TextInput id="exam-staff-name" value={form.fullName} onChange={(e) => setForm({ ...form, fullName: e.target.value })} autoFocus />
            </Field>
            <Field label="Nhóm vai trò" htmlFor="exam-staff-role">
              <SelectInput id="exam-staff-role" value={form.role} onChange={(e) => setForm({ ...form, role: e.target.value })}>
                <LabelOptions labels={EXAM_STAFF_ROLE_LABELS} />
              </SelectInput>
            </Field>
            <Field label="Cấp học" htmlFor="exam-staff-level">
              <SelectInput id="exam-staff-level" value={form.level} onChange={(e) => setForm({ ...form, level: e.target.value })}>
                <LabelOptions labels={EXAM_LEVEL_LABELS} />
              </SelectInput>
            </Field>
            <Field label="Định mức ca" htmlFor="exam-staff-max" help="Để trống = không giới hạn">
              <TextInput id="exam-staff-max" type="number" min={1} max={30} value={form.maxShifts} onChange={(e) => setForm({ ...form, maxShifts: e.target.value })} />
            </Field>
            <Field label="Ghi chú" htmlFor="exam-staff-note">
              <TextInput id="exam-staff-note" value={form.note} onChange={(e) => setForm({ ...form, note: e.target.value })} />
            </Field>
            <button type="submit" hidden />
          </SubmitForm>
        </Modal>
      )}
      {busyStaff && <BusyDialog staff={busyStaff} onClose={() => setBusyFor(null)} onSave={(item) => save(item)} />}
      <PendingConfirmDialog pending={confirm} onClose={() => setConfirm(null)} />
    </div>
  );
}

// The shift limit edited in place: saved when the field loses focus or on
// Enter, "∞" shown when there is none.
function ShiftLimitCell({ value, onSave, label }: { value: number | null; onSave: (next: number | null) => void; label: string }) {
  const [text, setText] = useState<string | null>(null);
  const commit = () => {
    if (text === null) return;
    const next = shiftLimit(text);
    setText(null);
    if (next !== value) onSave(next);
  };
  return (
    <input
      className={`${CELL_INPUT} w-16`}
      type="text"
      inputMode="numeric"
      aria-label={`Tối đa ca của ${label}`}
      value={text ?? (value === null ? "∞" : String(value))}
      onFocus={() => setText(value === null ? "" : String(value))}
      onChange={(e) => setText(e.target.value)}
      onBlur={commit}
      onKeyDown={(e) => {
        if (e.key === "Enter") (e.target as HTMLInputElement).blur();
        if (e.key === "Escape") setText(null);
      }}
    />
  );
}

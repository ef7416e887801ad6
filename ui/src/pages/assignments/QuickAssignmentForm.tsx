// The quick form of the assignment page: subjects and teachers typed as
// codes (several at once, separated by commas), periods left empty to take
// the subject's standard.
import type { ProjectData } from "../../commands/generated";
import { Button } from "../../components/Button";
import { Field, SelectInput, TextInput } from "../../components/Field";
import { periodsTextProblem, SESSION_PREF_LABELS, type QuickForm, type SideTab } from "./assignmentRules";
import { personFullName } from "../../lib/labels";

export function QuickAssignmentForm({
  project,
  tab,
  form,
  onChange,
  onSubmit,
  onReset,
}: {
  project: ProjectData;
  tab: SideTab;
  form: QuickForm;
  onChange: (next: QuickForm) => void;
  onSubmit: () => void;
  onReset: () => void;
}) {
  const set = (fields: Partial<QuickForm>) => onChange({ ...form, ...fields });
  const editing = form.editingId !== 0;
  return (
    <form
      className="flex flex-col gap-3 rounded-lg border border-slate-200 bg-white p-3"
      data-quick-form
      onSubmit={(e) => {
        e.preventDefault();
        onSubmit();
      }}
    >
      <h2 className="text-sm font-semibold">{editing ? "Chỉnh sửa mục PCGD" : "Thêm nhanh PCGD"}</h2>
      {tab !== "class" && (
        <Field label="Lớp học *" htmlFor="qa-class">
          <SelectInput id="qa-class" value={form.classId ?? project.classes[0]?.id ?? ""} onChange={(e) => set({ classId: Number(e.target.value) })}>
            {project.classes.map((c) => (
              <option key={c.id} value={c.id}>
                {c.name}
              </option>
            ))}
          </SelectInput>
        </Field>
      )}
      <Field label="Mã môn học *" htmlFor="qa-subject">
        <TextInput id="qa-subject" list="qa-subject-codes" value={form.subjectText} placeholder="Chọn hoặc nhập mã môn (VD: TOAN, VAN)" onChange={(e) => set({ subjectText: e.target.value })} />
        <datalist id="qa-subject-codes">
          {project.subjects.map((s) => (
            <option key={s.id} value={s.code}>
              {s.name}
            </option>
          ))}
        </datalist>
      </Field>
      <Field label="Mã giáo viên" htmlFor="qa-teacher">
        <TextInput id="qa-teacher" list="qa-teacher-codes" value={form.teacherText} placeholder="Chọn hoặc nhập mã GV (VD: GV01, GV02)" onChange={(e) => set({ teacherText: e.target.value })} />
        <datalist id="qa-teacher-codes">
          {project.teachers.map((t) => (
            <option key={t.id} value={t.code}>
              {personFullName(t)}
            </option>
          ))}
        </datalist>
      </Field>
      <Field label="Phòng học (có thể để trống)" htmlFor="qa-room">
        <SelectInput id="qa-room" value={form.roomId ?? ""} onChange={(e) => set({ roomId: e.target.value ? Number(e.target.value) : null })}>
          <option value="">— Không yêu cầu phòng riêng —</option>
          {project.rooms.map((r) => (
            <option key={r.id} value={r.id}>
              {r.name}
            </option>
          ))}
        </SelectInput>
      </Field>
      <div className="grid grid-cols-2 gap-2">
        <Field label="Số tiết / tuần" htmlFor="qa-periods" error={periodsTextProblem(form.periodsText)}>
          <TextInput
            id="qa-periods"
            inputMode="numeric"
            maxLength={6}
            value={form.periodsText}
            placeholder="Tự lấy tiết chuẩn"
            aria-invalid={periodsTextProblem(form.periodsText) ? true : undefined}
            onChange={(e) => set({ periodsText: e.target.value })}
          />
        </Field>
        <Field label="Buổi ưu tiên" htmlFor="qa-session">
          <SelectInput id="qa-session" value={form.sessionPref} onChange={(e) => set({ sessionPref: e.target.value })}>
            {Object.entries(SESSION_PREF_LABELS).map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </SelectInput>
        </Field>
      </div>
      <div className="flex justify-end gap-2">
        {editing && <Button onClick={onReset}>Hủy</Button>}
        <Button type="submit" variant="primary" data-submit-assignment>
          {editing ? "Cập nhật PCGD" : "Thêm PCGD"}
        </Button>
      </div>
      <div className="rounded-md bg-slate-50 p-2 text-xs text-slate-600">
        <p className="font-medium text-slate-700">Mẹo nhập nhanh theo mã:</p>
        <ul className="mt-1 list-disc pl-4">
          <li>Nhập nhiều mã môn cách nhau bằng dấu phẩy (VD: TOAN, TIN).</li>
          <li>Nhập nhiều mã GV cách nhau bằng dấu phẩy (VD: GV01, GV02).</li>
          <li>Để trống số tiết để tự lấy theo bảng "Tiết chuẩn".</li>
        </ul>
      </div>
    </form>
  );
}

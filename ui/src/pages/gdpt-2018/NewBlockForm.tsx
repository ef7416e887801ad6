// The form of a new running block and its first running class.
import type { ProjectData } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { Field, SelectInput, TextInput } from "../../components/Field";
import { X } from "lucide-react";
import { newBlockFormValid, toggleId, type NewBlockForm as Form } from "./blockForms";
import { FixedCellPicker } from "./FixedCellPicker";
import { SubClassStaffFields, SubClassSubjectField } from "./SubClassFields";
import { clampInt, gradeClasses, RUNNING_BLOCK_PALETTE } from "./gdptRules";

export const SESSION_PREFS: [string, string][] = [
  ["any", "Bất kỳ"],
  ["morning", "Chỉ Sáng"],
  ["afternoon", "Chỉ Chiều"],
];

export function NewBlockForm({
  project,
  grade,
  form,
  onChange,
  onCancel,
  onSave,
}: {
  project: ProjectData;
  grade: number;
  form: Form;
  onChange: (next: Form) => void;
  onCancel: () => void;
  onSave: () => void;
}) {
  const set = (fields: Partial<Form>) => onChange({ ...form, ...fields });
  const classes = gradeClasses(project, grade);
  const maxDouble = Math.floor(form.periodsPerWeek / 2);
  return (
    <form
      data-new-block-form
      className="mb-4 flex flex-col gap-3 rounded-lg border border-sky-200 bg-white p-4"
      onSubmit={(e) => {
        e.preventDefault();
        if (newBlockFormValid(form)) onSave();
      }}
    >
      <div className="flex items-center justify-between">
        <h3 className="text-sm font-semibold text-slate-900">Khai báo Kíp chạy mới — Khối {grade}</h3>
        <IconButton icon={X} title="Đóng" onClick={onCancel} />
      </div>
      <div className="grid grid-cols-2 gap-3 md:grid-cols-5">
        <div className="md:col-span-2">
          <Field label="Tên Kíp chạy *" htmlFor="nb-name">
            <TextInput id="nb-name" required value={form.name} placeholder="VD: Kíp Lựa chọn A – Khối 10" onChange={(e) => set({ name: e.target.value })} />
          </Field>
        </div>
        <Field label="Mã hiển thị *" htmlFor="nb-code">
          <TextInput id="nb-code" required value={form.code} placeholder="LC-A" onChange={(e) => set({ code: e.target.value })} />
        </Field>
        <Field label="Số tiết/tuần" htmlFor="nb-periods">
          <TextInput id="nb-periods" type="number" min={1} max={10} value={form.periodsPerWeek} onChange={(e) => set({ periodsPerWeek: Number(e.target.value) })} />
        </Field>
        <Field label="Số buổi tiết đôi" htmlFor="nb-double">
          <TextInput id="nb-double" type="number" min={0} max={maxDouble} value={form.doubleSessions} onChange={(e) => set({ doubleSessions: Number(e.target.value) })} />
        </Field>
        <Field label="Buổi ưu tiên" htmlFor="nb-session">
          <SelectInput id="nb-session" value={form.sessionPref} onChange={(e) => set({ sessionPref: e.target.value })}>
            {SESSION_PREFS.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </SelectInput>
        </Field>
        <div className="md:col-span-4">
          <span className="text-[13px] font-medium text-slate-700">Màu kíp trên lưới:</span>
          <div className="mt-1 flex gap-1.5">
            {RUNNING_BLOCK_PALETTE.map((color) => (
              <button
                key={color}
                type="button"
                title={color}
                aria-pressed={form.color === color}
                className={`h-6 w-6 rounded-full ${form.color === color ? "ring-2 ring-slate-900 ring-offset-1" : ""}`}
                style={{ background: color }}
                onClick={() => set({ color })}
              />
            ))}
          </div>
        </div>
      </div>
      <div>
        <div className="flex items-center gap-2">
          <span className="text-[13px] font-medium text-slate-700">
            Tập lớp hành chính nguồn tham gia ({form.sourceClassIds.length}/{classes.length} lớp):
          </span>
          <Button size="sm" variant="quiet" onClick={() => set({ sourceClassIds: classes.map((c) => c.id) })}>
            Chọn cả khối
          </Button>
        </div>
        <div className="mt-1 flex flex-wrap gap-1.5">
          {classes.map((c) => (
            <ClassToggle key={c.id} name={c.name} on={form.sourceClassIds.includes(c.id)} onClick={() => set({ sourceClassIds: toggleId(form.sourceClassIds, c.id) })} />
          ))}
        </div>
      </div>
      <div className="grid grid-cols-2 gap-3 md:grid-cols-5">
        <div className="md:col-span-2">
          <SubClassSubjectField label="Lớp con 1 — Môn học *" project={project} subjectId={form.subjectId} onChange={set} />
        </div>
        <Field label="Tên lớp con" htmlFor="nb-sub">
          <TextInput id="nb-sub" value={form.subClassName} placeholder="VD: Tin 1" onChange={(e) => set({ subClassName: e.target.value })} />
        </Field>
        <SubClassStaffFields project={project} teacherId={form.teacherId} roomId={form.roomId} onChange={set} />
        <Field label="Tối đa" htmlFor="nb-max">
          <TextInput id="nb-max" type="number" min={5} max={80} value={form.maxStudents} onChange={(e) => set({ maxStudents: clampInt(e.target.value, 0, 999) })} />
        </Field>
      </div>
      <FixedCellPicker project={project} periodsPerWeek={form.periodsPerWeek} cells={form.fixedSlots} onChange={(fixedSlots) => set({ fixedSlots })} compact />
      <div className="flex justify-end gap-2">
        <Button onClick={onCancel}>Hủy</Button>
        <Button type="submit" variant="primary" disabled={!newBlockFormValid(form)}>
          Lưu Kíp chạy
        </Button>
      </div>
    </form>
  );
}

export function ClassToggle({ name, on, onClick }: { name: string; on: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      aria-pressed={on}
      onClick={onClick}
      className={`rounded-md border px-2 py-0.5 text-xs font-medium ${on ? "border-sky-600 bg-sky-50 text-sky-800" : "border-slate-300 bg-white text-slate-600 hover:bg-slate-50"}`}
    >
      {name}
    </button>
  );
}

// The detail drawer of one teacher: contact, Zalo and note fields beside
// the list, so the list keeps its scroll position.
import type { Teacher, TeacherGroup } from "../../commands/generated";
import { Button } from "../../components/Button";
import { Field, SelectInput, TextInput } from "../../components/Field";
import { SideDrawer } from "../../components/SideDrawer";
import { EMPLOYMENT_LABELS } from "./teacherRules";
import { personFullName } from "../../lib/labels";

export function TeacherDrawer({
  teacher,
  groups,
  onChange,
  onClose,
  onSave,
}: {
  teacher: Teacher;
  groups: TeacherGroup[];
  onChange: (next: Teacher) => void;
  onClose: () => void;
  onSave: (t: Teacher) => void;
}) {
  const set = (fields: Partial<Teacher>) => onChange({ ...teacher, ...fields });
  const text = (label: string, key: "code" | "shortName" | "lastName" | "firstName" | "email" | "phone" | "zaloId") => (
    <Field label={label} htmlFor={`td-${key}`}>
      <TextInput id={`td-${key}`} value={teacher[key]} onChange={(e) => set({ [key]: e.target.value })} />
    </Field>
  );
  return (
    <SideDrawer
      open
      onClose={onClose}
      title={`Chi tiết giáo viên: ${personFullName(teacher)}`}
      subtitle="Chỉnh sửa đầy đủ thông tin liên hệ, Zalo OA và ghi chú mà không làm mất vị trí cuộn."
    >
      <form
        className="grid grid-cols-2 gap-3"
        onSubmit={(e) => {
          e.preventDefault();
          onSave(teacher);
        }}
      >
        {text("Mã giáo viên", "code")}
        {text("Viết tắt trên TKB", "shortName")}
        {text("Họ đệm", "lastName")}
        {text("Tên *", "firstName")}
        <Field label="Định mức chuẩn" htmlFor="td-quota">
          <TextInput id="td-quota" type="number" min={0} max={40} value={teacher.quotaPeriods} onChange={(e) => set({ quotaPeriods: Number(e.target.value) || 0 })} />
        </Field>
        <Field label="Kiêm nhiệm (tiết)" htmlFor="td-duty">
          <TextInput id="td-duty" type="number" min={0} max={20} value={teacher.concurrentDutyPeriods ?? 0} onChange={(e) => set({ concurrentDutyPeriods: Number(e.target.value) || 0 })} />
        </Field>
        <Field label="Loại GV" htmlFor="td-employment">
          <SelectInput id="td-employment" value={teacher.employmentType ?? "co_huu"} onChange={(e) => set({ employmentType: e.target.value })}>
            {Object.entries(EMPLOYMENT_LABELS).map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </SelectInput>
        </Field>
        <Field label="Tổ chuyên môn" htmlFor="td-group">
          <SelectInput id="td-group" value={teacher.groupId ?? ""} onChange={(e) => set({ groupId: e.target.value ? Number(e.target.value) : null })}>
            <option value="">-- Chưa chọn --</option>
            {groups.map((g) => (
              <option key={g.id} value={g.id}>
                {g.name}
              </option>
            ))}
          </SelectInput>
        </Field>
        {text("Email", "email")}
        {text("Số điện thoại", "phone")}
        <div className="col-span-2">{text("Zalo User ID (nếu dùng Zalo OA)", "zaloId")}</div>
        <div className="col-span-2">
          <Field label="Ghi chú" htmlFor="td-note">
            <textarea
              id="td-note"
              rows={3}
              className="rounded-md border border-slate-300 px-2 py-1 text-sm focus-visible:border-sky-500 focus-visible:outline-2 focus-visible:outline-sky-500/40"
              value={teacher.note}
              onChange={(e) => set({ note: e.target.value })}
            />
          </Field>
        </div>
        <div className="col-span-2 flex justify-end gap-2">
          <Button onClick={onClose}>Hủy</Button>
          <Button type="submit" variant="primary">
            Lưu thay đổi
          </Button>
        </div>
      </form>
    </SideDrawer>
  );
}

// The drawer of one combined lesson: its fields and its items (class,
// subject, teacher, room), saved whole.
import { Trash } from "lucide-react";
import type { CombinedAssignment, CombinedAssignmentItem, ProjectData } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { CELL_INPUT } from "../../components/DataTable";
import { Field, SelectInput, TextInput } from "../../components/Field";
import { SideDrawer } from "../../components/SideDrawer";
import { canSave, clampNumber, DEFAULT_BLOCK_COLOR, KIND_LABELS, newItem, SESSION_CHOICES } from "./combinedRules";
import { personFullName } from "../../lib/labels";

export function CombinedDrawer({
  project,
  record,
  onChange,
  onClose,
  onSave,
}: {
  project: ProjectData;
  record: CombinedAssignment;
  onChange: (next: CombinedAssignment) => void;
  onClose: () => void;
  onSave: () => void;
}) {
  const set = (fields: Partial<CombinedAssignment>) => onChange({ ...record, ...fields });
  const setItem = (index: number, fields: Partial<CombinedAssignmentItem>) => set({ items: record.items.map((item, i) => (i === index ? { ...item, ...fields } : item)) });
  const addItem = () => {
    const item = newItem(record.id, project);
    if (item) set({ items: [...record.items, item] });
  };
  const idOrNull = (value: string) => (value ? Number(value) : null);
  const savable = canSave(record);
  return (
    <SideDrawer
      open
      width={760}
      onClose={onClose}
      title={record.id === 0 ? "Thêm nhóm PCGD ghép / tổ hợp" : `Chỉnh sửa nhóm ghép: ${record.name}`}
      subtitle="Thiết lập các lớp, môn học và giáo viên cùng xếp chung khung giờ."
    >
      <form
        className="flex flex-col gap-3"
        data-combined-form
        onSubmit={(e) => {
          e.preventDefault();
          if (savable) onSave();
        }}
      >
        <Field label="Tên nhóm ghép *" htmlFor="cb-name">
          <TextInput id="cb-name" required value={record.name} placeholder="VD: Ghép GDTC 10A1 + 10A2" onChange={(e) => set({ name: e.target.value })} />
        </Field>
        <div className="grid grid-cols-3 gap-3">
          <Field label="Loại hình" htmlFor="cb-kind">
            <SelectInput id="cb-kind" value={record.kind} onChange={(e) => set({ kind: e.target.value })}>
              {Object.entries(KIND_LABELS).map(([value, label]) => (
                <option key={value} value={value}>
                  {label}
                </option>
              ))}
            </SelectInput>
          </Field>
          <Field label="Số tiết/tuần" htmlFor="cb-periods">
            <TextInput id="cb-periods" type="number" min={1} max={12} value={record.periodsPerWeek} onChange={(e) => set({ periodsPerWeek: clampNumber(e.target.value, 1, 12) })} />
          </Field>
          <Field label="Buổi ưu tiên" htmlFor="cb-session">
            <SelectInput id="cb-session" value={record.sessionPref} onChange={(e) => set({ sessionPref: e.target.value })}>
              {SESSION_CHOICES.map(([value, label]) => (
                <option key={value} value={value}>
                  {label}
                </option>
              ))}
            </SelectInput>
          </Field>
          <Field label="Số cặp tiết đôi" htmlFor="cb-double">
            <TextInput id="cb-double" type="number" min={0} max={6} value={record.doubleSessions ?? 0} onChange={(e) => set({ doubleSessions: clampNumber(e.target.value, 0, 6) })} />
          </Field>
          <Field label="Mã kíp / nhãn" htmlFor="cb-block">
            <TextInput id="cb-block" value={record.blockCode ?? ""} placeholder="VD: K10-LC-A" onChange={(e) => set({ blockCode: e.target.value })} />
          </Field>
          <Field label="Màu kíp" htmlFor="cb-color">
            <input id="cb-color" type="color" className="h-8 w-16 rounded-md border border-slate-300" value={record.blockColor || DEFAULT_BLOCK_COLOR} onChange={(e) => set({ blockColor: e.target.value })} />
          </Field>
        </div>
        <Field label="Phòng học chung" htmlFor="cb-room">
          <SelectInput id="cb-room" value={record.roomId ?? ""} onChange={(e) => set({ roomId: idOrNull(e.target.value) })}>
            <option value="">-- Theo từng mục / mặc định --</option>
            {project.rooms.map((r) => (
              <option key={r.id} value={r.id}>
                {r.name}
              </option>
            ))}
          </SelectInput>
        </Field>
        <div className="flex items-center justify-between">
          <h3 className="text-sm font-semibold">Thành phần trong nhóm ({record.items.length})</h3>
          <Button size="sm" onClick={addItem} disabled={project.classes.length === 0 || project.subjects.length === 0}>
            + Thêm lớp / GV
          </Button>
        </div>
        <ul className="flex flex-col gap-1.5">
          {record.items.map((item, index) => (
            <li key={index} className="grid grid-cols-[1fr_1.3fr_1.3fr_1fr_auto] gap-1.5">
              <select className={CELL_INPUT} aria-label="Lớp" value={item.classId} onChange={(e) => setItem(index, { classId: Number(e.target.value) })}>
                {project.classes.map((c) => (
                  <option key={c.id} value={c.id}>
                    {c.name}
                  </option>
                ))}
              </select>
              <select className={CELL_INPUT} aria-label="Môn học" value={item.subjectId} onChange={(e) => setItem(index, { subjectId: Number(e.target.value) })}>
                {project.subjects.map((s) => (
                  <option key={s.id} value={s.id}>
                    {s.name}
                  </option>
                ))}
              </select>
              <select className={CELL_INPUT} aria-label="Giáo viên" value={item.teacherId ?? ""} onChange={(e) => setItem(index, { teacherId: idOrNull(e.target.value) })}>
                <option value="">-- Giáo viên --</option>
                {project.teachers.map((t) => (
                  <option key={t.id} value={t.id}>
                    {personFullName(t)}
                  </option>
                ))}
              </select>
              <select className={CELL_INPUT} aria-label="Phòng" value={item.roomId ?? ""} onChange={(e) => setItem(index, { roomId: idOrNull(e.target.value) })}>
                <option value="">Phòng mặc định</option>
                {project.rooms.map((r) => (
                  <option key={r.id} value={r.id}>
                    {r.name}
                  </option>
                ))}
              </select>
              <IconButton icon={Trash} title="Xóa mục" onClick={() => set({ items: record.items.filter((_, i) => i !== index) })} />
            </li>
          ))}
        </ul>
        <div className="flex justify-end gap-2 border-t border-slate-200 pt-3">
          <Button onClick={onClose}>Hủy</Button>
          <Button type="submit" variant="primary" disabled={!savable} title={savable ? undefined : "Cần tên nhóm và ít nhất một thành phần"}>
            {record.id === 0 ? "Lưu nhóm ghép" : "Cập nhật nhóm ghép"}
          </Button>
        </div>
      </form>
    </SideDrawer>
  );
}

// The dialog that adds a running class to a block; it takes the block's
// periods, session, colour, source classes and fixed cells.
import { useState } from "react";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { Field, TextInput } from "../../components/Field";
import { Modal } from "../../components/Modal";
import { addSubClassForm, addSubClassRunningClass, type AddSubClassForm } from "./blockForms";
import { SubClassStaffFields, SubClassSubjectField } from "./SubClassFields";
import { clampInt, type RunningBlock } from "./gdptRules";
import type { GdptContext } from "./pageContext";

export function AddSubClassDialog({ ctx, block, onClose }: { ctx: GdptContext; block: RunningBlock; onClose: () => void }) {
  const { project } = ctx;
  const [form, setForm] = useState<AddSubClassForm>(() => addSubClassForm(project.subjects));
  const set = (fields: Partial<AddSubClassForm>) => setForm({ ...form, ...fields });
  const valid = form.maxStudents >= 5 && form.maxStudents <= 80;

  const save = async () => {
    const outcome = addSubClassRunningClass(project, ctx.grade, ctx.mode, block, form);
    if (!outcome.ok) {
      ctx.toast("error", outcome.error);
      return;
    }
    if (await ctx.apply(() => client.upsertGdptRunningClass(outcome.value), `Đã thêm lớp con "${outcome.value.name}" vào ${block.name}.`)) {
      setForm(addSubClassForm(project.subjects));
      onClose();
    }
  };

  return (
    <Modal
      open
      onClose={onClose}
      title={`Thêm lớp con vào ${block.name}`}
      width={560}
      footer={
        <>
          <Button onClick={onClose}>Hủy</Button>
          <Button variant="primary" disabled={!valid} onClick={() => void save()} data-add-subclass-save>
            Thêm lớp con
          </Button>
        </>
      }
    >
      <div className="grid grid-cols-2 gap-3" data-add-subclass>
        <div className="col-span-2">
          <SubClassSubjectField label="Môn học *" project={project} subjectId={form.subjectId} onChange={set} />
        </div>
        <Field label="Tên lớp con" htmlFor="as-name">
          <TextInput id="as-name" value={form.name} placeholder="VD: Công nghệ 1, Âm nhạc..." onChange={(e) => set({ name: e.target.value })} />
        </Field>
        <Field label="Sĩ số tối đa" htmlFor="as-max">
          <TextInput id="as-max" type="number" min={5} max={80} value={form.maxStudents} onChange={(e) => set({ maxStudents: clampInt(e.target.value, 0, 999) })} />
        </Field>
        <SubClassStaffFields project={project} teacherId={form.teacherId} roomId={form.roomId} onChange={set} />
      </div>
    </Modal>
  );
}

// Tab 1: the grade's running blocks.  A new block is made by hand here or
// proposed by the automatic split; each block is a card with its settings,
// fixed cells and running classes.
import { useState } from "react";
import { Plus, Wand } from "lucide-react";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { AddSubClassDialog } from "./AddSubClassDialog";
import { AssignDialog } from "./AssignDialog";
import { BlockCard } from "./BlockCard";
import { newBlockForm, newBlockRunningClass, type NewBlockForm as Form } from "./blockForms";
import { deriveBlocks, gradeStudents } from "./gdptRules";
import { NewBlockForm } from "./NewBlockForm";
import { usableSettings, type GdptContext } from "./pageContext";

export function BlocksTab({ ctx }: { ctx: GdptContext }) {
  const { project, grade, mode } = ctx;
  const [form, setForm] = useState<Form | null>(null);
  const [addTo, setAddTo] = useState<string | null>(null);
  const [assignIn, setAssignIn] = useState<string | null>(null);
  const blocks = deriveBlocks(project, grade);
  const subCount = blocks.reduce((n, b) => n + b.subClasses.length, 0);
  const students = gradeStudents(project, grade);

  const save = async () => {
    if (!form) return;
    const outcome = newBlockRunningClass(project, grade, mode, form);
    if (!outcome.ok) {
      ctx.toast("error", outcome.error);
      return;
    }
    if (await ctx.apply(() => client.upsertGdptRunningClass(outcome.value), `Đã tạo Kíp chạy "${outcome.value.blockName}" (${outcome.value.blockCode}).`)) setForm(null);
  };

  const addBlock = blocks.find((b) => b.name === addTo);
  const assignBlock = blocks.find((b) => b.name === assignIn);
  return (
    <div data-gdpt-blocks>
      <div className="mb-3 flex flex-wrap items-center gap-3 rounded-lg border border-slate-200 bg-white px-4 py-3">
        <div className="min-w-0 flex-1 text-[13px] text-slate-700">
          <p>
            <span className="font-semibold text-slate-900">Khối {grade}:</span> {blocks.length} Kíp chạy • {subCount} lớp con.
          </p>
          <p className="text-xs text-slate-600">Khi lớp nguồn xả ra học kíp, phòng học chính của các lớp đó được tự động tái sử dụng cho lớp con (không báo trùng).</p>
        </div>
        {students.length > 0 && (
          <Button icon={Wand} onClick={ctx.runSplit} data-split-from-blocks>
            Gợi ý chia Kíp từ {students.length} HS
          </Button>
        )}
        <Button variant="primary" icon={Plus} onClick={() => setForm(form ? null : newBlockForm(project, grade, blocks.length, usableSettings(ctx.settings).defaultPeriods))} data-new-block>
          Tạo Kíp chạy mới (Mức 2/3)
        </Button>
      </div>
      {form && <NewBlockForm project={project} grade={grade} form={form} onChange={setForm} onCancel={() => setForm(null)} onSave={() => void save()} />}
      {blocks.length === 0 ? (
        <div className="rounded-lg border border-slate-200 bg-white p-4 text-[13px] text-slate-600" data-no-blocks>
          <p className="font-medium text-slate-800">Khối {grade} chưa có Kíp chạy nào.</p>
          <p className="mt-1">
            Bấm "Tạo Kíp chạy mới" để khai báo trực tiếp (Mức 2, không cần danh sách học sinh), hoặc nhập học sinh ở Tab 2 rồi dùng "Gợi ý chia Kíp chạy tự động" (Mức 3).
          </p>
        </div>
      ) : (
        <div className="flex flex-col gap-3">
          {blocks.map((block) => (
            <BlockCard key={block.name} ctx={ctx} block={block} onAdd={() => setAddTo(block.name)} onAssign={() => setAssignIn(block.name)} />
          ))}
        </div>
      )}
      {addBlock && <AddSubClassDialog ctx={ctx} block={addBlock} onClose={() => setAddTo(null)} />}
      {assignBlock && <AssignDialog ctx={ctx} block={assignBlock} onClose={() => setAssignIn(null)} />}
    </div>
  );
}

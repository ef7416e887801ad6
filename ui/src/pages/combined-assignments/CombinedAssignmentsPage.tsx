// Combined lessons: several classes taught together in one period, or a
// class split into parallel groups; listed with their items as chips and
// edited one at a time in a drawer.
import { Pencil, Trash } from "lucide-react";
import { client } from "../../commands/client";
import type { CombinedAssignment } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { PendingConfirmDialog } from "../../components/ConfirmDialog";
import { CHECKBOX, toggleOne } from "../../components/DataTable";
import { TickAllBox } from "../../components/RecordTable";
import { PageTitle } from "../../components/PageTitle";
import { RecordTools } from "../../components/RecordTools";
import { useRecordList } from "../../components/useRecordList";
import { useAppStore } from "../../store";
import { CombinedDrawer } from "./CombinedDrawer";
import { canSave, chipLabel, editCopy, headLine, newCombined } from "./combinedRules";
import { ExcelTemplateButtons } from "../../components/ExcelTemplateButtons";

export default function CombinedAssignmentsPage() {
  const project = useAppStore((s) => s.project);
  const list = useRecordList<CombinedAssignment>();
  const { apply, draft: record, setDraft: setRecord, ticked, setTicked } = list;
  if (!project) return null;
  const records = project.combinedAssignments;
  const ids = records.map((c) => c.id);
  const tickedIds = ids.filter((id) => ticked.has(id));

  const save = async () => {
    if (!record || !canSave(record)) return;
    const item = { ...record, name: record.name.trim() };
    if (await apply(() => client.upsertCombinedAssignment(item), "Đã lưu phân công ghép / tổ hợp.")) setRecord(null);
  };

  return (
    <div data-combined-page>
      <PageTitle
        title={`Phân công giảng dạy ghép / chia nhóm tổ hợp (${records.length})`}
        description="Dùng cho 2+ lớp học chung 1 tiết (GDTC, Quốc phòng, Chuyên đề) hoặc tách nhóm tổ hợp đồng thời. Bấm vào nhóm để mở ngăn kéo chỉnh sửa ngay bên cạnh."
        actions={
          <RecordTools
            tickedCount={tickedIds.length}
            onDeleteTicked={() =>
              list.askThenRun(
                { title: "Xóa các PCGD ghép đã chọn", message: `Bạn có chắc muốn xóa ${tickedIds.length} nhóm phân công ghép đã chọn?` },
                () => client.deleteEntities("combined_assignments", tickedIds),
                `Đã xóa ${tickedIds.length} nhóm PCGD ghép.`,
              )
            }
            total={records.length}
            onDeleteAll={() =>
              list.askThenRun(
                { title: "Xóa tất cả PCGD ghép / tổ hợp", message: `Xóa toàn bộ ${records.length} nhóm phân công ghép và các tiết tương ứng đã xếp trên TKB?` },
                () => client.clearEntities("combined_assignments"),
                "Đã xóa toàn bộ PCGD ghép / tổ hợp.",
              )
            }
            addLabel="Thêm nhóm ghép / tổ hợp"
            onAdd={() => setRecord(newCombined(project))}
          >
            <ExcelTemplateButtons kind="combined" />
          </RecordTools>
        }
      />
      {records.length > 0 && (
        <label className="mb-2 inline-flex items-center gap-2 text-[13px]">
          <TickAllBox ids={ids} ticked={ticked} onChange={setTicked} />
          Chọn tất cả
        </label>
      )}
      <ul className="flex flex-col gap-2">
        {records.map((c) => (
          <li key={c.id} className={`rounded-lg border p-3 ${ticked.has(c.id) ? "border-sky-300 bg-sky-50" : "border-slate-200 bg-white"}`} style={{ borderLeft: `3px solid ${c.blockColor || "#7c3aed"}` }}>
            <div className="flex items-center gap-2">
              <input type="checkbox" className={CHECKBOX} aria-label={`Chọn ${c.name}`} checked={ticked.has(c.id)} onChange={() => setTicked(toggleOne(c.id, ticked))} />
              <button type="button" className="min-w-0 flex-1 truncate text-left text-sm font-semibold hover:text-sky-700" onClick={() => setRecord(editCopy(c))}>
                {headLine(c)}
              </button>
              <Button size="sm" icon={Pencil} onClick={() => setRecord(editCopy(c))}>
                Sửa nhóm
              </Button>
              <IconButton
                icon={Trash}
                title="Xóa"
                onClick={() =>
                  list.askDeleteOne(
                    { title: "Xóa phân công ghép / tổ hợp", message: `Bạn có chắc muốn xóa nhóm "${c.name}"? Các tiết đã xếp của nhóm này trên TKB cũng sẽ bị gỡ.` },
                    "combined_assignments",
                    c.id,
                    "Đã xóa phân công ghép.",
                  )
                }
              />
            </div>
            <div className="mt-2 flex flex-wrap gap-1.5">
              {c.items.map((item, index) => (
                <span key={index} className="rounded-full bg-slate-100 px-2 py-0.5 text-xs text-slate-800">
                  {chipLabel(item, project)}
                </span>
              ))}
            </div>
          </li>
        ))}
      </ul>
      {records.length === 0 && <p className="rounded-lg border border-slate-200 bg-white p-4 text-[13px] text-slate-600">Chưa có phân công giảng dạy ghép nào.</p>}
      {record && <CombinedDrawer project={project} record={record} onChange={setRecord} onClose={() => setRecord(null)} onSave={() => void save()} />}
      <PendingConfirmDialog pending={list.confirm} onClose={list.closeConfirm} />
    </div>
  );
}

// Exceptions: fixed non-lesson periods (flag ceremony, class meeting,
// department meeting) for the school or one class, class group, teacher or
// department, edited in place.
import { client } from "../../commands/client";
import type { ExceptionItem } from "../../commands/generated";
import { PendingConfirmDialog } from "../../components/ConfirmDialog";
import { CELL_INPUT, CHECKBOX, TD } from "../../components/DataTable";
import { PageTitle } from "../../components/PageTitle";
import { EditDeleteActions, IdSelect, labelColumns, RecordTable } from "../../components/RecordTable";
import { RecordTools } from "../../components/RecordTools";
import { useRecordList } from "../../components/useRecordList";
import { useAppStore } from "../../store";
import { errorText } from "../../store/busySlice";
import { cellLabel, dayChoices, exceptionToSave, newException, SESSION_LABELS, TARGET_TYPES, targetChoices, targetLabel, withTargetType } from "./exceptionRules";
import { ExcelTemplateButtons } from "../../components/ExcelTemplateButtons";

// The back end's refusal of an exception over placed lessons.
const COVERS_LESSONS = /trùng \d+ tiết đã xếp/;

const COLUMNS = labelColumns(["Tên ngoại lệ", "Áp dụng cho", "Thời điểm", "Tính tiết", "Thao tác"]);

export default function ExceptionsPage() {
  const project = useAppStore((s) => s.project);
  const showToast = useAppStore((s) => s.showToast);
  const runAction = useAppStore((s) => s.runAction);
  const setProject = useAppStore((s) => s.setProject);
  const list = useRecordList<ExceptionItem>();
  const { apply, draft, setDraft, ticked, setTicked } = list;
  if (!project) return null;
  const items = project.exceptions;
  const tickedIds = items.map((e) => e.id).filter((id) => ticked.has(id));
  const days = dayChoices(project.schoolInfo.daysPerWeek);

  // The first save refuses an exception that would cover placed lessons
  // and names them; the planner then decides, and a confirmed save keeps
  // those lessons placed (the issue list reports them for moving).
  const save = async (record: ExceptionItem) => {
    const outcome = exceptionToSave(record);
    if (!outcome) return;
    if ("error" in outcome) {
      showToast("error", outcome.error);
      return;
    }
    const success = record.id === 0 ? "Đã thêm dữ liệu ngoại lệ." : "Đã cập nhật dữ liệu ngoại lệ.";
    let covering = "";
    const next = await runAction(async () => {
      try {
        return await client.upsertException(outcome.item, true);
      } catch (error) {
        const text = errorText(error);
        if (!COVERS_LESSONS.test(text)) throw error;
        covering = text;
        return null;
      }
    });
    if (next) {
      setProject(next);
      showToast("success", success);
      setDraft(null);
      return;
    }
    if (!covering) return;
    list.ask({
      title: "Ngoại lệ trùng tiết đã xếp",
      message: covering,
      confirmLabel: "Vẫn lưu ngoại lệ",
      danger: false,
      run: async () => {
        if (await apply(() => client.upsertException(outcome.item, false), success)) setDraft(null);
      },
    });
  };
  const set = (fields: Partial<ExceptionItem>) => draft && setDraft({ ...draft, ...fields });

  const editorCells = (record: ExceptionItem) => (
    <>
      <td className={TD}>
        <input className={CELL_INPUT} autoFocus value={record.name} placeholder="Tên ngoại lệ (VD: Chào cờ...)" aria-label="Tên ngoại lệ" onChange={(e) => set({ name: e.target.value })} />
      </td>
      <td className={TD}>
        <div className="flex gap-1">
          <select className={CELL_INPUT} value={record.targetType} aria-label="Áp dụng cho" onChange={(e) => setDraft(withTargetType(record, e.target.value))}>
            {TARGET_TYPES.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
          {record.targetType !== "school" && (
            <IdSelect
              label="Đối tượng"
              value={record.targetId}
              none="-- Chọn --"
              choices={targetChoices(record.targetType, project).map((c) => ({ id: c.id, name: c.label }))}
              onChange={(targetId) => set({ targetId })}
            />
          )}
        </div>
      </td>
      <td className={TD}>
        <div className="flex gap-1">
          <select className={CELL_INPUT} value={record.day} aria-label="Ngày" onChange={(e) => set({ day: Number(e.target.value) })}>
            {days.map((label, i) => (
              <option key={i} value={i}>
                {label}
              </option>
            ))}
          </select>
          <select className={CELL_INPUT} value={record.session} aria-label="Buổi" onChange={(e) => set({ session: Number(e.target.value) })}>
            {SESSION_LABELS.map((label, i) => (
              <option key={i} value={i}>
                {label}
              </option>
            ))}
          </select>
          <select className={CELL_INPUT} value={record.period} aria-label="Tiết" onChange={(e) => set({ period: Number(e.target.value) })}>
            {[0, 1, 2, 3, 4, 5].map((p) => (
              <option key={p} value={p}>
                Tiết {p + 1}
              </option>
            ))}
          </select>
        </div>
      </td>
      <td className={TD}>
        <label className="inline-flex items-center gap-1.5">
          <input type="checkbox" className={CHECKBOX} checked={record.countsAsPeriod} onChange={(e) => set({ countsAsPeriod: e.target.checked })} />
          Có tiết
        </label>
      </td>
    </>
  );

  return (
    <div data-exceptions-page>
      <PageTitle
        title={`Dữ liệu ngoại lệ (${items.length})`}
        description={
          <>
            Khai báo Chào cờ, Sinh hoạt lớp, họp tổ... Tích chọn "<b>Có tiết</b>" để tính như tiết thực tế và hiển thị in đậm màu tím trên TKB.
          </>
        }
        actions={
          <RecordTools
            tickedCount={tickedIds.length}
            onDeleteTicked={() =>
              list.askThenRun(
                { title: "Xóa các ngoại lệ đã chọn", message: `Bạn có chắc muốn xóa ${tickedIds.length} mục dữ liệu ngoại lệ đã chọn?` },
                () => client.deleteEntities("exceptions", tickedIds),
                `Đã xóa ${tickedIds.length} dữ liệu ngoại lệ.`,
              )
            }
            total={items.length}
            onDeleteAll={() =>
              list.askThenRun(
                { title: "Xóa tất cả dữ liệu ngoại lệ", message: `Xóa toàn bộ ${items.length} mục ngoại lệ (Chào cờ, Sinh hoạt lớp, họp tổ...)?` },
                () => client.clearEntities("exceptions"),
                "Đã xóa tất cả dữ liệu ngoại lệ.",
              )
            }
            addLabel="Thêm ngoại lệ"
            onAdd={() => setDraft(newException())}
          >
            <ExcelTemplateButtons kind="exceptions" />
          </RecordTools>
        }
      />
      <RecordTable
        columns={COLUMNS}
        rows={items}
        rowId={(e) => e.id}
        tick={{ ticked, onChange: setTicked, label: (e) => `Chọn ${e.name}` }}
        editor={draft && { id: draft.id, cells: editorCells(draft), onSave: () => void save(draft), onCancel: () => setDraft(null) }}
        onEdit={(e) => setDraft({ ...e })}
        cells={(e) => (
          <>
            <td className={TD}>
              <button type="button" className={e.countsAsPeriod ? "font-bold text-purple-700" : "hover:text-sky-700"} onClick={() => setDraft({ ...e })}>
                {e.name}
              </button>
            </td>
            <td className={TD}>{targetLabel(e, project)}</td>
            <td className={TD}>{cellLabel(e)}</td>
            <td className={TD}>{e.countsAsPeriod ? "Có tiết (Tím đậm)" : "Không tính tiết"}</td>
          </>
        )}
        actions={(e) => <EditDeleteActions onEdit={() => setDraft({ ...e })} onDelete={() => void apply(() => client.deleteEntity("exceptions", e.id), "Đã xóa ngoại lệ.")} />}
        empty="Chưa có dữ liệu ngoại lệ nào."
        height="max-h-[calc(100vh-220px)]"
      />
      <PendingConfirmDialog pending={list.confirm} onClose={list.closeConfirm} />
    </div>
  );
}

// Exceptions: fixed non-lesson periods (flag ceremony, class meeting,
// department meeting) for the school or one class, class group, teacher or
// department, edited in place.
import { useState } from "react";
import { Pencil, Plus, Trash } from "lucide-react";
import { client } from "../../commands/client";
import type { ExceptionItem } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { ConfirmDialog } from "../../components/ConfirmDialog";
import { CELL_INPUT, CHECKBOX, headTickState, TABLE, TD, TH, THEAD, toggleAll, toggleOne, TR, TR_EDITING, TR_SELECTED } from "../../components/DataTable";
import { PageTitle } from "../../components/PageTitle";
import { useProjectCommand, type PendingConfirm } from "../../components/useProjectCommand";
import { useAppStore } from "../../store";
import { cellLabel, dayChoices, exceptionToSave, newException, SESSION_LABELS, TARGET_TYPES, targetChoices, targetLabel, withTargetType } from "./exceptionRules";

export default function ExceptionsPage() {
  const project = useAppStore((s) => s.project);
  const showToast = useAppStore((s) => s.showToast);
  const apply = useProjectCommand();
  const [draft, setDraft] = useState<ExceptionItem | null>(null);
  const [ticked, setTicked] = useState<Set<number>>(new Set());
  const [confirm, setConfirm] = useState<PendingConfirm | null>(null);
  if (!project) return null;
  const items = project.exceptions;
  const ids = items.map((e) => e.id);
  const tickedIds = ids.filter((id) => ticked.has(id));
  const headState = headTickState(ids, ticked);
  const days = dayChoices(project.schoolInfo.daysPerWeek);

  const save = async (record: ExceptionItem) => {
    const outcome = exceptionToSave(record);
    if (!outcome) return;
    if ("error" in outcome) {
      showToast("error", outcome.error);
      return;
    }
    if (await apply(() => client.upsertException(outcome.item), record.id === 0 ? "Đã thêm dữ liệu ngoại lệ." : "Đã cập nhật dữ liệu ngoại lệ.")) setDraft(null);
  };
  const onKey = (e: React.KeyboardEvent) => {
    if (!draft) return;
    if (e.key === "Enter") {
      e.preventDefault();
      void save(draft);
    } else if (e.key === "Escape") {
      e.preventDefault();
      setDraft(null);
    }
  };
  const set = (fields: Partial<ExceptionItem>) => draft && setDraft({ ...draft, ...fields });

  const editor = (record: ExceptionItem) => (
    <tr key={record.id === 0 ? "new" : record.id} className={TR_EDITING}>
      <td className={TD}>{record.id === 0 && <span className="rounded bg-emerald-100 px-1 text-xs text-emerald-700">Mới</span>}</td>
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
            <select className={CELL_INPUT} value={record.targetId ?? ""} aria-label="Đối tượng" onChange={(e) => set({ targetId: e.target.value ? Number(e.target.value) : null })}>
              <option value="">-- Chọn --</option>
              {targetChoices(record.targetType, project).map((c) => (
                <option key={c.id} value={c.id}>
                  {c.label}
                </option>
              ))}
            </select>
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
      <td className={TD}>
        <div className="flex gap-1">
          <Button size="sm" variant="primary" onClick={() => void save(record)}>
            Lưu (Enter)
          </Button>
          <Button size="sm" onClick={() => setDraft(null)}>
            Hủy (Esc)
          </Button>
        </div>
      </td>
    </tr>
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
          <>
            {tickedIds.length > 0 && (
              <Button
                variant="danger"
                icon={Trash}
                onClick={() =>
                  setConfirm({
                    title: "Xóa các ngoại lệ đã chọn",
                    message: `Bạn có chắc muốn xóa ${tickedIds.length} mục dữ liệu ngoại lệ đã chọn?`,
                    run: async () => {
                      if (await apply(() => client.deleteEntities("exceptions", tickedIds), `Đã xóa ${tickedIds.length} dữ liệu ngoại lệ.`)) setTicked(new Set());
                    },
                  })
                }
              >
                Xóa đã chọn ({tickedIds.length})
              </Button>
            )}
            {items.length > 0 && (
              <Button
                icon={Trash}
                onClick={() =>
                  setConfirm({
                    title: "Xóa tất cả dữ liệu ngoại lệ",
                    message: `Xóa toàn bộ ${items.length} mục ngoại lệ (Chào cờ, Sinh hoạt lớp, họp tổ...)?`,
                    run: async () => {
                      if (await apply(() => client.clearEntities("exceptions"), "Đã xóa tất cả dữ liệu ngoại lệ.")) setTicked(new Set());
                    },
                  })
                }
              >
                Xóa tất cả
              </Button>
            )}
            <Button variant="primary" icon={Plus} onClick={() => setDraft(newException())}>
              Thêm ngoại lệ
            </Button>
          </>
        }
      />
      <div className="max-h-[calc(100vh-220px)] overflow-auto rounded-lg border border-slate-200 bg-white" onKeyDown={onKey}>
        <table className={TABLE}>
          <thead className={THEAD}>
            <tr>
              <th className={`${TH} w-8`}>
                <input
                  type="checkbox"
                  className={CHECKBOX}
                  aria-label="Chọn tất cả"
                  checked={headState === "all"}
                  ref={(el) => {
                    if (el) el.indeterminate = headState === "some";
                  }}
                  onChange={() => setTicked(toggleAll(ids, ticked))}
                />
              </th>
              <th className={TH}>Tên ngoại lệ</th>
              <th className={TH}>Áp dụng cho</th>
              <th className={TH}>Thời điểm</th>
              <th className={TH}>Tính tiết</th>
              <th className={TH}>Thao tác</th>
            </tr>
          </thead>
          <tbody>
            {draft?.id === 0 && editor(draft)}
            {items.map((e) =>
              draft?.id === e.id ? (
                editor(draft)
              ) : (
                <tr key={e.id} className={ticked.has(e.id) ? TR_SELECTED : TR} onDoubleClick={() => setDraft({ ...e })}>
                  <td className={TD}>
                    <input type="checkbox" className={CHECKBOX} aria-label={`Chọn ${e.name}`} checked={ticked.has(e.id)} onChange={() => setTicked(toggleOne(e.id, ticked))} />
                  </td>
                  <td className={TD}>
                    <button type="button" className={e.countsAsPeriod ? "font-bold text-purple-700" : "hover:text-sky-700"} onClick={() => setDraft({ ...e })}>
                      {e.name}
                    </button>
                  </td>
                  <td className={TD}>{targetLabel(e, project)}</td>
                  <td className={TD}>{cellLabel(e)}</td>
                  <td className={TD}>{e.countsAsPeriod ? "Có tiết (Tím đậm)" : "Không tính tiết"}</td>
                  <td className={TD}>
                    <div className="flex gap-0.5">
                      <IconButton icon={Pencil} title="Sửa trực tiếp" onClick={() => setDraft({ ...e })} />
                      <IconButton icon={Trash} title="Xóa" onClick={() => void apply(() => client.deleteEntity("exceptions", e.id), "Đã xóa ngoại lệ.")} />
                    </div>
                  </td>
                </tr>
              ),
            )}
          </tbody>
        </table>
        {items.length === 0 && draft?.id !== 0 && <p className="p-4 text-[13px] text-slate-600">Chưa có dữ liệu ngoại lệ nào.</p>}
      </div>
      <ConfirmDialog
        open={confirm !== null}
        title={confirm?.title ?? ""}
        message={confirm?.message ?? ""}
        onCancel={() => setConfirm(null)}
        onConfirm={() => {
          const run = confirm?.run;
          setConfirm(null);
          void run?.();
        }}
      />
    </div>
  );
}

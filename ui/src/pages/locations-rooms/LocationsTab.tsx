// The sites of the school (campuses, school points) in a small table
// edited in place.
import { useState } from "react";
import { client } from "../../commands/client";
import type { Location, ProjectData } from "../../commands/generated";
import { CELL_INPUT, TD } from "../../components/DataTable";
import { EditDeleteActions, labelColumns, RecordTable } from "../../components/RecordTable";
import { RecordTools } from "../../components/RecordTools";
import type { PendingConfirm, ProjectCommand } from "../../components/useProjectCommand";
import { withFallout } from "../../lib/deletionFallout";
import { blankNameText } from "../../lib/text";
import { appStore } from "../../store";
import { deleteAllConfirm, deleteOneConfirm, newLocation, withCodeFromName } from "./roomRules";

const COLUMNS = labelColumns(["Mã", "Tên địa điểm", "Địa chỉ", "Thao tác"]);

export function LocationsTab({ project, apply, ask }: { project: ProjectData; apply: ProjectCommand; ask: (c: PendingConfirm) => void }) {
  const [draft, setDraft] = useState<Location | null>(null);
  const locations = project.locations;
  const save = async (record: Location) => {
    const item = withCodeFromName(record);
    if (!item) return appStore.getState().showToast("error", blankNameText("địa điểm"));
    if (await apply(() => client.upsertLocation(item), record.id === 0 ? "Đã thêm địa điểm." : "Đã cập nhật địa điểm.")) setDraft(null);
  };
  const editorCells = (r: Location) => (
    <>
      <td className={TD}>
        <input className={CELL_INPUT} value={r.code} placeholder="CS1" aria-label="Mã" onChange={(e) => setDraft({ ...r, code: e.target.value })} />
      </td>
      <td className={TD}>
        <input className={CELL_INPUT} autoFocus value={r.name} placeholder="Tên địa điểm *" aria-label="Tên địa điểm" onChange={(e) => setDraft({ ...r, name: e.target.value })} />
      </td>
      <td className={TD}>
        <input className={CELL_INPUT} value={r.address} placeholder="Địa chỉ" aria-label="Địa chỉ" onChange={(e) => setDraft({ ...r, address: e.target.value })} />
      </td>
    </>
  );
  return (
    <section>
      <div className="mb-3 flex items-center gap-2">
        <h2 className="text-sm font-semibold">Địa điểm / Điểm trường ({locations.length})</h2>
        <div className="ml-auto flex flex-wrap gap-2">
          <RecordTools
            total={locations.length}
            onDeleteAll={() => ask({ ...deleteAllConfirm("địa điểm", locations.length), run: () => apply(() => client.clearEntities("locations"), "Đã xóa tất cả địa điểm.") })}
            addLabel="Thêm địa điểm"
            onAdd={() => setDraft(newLocation())}
          />
        </div>
      </div>
      <RecordTable
        columns={COLUMNS}
        rows={locations}
        rowId={(l) => l.id}
        editor={draft && { id: draft.id, cells: editorCells(draft), onSave: () => void save(draft), onCancel: () => setDraft(null) }}
        onEdit={(l) => setDraft({ ...l })}
        cells={(l) => (
          <>
            <td className={`${TD} font-medium`}>{l.code}</td>
            <td className={TD}>{l.name}</td>
            <td className={TD}>{l.address || "—"}</td>
          </>
        )}
        actions={(l) => (
          <EditDeleteActions
            onEdit={() => setDraft({ ...l })}
            onDelete={() => ask({ ...deleteOneConfirm("địa điểm"), message: withFallout(deleteOneConfirm("địa điểm").message, project, "locations", l.id), run: () => apply(() => client.deleteEntity("locations", l.id), "Đã xóa.") })}
          />
        )}
        empty="Chưa có địa điểm nào."
        height=""
      />
    </section>
  );
}

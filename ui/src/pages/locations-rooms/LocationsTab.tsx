// The sites of the school (campuses, school points) in a small table
// edited in place.
import { useState } from "react";
import { Pencil, Plus, Trash } from "lucide-react";
import { client } from "../../commands/client";
import type { Location, ProjectData } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { CELL_INPUT, TABLE, TD, TH, THEAD, TR, TR_EDITING } from "../../components/DataTable";
import type { PendingConfirm, ProjectCommand } from "../../components/useProjectCommand";
import { deleteAllConfirm, deleteOneConfirm, newLocation, withCodeFromName } from "./roomRules";

export function LocationsTab({ project, apply, ask }: { project: ProjectData; apply: ProjectCommand; ask: (c: PendingConfirm) => void }) {
  const [draft, setDraft] = useState<Location | null>(null);
  const locations = project.locations;
  const save = async (record: Location) => {
    const item = withCodeFromName(record);
    if (!item) return;
    if (await apply(() => client.upsertLocation(item), record.id === 0 ? "Đã thêm địa điểm." : "Đã cập nhật địa điểm.")) setDraft(null);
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
  const editor = (r: Location) => (
    <tr key={r.id === 0 ? "new" : r.id} className={TR_EDITING}>
      <td className={TD}>
        <input className={CELL_INPUT} value={r.code} placeholder="CS1" aria-label="Mã" onChange={(e) => setDraft({ ...r, code: e.target.value })} />
      </td>
      <td className={TD}>
        <input className={CELL_INPUT} autoFocus value={r.name} placeholder="Tên địa điểm *" aria-label="Tên địa điểm" onChange={(e) => setDraft({ ...r, name: e.target.value })} />
      </td>
      <td className={TD}>
        <input className={CELL_INPUT} value={r.address} placeholder="Địa chỉ" aria-label="Địa chỉ" onChange={(e) => setDraft({ ...r, address: e.target.value })} />
      </td>
      <td className={TD}>
        <div className="flex gap-1">
          <Button size="sm" variant="primary" onClick={() => void save(r)}>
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
    <section>
      <div className="mb-3 flex items-center gap-2">
        <h2 className="text-sm font-semibold">Địa điểm / Điểm trường ({locations.length})</h2>
        <div className="ml-auto flex gap-2">
          {locations.length > 0 && (
            <Button
              icon={Trash}
              onClick={() => ask({ ...deleteAllConfirm("địa điểm", locations.length), run: () => apply(() => client.clearEntities("locations"), "Đã xóa tất cả địa điểm.") })}
            >
              Xóa tất cả
            </Button>
          )}
          <Button variant="primary" icon={Plus} onClick={() => setDraft(newLocation())}>
            Thêm địa điểm
          </Button>
        </div>
      </div>
      <div className="overflow-auto rounded-lg border border-slate-200 bg-white" onKeyDown={onKey}>
        <table className={TABLE}>
          <thead className={THEAD}>
            <tr>
              <th className={TH}>Mã</th>
              <th className={TH}>Tên địa điểm</th>
              <th className={TH}>Địa chỉ</th>
              <th className={TH}>Thao tác</th>
            </tr>
          </thead>
          <tbody>
            {draft?.id === 0 && editor(draft)}
            {locations.map((l) =>
              draft?.id === l.id ? (
                editor(draft)
              ) : (
                <tr key={l.id} className={TR} onDoubleClick={() => setDraft({ ...l })}>
                  <td className={`${TD} font-medium`}>{l.code}</td>
                  <td className={TD}>{l.name}</td>
                  <td className={TD}>{l.address || "—"}</td>
                  <td className={TD}>
                    <div className="flex gap-0.5">
                      <IconButton icon={Pencil} title="Sửa trực tiếp" onClick={() => setDraft({ ...l })} />
                      <IconButton
                        icon={Trash}
                        title="Xóa"
                        onClick={() => ask({ ...deleteOneConfirm("địa điểm"), run: () => apply(() => client.deleteEntity("locations", l.id), "Đã xóa.") })}
                      />
                    </div>
                  </td>
                </tr>
              ),
            )}
          </tbody>
        </table>
        {locations.length === 0 && draft?.id !== 0 && <p className="p-4 text-[13px] text-slate-600">Chưa có địa điểm nào.</p>}
      </div>
    </section>
  );
}

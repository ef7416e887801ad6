// Rooms, room groups and the school's sites: rooms edited in place with a
// search and a group filter, groups through the membership editor, sites in
// their own table.
import { useMemo, useState } from "react";
import { Pencil, Plus, Trash } from "lucide-react";
import { client } from "../../commands/client";
import type { Room } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { ConfirmDialog } from "../../components/ConfirmDialog";
import { SelectInput, TextInput } from "../../components/Field";
import { CELL_INPUT, CHECKBOX, headTickState, TABLE, TD, TH, THEAD, toggleAll, toggleOne, TR, TR_EDITING, TR_SELECTED } from "../../components/DataTable";
import { GroupMembersEditor } from "../../components/GroupMembersEditor";
import { PageTabs } from "../../components/PageTabs";
import { PageTitle } from "../../components/PageTitle";
import { useProjectCommand, type PendingConfirm } from "../../components/useProjectCommand";
import { useAppStore } from "../../store";
import { LocationsTab } from "./LocationsTab";
import { deleteAllConfirm, deleteOneConfirm, filterRooms, newRoom, roomKind, roomMembers, withCodeFromName } from "./roomRules";

type Tab = "rooms" | "groups" | "locations";

export default function LocationsRoomsPage() {
  const project = useAppStore((s) => s.project);
  const apply = useProjectCommand();
  const [tab, setTab] = useState<Tab>("rooms");
  const [draft, setDraft] = useState<Room | null>(null);
  const [ticked, setTicked] = useState<Set<number>>(new Set());
  const [query, setQuery] = useState("");
  const [groupFilter, setGroupFilter] = useState<number | null>(null);
  const [confirm, setConfirm] = useState<PendingConfirm | null>(null);
  const members = useMemo(() => roomMembers({ rooms: project?.rooms ?? [], locations: project?.locations ?? [] }), [project?.rooms, project?.locations]);
  if (!project) return null;
  const rooms = project.rooms;
  const shown = filterRooms(rooms, query, groupFilter);
  const shownIds = shown.map((r) => r.id);
  const tickedIds = rooms.filter((r) => ticked.has(r.id)).map((r) => r.id);
  const headState = headTickState(shownIds, ticked);

  const save = async (record: Room) => {
    const item = withCodeFromName(record);
    if (!item) return;
    if (await apply(() => client.upsertRoom(item), record.id === 0 ? "Đã thêm phòng học." : "Đã cập nhật phòng học.")) setDraft(null);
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
  const set = (fields: Partial<Room>) => draft && setDraft({ ...draft, ...fields });
  const idOrNull = (value: string) => (value ? Number(value) : null);

  const editor = (r: Room) => (
    <tr key={r.id === 0 ? "new" : r.id} className={TR_EDITING}>
      <td className={TD}>{r.id === 0 && <span className="rounded bg-emerald-100 px-1 text-xs text-emerald-700">Mới</span>}</td>
      <td className={TD}>
        <input className={`${CELL_INPUT} w-24`} autoFocus={r.id === 0} value={r.code} placeholder={r.id === 0 ? "Mã phòng" : undefined} aria-label="Mã phòng" onChange={(e) => set({ code: e.target.value })} />
      </td>
      <td className={TD}>
        <input className={CELL_INPUT} autoFocus={r.id !== 0} value={r.name} placeholder="Tên phòng *" aria-label="Tên phòng" onChange={(e) => set({ name: e.target.value })} />
      </td>
      <td className={TD}>
        <select className={CELL_INPUT} value={r.groupId ?? ""} aria-label="Nhóm phòng" onChange={(e) => set({ groupId: idOrNull(e.target.value) })}>
          <option value="">-- Nhóm phòng --</option>
          {project.roomGroups.map((g) => (
            <option key={g.id} value={g.id}>
              {g.name}
            </option>
          ))}
        </select>
      </td>
      <td className={TD}>
        <select className={CELL_INPUT} value={r.locationId ?? ""} aria-label="Địa điểm" onChange={(e) => set({ locationId: idOrNull(e.target.value) })}>
          <option value="">-- Địa điểm --</option>
          {project.locations.map((l) => (
            <option key={l.id} value={l.id}>
              {l.name}
            </option>
          ))}
        </select>
      </td>
      <td className={TD}>
        <label className="inline-flex items-center gap-1.5 whitespace-nowrap">
          <input type="checkbox" className={CHECKBOX} checked={r.isSubjectRoom} onChange={(e) => set({ isSubjectRoom: e.target.checked })} />
          Phòng bộ môn
        </label>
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
    <div data-rooms-page>
      <PageTitle title="Dữ liệu Phòng học & Địa điểm" description="Quản lý danh sách phòng học, phân nhóm phòng học hàng loạt và các cơ sở / điểm trường." />
      <PageTabs
        active={tab}
        onChange={setTab}
        tabs={[
          { id: "rooms", label: "Danh sách phòng học", count: rooms.length },
          { id: "groups", label: "Nhóm phòng học", count: project.roomGroups.length },
          { id: "locations", label: "Địa điểm / Cơ sở", count: project.locations.length },
        ]}
      />
      {tab === "rooms" && (
        <>
          <div className="mb-3 flex flex-wrap items-center gap-2">
            <TextInput className="w-64" value={query} onChange={(e) => setQuery(e.target.value)} placeholder="Tìm nhanh mã, tên phòng..." />
            <SelectInput value={groupFilter ?? ""} onChange={(e) => setGroupFilter(idOrNull(e.target.value))} aria-label="Lọc theo nhóm phòng">
              <option value="">Tất cả nhóm phòng</option>
              {project.roomGroups.map((g) => (
                <option key={g.id} value={g.id}>
                  {g.name}
                </option>
              ))}
            </SelectInput>
            <div className="ml-auto flex gap-2">
              {tickedIds.length > 0 && (
                <Button
                  variant="danger"
                  icon={Trash}
                  onClick={() =>
                    setConfirm({
                      title: "Xóa các phòng học đã chọn",
                      message: `Bạn có chắc muốn xóa ${tickedIds.length} phòng học đã chọn?`,
                      run: async () => {
                        if (await apply(() => client.deleteEntities("rooms", tickedIds), `Đã xóa ${tickedIds.length} phòng học.`)) setTicked(new Set());
                      },
                    })
                  }
                >
                  Xóa đã chọn ({tickedIds.length})
                </Button>
              )}
              {rooms.length > 0 && (
                <Button
                  icon={Trash}
                  onClick={() =>
                    setConfirm({
                      ...deleteAllConfirm("phòng học", rooms.length),
                      run: async () => {
                        if (await apply(() => client.clearEntities("rooms"), "Đã xóa tất cả phòng học.")) setTicked(new Set());
                      },
                    })
                  }
                >
                  Xóa tất cả
                </Button>
              )}
              <Button variant="primary" icon={Plus} onClick={() => setDraft(newRoom())}>
                Thêm phòng học
              </Button>
            </div>
          </div>
          <div className="max-h-[calc(100vh-260px)] overflow-auto rounded-lg border border-slate-200 bg-white" onKeyDown={onKey}>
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
                      onChange={() => setTicked(toggleAll(shownIds, ticked))}
                    />
                  </th>
                  <th className={TH}>Mã</th>
                  <th className={TH}>Tên phòng</th>
                  <th className={TH}>Nhóm phòng</th>
                  <th className={TH}>Địa điểm</th>
                  <th className={TH}>Loại</th>
                  <th className={TH}>Thao tác</th>
                </tr>
              </thead>
              <tbody>
                {draft?.id === 0 && editor(draft)}
                {shown.map((r) =>
                  draft?.id === r.id ? (
                    editor(draft)
                  ) : (
                    <tr key={r.id} className={ticked.has(r.id) ? TR_SELECTED : TR} onDoubleClick={() => setDraft({ ...r })}>
                      <td className={TD}>
                        <input type="checkbox" className={CHECKBOX} aria-label={`Chọn ${r.name}`} checked={ticked.has(r.id)} onChange={() => setTicked(toggleOne(r.id, ticked))} />
                      </td>
                      <td className={`${TD} font-medium`}>{r.code}</td>
                      <td className={TD}>
                        <button type="button" className="text-left hover:text-sky-700" onClick={() => setDraft({ ...r })}>
                          {r.name}
                        </button>
                      </td>
                      <td className={TD}>{project.roomGroups.find((g) => g.id === r.groupId)?.name ?? "—"}</td>
                      <td className={TD}>{project.locations.find((l) => l.id === r.locationId)?.name ?? "—"}</td>
                      <td className={TD}>{roomKind(r)}</td>
                      <td className={TD}>
                        <div className="flex gap-0.5">
                          <IconButton icon={Pencil} title="Sửa trực tiếp" onClick={() => setDraft({ ...r })} />
                          <IconButton
                            icon={Trash}
                            title="Xóa"
                            onClick={() => setConfirm({ ...deleteOneConfirm("phòng học"), run: () => apply(() => client.deleteEntity("rooms", r.id), "Đã xóa.") })}
                          />
                        </div>
                      </td>
                    </tr>
                  ),
                )}
              </tbody>
            </table>
            {shown.length === 0 && draft?.id !== 0 && <p className="p-4 text-[13px] text-slate-600">Không có phòng học phù hợp.</p>}
          </div>
        </>
      )}
      {tab === "groups" && (
        <GroupMembersEditor
          groupWord="nhóm phòng học"
          memberWord="phòng học"
          groups={project.roomGroups}
          members={members}
          onCreate={(name, note) => apply(() => client.upsertRoomGroup({ id: 0, name, note }), "Đã thêm nhóm phòng học.")}
          onUpdate={(id, name, note) => apply(() => client.upsertRoomGroup({ id, name, note }), "Đã cập nhật nhóm phòng học.")}
          onDelete={(id) => setConfirm({ ...deleteOneConfirm("nhóm phòng"), run: () => apply(() => client.deleteEntity("room_groups", id), "Đã xóa.") })}
          onSaveMembers={(groupId, ids) => apply(() => client.assignGroupMembers("rooms", groupId, ids), `Đã cập nhật ${ids.length} phòng học vào nhóm.`)}
        />
      )}
      {tab === "locations" && <LocationsTab project={project} apply={apply} ask={setConfirm} />}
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

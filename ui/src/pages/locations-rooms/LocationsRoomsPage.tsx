// Rooms, room groups and the school's sites: rooms edited in place with a
// search and a group filter, groups through the membership editor, sites in
// their own table.
import { useMemo, useState } from "react";
import { client } from "../../commands/client";
import type { Room } from "../../commands/generated";
import { PendingConfirmDialog } from "../../components/ConfirmDialog";
import { CELL_INPUT, CHECKBOX, TD } from "../../components/DataTable";
import { groupEditorCommands } from "../../components/groupCommands";
import { GroupMembersEditor } from "../../components/GroupMembersEditor";
import { PageTabs } from "../../components/PageTabs";
import { PageTitle } from "../../components/PageTitle";
import { EditDeleteActions, IdSelect, labelColumns, RecordTable } from "../../components/RecordTable";
import { RecordBar, RecordTools } from "../../components/RecordTools";
import { useRecordList } from "../../components/useRecordList";
import { blankNameText } from "../../lib/text";
import { withFallout } from "../../lib/deletionFallout";
import { useAppStore } from "../../store";
import { LocationsTab } from "./LocationsTab";
import { deleteAllConfirm, deleteOneConfirm, filterRooms, newRoom, roomKind, roomMembers, withCodeFromName } from "./roomRules";
import { ExcelTemplateButtons } from "../../components/ExcelTemplateButtons";

type Tab = "rooms" | "groups" | "locations";

const COLUMNS = labelColumns(["Mã", "Tên phòng", "Nhóm phòng", "Địa điểm", "Loại", "Thao tác"]);

export default function LocationsRoomsPage() {
  const project = useAppStore((s) => s.project);
  const showToast = useAppStore((s) => s.showToast);
  const list = useRecordList<Room>();
  const { apply, draft, setDraft, ticked, setTicked } = list;
  const [tab, setTab] = useState<Tab>("rooms");
  const [query, setQuery] = useState("");
  const [groupFilter, setGroupFilter] = useState<number | null>(null);
  const members = useMemo(() => roomMembers({ rooms: project?.rooms ?? [], locations: project?.locations ?? [] }), [project?.rooms, project?.locations]);
  if (!project) return null;
  const rooms = project.rooms;
  const shown = filterRooms(rooms, query, groupFilter);
  const tickedIds = rooms.filter((r) => ticked.has(r.id)).map((r) => r.id);

  const save = async (record: Room) => {
    const item = withCodeFromName(record);
    if (!item) return showToast("error", blankNameText("phòng học"));
    if (await apply(() => client.upsertRoom(item), record.id === 0 ? "Đã thêm phòng học." : "Đã cập nhật phòng học.")) setDraft(null);
  };
  const set = (fields: Partial<Room>) => draft && setDraft({ ...draft, ...fields });

  const editorCells = (r: Room) => (
    <>
      <td className={TD}>
        <input className={`${CELL_INPUT} w-24`} autoFocus={r.id === 0} value={r.code} placeholder={r.id === 0 ? "Mã phòng" : undefined} aria-label="Mã phòng" onChange={(e) => set({ code: e.target.value })} />
      </td>
      <td className={TD}>
        <input className={CELL_INPUT} autoFocus={r.id !== 0} value={r.name} placeholder="Tên phòng *" aria-label="Tên phòng" onChange={(e) => set({ name: e.target.value })} />
      </td>
      <td className={TD}>
        <IdSelect label="Nhóm phòng" value={r.groupId} none="-- Nhóm phòng --" choices={project.roomGroups} onChange={(groupId) => set({ groupId })} />
      </td>
      <td className={TD}>
        <IdSelect label="Địa điểm" value={r.locationId} none="-- Địa điểm --" choices={project.locations} onChange={(locationId) => set({ locationId })} />
      </td>
      <td className={TD}>
        <label className="inline-flex items-center gap-1.5 whitespace-nowrap">
          <input type="checkbox" className={CHECKBOX} checked={r.isSubjectRoom} onChange={(e) => set({ isSubjectRoom: e.target.checked })} />
          Phòng bộ môn
        </label>
      </td>
    </>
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
          <RecordBar query={query} onQuery={setQuery} placeholder="Tìm nhanh mã, tên phòng..." filter={{ value: groupFilter, onChange: setGroupFilter, all: "Tất cả nhóm phòng", label: "Lọc theo nhóm phòng", choices: project.roomGroups }}>
              <RecordTools
                tickedCount={tickedIds.length}
                onDeleteTicked={() =>
                  list.askThenRun(
                    { title: "Xóa các phòng học đã chọn", message: withFallout(`Bạn có chắc muốn xóa ${tickedIds.length} phòng học đã chọn?`, project, "rooms", tickedIds) },
                    () => client.deleteEntities("rooms", tickedIds),
                    `Đã xóa ${tickedIds.length} phòng học.`,
                  )
                }
                total={rooms.length}
                onDeleteAll={() => list.askThenRun(deleteAllConfirm("phòng học", rooms.length), () => client.clearEntities("rooms"), "Đã xóa tất cả phòng học.")}
                addLabel="Thêm phòng học"
                onAdd={() => setDraft(newRoom())}
              >
                <ExcelTemplateButtons kind="rooms" />
              </RecordTools>
          </RecordBar>
          <RecordTable
            columns={COLUMNS}
            rows={shown}
            rowId={(r) => r.id}
            tick={{ ticked, onChange: setTicked, label: (r) => `Chọn ${r.name}` }}
            editor={draft && { id: draft.id, cells: editorCells(draft), onSave: () => void save(draft), onCancel: () => setDraft(null) }}
            onEdit={(r) => setDraft({ ...r })}
            cells={(r) => (
              <>
                <td className={`${TD} font-medium`}>{r.code}</td>
                <td className={TD}>
                  <button type="button" className="text-left hover:text-sky-700" onClick={() => setDraft({ ...r })}>
                    {r.name}
                  </button>
                </td>
                <td className={TD}>{project.roomGroups.find((g) => g.id === r.groupId)?.name ?? "—"}</td>
                <td className={TD}>{project.locations.find((l) => l.id === r.locationId)?.name ?? "—"}</td>
                <td className={TD}>{roomKind(r)}</td>
              </>
            )}
            actions={(r) => (
              <EditDeleteActions
                onEdit={() => setDraft({ ...r })}
                onDelete={() => list.askDeleteOne(deleteOneConfirm("phòng học"), "rooms", r.id)}
              />
            )}
            empty="Không có phòng học phù hợp."
          />
        </>
      )}
      {tab === "groups" && (
        <GroupMembersEditor groups={project.roomGroups} members={members} {...groupEditorCommands("rooms", (id, name, note) => () => client.upsertRoomGroup({ id, name, note }), apply, list.ask)} />
      )}
      {tab === "locations" && <LocationsTab project={project} apply={apply} ask={list.ask} />}
      <PendingConfirmDialog pending={list.confirm} onClose={list.closeConfirm} />
    </div>
  );
}

// The two-column editor of the groups of classes, rooms, subjects and
// teachers: groups on the left, the chosen group's members as ticks on the
// right.  It edits only in memory and hands every change to its page.
import { useEffect, useMemo, useState } from "react";
import { Check, Pencil, Plus, Save, Trash, X } from "lucide-react";
import { Button, IconButton } from "./Button";
import { ConfirmDialog } from "./ConfirmDialog";
import { TextInput } from "./Field";
import { CHECKBOX, TD } from "./DataTable";
import { RecordTable } from "./RecordTable";
import {
  countInGroup,
  filterMembers,
  memberIdsToSave,
  membersOf,
  memberStatus,
  selectedGroupOf,
  selectShown,
  type GroupMember,
  type MemberFilter,
  type MemberGroup,
} from "./groupMembers";
import { blankNameText } from "../lib/text";
import { appStore } from "../store";

export interface GroupMembersEditorProps {
  groupWord: string;
  memberWord: string;
  groups: MemberGroup[];
  members: GroupMember[];
  onCreate: (name: string, note: string) => Promise<boolean> | boolean;
  onUpdate: (id: number, name: string, note: string) => Promise<boolean> | boolean;
  onDelete: (id: number) => void;
  onSaveMembers: (groupId: number, memberIds: number[]) => Promise<boolean>;
}

export function GroupMembersEditor({ groupWord, memberWord, groups, members, onCreate, onUpdate, onDelete, onSaveMembers }: GroupMembersEditorProps) {
  const [chosen, setChosen] = useState<number | null>(null);
  const [newName, setNewName] = useState("");
  const [newNote, setNewNote] = useState("");
  const [renaming, setRenaming] = useState<{ id: number; name: string; note: string } | null>(null);
  const [query, setQuery] = useState("");
  const [filter, setFilter] = useState<MemberFilter>("all");
  const [pendingSwitch, setPendingSwitch] = useState<number | null>(null);
  const group = selectedGroupOf(groups, chosen);
  const groupId = group?.id ?? null;
  const [selection, setSelection] = useState<Set<number>>(() => membersOf(members, groupId));
  const [dirty, setDirty] = useState(false);

  // A new group or a changed member list starts the ticks again from what
  // is stored.
  useEffect(() => {
    setSelection(membersOf(members, groupId));
    setDirty(false);
  }, [groupId, members]);

  const shown = useMemo(() => filterMembers(members, query, filter, selection), [members, query, filter, selection]);

  const pick = (id: number) => {
    if (id === groupId) return;
    if (dirty) setPendingSwitch(id);
    else setChosen(id);
  };
  const change = (next: Set<number>) => {
    setSelection(next);
    setDirty(true);
  };
  const toggle = (id: number) => {
    const next = new Set(selection);
    if (next.has(id)) next.delete(id);
    else next.add(id);
    change(next);
  };
  const create = async () => {
    const name = newName.trim();
    if (!name) return appStore.getState().showToast("error", blankNameText("nhóm"));
    const ok = await onCreate(name, newNote.trim());
    if (ok !== false) {
      setNewName("");
      setNewNote("");
    }
  };
  const saveRename = async () => {
    if (!renaming) return;
    if (!renaming.name.trim()) return appStore.getState().showToast("error", blankNameText("nhóm"));
    const ok = await onUpdate(renaming.id, renaming.name.trim(), renaming.note.trim());
    if (ok !== false) setRenaming(null);
  };
  const save = async () => {
    if (!group) return;
    if (await onSaveMembers(group.id, memberIdsToSave(members, selection))) setDirty(false);
  };
  const pendingGroup = groups.find((g) => g.id === pendingSwitch);

  return (
    <div className="grid gap-4 lg:grid-cols-[320px_1fr]" data-group-editor>
      <section className="rounded-lg border border-slate-200 bg-white p-3">
        <h2 className="mb-2 text-sm font-semibold">
          Danh sách {groupWord} ({groups.length})
        </h2>
        <div className="mb-3 flex flex-col gap-2">
          <TextInput
            value={newName}
            onChange={(e) => setNewName(e.target.value)}
            onKeyDown={(e) => e.key === "Enter" && void create()}
            placeholder={`Tên ${groupWord} mới...`}
            aria-label={`Tên ${groupWord} mới`}
          />
          <div className="flex gap-2">
            <TextInput className="flex-1" value={newNote} onChange={(e) => setNewNote(e.target.value)} placeholder="Ghi chú (không bắt buộc)" />
            <Button variant="primary" icon={Plus} disabled={!newName.trim()} title={newName.trim() ? undefined : "Nhập tên nhóm trước"} onClick={() => void create()}>
              Thêm
            </Button>
          </div>
        </div>
        {groups.length === 0 && <p className="text-[13px] text-slate-600">Chưa có {groupWord} nào. Hãy thêm mới ở ô phía trên.</p>}
        <ul className="flex flex-col gap-1">
          {groups.map((g) => (
            <li
              key={g.id}
              className={`rounded-md border px-2 py-1.5 ${g.id === groupId ? "border-sky-300 bg-sky-50" : "border-slate-200 hover:bg-slate-50"}`}
            >
              {renaming?.id === g.id ? (
                <div className="flex flex-col gap-1">
                  <TextInput value={renaming.name} onChange={(e) => setRenaming({ ...renaming, name: e.target.value })} aria-label="Tên nhóm" />
                  <TextInput value={renaming.note} onChange={(e) => setRenaming({ ...renaming, note: e.target.value })} placeholder="Ghi chú" />
                  <div className="flex justify-end gap-1">
                    <Button size="sm" icon={X} onClick={() => setRenaming(null)}>
                      Hủy
                    </Button>
                    <Button size="sm" variant="primary" icon={Check} onClick={() => void saveRename()}>
                      Lưu
                    </Button>
                  </div>
                </div>
              ) : (
                <div className="flex items-center gap-1">
                  <button type="button" className="min-w-0 flex-1 text-left focus-visible:outline-2 focus-visible:outline-sky-500" onClick={() => pick(g.id)}>
                    <span className="block truncate text-sm font-medium">{g.name}</span>
                    {g.note && <span className="block truncate text-xs text-slate-600">{g.note}</span>}
                  </button>
                  <span className="rounded-full bg-slate-100 px-1.5 text-xs text-slate-600 tabular-nums">{countInGroup(members, g.id)}</span>
                  <IconButton icon={Pencil} title="Đổi tên nhóm" onClick={() => setRenaming({ id: g.id, name: g.name, note: g.note })} />
                  <IconButton icon={Trash} title="Xóa nhóm" onClick={() => onDelete(g.id)} />
                </div>
              )}
            </li>
          ))}
        </ul>
      </section>
      <section className="min-w-0 rounded-lg border border-slate-200 bg-white p-3">
        {!group ? (
          <p className="text-[13px] text-slate-600">Hãy tạo ít nhất một {groupWord} ở cột bên trái để bắt đầu chọn thành viên.</p>
        ) : (
          <>
            <div className="mb-2 flex flex-wrap items-center justify-between gap-2">
              <div>
                <h2 className="text-sm font-semibold">Thành viên nhóm: {group.name}</h2>
                <p className="text-[13px] text-slate-600">
                  Đang chọn {selection.size} / {members.length} {memberWord}
                  {dirty && <span className="text-amber-700"> • Có thay đổi chưa lưu</span>}
                </p>
              </div>
              <Button variant="primary" icon={Save} disabled={!dirty} title={dirty ? undefined : "Chưa có thay đổi để lưu"} onClick={() => void save()}>
                Lưu thành viên nhóm
              </Button>
            </div>
            <div className="mb-2 flex flex-wrap items-center gap-2">
              <TextInput className="w-64" value={query} onChange={(e) => setQuery(e.target.value)} placeholder={`Tìm nhanh ${memberWord} theo mã, tên...`} />
              {(
                [
                  ["all", "Tất cả"],
                  ["in_group", `Trong nhóm (${selection.size})`],
                  ["unassigned", "Chưa có nhóm"],
                ] as const
              ).map(([id, label]) => (
                <Button key={id} size="sm" variant={filter === id ? "primary" : "secondary"} onClick={() => setFilter(id)}>
                  {label}
                </Button>
              ))}
              <Button size="sm" onClick={() => change(selectShown(selection, shown, true))}>
                Chọn đang lọc
              </Button>
              <Button size="sm" onClick={() => change(selectShown(selection, shown, false))}>
                Bỏ chọn đang lọc
              </Button>
            </div>
            <RecordTable
              columns={[{ label: "Chọn", className: "w-14" }, { label: "Mã" }, { label: `Tên ${memberWord}` }, { label: "Trạng thái nhóm" }]}
              rows={shown}
              rowId={(m) => m.id}
              look={(m) => ({ tone: selection.has(m.id) ? "selected" : undefined, className: "cursor-pointer", onClick: () => toggle(m.id) })}
              cells={(m) => (
                <>
                  <td className={TD}>
                    <input type="checkbox" className={CHECKBOX} checked={selection.has(m.id)} onChange={() => toggle(m.id)} onClick={(e) => e.stopPropagation()} aria-label={m.name} />
                  </td>
                  <td className={`${TD} font-medium`}>{m.code}</td>
                  <td className={TD}>
                    {m.name}
                    {m.sub && <span className="block text-xs text-slate-600">{m.sub}</span>}
                  </td>
                  <td className={`${TD} text-slate-600`}>{memberStatus(m, selection.has(m.id), group, groups)}</td>
                </>
              )}
              empty={`Không có ${memberWord} phù hợp điều kiện lọc.`}
              height="max-h-[60vh]"
              boxed={false}
            />
          </>
        )}
      </section>
      <ConfirmDialog
        open={pendingGroup !== undefined && group !== null}
        title="Thay đổi chưa được lưu"
        message={`Danh sách ${memberWord} trong ${groupWord} "${group?.name ?? ""}" có thay đổi chưa lưu. Nếu chuyển sang ${groupWord} khác, các thay đổi này sẽ bị hủy. Bạn có chắc muốn chuyển?`}
        confirmLabel="Bỏ thay đổi & Chuyển"
        danger={false}
        onCancel={() => setPendingSwitch(null)}
        onConfirm={() => {
          setChosen(pendingSwitch);
          setPendingSwitch(null);
        }}
      />
    </div>
  );
}

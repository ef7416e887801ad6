// Classes: the list edited in place with search and grade filter, and the
// class groups with their members.
import { useMemo, useState } from "react";
import { Pencil, Plus, Trash } from "lucide-react";
import { client } from "../../commands/client";
import type { SchoolClass } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { ConfirmDialog } from "../../components/ConfirmDialog";
import { SelectInput, TextInput } from "../../components/Field";
import { CELL_INPUT, CHECKBOX, headTickState, TABLE, TD, TH, THEAD, toggleAll, toggleOne, TR, TR_EDITING, TR_SELECTED } from "../../components/DataTable";
import { GroupMembersEditor } from "../../components/GroupMembersEditor";
import { PageTabs } from "../../components/PageTabs";
import { PageTitle } from "../../components/PageTitle";
import { useProjectCommand, type PendingConfirm } from "../../components/useProjectCommand";
import { useAppStore } from "../../store";
import { classMembers, classToSave, filterClasses, gradesWithClasses, newClass, SESSION_MODE_CHOICES, sessionModeLabel } from "./classRules";

const GRADES = Array.from({ length: 12 }, (_, i) => i + 1);

export default function ClassesPage() {
  const project = useAppStore((s) => s.project);
  const apply = useProjectCommand();
  const [tab, setTab] = useState<"list" | "groups">("list");
  const [draft, setDraft] = useState<SchoolClass | null>(null);
  const [ticked, setTicked] = useState<Set<number>>(new Set());
  const [query, setQuery] = useState("");
  const [grade, setGrade] = useState<number | null>(null);
  const [confirm, setConfirm] = useState<PendingConfirm | null>(null);
  const members = useMemo(() => classMembers(project?.classes ?? []), [project?.classes]);
  if (!project) return null;
  const classes = project.classes;
  const shown = filterClasses(classes, query, grade);
  const shownIds = shown.map((c) => c.id);
  const tickedIds = classes.filter((c) => ticked.has(c.id)).map((c) => c.id);
  const headState = headTickState(shownIds, ticked);
  const nameOf = <T extends { id: number; name: string }>(list: T[], id: number | null | undefined) => list.find((x) => x.id === id)?.name ?? "—";
  const teacherName = (id: number | null | undefined) => {
    const t = project.teachers.find((x) => x.id === id);
    return t ? `${t.lastName} ${t.firstName}`.trim() : "—";
  };

  const save = async (record: SchoolClass) => {
    const item = classToSave(record);
    if (!item) return;
    if (await apply(() => client.upsertClass(item), record.id === 0 ? "Đã thêm lớp học." : "Đã cập nhật lớp học.")) setDraft(null);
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
  const set = (fields: Partial<SchoolClass>) => draft && setDraft({ ...draft, ...fields });
  const idOrNull = (value: string) => (value ? Number(value) : null);

  const editor = (record: SchoolClass) => (
    <tr key={record.id === 0 ? "new" : record.id} className={TR_EDITING} data-class-editor>
      <td className={TD}>{record.id === 0 && <span className="rounded bg-emerald-100 px-1 text-xs text-emerald-700">Mới</span>}</td>
      <td className={TD}>
        <input className={CELL_INPUT} autoFocus value={record.name} placeholder="Tên lớp *" aria-label="Tên lớp" onChange={(e) => set({ name: e.target.value })} />
      </td>
      <td className={TD}>
        <select className={CELL_INPUT} value={record.grade} aria-label="Khối" onChange={(e) => set({ grade: Number(e.target.value) })}>
          {GRADES.map((g) => (
            <option key={g} value={g}>
              Khối {g}
            </option>
          ))}
        </select>
      </td>
      <td className={TD}>
        <select className={CELL_INPUT} value={record.sessionMode} aria-label="Buổi học" onChange={(e) => set({ sessionMode: e.target.value })}>
          {SESSION_MODE_CHOICES.map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </td>
      <td className={TD}>
        <select className={CELL_INPUT} value={record.groupId ?? ""} aria-label="Nhóm lớp" onChange={(e) => set({ groupId: idOrNull(e.target.value) })}>
          <option value="">—</option>
          {project.classGroups.map((g) => (
            <option key={g.id} value={g.id}>
              {g.name}
            </option>
          ))}
        </select>
      </td>
      <td className={TD}>
        <select className={CELL_INPUT} value={record.homeroomTeacherId ?? ""} aria-label="Giáo viên chủ nhiệm" onChange={(e) => set({ homeroomTeacherId: idOrNull(e.target.value) })}>
          <option value="">—</option>
          {project.teachers.map((t) => (
            <option key={t.id} value={t.id}>
              {`${t.lastName} ${t.firstName}`.trim()}
            </option>
          ))}
        </select>
      </td>
      <td className={TD}>
        <select className={CELL_INPUT} value={record.locationId ?? ""} aria-label="Địa điểm" onChange={(e) => set({ locationId: idOrNull(e.target.value) })}>
          <option value="">—</option>
          {project.locations.map((l) => (
            <option key={l.id} value={l.id}>
              {l.name}
            </option>
          ))}
        </select>
      </td>
      <td className={TD}>
        <select className={CELL_INPUT} value={record.defaultRoomId ?? ""} aria-label="Phòng chính" onChange={(e) => set({ defaultRoomId: idOrNull(e.target.value) })}>
          <option value="">— Chưa gắn —</option>
          {project.rooms.map((r) => (
            <option key={r.id} value={r.id}>
              {r.name}
            </option>
          ))}
        </select>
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
    <div data-classes-page>
      <PageTitle title="Dữ liệu Lớp học" description="Quản lý danh sách lớp học và phân nhóm lớp (tìm kiếm, tích chọn hàng loạt trong tab Nhóm lớp học)." />
      <PageTabs
        active={tab}
        onChange={setTab}
        tabs={[
          { id: "list", label: "Danh sách lớp học", count: classes.length },
          { id: "groups", label: "Nhóm lớp học", count: project.classGroups.length },
        ]}
      />
      {tab === "list" ? (
        <>
          <div className="mb-3 flex flex-wrap items-center gap-2">
            <TextInput className="w-64" value={query} onChange={(e) => setQuery(e.target.value)} placeholder="Tìm nhanh theo tên lớp, khối..." />
            {classes.length > 0 && (
              <SelectInput value={grade ?? ""} onChange={(e) => setGrade(e.target.value ? Number(e.target.value) : null)} aria-label="Lọc theo khối">
                <option value="">Tất cả khối</option>
                {gradesWithClasses(classes).map((g) => (
                  <option key={g} value={g}>
                    Khối {g}
                  </option>
                ))}
              </SelectInput>
            )}
            <div className="ml-auto flex gap-2">
              {tickedIds.length > 0 && (
                <Button
                  variant="danger"
                  icon={Trash}
                  onClick={() =>
                    setConfirm({
                      title: "Xóa các lớp học đã chọn",
                      message: `Xóa ${tickedIds.length} lớp học đã chọn? Toàn bộ phân công giảng dạy (PCGD) và lịch học thuộc các lớp này cũng sẽ bị xóa.`,
                      run: async () => {
                        if (await apply(() => client.deleteEntities("classes", tickedIds), `Đã xóa ${tickedIds.length} lớp học.`)) setTicked(new Set());
                      },
                    })
                  }
                >
                  Xóa đã chọn ({tickedIds.length})
                </Button>
              )}
              {classes.length > 0 && (
                <Button
                  icon={Trash}
                  onClick={() =>
                    setConfirm({
                      title: "Xóa tất cả lớp học",
                      message: `Xóa toàn bộ ${classes.length} lớp học?\nCảnh báo: Tất cả phân công giảng dạy (PCGD), tiết đã xếp và ràng buộc theo lớp cũng sẽ bị xóa kèm.`,
                      run: async () => {
                        if (await apply(() => client.clearEntities("classes"), "Đã xóa toàn bộ lớp học.")) setTicked(new Set());
                      },
                    })
                  }
                >
                  Xóa tất cả
                </Button>
              )}
              <Button variant="primary" icon={Plus} onClick={() => setDraft(newClass(project))}>
                Thêm lớp học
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
                  <th className={TH}>Tên lớp</th>
                  <th className={TH}>Khối</th>
                  <th className={TH}>Buổi học</th>
                  <th className={TH}>Nhóm lớp</th>
                  <th className={TH}>Giáo viên chủ nhiệm</th>
                  <th className={TH}>Địa điểm</th>
                  <th className={TH}>Phòng chính</th>
                  <th className={TH}>Thao tác</th>
                </tr>
              </thead>
              <tbody>
                {draft?.id === 0 && editor(draft)}
                {shown.map((c) =>
                  draft?.id === c.id ? (
                    editor(draft)
                  ) : (
                    <tr key={c.id} className={ticked.has(c.id) ? TR_SELECTED : TR} onDoubleClick={() => setDraft({ ...c })}>
                      <td className={TD}>
                        <input type="checkbox" className={CHECKBOX} aria-label={`Chọn lớp ${c.name}`} checked={ticked.has(c.id)} onChange={() => setTicked(toggleOne(c.id, ticked))} />
                      </td>
                      <td className={`${TD} font-medium`}>
                        <button type="button" className="hover:text-sky-700" onClick={() => setDraft({ ...c })}>
                          {c.name}
                        </button>
                      </td>
                      <td className={TD}>Khối {c.grade}</td>
                      <td className={TD}>{sessionModeLabel(c.sessionMode)}</td>
                      <td className={TD}>{nameOf(project.classGroups, c.groupId)}</td>
                      <td className={TD}>{teacherName(c.homeroomTeacherId)}</td>
                      <td className={TD}>{nameOf(project.locations, c.locationId)}</td>
                      <td className={TD}>{nameOf(project.rooms, c.defaultRoomId)}</td>
                      <td className={TD}>
                        <div className="flex gap-0.5">
                          <IconButton icon={Pencil} title="Sửa trực tiếp" onClick={() => setDraft({ ...c })} />
                          <IconButton
                            icon={Trash}
                            title="Xóa"
                            onClick={() =>
                              setConfirm({
                                title: "Xóa lớp học",
                                message: "Bạn có chắc muốn xóa lớp học này? Các dữ liệu PCGD và lịch liên quan có thể bị ảnh hưởng.",
                                run: () => apply(() => client.deleteEntity("classes", c.id), "Đã xóa."),
                              })
                            }
                          />
                        </div>
                      </td>
                    </tr>
                  ),
                )}
              </tbody>
            </table>
            {shown.length === 0 && draft?.id !== 0 && <p className="p-4 text-[13px] text-slate-600">Không có lớp học nào.</p>}
          </div>
        </>
      ) : (
        <GroupMembersEditor
          groupWord="nhóm lớp học"
          memberWord="lớp học"
          groups={project.classGroups}
          members={members}
          onCreate={(name, note) => apply(() => client.upsertClassGroup({ id: 0, name, note }), "Đã thêm nhóm lớp học.")}
          onUpdate={(id, name, note) => apply(() => client.upsertClassGroup({ id, name, note }), "Đã cập nhật nhóm lớp học.")}
          onDelete={(id) =>
            setConfirm({
              title: "Xóa nhóm lớp",
              message: "Bạn có chắc muốn xóa nhóm lớp này? Các dữ liệu PCGD và lịch liên quan có thể bị ảnh hưởng.",
              run: () => apply(() => client.deleteEntity("class_groups", id), "Đã xóa."),
            })
          }
          onSaveMembers={(groupId, ids) => apply(() => client.assignGroupMembers("classes", groupId, ids), `Đã cập nhật ${ids.length} lớp học vào nhóm.`)}
        />
      )}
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

// Subjects: the list edited in place (colour, codes, group, category,
// difficulty, required room, standard periods) and the subject groups.
import { useMemo, useState } from "react";
import { Pencil, Plus, Trash } from "lucide-react";
import { client } from "../../commands/client";
import type { Subject } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { ConfirmDialog } from "../../components/ConfirmDialog";
import { SelectInput, TextInput } from "../../components/Field";
import { CELL_INPUT, CHECKBOX, headTickState, TABLE, TD, TH, THEAD, toggleAll, toggleOne, TR, TR_EDITING, TR_SELECTED } from "../../components/DataTable";
import { GroupMembersEditor } from "../../components/GroupMembersEditor";
import { PageTabs } from "../../components/PageTabs";
import { PageTitle } from "../../components/PageTitle";
import { useProjectCommand, type PendingConfirm } from "../../components/useProjectCommand";
import { useAppStore } from "../../store";
import {
  CATEGORY_LABELS,
  DIFFICULTY_EDITOR,
  DIFFICULTY_TABLE,
  filterSubjects,
  formatStandards,
  newSubject,
  placeValue,
  requiredPlace,
  SUBJECT_COLORS,
  subjectMembers,
  subjectToSave,
  withPlace,
} from "./subjectRules";

interface Draft {
  record: Subject;
  standards: string;
}

export default function SubjectsPage() {
  const project = useAppStore((s) => s.project);
  const apply = useProjectCommand();
  const [tab, setTab] = useState<"list" | "groups">("list");
  const [draft, setDraft] = useState<Draft | null>(null);
  const [ticked, setTicked] = useState<Set<number>>(new Set());
  const [query, setQuery] = useState("");
  const [groupFilter, setGroupFilter] = useState<number | null>(null);
  const [confirm, setConfirm] = useState<PendingConfirm | null>(null);
  const members = useMemo(() => subjectMembers(project?.subjects ?? []), [project?.subjects]);
  if (!project) return null;
  const subjects = project.subjects;
  const shown = filterSubjects(subjects, query, groupFilter);
  const shownIds = shown.map((s) => s.id);
  const tickedIds = subjects.filter((s) => ticked.has(s.id)).map((s) => s.id);
  const headState = headTickState(shownIds, ticked);
  const edit = (s: Subject) => setDraft({ record: { ...s }, standards: formatStandards(s.standardPeriods) });

  const save = async (d: Draft) => {
    const item = subjectToSave(d.record, d.standards);
    if (!item) return;
    if (await apply(() => client.upsertSubject(item), d.record.id === 0 ? "Đã thêm môn học." : "Đã cập nhật môn học.")) setDraft(null);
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
  const set = (fields: Partial<Subject>) => draft && setDraft({ ...draft, record: { ...draft.record, ...fields } });

  const editor = (d: Draft) => {
    const r = d.record;
    return (
      <tr key={r.id === 0 ? "new" : r.id} className={TR_EDITING}>
        <td className={TD}>{r.id === 0 && <span className="rounded bg-emerald-100 px-1 text-xs text-emerald-700">Mới</span>}</td>
        <td className={TD}>
          <select className={CELL_INPUT} title="Màu hiển thị" aria-label="Màu hiển thị" value={r.color} style={{ color: r.color }} onChange={(e) => set({ color: e.target.value })}>
            {SUBJECT_COLORS.map((c) => (
              <option key={c} value={c} style={{ color: c }}>
                ● {c}
              </option>
            ))}
          </select>
        </td>
        <td className={TD}>
          <input className={`${CELL_INPUT} w-20`} value={r.code} placeholder="Mã" aria-label="Mã" onChange={(e) => set({ code: e.target.value })} />
        </td>
        <td className={TD}>
          <input className={CELL_INPUT} autoFocus value={r.name} placeholder="Tên môn học *" aria-label="Tên môn học" onChange={(e) => set({ name: e.target.value })} />
        </td>
        <td className={TD}>
          <input className={`${CELL_INPUT} w-20`} value={r.shortName} placeholder="Viết tắt" aria-label="Viết tắt" onChange={(e) => set({ shortName: e.target.value })} />
        </td>
        <td className={TD}>
          <select className={CELL_INPUT} value={r.groupId ?? ""} aria-label="Nhóm môn" onChange={(e) => set({ groupId: e.target.value ? Number(e.target.value) : null })}>
            <option value="">—</option>
            {project.subjectGroups.map((g) => (
              <option key={g.id} value={g.id}>
                {g.name}
              </option>
            ))}
          </select>
        </td>
        <td className={TD}>
          <select className={CELL_INPUT} value={r.category ?? "bat_buoc"} aria-label="Phân loại" onChange={(e) => set({ category: e.target.value })}>
            {Object.entries(CATEGORY_LABELS).map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
        </td>
        <td className={TD}>
          <select className={CELL_INPUT} value={r.difficulty ?? 2} aria-label="Độ nặng" onChange={(e) => set({ difficulty: Number(e.target.value) })}>
            {DIFFICULTY_EDITOR.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
        </td>
        <td className={TD}>
          <select className={CELL_INPUT} value={placeValue(r)} aria-label="Phòng yêu cầu" onChange={(e) => setDraft({ ...d, record: withPlace(r, e.target.value) })}>
            <option value="">— Không yêu cầu —</option>
            <optgroup label="Phòng cụ thể">
              {project.rooms.map((room) => (
                <option key={room.id} value={`room:${room.id}`}>
                  {room.name}
                </option>
              ))}
            </optgroup>
            <optgroup label="Nhóm phòng">
              {project.roomGroups.map((g) => (
                <option key={g.id} value={`group:${g.id}`}>
                  Nhóm: {g.name}
                </option>
              ))}
            </optgroup>
          </select>
        </td>
        <td className={TD}>
          <input className={`${CELL_INPUT} w-28`} value={d.standards} placeholder="VD: 10:4, 11:4" aria-label="Tiết chuẩn" onChange={(e) => setDraft({ ...d, standards: e.target.value })} />
        </td>
        <td className={TD}>
          <div className="flex gap-1">
            <Button size="sm" variant="primary" onClick={() => void save(d)}>
              Lưu (Enter)
            </Button>
            <Button size="sm" onClick={() => setDraft(null)}>
              Hủy (Esc)
            </Button>
          </div>
        </td>
      </tr>
    );
  };

  return (
    <div data-subjects-page>
      <PageTitle title="Dữ liệu Môn học" description="Quản lý danh sách môn học và phân nhóm môn học (tìm kiếm, tích chọn hàng loạt trong tab Nhóm môn học)." />
      <PageTabs
        active={tab}
        onChange={setTab}
        tabs={[
          { id: "list", label: "Danh sách môn học", count: subjects.length },
          { id: "groups", label: "Nhóm môn học", count: project.subjectGroups.length },
        ]}
      />
      {tab === "list" ? (
        <>
          <div className="mb-3 flex flex-wrap items-center gap-2">
            <TextInput className="w-64" value={query} onChange={(e) => setQuery(e.target.value)} placeholder="Tìm theo mã, tên môn..." />
            <SelectInput value={groupFilter ?? ""} onChange={(e) => setGroupFilter(e.target.value ? Number(e.target.value) : null)} aria-label="Lọc theo nhóm môn">
              <option value="">Tất cả nhóm môn</option>
              {project.subjectGroups.map((g) => (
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
                      title: "Xóa các môn học đã chọn",
                      message: `Xóa ${tickedIds.length} môn học đã chọn?\nToàn bộ phân công giảng dạy (PCGD), lịch học và ràng buộc thuộc các môn này cũng sẽ bị xóa.`,
                      run: async () => {
                        if (await apply(() => client.deleteEntities("subjects", tickedIds), `Đã xóa ${tickedIds.length} môn học.`)) setTicked(new Set());
                      },
                    })
                  }
                >
                  Xóa đã chọn ({tickedIds.length})
                </Button>
              )}
              {subjects.length > 0 && (
                <Button
                  icon={Trash}
                  onClick={() =>
                    setConfirm({
                      title: "Xóa tất cả môn học",
                      message: `Xóa toàn bộ ${subjects.length} môn học?\nCảnh báo: Tất cả phân công giảng dạy (PCGD), tiết đã xếp và ràng buộc theo môn sẽ bị xóa kèm.`,
                      run: async () => {
                        if (await apply(() => client.clearEntities("subjects"), "Đã xóa toàn bộ môn học.")) setTicked(new Set());
                      },
                    })
                  }
                >
                  Xóa tất cả
                </Button>
              )}
              <Button variant="primary" icon={Plus} onClick={() => setDraft({ record: newSubject(), standards: "" })}>
                Thêm môn học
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
                  <th className={TH}>Màu</th>
                  <th className={TH}>Mã</th>
                  <th className={TH}>Tên môn học</th>
                  <th className={TH}>Viết tắt</th>
                  <th className={TH}>Nhóm môn</th>
                  <th className={TH}>Phân loại</th>
                  <th className={TH}>Độ nặng</th>
                  <th className={TH}>Phòng yêu cầu</th>
                  <th className={TH}>Tiết chuẩn</th>
                  <th className={TH}>Thao tác</th>
                </tr>
              </thead>
              <tbody>
                {draft?.record.id === 0 && editor(draft)}
                {shown.map((s) =>
                  draft?.record.id === s.id ? (
                    editor(draft)
                  ) : (
                    <tr key={s.id} className={ticked.has(s.id) ? TR_SELECTED : TR} onDoubleClick={() => edit(s)}>
                      <td className={TD}>
                        <input type="checkbox" className={CHECKBOX} aria-label={`Chọn ${s.name}`} checked={ticked.has(s.id)} onChange={() => setTicked(toggleOne(s.id, ticked))} />
                      </td>
                      <td className={TD}>
                        <span className="inline-block h-3 w-3 rounded-full" style={{ background: s.color || "#6366f1" }} aria-hidden="true" />
                      </td>
                      <td className={`${TD} font-semibold`}>{s.code}</td>
                      <td className={TD}>
                        <button type="button" className="text-left hover:text-sky-700" onClick={() => edit(s)}>
                          {s.name}
                        </button>
                      </td>
                      <td className={TD}>{s.shortName}</td>
                      <td className={TD}>{project.subjectGroups.find((g) => g.id === s.groupId)?.name ?? "—"}</td>
                      <td className={TD}>{CATEGORY_LABELS[s.category ?? "bat_buoc"] ?? s.category}</td>
                      <td className={TD}>{DIFFICULTY_TABLE[s.difficulty ?? 2] ?? s.difficulty}</td>
                      <td className={TD}>{requiredPlace(s, project)}</td>
                      <td className={TD}>{formatStandards(s.standardPeriods) || "—"}</td>
                      <td className={TD}>
                        <div className="flex gap-0.5">
                          <IconButton icon={Pencil} title="Sửa trực tiếp" onClick={() => edit(s)} />
                          <IconButton
                            icon={Trash}
                            title="Xóa"
                            onClick={() =>
                              setConfirm({
                                title: "Xóa môn học",
                                message: "Bạn có chắc muốn xóa môn học này? Các dữ liệu PCGD, lịch học và ràng buộc liên quan có thể bị ảnh hưởng.",
                                run: () => apply(() => client.deleteEntity("subjects", s.id), "Đã xóa."),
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
            {shown.length === 0 && draft?.record.id !== 0 && <p className="p-4 text-[13px] text-slate-600">Không có môn học nào.</p>}
          </div>
        </>
      ) : (
        <GroupMembersEditor
          groupWord="nhóm môn học"
          memberWord="môn học"
          groups={project.subjectGroups}
          members={members}
          onCreate={(name, note) => apply(() => client.upsertSubjectGroup({ id: 0, name, note }), "Đã thêm nhóm môn học.")}
          onUpdate={(id, name, note) => apply(() => client.upsertSubjectGroup({ id, name, note }), "Đã cập nhật nhóm môn học.")}
          onDelete={(id) =>
            setConfirm({
              title: "Xóa nhóm môn học",
              message: "Bạn có chắc muốn xóa nhóm môn học này? Các dữ liệu PCGD, lịch học và ràng buộc liên quan có thể bị ảnh hưởng.",
              run: () => apply(() => client.deleteEntity("subject_groups", id), "Đã xóa."),
            })
          }
          onSaveMembers={(groupId, ids) => apply(() => client.assignGroupMembers("subjects", groupId, ids), `Đã cập nhật ${ids.length} môn học vào nhóm.`)}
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

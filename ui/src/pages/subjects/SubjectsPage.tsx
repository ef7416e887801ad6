// Subjects: the list edited in place (colour, codes, group, category,
// difficulty, required room, standard periods) and the subject groups.
import { useMemo, useState } from "react";
import { client } from "../../commands/client";
import type { Subject } from "../../commands/generated";
import { PendingConfirmDialog } from "../../components/ConfirmDialog";
import { CELL_INPUT, TD } from "../../components/DataTable";
import { groupEditorCommands } from "../../components/groupCommands";
import { GroupMembersEditor } from "../../components/GroupMembersEditor";
import { PageTabs } from "../../components/PageTabs";
import { PageTitle } from "../../components/PageTitle";
import { EditDeleteActions, IdSelect, labelColumns, RecordTable } from "../../components/RecordTable";
import { RecordBar, RecordTools } from "../../components/RecordTools";
import { useRecordList } from "../../components/useRecordList";
import { blankNameText } from "../../lib/text";
import { withFallout } from "../../lib/deletionFallout";
import { appStore, useAppStore } from "../../store";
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
  standardsProblem,
  subjectToSave,
  withPlace,
} from "./subjectRules";
import { ExcelTemplateButtons } from "../../components/ExcelTemplateButtons";

const COLUMNS = labelColumns(["Màu", "Mã", "Tên môn học", "Viết tắt", "Nhóm môn", "Phân loại", "Độ nặng", "Phòng yêu cầu", "Tiết chuẩn", "Thao tác"]);

interface Draft {
  record: Subject;
  standards: string;
}

export default function SubjectsPage() {
  const project = useAppStore((s) => s.project);
  const list = useRecordList<Draft>();
  const { apply, draft, setDraft, ticked, setTicked } = list;
  const [tab, setTab] = useState<"list" | "groups">("list");
  const [query, setQuery] = useState("");
  const [groupFilter, setGroupFilter] = useState<number | null>(null);
  const members = useMemo(() => subjectMembers(project?.subjects ?? []), [project?.subjects]);
  if (!project) return null;
  const subjects = project.subjects;
  const shown = filterSubjects(subjects, query, groupFilter);
  const tickedIds = subjects.filter((s) => ticked.has(s.id)).map((s) => s.id);
  const edit = (s: Subject) => setDraft({ record: { ...s }, standards: formatStandards(s.standardPeriods) });

  const save = async (d: Draft) => {
    const item = subjectToSave(d.record, d.standards);
    if (!item) return appStore.getState().showToast("error", blankNameText("môn học"));
    const standards = standardsProblem(d.standards);
    if (standards) return appStore.getState().showToast("error", standards);
    if (await apply(() => client.upsertSubject(item), d.record.id === 0 ? "Đã thêm môn học." : "Đã cập nhật môn học.")) setDraft(null);
  };
  const set = (fields: Partial<Subject>) => draft && setDraft({ ...draft, record: { ...draft.record, ...fields } });

  const editorCells = (d: Draft) => {
    const r = d.record;
    return (
      <>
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
          <IdSelect label="Nhóm môn" value={r.groupId} none="—" choices={project.subjectGroups} onChange={(groupId) => set({ groupId })} />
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
      </>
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
          <RecordBar query={query} onQuery={setQuery} placeholder="Tìm theo mã, tên môn..." filter={{ value: groupFilter, onChange: setGroupFilter, all: "Tất cả nhóm môn", label: "Lọc theo nhóm môn", choices: project.subjectGroups }}>
              <RecordTools
                tickedCount={tickedIds.length}
                onDeleteTicked={() =>
                  list.askThenRun(
                    {
                      title: "Xóa các môn học đã chọn",
                      message: withFallout(`Xóa ${tickedIds.length} môn học đã chọn?\nToàn bộ phân công giảng dạy (PCGD), lịch học và ràng buộc thuộc các môn này cũng sẽ bị xóa.`, project, "subjects", tickedIds),
                    },
                    () => client.deleteEntities("subjects", tickedIds),
                    `Đã xóa ${tickedIds.length} môn học.`,
                  )
                }
                total={subjects.length}
                onDeleteAll={() =>
                  list.askThenRun(
                    {
                      title: "Xóa tất cả môn học",
                      message: `Xóa toàn bộ ${subjects.length} môn học?\nCảnh báo: Tất cả phân công giảng dạy (PCGD), tiết đã xếp và ràng buộc theo môn sẽ bị xóa kèm.`,
                    },
                    () => client.clearEntities("subjects"),
                    "Đã xóa toàn bộ môn học.",
                  )
                }
                addLabel="Thêm môn học"
                onAdd={() => setDraft({ record: newSubject(), standards: "" })}
              >
                <ExcelTemplateButtons kind="subjects" />
              </RecordTools>
          </RecordBar>
          <RecordTable
            columns={COLUMNS}
            rows={shown}
            rowId={(s) => s.id}
            tick={{ ticked, onChange: setTicked, label: (s) => `Chọn ${s.name}` }}
            editor={draft && { id: draft.record.id, cells: editorCells(draft), onSave: () => void save(draft), onCancel: () => setDraft(null) }}
            onEdit={edit}
            cells={(s) => (
              <>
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
              </>
            )}
            actions={(s) => (
              <EditDeleteActions
                onEdit={() => edit(s)}
                onDelete={() =>
                  list.askDeleteOne(
                    { title: "Xóa môn học", message: "Bạn có chắc muốn xóa môn học này? Các dữ liệu PCGD, lịch học và ràng buộc liên quan có thể bị ảnh hưởng." },
                    "subjects",
                    s.id,
                  )
                }
              />
            )}
            empty="Không có môn học nào."
          />
        </>
      ) : (
        <GroupMembersEditor groups={project.subjectGroups} members={members} {...groupEditorCommands("subjects", (id, name, note) => () => client.upsertSubjectGroup({ id, name, note }), apply, list.ask)} />
      )}
      <PendingConfirmDialog pending={list.confirm} onClose={list.closeConfirm} />
    </div>
  );
}

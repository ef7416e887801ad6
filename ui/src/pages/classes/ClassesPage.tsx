// Classes: the list edited in place with search and grade filter, and the
// class groups with their members.
import { useMemo, useState } from "react";
import { client } from "../../commands/client";
import type { SchoolClass } from "../../commands/generated";
import { PendingConfirmDialog } from "../../components/ConfirmDialog";
import { CELL_INPUT, TD } from "../../components/DataTable";
import { groupEditorCommands } from "../../components/groupCommands";
import { GroupMembersEditor } from "../../components/GroupMembersEditor";
import { PageTabs } from "../../components/PageTabs";
import { PageTitle } from "../../components/PageTitle";
import { EditDeleteActions, IdSelect, labelColumns, RecordTable } from "../../components/RecordTable";
import { RecordBar, RecordTools } from "../../components/RecordTools";
import { useRecordList } from "../../components/useRecordList";
import { withFallout } from "../../lib/deletionFallout";
import { useAppStore } from "../../store";
import { classMembers, classToSave, NO_CLASS_NAME_TEXT, filterClasses, gradesWithClasses, newClass, SESSION_MODE_CHOICES, sessionModeLabel } from "./classRules";
import { ExcelTemplateButtons } from "../../components/ExcelTemplateButtons";
import { personFullName } from "../../lib/labels";

const GRADES = Array.from({ length: 12 }, (_, i) => i + 1);
const COLUMNS = labelColumns(["Tên lớp", "Khối", "Buổi học", "Nhóm lớp", "Giáo viên chủ nhiệm", "Địa điểm", "Phòng chính", "Thao tác"]);

export default function ClassesPage() {
  const project = useAppStore((s) => s.project);
  const list = useRecordList<SchoolClass>();
  const { apply, draft, setDraft, ticked, setTicked } = list;
  const [tab, setTab] = useState<"list" | "groups">("list");
  const [query, setQuery] = useState("");
  const [grade, setGrade] = useState<number | null>(null);
  // Set by a save refused for a blank name, until the name is typed.
  const [nameRefused, setNameRefused] = useState(false);
  const showToast = useAppStore((s) => s.showToast);
  const members = useMemo(() => classMembers(project?.classes ?? []), [project?.classes]);
  if (!project) return null;
  const classes = project.classes;
  const shown = filterClasses(classes, query, grade);
  const tickedIds = classes.filter((c) => ticked.has(c.id)).map((c) => c.id);
  const nameOf = <T extends { id: number; name: string }>(list: T[], id: number | null | undefined) => list.find((x) => x.id === id)?.name ?? "—";
  const teacherName = (id: number | null | undefined) => {
    const t = project.teachers.find((x) => x.id === id);
    return t ? personFullName(t) : "—";
  };

  const save = async (record: SchoolClass) => {
    const item = classToSave(record);
    if (!item) {
      setNameRefused(true);
      showToast("error", NO_CLASS_NAME_TEXT);
      return;
    }
    setNameRefused(false);
    if (await apply(() => client.upsertClass(item), record.id === 0 ? "Đã thêm lớp học." : "Đã cập nhật lớp học.")) setDraft(null);
  };
  const set = (fields: Partial<SchoolClass>) => draft && setDraft({ ...draft, ...fields });
  const nameMissing = nameRefused && (draft?.name.trim() ?? "") === "";

  const editorCells = (record: SchoolClass) => (
    <>
      <td className={TD}>
        <input
          className={`${CELL_INPUT} ${nameMissing ? "border-red-500" : ""}`}
          autoFocus
          value={record.name}
          placeholder="Tên lớp *"
          aria-label="Tên lớp"
          aria-invalid={nameMissing || undefined}
          onChange={(e) => set({ name: e.target.value })}
        />
        {nameMissing && <p className="text-xs text-red-700" data-field-error>{NO_CLASS_NAME_TEXT}</p>}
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
        <IdSelect label="Nhóm lớp" value={record.groupId} none="—" choices={project.classGroups} onChange={(groupId) => set({ groupId })} />
      </td>
      <td className={TD}>
        <IdSelect
          label="Giáo viên chủ nhiệm"
          value={record.homeroomTeacherId}
          none="—"
          choices={project.teachers.map((t) => ({ id: t.id, name: personFullName(t) }))}
          onChange={(homeroomTeacherId) => set({ homeroomTeacherId })}
        />
      </td>
      <td className={TD}>
        <IdSelect label="Địa điểm" value={record.locationId} none="—" choices={project.locations} onChange={(locationId) => set({ locationId })} />
      </td>
      <td className={TD}>
        <IdSelect label="Phòng chính" value={record.defaultRoomId} none="— Chưa gắn —" choices={project.rooms} onChange={(defaultRoomId) => set({ defaultRoomId })} />
      </td>
    </>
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
          <RecordBar query={query} onQuery={setQuery} placeholder="Tìm nhanh theo tên lớp, khối..." filter={classes.length > 0 ? { value: grade, onChange: setGrade, all: "Tất cả khối", label: "Lọc theo khối", choices: gradesWithClasses(classes).map((g) => ({ id: g, name: `Khối ${g}` })) } : undefined}>
              <RecordTools
                tickedCount={tickedIds.length}
                onDeleteTicked={() =>
                  list.askThenRun(
                    {
                      title: "Xóa các lớp học đã chọn",
                      message: withFallout(`Xóa ${tickedIds.length} lớp học đã chọn? Toàn bộ phân công giảng dạy (PCGD) và lịch học thuộc các lớp này cũng sẽ bị xóa.`, project, "classes", tickedIds),
                    },
                    () => client.deleteEntities("classes", tickedIds),
                    `Đã xóa ${tickedIds.length} lớp học.`,
                  )
                }
                total={classes.length}
                onDeleteAll={() =>
                  list.askThenRun(
                    {
                      title: "Xóa tất cả lớp học",
                      message: `Xóa toàn bộ ${classes.length} lớp học?\nCảnh báo: Tất cả phân công giảng dạy (PCGD), tiết đã xếp và ràng buộc theo lớp cũng sẽ bị xóa kèm.`,
                    },
                    () => client.clearEntities("classes"),
                    "Đã xóa toàn bộ lớp học.",
                  )
                }
                addLabel="Thêm lớp học"
                onAdd={() => setDraft(newClass(project))}
              >
                <ExcelTemplateButtons kind="classes" />
              </RecordTools>
          </RecordBar>
          <RecordTable
            columns={COLUMNS}
            rows={shown}
            rowId={(c) => c.id}
            tick={{ ticked, onChange: setTicked, label: (c) => `Chọn lớp ${c.name}` }}
            editor={draft && { id: draft.id, cells: editorCells(draft), onSave: () => void save(draft), onCancel: () => setDraft(null), attrs: { "data-class-editor": true } }}
            onEdit={(c) => setDraft({ ...c })}
            cells={(c) => (
              <>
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
              </>
            )}
            actions={(c) => (
              <EditDeleteActions
                onEdit={() => setDraft({ ...c })}
                onDelete={() =>
                  list.askDeleteOne(
                    { title: "Xóa lớp học", message: "Bạn có chắc muốn xóa lớp học này? Các dữ liệu PCGD và lịch liên quan có thể bị ảnh hưởng." },
                    "classes",
                    c.id,
                  )
                }
              />
            )}
            empty="Không có lớp học nào."
          />
        </>
      ) : (
        <GroupMembersEditor groups={project.classGroups} members={members} {...groupEditorCommands("classes", (id, name, note) => () => client.upsertClassGroup({ id, name, note }), apply, list.ask)} />
      )}
      <PendingConfirmDialog pending={list.confirm} onClose={list.closeConfirm} />
    </div>
  );
}

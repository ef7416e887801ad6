// Teachers: the list edited in place and in a detail drawer, the teacher
// groups (departments), and the homeroom, duty and leader views that set
// related data directly.
import { useMemo, useState } from "react";
import { Pencil, PanelRight, Trash } from "lucide-react";
import { client } from "../../commands/client";
import type { Teacher } from "../../commands/generated";
import { IconButton } from "../../components/Button";
import { PendingConfirmDialog } from "../../components/ConfirmDialog";
import { CELL_INPUT, TD } from "../../components/DataTable";
import { groupEditorCommands } from "../../components/groupCommands";
import { GroupMembersEditor } from "../../components/GroupMembersEditor";
import { PageTabs } from "../../components/PageTabs";
import { PageTitle } from "../../components/PageTitle";
import { IdSelect, RecordTable, type TableColumn } from "../../components/RecordTable";
import { RecordBar, RecordTools } from "../../components/RecordTools";
import { useRecordList } from "../../components/useRecordList";
import { withFallout } from "../../lib/deletionFallout";
import { useAppStore } from "../../store";
import { DutiesTab, HomeroomTab, LeadersTab } from "./TeacherRoleTabs";
import { TeacherDrawer } from "./TeacherDrawer";
import { EMPLOYMENT_LABELS, employmentLabel, filterTeachers, newTeacher, quotaDisplay, renamedGroup, tabCounts, teacherMembers, teacherToSave } from "./teacherRules";
import { ExcelTemplateButtons } from "../../components/ExcelTemplateButtons";
import { personFullName } from "../../lib/labels";
import { ClippedText } from "../../components/ClippedText";

type Tab = "list" | "groups" | "homeroom" | "duties" | "leaders";

const COLUMNS: TableColumn[] = [
  { label: "Mã GV" },
  { label: "Họ và tên" },
  { label: "Viết tắt" },
  { label: "Tổ chuyên môn" },
  { label: "Loại GV" },
  { label: "Định mức thực", title: "Định mức chuẩn - Kiêm nhiệm" },
  { label: "Thao tác" },
];

export default function TeachersPage() {
  const project = useAppStore((s) => s.project);
  const showToast = useAppStore((s) => s.showToast);
  const list = useRecordList<Teacher>();
  const { apply, draft, setDraft, ticked, setTicked } = list;
  const [tab, setTab] = useState<Tab>("list");
  const [drawer, setDrawer] = useState<Teacher | null>(null);
  const [query, setQuery] = useState("");
  const [groupFilter, setGroupFilter] = useState<number | null>(null);
  const members = useMemo(() => teacherMembers(project?.teachers ?? []), [project?.teachers]);
  if (!project) return null;
  const teachers = project.teachers;
  const groups = project.teacherGroups;
  const counts = tabCounts(project);
  const shown = filterTeachers(teachers, query, groupFilter);
  const tickedIds = teachers.filter((t) => ticked.has(t.id)).map((t) => t.id);
  const groupName = (id: number | null | undefined) => groups.find((g) => g.id === id)?.name ?? "—";

  const save = async (record: Teacher, after: () => void) => {
    const outcome = teacherToSave(record, teachers.length);
    if ("error" in outcome) {
      showToast("error", outcome.error);
      return;
    }
    const text = record.id === 0 ? "Đã thêm giáo viên." : "Đã cập nhật thông tin giáo viên.";
    if (await apply(() => client.upsertTeacher(outcome.item), text)) after();
  };

  // A new group has no leader; a renamed one keeps its leader.
  const saveTeacherGroup = (id: number, name: string, note: string) => {
    if (id === 0) return () => client.upsertTeacherGroup({ id: 0, name, leaderTeacherId: null, note });
    const group = groups.find((g) => g.id === id);
    return group ? () => client.upsertTeacherGroup(renamedGroup(group, name, note)) : null;
  };

  const askDelete = (t: Teacher) =>
    list.askDeleteOne(
      { title: "Xóa giáo viên", message: "Bạn có chắc muốn xóa giáo viên này? Các PCGD và ràng buộc liên quan sẽ được cập nhật tương ứng." },
      "teachers",
      t.id,
    );

  const askDeleteTicked = () =>
    list.askThenRun(
      {
        title: "Xóa các giáo viên đã chọn",
        message: withFallout(`Xóa ${tickedIds.length} giáo viên đã chọn?\nCác phân công giảng dạy liên quan sẽ chuyển về trạng thái chưa gán giáo viên và ràng buộc riêng của các giáo viên này sẽ bị xóa.`, project, "teachers", tickedIds),
      },
      () => client.deleteEntities("teachers", tickedIds),
      `Đã xóa ${tickedIds.length} giáo viên.`,
    );

  const askDeleteAll = () =>
    list.askThenRun(
      {
        title: "Xóa tất cả giáo viên",
        message: `Xóa toàn bộ ${teachers.length} giáo viên?\nCác phân công đang gán sẽ chuyển về chưa gán GV và các ràng buộc giáo viên sẽ bị xóa.`,
      },
      () => client.clearEntities("teachers"),
      "Đã xóa toàn bộ giáo viên.",
    );

  const editorCells = (record: Teacher) => (
    <>
      <td className={TD}>
        <input className={CELL_INPUT} value={record.code} placeholder="Mã GV" aria-label="Mã GV" onChange={(e) => setDraft({ ...record, code: e.target.value })} />
      </td>
      <td className={TD}>
        <div className="flex gap-1">
          <input className={CELL_INPUT} value={record.lastName} placeholder="Họ đệm" aria-label="Họ đệm" onChange={(e) => setDraft({ ...record, lastName: e.target.value })} />
          <input
            className={CELL_INPUT}
            autoFocus
            value={record.firstName}
            placeholder="Tên *"
            aria-label="Tên"
            data-field="firstName"
            onChange={(e) => setDraft({ ...record, firstName: e.target.value })}
          />
        </div>
      </td>
      <td className={TD}>
        <input className={CELL_INPUT} value={record.shortName} placeholder="Viết tắt" aria-label="Viết tắt" onChange={(e) => setDraft({ ...record, shortName: e.target.value })} />
      </td>
      <td className={TD}>
        <IdSelect label="Tổ chuyên môn" value={record.groupId} none="—" choices={groups} onChange={(groupId) => setDraft({ ...record, groupId })} />
      </td>
      <td className={TD}>
        <select className={CELL_INPUT} value={record.employmentType ?? "co_huu"} aria-label="Loại GV" onChange={(e) => setDraft({ ...record, employmentType: e.target.value })}>
          {Object.entries(EMPLOYMENT_LABELS).map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </td>
      <td className={TD}>
        <div className="flex gap-1">
          <input className={`${CELL_INPUT} w-14`} type="number" min={0} max={40} title="Định mức chuẩn" aria-label="Định mức chuẩn" value={record.quotaPeriods} onChange={(e) => setDraft({ ...record, quotaPeriods: Number(e.target.value) || 0 })} />
          <input
            className={`${CELL_INPUT} w-14`}
            type="number"
            min={0}
            max={20}
            title="Tiết kiêm nhiệm quy đổi"
            aria-label="Tiết kiêm nhiệm quy đổi"
            value={record.concurrentDutyPeriods ?? 0}
            onChange={(e) => setDraft({ ...record, concurrentDutyPeriods: Number(e.target.value) || 0 })}
          />
        </div>
      </td>
    </>
  );

  return (
    <div data-teachers-page>
      <PageTitle title="Dữ liệu Giáo viên" description="Quản lý danh sách giáo viên, tổ/nhóm chuyên môn, giáo viên chủ nhiệm, kiêm nhiệm và tổ trưởng." />
      <PageTabs
        active={tab}
        onChange={setTab}
        tabs={[
          { id: "list", label: "Danh sách giáo viên", count: counts.list },
          { id: "groups", label: "Nhóm giáo viên", count: counts.groups },
          { id: "homeroom", label: "GV chủ nhiệm", count: counts.homeroom },
          { id: "duties", label: "GV kiêm nhiệm", count: counts.duties },
          { id: "leaders", label: "Tổ trưởng chuyên môn", count: counts.leaders },
        ]}
      />
      {tab === "list" && (
        <>
          <RecordBar query={query} onQuery={setQuery} placeholder="Tìm theo mã, họ tên..." searchLabel="Tìm giáo viên" filter={{ value: groupFilter, onChange: setGroupFilter, all: "Tất cả tổ chuyên môn", label: "Lọc theo tổ", choices: groups }}>
              <RecordTools
                tickedCount={tickedIds.length}
                onDeleteTicked={askDeleteTicked}
                total={teachers.length}
                onDeleteAll={askDeleteAll}
                addLabel="Thêm giáo viên"
                onAdd={() => setDraft(newTeacher())}
                addAttrs={{ "data-add-teacher": true }}
              >
                <ExcelTemplateButtons kind="teachers" />
              </RecordTools>
          </RecordBar>
          <RecordTable
            columns={COLUMNS}
            rows={shown}
            rowId={(t) => t.id}
            tick={{ ticked, onChange: setTicked, label: (t) => `Chọn ${personFullName(t)}` }}
            editor={draft && { id: draft.id, cells: editorCells(draft), onSave: () => void save(draft, () => setDraft(null)), onCancel: () => setDraft(null), attrs: { "data-teacher-editor": true } }}
            onEdit={(t) => setDraft({ ...t })}
            look={(t) => ({ attrs: { "data-teacher-row": t.code } })}
            cells={(t) => (
              <>
                <td className={`${TD} font-medium`}>
                  <ClippedText text={t.code} width="8rem" />
                </td>
                <td className={TD}>
                  <button type="button" className="max-w-full text-left hover:text-sky-700" onClick={() => setDraft({ ...t })}>
                    <ClippedText text={personFullName(t) || t.shortName} />
                  </button>
                </td>
                <td className={TD}>
                  <ClippedText text={t.shortName} width="10rem" />
                </td>
                <td className={TD}>{groupName(t.groupId)}</td>
                <td className={TD}>{employmentLabel(t.employmentType)}</td>
                <td className={TD} title="Định mức chuẩn - Kiêm nhiệm">
                  {quotaDisplay(t)}
                </td>
              </>
            )}
            actions={(t) => (
              <>
                <IconButton icon={Pencil} title="Sửa nhanh trên hàng" onClick={() => setDraft({ ...t })} />
                <IconButton icon={PanelRight} title="Sửa chi tiết (Email, Zalo, Ghi chú)" onClick={() => setDrawer({ ...t })} />
                <IconButton icon={Trash} title="Xóa" onClick={() => askDelete(t)} />
              </>
            )}
            empty="Không tìm thấy giáo viên nào."
          />
        </>
      )}
      {tab === "groups" && (
        <GroupMembersEditor groups={groups} members={members} {...groupEditorCommands("teachers", saveTeacherGroup, apply, list.ask)} />
      )}
      {tab === "homeroom" && <HomeroomTab project={project} apply={apply} />}
      {tab === "duties" && <DutiesTab project={project} apply={apply} />}
      {tab === "leaders" && <LeadersTab project={project} apply={apply} />}
      {drawer && <TeacherDrawer teacher={drawer} groups={groups} onChange={setDrawer} onClose={() => setDrawer(null)} onSave={(t) => void save(t, () => setDrawer(null))} />}
      <PendingConfirmDialog pending={list.confirm} onClose={list.closeConfirm} />
    </div>
  );
}

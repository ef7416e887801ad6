// Teachers: the list edited in place and in a detail drawer, the teacher
// groups (departments), and the homeroom, duty and leader views that set
// related data directly.
import { Fragment, useMemo, useState } from "react";
import { Pencil, PanelRight, Plus, Trash } from "lucide-react";
import { client } from "../../commands/client";
import type { Teacher } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { ConfirmDialog } from "../../components/ConfirmDialog";
import { SelectInput, TextInput } from "../../components/Field";
import { CELL_INPUT, CHECKBOX, headTickState, TABLE, TD, TH, THEAD, toggleAll, toggleOne, TR, TR_EDITING, TR_SELECTED } from "../../components/DataTable";
import { GroupMembersEditor } from "../../components/GroupMembersEditor";
import { PageTabs } from "../../components/PageTabs";
import { PageTitle } from "../../components/PageTitle";
import { useProjectCommand, type PendingConfirm } from "../../components/useProjectCommand";
import { useAppStore } from "../../store";
import { DutiesTab, HomeroomTab, LeadersTab } from "./TeacherRoleTabs";
import { TeacherDrawer } from "./TeacherDrawer";
import {
  EMPLOYMENT_LABELS,
  employmentLabel,
  filterTeachers,
  fullName,
  newTeacher,
  quotaDisplay,
  renamedGroup,
  tabCounts,
  teacherMembers,
  teacherToSave,
} from "./teacherRules";

type Tab = "list" | "groups" | "homeroom" | "duties" | "leaders";

export default function TeachersPage() {
  const project = useAppStore((s) => s.project);
  const showToast = useAppStore((s) => s.showToast);
  const apply = useProjectCommand();
  const [tab, setTab] = useState<Tab>("list");
  const [draft, setDraft] = useState<Teacher | null>(null);
  const [drawer, setDrawer] = useState<Teacher | null>(null);
  const [ticked, setTicked] = useState<Set<number>>(new Set());
  const [query, setQuery] = useState("");
  const [groupFilter, setGroupFilter] = useState<number | null>(null);
  const [confirm, setConfirm] = useState<PendingConfirm | null>(null);
  const members = useMemo(() => teacherMembers(project?.teachers ?? []), [project?.teachers]);
  if (!project) return null;
  const teachers = project.teachers;
  const groups = project.teacherGroups;
  const counts = tabCounts(project);
  const shown = filterTeachers(teachers, query, groupFilter);
  const shownIds = shown.map((t) => t.id);
  const tickedIds = teachers.filter((t) => ticked.has(t.id)).map((t) => t.id);
  const headState = headTickState(shownIds, ticked);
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

  const askDelete = (t: Teacher) =>
    setConfirm({
      title: "Xóa giáo viên",
      message: "Bạn có chắc muốn xóa giáo viên này? Các PCGD và ràng buộc liên quan sẽ được cập nhật tương ứng.",
      run: () => apply(() => client.deleteEntity("teachers", t.id), "Đã xóa."),
    });

  const askDeleteTicked = () =>
    setConfirm({
      title: "Xóa các giáo viên đã chọn",
      message: `Xóa ${tickedIds.length} giáo viên đã chọn?\nCác phân công giảng dạy liên quan sẽ chuyển về trạng thái chưa gán giáo viên và ràng buộc riêng của các giáo viên này sẽ bị xóa.`,
      run: async () => {
        if (await apply(() => client.deleteEntities("teachers", tickedIds), `Đã xóa ${tickedIds.length} giáo viên.`)) setTicked(new Set());
      },
    });

  const askDeleteAll = () =>
    setConfirm({
      title: "Xóa tất cả giáo viên",
      message: `Xóa toàn bộ ${teachers.length} giáo viên?\nCác phân công đang gán sẽ chuyển về chưa gán GV và các ràng buộc giáo viên sẽ bị xóa.`,
      run: async () => {
        if (await apply(() => client.clearEntities("teachers"), "Đã xóa toàn bộ giáo viên.")) setTicked(new Set());
      },
    });

  const rowEditor = (record: Teacher) => (
    <tr key={record.id === 0 ? "new" : record.id} className={TR_EDITING} data-teacher-editor>
      <td className={TD}>{record.id === 0 && <span className="rounded bg-emerald-100 px-1 text-xs text-emerald-700">Mới</span>}</td>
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
        <select className={CELL_INPUT} value={record.groupId ?? ""} aria-label="Tổ chuyên môn" onChange={(e) => setDraft({ ...record, groupId: e.target.value ? Number(e.target.value) : null })}>
          <option value="">—</option>
          {groups.map((g) => (
            <option key={g.id} value={g.id}>
              {g.name}
            </option>
          ))}
        </select>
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
      <td className={TD}>
        <div className="flex gap-1">
          <Button size="sm" variant="primary" data-save-row onClick={() => void save(record, () => setDraft(null))}>
            Lưu (Enter)
          </Button>
          <Button size="sm" onClick={() => setDraft(null)}>
            Hủy (Esc)
          </Button>
        </div>
      </td>
    </tr>
  );

  const onEditorKey = (e: React.KeyboardEvent) => {
    if (!draft) return;
    if (e.key === "Enter") {
      e.preventDefault();
      void save(draft, () => setDraft(null));
    } else if (e.key === "Escape") {
      e.preventDefault();
      setDraft(null);
    }
  };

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
          <div className="mb-3 flex flex-wrap items-center gap-2">
            <TextInput className="w-64" value={query} onChange={(e) => setQuery(e.target.value)} placeholder="Tìm theo mã, họ tên..." aria-label="Tìm giáo viên" />
            <SelectInput value={groupFilter ?? ""} onChange={(e) => setGroupFilter(e.target.value ? Number(e.target.value) : null)} aria-label="Lọc theo tổ">
              <option value="">Tất cả tổ chuyên môn</option>
              {groups.map((g) => (
                <option key={g.id} value={g.id}>
                  {g.name}
                </option>
              ))}
            </SelectInput>
            <div className="ml-auto flex flex-wrap gap-2">
              {tickedIds.length > 0 && (
                <Button variant="danger" icon={Trash} onClick={askDeleteTicked}>
                  Xóa đã chọn ({tickedIds.length})
                </Button>
              )}
              {teachers.length > 0 && (
                <Button icon={Trash} onClick={askDeleteAll}>
                  Xóa tất cả
                </Button>
              )}
              <Button variant="primary" icon={Plus} data-add-teacher onClick={() => setDraft(newTeacher())}>
                Thêm giáo viên
              </Button>
            </div>
          </div>
          <div className="max-h-[calc(100vh-260px)] overflow-auto rounded-lg border border-slate-200 bg-white" onKeyDown={onEditorKey}>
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
                  <th className={TH}>Mã GV</th>
                  <th className={TH}>Họ và tên</th>
                  <th className={TH}>Viết tắt</th>
                  <th className={TH}>Tổ chuyên môn</th>
                  <th className={TH}>Loại GV</th>
                  <th className={TH} title="Định mức chuẩn - Kiêm nhiệm">
                    Định mức thực
                  </th>
                  <th className={TH}>Thao tác</th>
                </tr>
              </thead>
              <tbody>
                {draft?.id === 0 && rowEditor(draft)}
                {shown.map((t) =>
                  draft?.id === t.id ? (
                    rowEditor(draft)
                  ) : (
                    <Fragment key={t.id}>
                      <tr className={ticked.has(t.id) ? TR_SELECTED : TR} onDoubleClick={() => setDraft({ ...t })} data-teacher-row={t.code}>
                        <td className={TD}>
                          <input type="checkbox" className={CHECKBOX} aria-label={`Chọn ${fullName(t)}`} checked={ticked.has(t.id)} onChange={() => setTicked(toggleOne(t.id, ticked))} />
                        </td>
                        <td className={`${TD} font-medium`}>{t.code}</td>
                        <td className={TD}>
                          <button type="button" className="text-left hover:text-sky-700" onClick={() => setDraft({ ...t })}>
                            {fullName(t) || t.shortName}
                          </button>
                        </td>
                        <td className={TD}>{t.shortName}</td>
                        <td className={TD}>{groupName(t.groupId)}</td>
                        <td className={TD}>{employmentLabel(t.employmentType)}</td>
                        <td className={TD} title="Định mức chuẩn - Kiêm nhiệm">
                          {quotaDisplay(t)}
                        </td>
                        <td className={TD}>
                          <div className="flex gap-0.5">
                            <IconButton icon={Pencil} title="Sửa nhanh trên hàng" onClick={() => setDraft({ ...t })} />
                            <IconButton icon={PanelRight} title="Sửa chi tiết (Email, Zalo, Ghi chú)" onClick={() => setDrawer({ ...t })} />
                            <IconButton icon={Trash} title="Xóa" onClick={() => askDelete(t)} />
                          </div>
                        </td>
                      </tr>
                    </Fragment>
                  ),
                )}
              </tbody>
            </table>
            {shown.length === 0 && draft?.id !== 0 && <p className="p-4 text-[13px] text-slate-600">Không tìm thấy giáo viên nào.</p>}
          </div>
        </>
      )}
      {tab === "groups" && (
        <GroupMembersEditor
          groupWord="nhóm giáo viên"
          memberWord="giáo viên"
          groups={groups}
          members={members}
          onCreate={(name, note) => apply(() => client.upsertTeacherGroup({ id: 0, name, leaderTeacherId: null, note }), "Đã thêm nhóm giáo viên.")}
          onUpdate={(id, name, note) => {
            const group = groups.find((g) => g.id === id);
            if (!group) return false;
            return apply(() => client.upsertTeacherGroup(renamedGroup(group, name, note)), "Đã cập nhật nhóm giáo viên.");
          }}
          onDelete={(id) =>
            setConfirm({
              title: "Xóa tổ chuyên môn",
              message: "Bạn có chắc muốn xóa tổ chuyên môn này? Các PCGD và ràng buộc liên quan sẽ được cập nhật tương ứng.",
              run: () => apply(() => client.deleteEntity("teacher_groups", id), "Đã xóa."),
            })
          }
          onSaveMembers={(groupId, ids) => apply(() => client.assignGroupMembers("teachers", groupId, ids), `Đã cập nhật ${ids.length} giáo viên vào nhóm.`)}
        />
      )}
      {tab === "homeroom" && <HomeroomTab project={project} apply={apply} />}
      {tab === "duties" && <DutiesTab project={project} apply={apply} />}
      {tab === "leaders" && <LeadersTab project={project} apply={apply} />}
      {drawer && <TeacherDrawer teacher={drawer} groups={groups} onChange={setDrawer} onClose={() => setDrawer(null)} onSave={(t) => void save(t, () => setDrawer(null))} />}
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

// Subject and subject-group requirements: placement rules for the whole
// school, one class or one class group; one save can write the same rule
// for many subjects (or groups) and many classes.
import { Fragment, useState } from "react";
import { Pencil, Plus, Trash } from "lucide-react";
import { client } from "../../commands/client";
import type { ProjectData, SubjectConstraint, SubjectGroupConstraint } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { PendingConfirmDialog } from "../../components/ConfirmDialog";
import type { PendingConfirm } from "../../components/useProjectCommand";
import { SelectInput, TextInput } from "../../components/Field";
import { PageTitle } from "../../components/PageTitle";
import { SideDrawer } from "../../components/SideDrawer";
import { matchesQuery } from "../../lib/text";
import { useAppStore } from "../../store";
import { GroupEditor } from "./GroupEditor";
import { saveToTargets } from "./saveTargets";
import { scopeOfRecord, scopeProblem } from "./ScopeChoice";
import { SubjectEditor, type RuleForm } from "./SubjectEditor";
import {
  calendarLimits,
  checkDoublePeriodFeasibility,
  defaultSubjectConstraint,
  defaultSubjectGroupConstraint,
  governingSubjectRule,
  inheritedSubjectRule,
  isWholeSchool,
  ruleTargets,
  scopeLabel,
  sessionOnlyLabel,
  subjectOptionsText,
} from "./subjectRules";

type Tab = "subject" | "group";

function formOf<T extends { classId?: number | null; classGroupId?: number | null }>(record: T, owner: number, scope = scopeOfRecord(record)): RuleForm<T> {
  return { record: { ...record }, owners: [owner], scope, edited: new Set(), invalid: new Set() };
}

export default function ConstraintsSubjectPage() {
  const project = useAppStore((s) => s.project);
  const runAction = useAppStore((s) => s.runAction);
  const setProject = useAppStore((s) => s.setProject);
  const showToast = useAppStore((s) => s.showToast);
  const [tab, setTab] = useState<Tab>("subject");
  const [query, setQuery] = useState("");
  const [group, setGroup] = useState("all");
  const [status, setStatus] = useState("all");
  const [ticked, setTicked] = useState<Set<number>>(new Set());
  const [subjectForm, setSubjectForm] = useState<RuleForm<SubjectConstraint> | null>(null);
  const [groupForm, setGroupForm] = useState<RuleForm<SubjectGroupConstraint> | null>(null);
  const [confirm, setConfirm] = useState<PendingConfirm | null>(null);
  // Counts the forms loaded from outside, so the fields start from the
  // loaded values instead of what was typed before.
  const [loads, setLoads] = useState(0);
  if (!project) return null;
  const loadSubject = (f: RuleForm<SubjectConstraint>) => {
    setSubjectForm(f);
    setLoads((n) => n + 1);
  };
  const loadGroup = (f: RuleForm<SubjectGroupConstraint>) => {
    setGroupForm(f);
    setLoads((n) => n + 1);
  };

  const limits = calendarLimits(project.schoolInfo);
  const table = tab === "subject" ? "subject_constraints" : "subject_group_constraints";
  const apply = async (work: () => Promise<ProjectData>, text: string) => {
    const next = await runAction(work, text);
    if (next) setProject(next);
    return next !== null;
  };
  const removeOne = async (id: number) => {
    if (await apply(() => client.deleteEntity(table, id), "Đã xóa ràng buộc.")) setTicked((t) => new Set([...t].filter((x) => x !== id)));
  };

  const problems = subjectForm ? checkDoublePeriodFeasibility(project, subjectForm.owners, subjectForm.record.doublePeriodSessions, subjectForm.scope.scope, subjectForm.scope.classIds, subjectForm.scope.classGroupId) : [];

  const newSubjectForm = (subjectId: number, perClass: boolean) => {
    // A class rule opens with the values of the rule that governs the
    // first class today, which it replaces once saved.
    const firstClass = project.classes[0]?.id;
    const governing = perClass && firstClass !== undefined ? governingSubjectRule(project, subjectId, firstClass) : undefined;
    const start = governing ? { ...governing, id: 0, classId: firstClass ?? null, classGroupId: null } : defaultSubjectConstraint(subjectId);
    const f = formOf(start, subjectId);
    if (perClass) f.scope = { scope: "classes", classIds: project.classes[0] ? [project.classes[0].id] : [], classGroupId: null };
    loadSubject(f);
  };
  const newGroupForm = (groupId: number, perClass: boolean) => {
    const f = formOf(defaultSubjectGroupConstraint(groupId), groupId);
    if (perClass) f.scope = { scope: "classes", classIds: project.classes[0] ? [project.classes[0].id] : [], classGroupId: null };
    loadGroup(f);
  };

  const saveSubjects = async () => {
    const f = subjectForm;
    if (!f) return;
    if (f.owners.length === 0) return showToast("error", "Vui lòng chọn ít nhất 1 môn học.");
    const scopeError = scopeProblem(f.scope);
    if (scopeError) return showToast("error", scopeError);
    if (problems.length > 0) return showToast("error", "Số buổi tiết đôi không khả dụng cho một số lớp/môn đang chọn. Vui lòng điều chỉnh trước khi lưu.");
    if (f.invalid.size > 0) return;
    const targets = ruleTargets(f.owners, f.scope.scope, f.scope.classIds, f.scope.classGroupId);
    await apply(
      () =>
        saveToTargets(project, {
          form: f.record,
          edited: f.edited,
          targets,
          stored: (p) => p.subjectConstraints,
          ownerOf: (r) => r.subjectId,
          patch: (t, id) => ({ id, subjectId: t.ownerId, classId: t.classId, classGroupId: t.classGroupId }),
          upsert: (item) => client.upsertSubjectConstraint(item),
          inherited: inheritedSubjectRule,
        }),
      `Đã lưu yêu cầu cho ${targets.length} mục (môn × phạm vi). Bảng vẫn giữ mở để bạn thiết lập tiếp.`,
    );
  };

  const saveGroups = async () => {
    const f = groupForm;
    if (!f) return;
    if (f.owners.length === 0) return showToast("error", "Vui lòng chọn ít nhất 1 nhóm môn học.");
    const scopeError = scopeProblem(f.scope);
    if (scopeError) return showToast("error", scopeError);
    if (f.invalid.size > 0) return;
    const targets = ruleTargets(f.owners, f.scope.scope, f.scope.classIds, f.scope.classGroupId);
    await apply(
      () =>
        saveToTargets(project, {
          form: f.record,
          edited: f.edited,
          targets,
          stored: (p) => p.subjectGroupConstraints,
          ownerOf: (r) => r.subjectGroupId,
          patch: (t, id) => ({ id, subjectGroupId: t.ownerId, classId: t.classId, classGroupId: t.classGroupId }),
          upsert: (item) => client.upsertSubjectGroupConstraint(item),
        }),
      `Đã lưu yêu cầu nhóm môn cho ${targets.length} mục. Bảng vẫn giữ mở để bạn thiết lập tiếp.`,
    );
  };

  // Choosing exactly one owner while the scope is the whole school loads
  // that owner's whole-school record.
  const chooseSubjects = (ids: number[]) => {
    if (!subjectForm) return;
    const stored = ids.length === 1 && subjectForm.scope.scope === "all" ? project.subjectConstraints.find((r) => r.subjectId === ids[0] && isWholeSchool(r)) : undefined;
    if (stored) loadSubject({ ...formOf(stored, ids[0]), owners: ids });
    else setSubjectForm({ ...subjectForm, owners: ids });
  };
  const chooseGroups = (ids: number[]) => {
    if (!groupForm) return;
    const stored = ids.length === 1 && groupForm.scope.scope === "all" ? project.subjectGroupConstraints.find((r) => r.subjectGroupId === ids[0] && isWholeSchool(r)) : undefined;
    if (stored) loadGroup({ ...formOf(stored, ids[0]), owners: ids });
    else setGroupForm({ ...groupForm, owners: ids });
  };

  const records: (SubjectConstraint | SubjectGroupConstraint)[] = tab === "subject" ? project.subjectConstraints : project.subjectGroupConstraints;
  const ownerOf = (r: SubjectConstraint | SubjectGroupConstraint) => ("subjectId" in r ? r.subjectId : r.subjectGroupId);
  const owners =
    tab === "subject"
      ? project.subjects
          .filter((s) => matchesQuery(query, [s.code, s.name, s.shortName]))
          .filter((s) => group === "all" || (group === "none" ? s.groupId == null : s.groupId === Number(group)))
          .map((s) => ({ id: s.id, code: s.code, name: s.name, color: s.color, extra: "" }))
      : project.subjectGroups.filter((g) => matchesQuery(query, [g.name, g.note])).map((g) => ({ id: g.id, code: "", name: g.name, color: "", extra: `(${project.subjects.filter((s) => s.groupId === g.id).length} môn)` }));
  const shownOwners = owners.filter((o) => {
    const has = records.some((r) => ownerOf(r) === o.id);
    return status === "all" || (status === "set" ? has : !has);
  });
  const ownerCount = tab === "subject" ? project.subjects.length : project.subjectGroups.length;

  const openRecord = (r: SubjectConstraint | SubjectGroupConstraint) => {
    if ("subjectId" in r) loadSubject(formOf(r, r.subjectId));
    else loadGroup(formOf(r, r.subjectGroupId));
  };

  const cells = (r: SubjectConstraint | SubjectGroupConstraint | undefined) => {
    if (tab === "subject") {
      const s = r as SubjectConstraint | undefined;
      return (
        <>
          <td className="px-2">{s ? (s.doublePeriodSessions > 0 ? `${s.doublePeriodSessions} buổi đôi` : "Không") : "—"}</td>
          <td className="px-2">{s ? `Tối đa ${s.maxPeriodsPerSession ?? "—"}t/buổi • ${sessionOnlyLabel(s.sessionOnly)}` : "Chưa thiết lập"}</td>
          <td className="px-2 text-slate-600">{s ? subjectOptionsText(s) : "—"}</td>
        </>
      );
    }
    const g = r as SubjectGroupConstraint | undefined;
    return (
      <>
        <td className="px-2">{g ? `≤ ${g.maxPeriodsPerSession ?? "—"} tiết • ≤ ${g.maxSubjectsPerSession ?? "—"} môn` : "—"}</td>
        <td className="px-2">{g ? `≤ ${g.maxPeriodsPerDay ?? "—"} tiết/ngày • ≤ ${g.maxSessionsPerWeek ?? "—"} buổi` : "—"}</td>
        <td className="px-2">{g ? sessionOnlyLabel(g.sessionOnly) : "—"}</td>
      </>
    );
  };
  const tickCell = (r: { id: number } | undefined) => (
    <td className="px-3">{r && <input type="checkbox" aria-label="Chọn ràng buộc" checked={ticked.has(r.id)} onChange={(e) => setTicked(e.target.checked ? new Set([...ticked, r.id]) : new Set([...ticked].filter((x) => x !== r.id)))} />}</td>
  );

  const emptyText = tab === "group" && project.subjectGroups.length === 0 ? "Chưa khai báo nhóm môn học nào ở mục Dữ liệu cơ sở -> Môn học." : tab === "subject" ? "Không tìm thấy môn học phù hợp với bộ lọc." : "Không tìm thấy nhóm môn phù hợp với bộ lọc.";

  return (
    <div className="mx-auto flex max-w-7xl flex-col gap-4" data-subject-constraints-page>
      <PageTitle
        title="Yêu cầu của Môn học & Nhóm môn học"
        description={`Hỗ trợ chọn nhiều môn, nhiều lớp (tích nhanh theo Khối) và tự kiểm tra khả dụng số buổi tiết đôi theo quỹ ${limits.sessionsPerWeek} buổi/tuần của trường.`}
      />
      <div className="flex gap-1 border-b border-slate-200" role="tablist">
        {(
          [
            ["subject", `Yêu cầu Môn học (${project.subjectConstraints.length})`],
            ["group", `Yêu cầu Nhóm môn (${project.subjectGroupConstraints.length})`],
          ] as [Tab, string][]
        ).map(([t, label]) => (
          <button
            key={t}
            type="button"
            role="tab"
            aria-selected={tab === t}
            className={`-mb-px border-b-2 px-3 py-1.5 text-sm ${tab === t ? "border-sky-600 font-medium text-sky-700" : "border-transparent text-slate-600 hover:text-slate-900"}`}
            onClick={() => {
              setTab(t);
              setQuery("");
              setTicked(new Set());
            }}
          >
            {label}
          </button>
        ))}
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <Button variant="primary" icon={Plus} disabled={ownerCount === 0} onClick={() => (tab === "subject" ? newSubjectForm(project.subjects[0]?.id ?? 0, false) : newGroupForm(project.subjectGroups[0]?.id ?? 0, false))}>
          {tab === "subject" ? "Thiết lập hàng loạt / Quy tắc riêng" : "Thiết lập / Thêm quy tắc theo lớp"}
        </Button>
        <TextInput className="w-64" placeholder={tab === "subject" ? "Tìm mã, tên môn (có/không dấu)..." : "Tìm tên nhóm môn..."} value={query} onChange={(e) => setQuery(e.target.value)} aria-label="Tìm" />
        {tab === "subject" && (
          <SelectInput value={group} onChange={(e) => setGroup(e.target.value)} aria-label="Nhóm môn">
            <option value="all">Tất cả nhóm môn</option>
            {project.subjectGroups.map((g) => (
              <option key={g.id} value={g.id}>
                Nhóm: {g.name}
              </option>
            ))}
            <option value="none">Chưa phân nhóm</option>
          </SelectInput>
        )}
        <SelectInput value={status} onChange={(e) => setStatus(e.target.value)} aria-label="Trạng thái">
          <option value="all">Mọi trạng thái ({ownerCount})</option>
          <option value="set">Đã thiết lập</option>
          <option value="unset">Chưa thiết lập</option>
        </SelectInput>
        <span className="flex-1" />
        {ticked.size > 0 && (
          <Button
            variant="danger"
            onClick={() => {
              const ids = [...ticked];
              setConfirm({
                title: "Xóa các yêu cầu đã chọn",
                message: `Xóa ${ids.length} ràng buộc đã chọn?`,
                run: async () => {
                  if (await apply(() => client.deleteEntities(table, ids), `Đã xóa ${ids.length} ràng buộc.`)) setTicked(new Set());
                },
              });
            }}
          >
            Xóa đã chọn ({ticked.size})
          </Button>
        )}
        {records.length > 0 && (
          <Button
            variant="danger"
            onClick={() =>
              setConfirm({
                title: tab === "subject" ? "Xóa tất cả yêu cầu môn học" : "Xóa tất cả yêu cầu nhóm môn học",
                message: `Xóa toàn bộ ${records.length} ràng buộc trong danh sách này?`,
                run: async () => {
                  if (await apply(() => client.clearEntities(table), "Đã xóa toàn bộ ràng buộc.")) setTicked(new Set());
                },
              })
            }
          >
            Xóa tất cả
          </Button>
        )}
      </div>
      <div className="overflow-x-auto rounded-lg border border-slate-200 bg-white">
        <table className="w-full text-[13px]">
          <thead className="sticky top-0 bg-slate-50 text-left text-slate-600">
            <tr className="border-b border-slate-200">
              <th className="w-8 px-3 py-2" />
              <th className="px-2 py-2 font-medium">{tab === "subject" ? "Môn học" : "Nhóm môn học"}</th>
              <th className="px-2 py-2 font-medium">Phạm vi</th>
              {tab === "subject" ? (
                <>
                  <th className="px-2 py-2 font-medium">Tiết đôi</th>
                  <th className="px-2 py-2 font-medium">Giới hạn buổi / tiết</th>
                  <th className="px-2 py-2 font-medium">Tùy chọn thêm</th>
                </>
              ) : (
                <>
                  <th className="px-2 py-2 font-medium">Tiết/buổi & Môn/buổi</th>
                  <th className="px-2 py-2 font-medium">Tiết/ngày & Buổi/tuần</th>
                  <th className="px-2 py-2 font-medium">Buổi học</th>
                </>
              )}
              <th className="px-2 py-2 text-right font-medium">Thao tác</th>
            </tr>
          </thead>
          <tbody>
            {shownOwners.length === 0 && (
              <tr>
                <td colSpan={7} className="p-4 text-center text-slate-600">
                  {emptyText}
                </td>
              </tr>
            )}
            {shownOwners.map((o) => {
              const own = records.filter((r) => ownerOf(r) === o.id);
              const main = own.find(isWholeSchool);
              const rest = own.filter((r) => !isWholeSchool(r));
              const openMain = () => (main ? openRecord(main) : tab === "subject" ? newSubjectForm(o.id, false) : newGroupForm(o.id, false));
              return (
                <Fragment key={o.id}>
                  <tr data-owner-row={o.id} className="h-8 border-b border-slate-100 hover:bg-slate-50">
                    {tickCell(main)}
                    <td className="px-2">
                      <button type="button" className="inline-flex items-center gap-2 text-left hover:underline" onClick={openMain}>
                        {o.color && <span className="h-2.5 w-2.5 rounded-full" style={{ background: o.color }} />}
                        {o.code && <span className="font-medium">{o.code}</span>}
                        <span>{o.name}</span>
                        {o.extra && <span className="text-slate-600">{o.extra}</span>}
                      </button>
                      <span className={`ml-2 rounded px-1.5 py-0.5 text-[11px] ${own.length > 0 ? "bg-emerald-50 text-emerald-700" : "bg-slate-100 text-slate-600"}`}>{own.length > 0 ? "Đã cài" : "Mặc định"}</span>
                    </td>
                    <td className="px-2">{main ? "Toàn trường" : "—"}</td>
                    {cells(main)}
                    <td className="px-2">
                      <div className="flex justify-end gap-1">
                        <IconButton icon={Pencil} title={main ? (tab === "subject" ? "Sửa yêu cầu toàn trường" : "Sửa") : tab === "subject" ? "Thiết lập yêu cầu" : "Thiết lập"} onClick={openMain} />
                        <IconButton
                          icon={Plus}
                          title={tab === "subject" ? "Thêm quy tắc riêng theo từng lớp / khối" : "Thêm quy tắc riêng cho nhiều lớp / khối"}
                          onClick={() => (tab === "subject" ? newSubjectForm(o.id, true) : newGroupForm(o.id, true))}
                        />
                        {main && <IconButton icon={Trash} title="Xóa" onClick={() => void removeOne(main.id)} />}
                      </div>
                    </td>
                  </tr>
                  {rest.map((r) => (
                    <tr key={r.id} className="h-8 border-b border-slate-100 hover:bg-slate-50">
                      {tickCell(r)}
                      <td className="px-2 pl-6 text-slate-600">↳ Riêng cho {scopeLabel(project, r)}</td>
                      <td className="px-2">{scopeLabel(project, r)}</td>
                      {cells(r)}
                      <td className="px-2">
                        <div className="flex justify-end gap-1">
                          <Button size="sm" variant="quiet" onClick={() => openRecord(r)}>
                            Sửa
                          </Button>
                          <Button size="sm" variant="quiet" onClick={() => void removeOne(r.id)}>
                            Xóa
                          </Button>
                        </div>
                      </td>
                    </tr>
                  ))}
                </Fragment>
              );
            })}
          </tbody>
        </table>
      </div>
      <SideDrawer open={subjectForm !== null} width={720} title="Thiết lập yêu cầu môn học" subtitle="Chọn 1 hoặc nhiều môn học và phạm vi lớp áp dụng. Lưu xong bảng vẫn giữ mở để bạn cài tiếp." onClose={() => setSubjectForm(null)}>
        {subjectForm && (
          <form
            className="flex flex-col gap-4"
            onSubmit={(e) => {
              e.preventDefault();
              void saveSubjects();
            }}
          >
            <SubjectEditor fieldsKey={loads} project={project} form={subjectForm} problems={problems} onChange={setSubjectForm} onOwners={chooseSubjects} />
            <div className="flex justify-end gap-2 border-t border-slate-200 pt-3">
              <Button onClick={() => setSubjectForm(null)}>Đóng</Button>
              <Button variant="primary" type="submit" disabled={subjectForm.owners.length === 0 || problems.length > 0 || subjectForm.invalid.size > 0}>
                Lưu yêu cầu ({subjectForm.owners.length} môn)
              </Button>
            </div>
          </form>
        )}
      </SideDrawer>
      <SideDrawer open={groupForm !== null} width={680} title="Thiết lập yêu cầu nhóm môn học" subtitle="Ràng buộc cộng gộp trên toàn bộ các môn thuộc nhóm trong cùng 1 lớp. Lưu xong bảng vẫn giữ mở." onClose={() => setGroupForm(null)}>
        {groupForm && (
          <form
            className="flex flex-col gap-4"
            onSubmit={(e) => {
              e.preventDefault();
              void saveGroups();
            }}
          >
            <GroupEditor fieldsKey={loads} project={project} form={groupForm} onChange={setGroupForm} onOwners={chooseGroups} />
            <div className="flex justify-end gap-2 border-t border-slate-200 pt-3">
              <Button onClick={() => setGroupForm(null)}>Đóng</Button>
              <Button variant="primary" type="submit" disabled={groupForm.owners.length === 0 || groupForm.invalid.size > 0}>
                Lưu yêu cầu ({groupForm.owners.length} nhóm)
              </Button>
            </div>
          </form>
        )}
      </SideDrawer>
      <PendingConfirmDialog pending={confirm} onClose={() => setConfirm(null)} />
    </div>
  );
}

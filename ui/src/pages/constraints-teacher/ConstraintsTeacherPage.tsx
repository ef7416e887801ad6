// Teacher requirements: every teacher with his personal limits, edited in
// a side drawer for one teacher or for many at once.
import { useState } from "react";
import { Copy, Pencil, RotateCcw } from "lucide-react";
import { client } from "../../commands/client";
import type { ProjectData, TeacherConstraint } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { PendingConfirmDialog } from "../../components/ConfirmDialog";
import type { PendingConfirm } from "../../components/useProjectCommand";
import { SelectInput, TextInput } from "../../components/Field";
import { MultiSelectPicker } from "../../components/MultiSelectPicker";
import { PageTitle } from "../../components/PageTitle";
import { SideDrawer } from "../../components/SideDrawer";
import { matchesQuery, prefixedName } from "../../lib/text";
import { useAppStore } from "../../store";
import { TeacherForm, type FormState } from "./TeacherForm";
import { defaultTeacherConstraint } from "../../lib/teacherConstraint";
import { clampWeight, recordsToSave, ruleLabels, settingLabels, teacherSubjectIds } from "./teacherRules";
import { personFullName } from "../../lib/labels";
import { ClippedText } from "../../components/ClippedText";

function formFor(record: TeacherConstraint): FormState {
  return { record: { ...record, weight: clampWeight(record.weight) }, edited: new Set(), invalid: new Set() };
}

export default function ConstraintsTeacherPage() {
  const project = useAppStore((s) => s.project);
  const runAction = useAppStore((s) => s.runAction);
  const setProject = useAppStore((s) => s.setProject);
  const showToast = useAppStore((s) => s.showToast);
  const [drawer, setDrawer] = useState(false);
  const [form, setForm] = useState<FormState>(() => formFor(defaultTeacherConstraint(0)));
  const [chosen, setChosen] = useState<number[]>([]);
  const [copied, setCopied] = useState<TeacherConstraint | null>(null);
  const [ticked, setTicked] = useState<Set<number>>(new Set());
  const [query, setQuery] = useState("");
  const [group, setGroup] = useState("all");
  const [subject, setSubject] = useState("all");
  const [status, setStatus] = useState("all");
  const [confirm, setConfirm] = useState<PendingConfirm | null>(null);
  // Counts the forms loaded from outside, so the fields start from the
  // loaded values instead of what was typed before.
  const [loads, setLoads] = useState(0);
  if (!project) return null;
  const load = (next: FormState) => {
    setForm(next);
    setLoads((n) => n + 1);
  };

  const records = new Map(project.teacherConstraints.map((c) => [c.teacherId, c]));
  const groupName = (id: number | null | undefined) => project.teacherGroups.find((g) => g.id === id)?.name;
  const teachers = project.teachers.filter((t) => {
    if (!matchesQuery(query, [t.code, personFullName(t), t.shortName])) return false;
    if (group === "none" && t.groupId != null) return false;
    if (group !== "all" && group !== "none" && t.groupId !== Number(group)) return false;
    if (subject !== "all" && !teacherSubjectIds(project, t.id).has(Number(subject))) return false;
    if (status === "set" && !records.has(t.id)) return false;
    if (status === "default" && records.has(t.id)) return false;
    return true;
  });
  const tickable = teachers.filter((t) => records.has(t.id)).map((t) => t.id);
  const allTicked = tickable.length > 0 && tickable.every((id) => ticked.has(id));

  const apply = async (work: () => Promise<ProjectData>, text: string) => {
    const next = await runAction(work, text);
    if (next) setProject(next);
    return next !== null;
  };

  const open = (teacherId: number) => {
    load(formFor(records.get(teacherId) ?? defaultTeacherConstraint(teacherId)));
    setChosen([teacherId]);
    setDrawer(true);
  };

  const choose = (ids: number[]) => {
    setChosen(ids);
    if (ids.length === 1) {
      const stored = records.get(ids[0]);
      if (stored) load(formFor(stored));
      else setForm({ ...form, record: { ...form.record, teacherId: ids[0] } });
    }
  };

  const save = async () => {
    if (chosen.length === 0) {
      showToast("error", "Vui lòng tích chọn ít nhất 1 giáo viên ở danh sách trên.");
      return;
    }
    if (form.invalid.size > 0) return;
    const items = recordsToSave(form.record, chosen, project.teacherConstraints);
    if (items.length === 1) await apply(() => client.upsertTeacherConstraint(items[0]), "Đã lưu yêu cầu giáo viên. Bạn có thể chọn tiếp giáo viên khác ngay tại bảng này.");
    else await apply(() => client.bulkUpsertTeacherConstraints(items), `Đã lưu yêu cầu cho ${items.length} giáo viên đã chọn.`);
  };

  // Resetting one teacher deletes his whole record: asked first, naming
  // each setting that goes, and undone from the notice by saving the
  // record back as it was.
  const resetToDefault = (teacherId: number) => {
    const stored = records.get(teacherId);
    const teacher = project.teachers.find((t) => t.id === teacherId);
    if (!stored || !teacher) return;
    const who = `${teacher.code} — ${personFullName(teacher)}`;
    const settings = settingLabels(stored);
    setConfirm({
      title: "Gỡ yêu cầu riêng về mặc định",
      message: `Gỡ toàn bộ yêu cầu riêng của GV ${who} và trả về mặc định hệ thống?\nSẽ mất ${settings.length} thiết lập: ${settings.join("; ") || "—"}.`,
      confirmLabel: "Gỡ về mặc định",
      run: async () => {
        const next = await runAction(() => client.deleteTeacherConstraint(teacherId));
        if (!next) return;
        setProject(next);
        untick(teacherId);
        showToast("success", `Đã gỡ yêu cầu riêng của GV ${who}.`, {
          label: "Hoàn tác",
          run: async () => {
            await apply(() => client.upsertTeacherConstraint(stored), `Đã khôi phục yêu cầu riêng của GV ${who}.`);
          },
        });
      },
    });
  };

  const untick = (id: number) => setTicked((current) => new Set([...current].filter((x) => x !== id)));

  const removeTicked = () => {
    const ids = [...ticked].filter((id) => records.has(id));
    if (ids.length === 0) {
      showToast("info", "Các giáo viên đã chọn chưa có yêu cầu riêng để xóa.");
      return;
    }
    setConfirm({
      title: "Xóa các yêu cầu giáo viên đã chọn",
      message: `Xóa ràng buộc riêng của ${ids.length} giáo viên đã chọn (trả về mặc định)?`,
      run: async () => {
        if (await apply(() => client.deleteEntities("teacher_constraints", ids), `Đã xóa ràng buộc của ${ids.length} giáo viên.`)) setTicked(new Set());
      },
    });
  };

  const removeAll = () =>
    setConfirm({
      title: "Xóa tất cả yêu cầu giáo viên",
      message: `Xóa toàn bộ ${project.teacherConstraints.length} ràng buộc yêu cầu giáo viên?`,
      run: async () => {
        if (await apply(() => client.clearConstraints("teacher"), "Đã xóa toàn bộ yêu cầu giáo viên.")) setTicked(new Set());
      },
    });

  const dash = (v: number | null | undefined) => (v == null ? "—" : String(v));
  const setCount = project.teacherConstraints.length;

  return (
    <div className="mx-auto flex max-w-7xl flex-col gap-4" data-teacher-constraints-page>
      <PageTitle
        title={`Yêu cầu của giáo viên (${setCount}/${project.teachers.length} đã thiết lập)`}
        description="Danh sách toàn bộ giáo viên hiển thị sẵn. Bấm vào tên giáo viên hoặc nút Sửa để thiết lập yêu cầu riêng (độ ưu tiên thang 1–9, mặc định 5)."
      />
      <div className="flex flex-wrap items-center gap-2">
        <Button
          variant="primary"
          disabled={project.teachers.length === 0}
          onClick={() => {
            const first = project.teachers[0];
            if (!first) return;
            load(formFor(defaultTeacherConstraint(first.id)));
            setChosen([first.id]);
            setDrawer(true);
          }}
        >
          Áp dụng hàng loạt
        </Button>
        <TextInput className="w-64" placeholder="Tìm mã, tên giáo viên..." value={query} onChange={(e) => setQuery(e.target.value)} aria-label="Tìm giáo viên" />
        <SelectInput value={group} onChange={(e) => setGroup(e.target.value)} aria-label="Tổ chuyên môn">
          <option value="all">Tất cả tổ CM</option>
          {project.teacherGroups.map((g) => (
            <option key={g.id} value={g.id}>
              Tổ: {g.name}
            </option>
          ))}
          <option value="none">Chưa phân tổ</option>
        </SelectInput>
        <SelectInput value={subject} onChange={(e) => setSubject(e.target.value)} aria-label="Môn dạy">
          <option value="all">Tất cả môn dạy</option>
          {project.subjects.map((s) => (
            <option key={s.id} value={s.id}>
              {s.code} — {s.name}
            </option>
          ))}
        </SelectInput>
        <SelectInput value={status} onChange={(e) => setStatus(e.target.value)} aria-label="Trạng thái">
          <option value="all">Mọi trạng thái ({project.teachers.length})</option>
          <option value="set">Đã thiết lập ({setCount})</option>
          <option value="default">Mặc định ({project.teachers.length - setCount})</option>
        </SelectInput>
        <span className="flex-1" />
        {ticked.size > 0 && (
          <Button variant="danger" onClick={removeTicked}>
            Gỡ đã chọn ({ticked.size})
          </Button>
        )}
        {setCount > 0 && (
          <Button variant="danger" onClick={removeAll}>
            Xóa tất cả
          </Button>
        )}
      </div>
      <div className="overflow-x-auto rounded-lg border border-slate-200 bg-white">
        <table className="w-full text-[13px]">
          <thead className="sticky top-0 bg-slate-50 text-left text-slate-600">
            <tr className="border-b border-slate-200">
              <th className="w-8 px-3 py-2">
                <input
                  type="checkbox"
                  title="Chọn tất cả giáo viên đã thiết lập trong danh sách đang lọc"
                  aria-label="Chọn tất cả giáo viên đã thiết lập trong danh sách đang lọc"
                  checked={allTicked}
                  disabled={tickable.length === 0}
                  onChange={() => setTicked(allTicked ? new Set([...ticked].filter((id) => !tickable.includes(id))) : new Set([...ticked, ...tickable]))}
                />
              </th>
              <th className="px-2 py-2 font-medium">Giáo viên</th>
              <th className="px-2 py-2 font-medium">Tổ CM</th>
              <th className="px-2 py-2 font-medium">Ngày/Buổi tối đa</th>
              <th className="px-2 py-2 font-medium">Tiết/buổi & ngày</th>
              <th className="px-2 py-2 font-medium">Giáo án / Trống</th>
              <th className="px-2 py-2 font-medium">Địa điểm & Quy tắc</th>
              <th className="px-2 py-2 font-medium">Ưu tiên</th>
              <th className="px-2 py-2 text-right font-medium">Thao tác</th>
            </tr>
          </thead>
          <tbody>
            {teachers.length === 0 && (
              <tr>
                <td colSpan={9} className="p-4 text-center text-slate-600">
                  Không tìm thấy giáo viên phù hợp với bộ lọc.
                </td>
              </tr>
            )}
            {teachers.map((t) => {
              const c = records.get(t.id);
              const weight = c ? clampWeight(c.weight) : 5;
              const rules = c ? ruleLabels(c) : [];
              return (
                <tr key={t.id} data-teacher-row={t.id} className="h-8 border-b border-slate-100 hover:bg-slate-50">
                  <td className="px-3">
                    {c && (
                      <input
                        type="checkbox"
                        aria-label={`Chọn ${t.code}`}
                        checked={ticked.has(t.id)}
                        onChange={(e) => setTicked(e.target.checked ? new Set([...ticked, t.id]) : new Set([...ticked].filter((x) => x !== t.id)))}
                      />
                    )}
                  </td>
                  <td className="px-2">
                    <div className="flex items-center">
                      <button type="button" className="min-w-0 text-left hover:underline" onClick={() => open(t.id)}>
                        <ClippedText text={`${t.code} ${t.lastName} ${t.firstName}`} width="18rem" />
                      </button>
                      <span className={`ml-2 shrink-0 rounded px-1.5 py-0.5 text-[11px] ${c ? "bg-emerald-50 text-emerald-700" : "bg-slate-100 text-slate-600"}`}>{c ? "Đã cài" : "Mặc định"}</span>
                    </div>
                  </td>
                  <td className="px-2">{groupName(t.groupId) ?? "—"}</td>
                  <td className="px-2 tabular-nums">
                    {dash(c?.maxDaysPerWeek)} ngày / {dash(c?.maxSessionsPerWeek)} buổi
                  </td>
                  <td className="px-2 tabular-nums">
                    {dash(c?.minPeriodsPerSession)} – {dash(c?.maxPeriodsPerSession)} / buổi
                    {c?.maxPeriodsPerDay != null && <span className="ml-1 rounded bg-slate-100 px-1 text-[11px]">≤{c.maxPeriodsPerDay}/ngày</span>}
                  </td>
                  <td className="px-2 tabular-nums">
                    GA≤{dash(c?.maxLessonPlansPerSession)} • Trống≤{dash(c?.maxGapsPerSession)}
                  </td>
                  <td className="px-2 text-slate-700">{c ? rules.join(", ") || "—" : "Mặc định hệ thống"}</td>
                  <td className={`px-2 tabular-nums ${weight > 5 ? "font-semibold text-sky-700" : weight < 5 ? "text-slate-400" : ""}`}>{weight}/9</td>
                  <td className="px-2">
                    <div className="flex justify-end gap-1">
                      <IconButton icon={Pencil} title={c ? "Chỉnh sửa yêu cầu" : "Thiết lập yêu cầu"} onClick={() => open(t.id)} />
                      {c && (
                        <>
                          <IconButton
                            icon={Copy}
                            title="Sao chép cấu hình"
                            onClick={() => {
                              setCopied(c);
                              showToast("info", "Đã sao chép yêu cầu giáo viên.");
                            }}
                          />
                          <IconButton
                            icon={RotateCcw}
                            title="Gỡ về mặc định"
                            onClick={() => resetToDefault(t.id)}
                          />
                        </>
                      )}
                    </div>
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
      <SideDrawer open={drawer} width={720} title="Thiết lập yêu cầu giáo viên" subtitle="Lưu cho 1 giáo viên hoặc áp dụng hàng loạt cho cả tổ chuyên môn / toàn trường." onClose={() => setDrawer(false)}>
        <form
          className="flex flex-col gap-4"
          onSubmit={(e) => {
            e.preventDefault();
            void save();
          }}
        >
          <MultiSelectPicker
            title="Chọn giáo viên áp dụng"
            placeholder="Tìm mã hoặc họ tên giáo viên (có dấu / không dấu)..."
            options={project.teachers.map((t) => ({
              id: t.id,
              code: t.code,
              label: personFullName(t) || t.shortName,
              subLabel: groupName(t.groupId),
              badge: records.has(t.id) ? "Đã cài" : undefined,
              groupKey: t.groupId != null ? String(t.groupId) : undefined,
            }))}
            quickGroups={project.teacherGroups.map((g) => ({ key: String(g.id), label: prefixedName("Tổ", g.name) }))}
            selectedIds={chosen}
            onChange={choose}
          />
          <TeacherForm key={loads} info={project.schoolInfo} state={form} onChange={setForm} />
          <div className="sticky bottom-0 flex justify-end gap-2 border-t border-slate-200 bg-white pt-3">
            {copied && (
              <Button onClick={() => load({ record: { ...copied, teacherId: chosen[0] ?? 0, weight: clampWeight(copied.weight) }, edited: new Set(Object.keys(copied) as (keyof TeacherConstraint)[]), invalid: new Set() })}>
                Dán cấu hình đã sao chép
              </Button>
            )}
            <Button onClick={() => setDrawer(false)}>Đóng</Button>
            <Button variant="primary" type="submit" disabled={chosen.length === 0 || form.invalid.size > 0} title={chosen.length === 0 ? "Chưa chọn giáo viên nào." : form.invalid.size > 0 ? "Có giá trị nằm ngoài giới hạn cho phép." : undefined}>
              Lưu cho {chosen.length} GV đã chọn
            </Button>
          </div>
        </form>
      </SideDrawer>
      <PendingConfirmDialog pending={confirm} onClose={() => setConfirm(null)} />
    </div>
  );
}

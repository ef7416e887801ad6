// The subject-group rule drawer: the groups, the class scope and the limits
// that count all subjects of a group together in each class.
import type { ProjectData, SubjectGroupConstraint } from "../../commands/generated";
import { MultiSelectPicker } from "../../components/MultiSelectPicker";
import { LimitInput } from "../../components/LimitInput";
import { ScopeChoice } from "./ScopeChoice";
import { SessionOnlyChoice, setField, type RuleForm } from "./SubjectEditor";
import { calendarLimits } from "./subjectRules";

export function GroupEditor({
  project,
  form,
  onChange,
  onOwners,
  fieldsKey,
}: {
  project: ProjectData;
  form: RuleForm<SubjectGroupConstraint>;
  onChange: (next: RuleForm<SubjectGroupConstraint>) => void;
  onOwners: (ids: number[]) => void;
  fieldsKey: number;
}) {
  const limits = calendarLimits(project.schoolInfo);
  const r = form.record;
  const num = (key: keyof SubjectGroupConstraint, label: string, max: number) => (
    <LimitInput key={key} label={label} min={1} max={max} value={r[key] as number | null | undefined} onChange={(v, ok) => onChange(setField(form, key, v, ok))} />
  );
  return (
    <div className="flex flex-col gap-4">
      <p className="rounded-md bg-sky-50 p-3 text-[13px] text-slate-700">
        Giới hạn được tính cộng gộp trên tất cả các môn của nhóm trong từng lớp. Ví dụ: nhóm "Khoa học tự nhiên" tối đa 2 tiết và 1 môn mỗi buổi thì trong một buổi, mỗi lớp chỉ học tối đa 2 tiết thuộc một môn của nhóm.
      </p>
      <MultiSelectPicker
        title="Chọn Nhóm môn học áp dụng"
        placeholder="Tìm tên nhóm môn..."
        options={project.subjectGroups.map((g) => ({ id: g.id, label: g.name, subLabel: `${project.subjects.filter((s) => s.groupId === g.id).length} môn` }))}
        selectedIds={form.owners}
        onChange={onOwners}
      />
      <ScopeChoice project={project} state={form.scope} onChange={(scope) => onChange({ ...form, scope })} />
      <div key={fieldsKey} className="grid grid-cols-2 gap-3">
        {num("maxPeriodsPerSession", `Tối đa tiết/buổi (tối đa ${limits.longestSession})`, limits.longestSession)}
        {num("maxSubjectsPerSession", "Tối đa số môn/buổi", limits.longestSession)}
        {num("maxPeriodsPerDay", `Tối đa tiết/ngày (tối đa ${limits.periodsPerDay})`, limits.periodsPerDay)}
        {num("maxSessionsPerWeek", `Tối đa buổi/tuần (tối đa ${limits.sessionsPerWeek})`, limits.sessionsPerWeek)}
        <SessionOnlyChoice project={project} label="Buổi học của nhóm môn" value={r.sessionOnly ?? "any"} onChange={(v) => onChange(setField(form, "sessionOnly", v))} />
      </div>
    </div>
  );
}

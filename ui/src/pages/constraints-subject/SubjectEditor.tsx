// The subject rule drawer: subjects, the class scope, the rule's fields and
// the live check that the double-period sessions fit every class.
import type { ProjectData, SubjectConstraint } from "../../commands/generated";
import { MultiSelectPicker } from "../../components/MultiSelectPicker";
import { SelectInput } from "../../components/Field";
import { DAY_LABELS } from "../../lib/vocabulary";
import { LimitInput } from "../../components/LimitInput";
import { ScopeChoice, type ScopeState } from "./ScopeChoice";
import { calendarLimits, type CalendarLimits } from "./subjectRules";

export interface RuleForm<T> {
  record: T;
  owners: number[];
  scope: ScopeState;
  edited: Set<string>;
  invalid: Set<string>;
}

export function SessionOnlyChoice({ project, value, label, onChange }: { project: ProjectData; value: string; label: string; onChange: (v: string) => void }) {
  const evening = Boolean(project.schoolInfo.hasEvening);
  return (
    <label className="flex flex-col gap-1 text-[13px] font-medium text-slate-700">
      {label}
      <SelectInput value={value} onChange={(e) => onChange(e.target.value)}>
        <option value="any">Bất kỳ (Sáng / Chiều{evening ? " / Tối" : ""})</option>
        <option value="morning">Chỉ buổi Sáng</option>
        <option value="afternoon">Chỉ buổi Chiều</option>
        {evening && <option value="evening">Chỉ buổi Tối</option>}
      </SelectInput>
    </label>
  );
}

// Setting one field: the value, the field marked as changed, its validity.
export function setField<T>(form: RuleForm<T>, key: string, value: unknown, valid = true): RuleForm<T> {
  const invalid = new Set(form.invalid);
  if (valid) invalid.delete(key);
  else invalid.add(key);
  return { ...form, record: { ...form.record, [key]: value }, edited: new Set([...form.edited, key]), invalid };
}

export function SubjectEditor({
  project,
  form,
  problems,
  onChange,
  onOwners,
  fieldsKey,
}: {
  project: ProjectData;
  form: RuleForm<SubjectConstraint>;
  problems: string[];
  onChange: (next: RuleForm<SubjectConstraint>) => void;
  onOwners: (ids: number[]) => void;
  fieldsKey: number;
}) {
  const limits: CalendarLimits = calendarLimits(project.schoolInfo);
  const r = form.record;
  const num = (key: keyof SubjectConstraint, label: string, min: number, max: number) => (
    <LimitInput key={key} label={label} min={min} max={max} value={r[key] as number | null | undefined} onChange={(v, ok) => onChange(setField(form, key, v, ok))} />
  );
  const flag = (key: keyof SubjectConstraint, label: string) => (
    <label className="flex items-center gap-2 text-[13px]">
      <input type="checkbox" checked={Boolean(r[key])} onChange={(e) => onChange(setField(form, key, e.target.checked))} />
      {label}
    </label>
  );
  const groupName = (id: number | null | undefined) => project.subjectGroups.find((g) => g.id === id)?.name;
  return (
    <div className="flex flex-col gap-4">
      <MultiSelectPicker
        title="Chọn Môn học áp dụng"
        placeholder="Tìm mã hoặc tên môn (VD: ox, toán, văn)..."
        options={project.subjects.map((s) => ({ id: s.id, code: s.code, label: s.name, subLabel: groupName(s.groupId), groupKey: s.groupId != null ? String(s.groupId) : undefined }))}
        quickGroups={project.subjectGroups.map((g) => ({ key: String(g.id), label: g.name }))}
        selectedIds={form.owners}
        onChange={onOwners}
      />
      <ScopeChoice project={project} state={form.scope} onChange={(scope) => onChange({ ...form, scope })} />
      <div key={fieldsKey} className="grid grid-cols-2 gap-3">
        <SessionOnlyChoice project={project} label="Buổi học của môn" value={r.sessionOnly} onChange={(v) => onChange(setField(form, "sessionOnly", v))} />
        <div className={problems.length > 0 ? "rounded-md ring-2 ring-red-600" : ""}>
          <LimitInput
            label={`Số buổi có tiết đôi (tối đa ${limits.sessionsPerWeek} buổi/tuần)`}
            min={0}
            max={limits.sessionsPerWeek}
            value={r.doublePeriodSessions}
            onChange={(v, ok) => onChange(setField(form, "doublePeriodSessions", v ?? 0, ok))}
          />
        </div>
        {num("maxPeriodsPerSession", `Tiết tối đa / buổi (tối đa ${limits.longestSession})`, 1, limits.longestSession)}
        {num("maxSessionsPerWeek", `Buổi tối đa / tuần (tối đa ${limits.sessionsPerWeek})`, 1, limits.sessionsPerWeek)}
        {num("maxMorningPeriodsPerWeek", "Tiết sáng tối đa/tuần", 0, limits.morningPerWeek)}
        {num("maxAfternoonPeriodsPerWeek", "Tiết chiều tối đa/tuần", 0, limits.afternoonPerWeek)}
      </div>
      <div className="flex flex-col gap-1">
        {flag("avoidDouble23", "Tránh tiết đôi 2–3")}
        {flag("avoidDouble34", "Tránh tiết đôi 3–4")}
        {flag("avoidDoubleAcrossBreak", "Tránh vắt giờ ra chơi trường")}
        {flag("alternateDays", "Học cách ngày")}
      </div>
      <div>
        <p className="mb-1 text-[13px] font-medium">Tránh xếp tiết đôi vào các ngày:</p>
        <div className="flex flex-wrap gap-3">
          {DAY_LABELS.slice(0, project.schoolInfo.daysPerWeek).map((d, i) => (
            <label key={d} className="flex items-center gap-1 text-[13px]">
              <input
                type="checkbox"
                checked={r.avoidDoubleDays.includes(i)}
                onChange={(e) => onChange(setField(form, "avoidDoubleDays", (e.target.checked ? [...r.avoidDoubleDays, i] : r.avoidDoubleDays.filter((x) => x !== i)).sort((a, b) => a - b)))}
              />
              {d}
            </label>
          ))}
        </div>
      </div>
      {problems.length > 0 && (
        <div className="rounded-md bg-red-50 p-3 text-[13px] text-red-700" data-double-problems>
          <p className="font-medium">Số buổi tiết đôi không khả dụng với số tiết/tuần hiện tại:</p>
          <ul className="mt-1 list-disc pl-5">
            {problems.map((p) => (
              <li key={p}>{p}</li>
            ))}
          </ul>
        </div>
      )}
    </div>
  );
}

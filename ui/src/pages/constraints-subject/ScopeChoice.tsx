// "Phạm vi lớp áp dụng": the whole school, a list of classes (picked by
// class or by grade) or one class group.
import type { ProjectData } from "../../commands/generated";
import { Button } from "../../components/Button";
import { SelectInput } from "../../components/Field";
import { MultiSelectPicker } from "../../components/MultiSelectPicker";
import type { EditorScope } from "./subjectRules";

export interface ScopeState {
  scope: EditorScope;
  classIds: number[];
  classGroupId: number | null;
}

export function ScopeChoice({ project, state, onChange }: { project: ProjectData; state: ScopeState; onChange: (next: ScopeState) => void }) {
  const grades = [...new Set(project.classes.map((c) => c.grade))].sort((a, b) => a - b);
  const scopes: [EditorScope, string][] = [
    ["all", "Toàn trường"],
    ["classes", "Chọn nhiều lớp / Khối"],
    ["class_group", "Theo Nhóm lớp"],
  ];
  return (
    <div className="flex flex-col gap-2">
      <span className="text-[13px] font-semibold">Phạm vi lớp áp dụng</span>
      <div className="flex flex-wrap gap-1">
        {scopes.map(([s, label]) => (
          <Button key={s} size="sm" variant={state.scope === s ? "primary" : "secondary"} onClick={() => onChange({ ...state, scope: s })}>
            {label}
          </Button>
        ))}
      </div>
      {state.scope === "classes" && (
        <MultiSelectPicker
          title="Tích chọn các Lớp áp dụng"
          placeholder="Tìm tên lớp hoặc khối..."
          options={project.classes.map((c) => ({ id: c.id, code: c.code !== c.name ? c.code : undefined, label: `Lớp ${c.name}`, subLabel: `Khối ${c.grade}`, groupKey: String(c.grade) }))}
          quickGroups={grades.map((g) => ({ key: String(g), label: `Khối ${g}` }))}
          selectedIds={state.classIds}
          onChange={(classIds) => onChange({ ...state, classIds })}
        />
      )}
      {state.scope === "class_group" && (
        <SelectInput aria-label="Nhóm lớp" value={state.classGroupId ?? ""} onChange={(e) => onChange({ ...state, classGroupId: e.target.value === "" ? null : Number(e.target.value) })}>
          <option value="">-- Chọn Nhóm lớp --</option>
          {project.classGroups.map((g) => (
            <option key={g.id} value={g.id}>
              {g.name}
            </option>
          ))}
        </SelectInput>
      )}
    </div>
  );
}

export function scopeOfRecord(r: { classId?: number | null; classGroupId?: number | null }): ScopeState {
  if (r.classId != null) return { scope: "classes", classIds: [r.classId], classGroupId: null };
  if (r.classGroupId != null) return { scope: "class_group", classIds: [], classGroupId: r.classGroupId };
  return { scope: "all", classIds: [], classGroupId: null };
}

// The refusal of a scope without its classes or group, or null.
export function scopeProblem(state: ScopeState): string | null {
  if (state.scope === "classes" && state.classIds.length === 0) return "Vui lòng tích chọn ít nhất 1 lớp áp dụng (hoặc chọn Toàn trường).";
  if (state.scope === "class_group" && state.classGroupId === null) return "Vui lòng chọn Nhóm lớp áp dụng.";
  return null;
}

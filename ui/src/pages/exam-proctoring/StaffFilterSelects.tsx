// The role and level choices above a list of invigilators, each with an
// "all" entry first; the staff and statistics tabs filter alike.
import { LabelOptions, SelectInput } from "../../components/Field";
import { EXAM_LEVEL_LABELS, EXAM_STAFF_ROLE_LABELS } from "../../lib/vocabulary";

export interface StaffFilterSelectsProps {
  role: string;
  level: string;
  onRole: (role: string) => void;
  onLevel: (level: string) => void;
}

export function StaffFilterSelects({ role, level, onRole, onLevel }: StaffFilterSelectsProps) {
  return (
    <>
      <SelectInput value={role} onChange={(e) => onRole(e.target.value)} aria-label="Vai trò">
        <option value="">Tất cả vai trò</option>
        <LabelOptions labels={EXAM_STAFF_ROLE_LABELS} />
      </SelectInput>
      <SelectInput value={level} onChange={(e) => onLevel(e.target.value)} aria-label="Cấp học">
        <option value="">Tất cả cấp học</option>
        <LabelOptions labels={EXAM_LEVEL_LABELS} />
      </SelectInput>
    </>
  );
}

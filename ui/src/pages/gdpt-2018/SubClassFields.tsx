// The subject, teacher and room choices of a running class, alike in the
// new-block form and the dialog that adds a class to a block.
import type { ProjectData } from "../../commands/generated";
import { Field } from "../../components/Field";
import { SearchSelect } from "../../components/SearchSelect";
import { idOrNull, roomOptions, subjectOptions, teacherOptions } from "./options";

export function SubClassSubjectField({ label, project, subjectId, onChange }: { label: string; project: ProjectData; subjectId: number | null; onChange: (fields: { subjectId: number | null }) => void }) {
  return (
    <Field label={label}>
      <SearchSelect options={subjectOptions(project)} value={subjectId} clearable={false} placeholder="-- Chọn môn --" onChange={(v) => onChange({ subjectId: idOrNull(v) })} />
    </Field>
  );
}

export interface SubClassStaffFieldsProps {
  project: ProjectData;
  teacherId: number | null;
  roomId: number | null;
  onChange: (fields: { teacherId?: number | null; roomId?: number | null }) => void;
}

export function SubClassStaffFields({ project, teacherId, roomId, onChange }: SubClassStaffFieldsProps) {
  return (
    <>
      <Field label="Giáo viên">
        <SearchSelect options={teacherOptions(project)} value={teacherId} placeholder="-- Chọn GV --" emptyLabel="-- Chưa gán GV --" onChange={(v) => onChange({ teacherId: idOrNull(v) })} />
      </Field>
      <Field label="Phòng học">
        <SearchSelect options={roomOptions(project)} value={roomId} placeholder="-- Mã phòng --" emptyLabel="-- Tự động chọn phòng --" onChange={(v) => onChange({ roomId: idOrNull(v) })} />
      </Field>
    </>
  );
}

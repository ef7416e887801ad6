// The form of one student: identity, contact, homeroom class, and the
// wished elective subjects and study topics as tick lists with chips.
import { useState } from "react";
import { X } from "lucide-react";
import type { GdptStudent, ProjectData, Subject } from "../../commands/generated";
import { Button } from "../../components/Button";
import { CHECKBOX } from "../../components/DataTable";
import { Field, SelectInput, Switch, TextInput } from "../../components/Field";
import { matchesQuery } from "../../lib/text";
import { electiveSubjectChoices, gradeClasses, topicSubjects } from "./gdptRules";
import { DateInput } from "../../components/DateInput";

export function StudentForm({
  project,
  grade,
  student,
  onChange,
  onCancel,
  onSave,
}: {
  project: ProjectData;
  grade: number;
  student: GdptStudent;
  onChange: (next: GdptStudent) => void;
  onCancel: () => void;
  onSave: () => void;
}) {
  const set = (fields: Partial<GdptStudent>) => onChange({ ...student, ...fields });
  const [allTopics, setAllTopics] = useState(false);
  // A birth date whose text names no day keeps the form from saving the
  // older one; the field says why.
  const [dateProblem, setDateProblem] = useState<string | null>(null);
  const savable = student.code.trim() !== "" && student.fullName.trim() !== "" && !!student.classId && dateProblem === null;
  return (
    <form
      data-student-form
      className="mb-3 flex flex-col gap-3 rounded-lg border border-sky-200 bg-white p-4"
      onSubmit={(e) => {
        e.preventDefault();
        if (savable) onSave();
      }}
    >
      <div className="grid grid-cols-2 gap-3 md:grid-cols-6">
        <Field label="Mã HS * (bắt buộc)" htmlFor="st-code">
          <TextInput id="st-code" required value={student.code} onChange={(e) => set({ code: e.target.value })} />
        </Field>
        <div className="md:col-span-2">
          <Field label="Họ và tên học sinh *" htmlFor="st-name">
            <TextInput id="st-name" required className="w-full" value={student.fullName} onChange={(e) => set({ fullName: e.target.value })} />
          </Field>
        </div>
        <Field label="Lớp hành chính" htmlFor="st-class">
          <SelectInput id="st-class" required value={student.classId || ""} onChange={(e) => set({ classId: Number(e.target.value) })}>
            <option value="">-- Lớp HC --</option>
            {gradeClasses(project, grade).map((c) => (
              <option key={c.id} value={c.id}>
                {c.name}
              </option>
            ))}
          </SelectInput>
        </Field>
        <Field label="Email (HS/PH)" htmlFor="st-email">
          <TextInput id="st-email" type="email" value={student.email ?? ""} onChange={(e) => set({ email: e.target.value })} />
        </Field>
        <Field label="SĐT / Zalo" htmlFor="st-phone">
          <TextInput id="st-phone" value={student.phone ?? ""} onChange={(e) => set({ phone: e.target.value })} />
        </Field>
        <Field label="Ngày sinh" htmlFor="st-birth">
          <DateInput id="st-birth" title="Ngày sinh (mã PIN tra cứu online)" value={student.birthDate ?? ""} onChange={(v) => set({ birthDate: v })} onProblem={setDateProblem} />
        </Field>
      </div>
      <div className="grid gap-3 md:grid-cols-2">
        <SubjectTicks
          title={`Môn lựa chọn (${student.electiveSubjectIds.length} môn)`}
          placeholder="Tìm mã hoặc tên môn lựa chọn..."
          choices={electiveSubjectChoices(project.subjects)}
          all={project.subjects}
          chosen={student.electiveSubjectIds}
          onChange={(electiveSubjectIds) => set({ electiveSubjectIds })}
          empty="Không tìm thấy môn phù hợp."
        />
        <SubjectTicks
          title={`Chuyên đề học tập (${student.topicSubjectIds.length} cụm)`}
          placeholder="Tìm mã hoặc tên chuyên đề..."
          choices={allTopics ? project.subjects : topicSubjects(project.subjects)}
          all={project.subjects}
          chosen={student.topicSubjectIds}
          onChange={(topicSubjectIds) => set({ topicSubjectIds })}
          empty={'Chưa có môn nào thuộc nhóm Chuyên đề. Bật "Hiện tất cả môn" hoặc gán Loại môn = Chuyên đề ở danh mục Môn học.'}
          extra={<Switch checked={allTopics} onChange={setAllTopics} label="Hiện tất cả môn" />}
        />
      </div>
      <div className="flex justify-end gap-2">
        <Button onClick={onCancel}>Hủy</Button>
        <Button type="submit" variant="primary" disabled={!savable}>
          Lưu học sinh
        </Button>
      </div>
    </form>
  );
}

function SubjectTicks({
  title,
  placeholder,
  choices,
  all,
  chosen,
  onChange,
  empty,
  extra,
}: {
  title: string;
  placeholder: string;
  choices: Subject[];
  all: Subject[];
  chosen: number[];
  onChange: (next: number[]) => void;
  empty: string;
  extra?: React.ReactNode;
}) {
  const [search, setSearch] = useState("");
  const shown = choices.filter((s) => matchesQuery(search, [s.code, s.name]));
  const nameOf = (id: number) => {
    const s = all.find((x) => x.id === id);
    return s ? s.shortName || s.name : String(id);
  };
  return (
    <div className="rounded-md border border-slate-200 p-2">
      <div className="mb-1.5 flex flex-wrap items-center gap-2">
        <span className="text-[13px] font-medium text-slate-800">{title}</span>
        {extra}
        {chosen.length > 0 && (
          <Button size="sm" variant="quiet" className="ml-auto" onClick={() => onChange([])}>
            Bỏ chọn hết
          </Button>
        )}
      </div>
      <div className="mb-1.5 flex flex-wrap gap-1">
        {chosen.map((id) => (
          <span key={id} className="inline-flex items-center gap-1 rounded-full bg-sky-50 px-2 py-0.5 text-xs text-sky-800">
            {nameOf(id)}
            <button type="button" title="Bỏ chọn" aria-label={`Bỏ chọn ${nameOf(id)}`} onClick={() => onChange(chosen.filter((x) => x !== id))}>
              <X className="h-3 w-3" aria-hidden="true" />
            </button>
          </span>
        ))}
      </div>
      <TextInput className="mb-1.5 w-full" placeholder={placeholder} value={search} onChange={(e) => setSearch(e.target.value)} />
      <div className="max-h-40 overflow-y-auto">
        {shown.length === 0 && <p className="px-1 py-2 text-xs text-slate-600">{choices.length === 0 ? empty : "Không tìm thấy môn phù hợp."}</p>}
        {shown.map((s) => (
          <label key={s.id} className="flex items-center gap-2 px-1 py-0.5 text-[13px]">
            <input
              type="checkbox"
              className={CHECKBOX}
              checked={chosen.includes(s.id)}
              onChange={() => onChange(chosen.includes(s.id) ? chosen.filter((x) => x !== s.id) : [...chosen, s.id])}
            />
            <span className="font-medium">{s.code}</span> {s.name}
          </label>
        ))}
      </div>
    </div>
  );
}

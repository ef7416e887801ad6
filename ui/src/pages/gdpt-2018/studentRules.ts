// The students tab's rules: a new student, the checks before a save, the
// list's search, the chips of wishes and the notices of an import.
import type { GdptStudent, ProjectData, Subject } from "../../commands/generated";
import { matchesQuery } from "../../lib/text";
import { gradeClasses } from "./gdptRules";

export type DuplicateMode = "upsert" | "skip";

export function newStudent(p: Pick<ProjectData, "classes">, grade: number): GdptStudent {
  return {
    id: 0,
    code: "",
    fullName: "",
    classId: gradeClasses(p, grade)[0]?.id ?? 0,
    email: "",
    phone: "",
    birthDate: "",
    electiveSubjectIds: [],
    topicSubjectIds: [],
    note: "",
  };
}

export type StudentSave = { ok: true; item: GdptStudent } | { ok: false; error: string };

export function checkStudent(p: Pick<ProjectData, "gdptStudents">, s: GdptStudent): StudentSave {
  const code = s.code.trim();
  if (code === "") return { ok: false, error: "Mã HS là bắt buộc, không được để trống." };
  const fullName = s.fullName.trim();
  if (fullName === "" || !s.classId) return { ok: false, error: "Vui lòng nhập họ tên học sinh và chọn lớp hành chính." };
  const folded = code.toLowerCase();
  const clash = p.gdptStudents.find((o) => o.id !== s.id && o.code.trim().toLowerCase() === folded);
  if (clash) return { ok: false, error: `Mã HS "${code}" đã tồn tại (${clash.fullName}). Vui lòng kiểm tra lại.` };
  return { ok: true, item: { ...s, code, fullName } };
}

export function filterStudents(p: Pick<ProjectData, "classes">, students: readonly GdptStudent[], query: string): GdptStudent[] {
  const names = new Map(p.classes.map((c) => [c.id, c.name]));
  return students.filter((s) => matchesQuery(query, [s.code, s.fullName, names.get(s.classId), s.email, s.phone]));
}

export function wishChips(subjects: readonly Subject[], s: GdptStudent): string[] {
  const label = (id: number) => {
    const subject = subjects.find((x) => x.id === id);
    return subject ? subject.shortName || subject.name || String(id) : String(id);
  };
  return [...s.electiveSubjectIds.map(label), ...s.topicSubjectIds.map((id) => `CĐ: ${label(id)}`)];
}

export function importSuccessText(count: number, mode: DuplicateMode, skipped: number): string {
  const how = mode === "upsert" ? "Cập nhật nếu trùng Mã HS" : "Bỏ qua mã đã có";
  return `Đã nhập ${count} học sinh (${how})${skipped > 0 ? ` • bỏ qua ${skipped} dòng sai tên lớp` : ""}.`;
}

export function importRefusalText(errorCount: number): string {
  return `Tệp nhập có ${errorCount} dòng lỗi (thiếu hoặc trùng Mã HS). Vui lòng sửa tệp rồi tải lên lại.`;
}

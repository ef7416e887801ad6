// The personal-timetable tab's rules: the student list and its search,
// the students of the chosen scope with the file-name part of its exports,
// contact counts, and the e-mail batch of personal notices.
import type { EmailBatchPayload, EmailItem, GdptStudent, ProjectData } from "../../commands/generated";
import { buildStudentNotice } from "../../export/studentTimetable";
import { matchesQuery } from "../../lib/text";
import { gradeClasses, gradeStudents } from "./gdptRules";

export type RecipientScope = "one" | "class" | "grade" | "school";

export function searchAllStudents(p: Pick<ProjectData, "classes" | "gdptStudents">, query: string): GdptStudent[] {
  const names = new Map(p.classes.map((c) => [c.id, c.name]));
  return p.gdptStudents.filter((s) => matchesQuery(query, [s.code, s.fullName, names.get(s.classId)]));
}

// The chosen student when listed, else the first one listed.
export function selectedStudent(listed: readonly GdptStudent[], chosenId: number | null): GdptStudent | undefined {
  return listed.find((s) => s.id === chosenId) ?? listed[0];
}

export interface ScopeStudents {
  students: GdptStudent[];
  label: string;
}

export function scopeStudents(p: Pick<ProjectData, "classes" | "gdptStudents">, grade: number, scope: RecipientScope, selected: GdptStudent | undefined): ScopeStudents {
  switch (scope) {
    case "one":
      return { students: selected ? [selected] : [], label: selected?.code || "HS" };
    case "class": {
      const classId = selected?.classId ?? gradeClasses(p, grade)[0]?.id;
      const name = p.classes.find((c) => c.id === classId)?.name;
      return { students: p.gdptStudents.filter((s) => s.classId === classId), label: name ? `Lop_${name}` : "Lop" };
    }
    case "grade":
      return { students: gradeStudents(p, grade), label: `Khoi_${grade}` };
    case "school":
      return { students: [...p.gdptStudents], label: "ToanTruong" };
  }
}

export const hasEmail = (s: GdptStudent) => (s.email ?? "").includes("@");
export const hasNoContact = (s: GdptStudent) => !(s.email ?? "").trim() && !(s.phone ?? "").trim();

export interface EmailSettings {
  host: string;
  port: number;
  username: string;
  password: string;
}

export type EmailPlan =
  | { kind: "refused"; error: string }
  | { kind: "nobody"; missing: number }
  | { kind: "send"; payload: EmailBatchPayload; missing: number };

export function planEmailBatch(project: ProjectData, students: readonly GdptStudent[], settings: EmailSettings): EmailPlan {
  if (students.length === 0) return { kind: "refused", error: "Không có học sinh nào trong phạm vi gửi." };
  const recipients = students.filter(hasEmail);
  const missing = students.length - recipients.length;
  if (recipients.length === 0) return { kind: "nobody", missing };
  if (!settings.username.trim() || !settings.password) {
    return { kind: "refused", error: "Vui lòng nhập tài khoản SMTP & mật khẩu ứng dụng để gửi Email hàng loạt." };
  }
  const number = project.schoolInfo.timetableNumber?.trim() || "1";
  const items: EmailItem[] = recipients.map((s) => ({
    toEmail: (s.email ?? "").trim(),
    toName: s.fullName,
    subject: `TKB Cá nhân số ${number} — ${s.fullName} (${s.code})`,
    htmlBody: buildStudentNotice(project, s),
  }));
  return {
    kind: "send",
    missing,
    payload: { smtpHost: settings.host.trim(), smtpPort: settings.port, username: settings.username.trim(), password: settings.password, fromName: project.schoolInfo.name, items },
  };
}

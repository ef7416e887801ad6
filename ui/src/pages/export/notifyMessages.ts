// The timetable messages the notify section sends: who receives what for
// each audience, the plain text (Zalo) and HTML (e-mail) form of one
// timetable, and the checks that stop a batch before anything is sent.
import type { EmailBatchPayload, ProjectData, ZaloBatchPayload } from "../../commands/generated";
import { cellLabel, type CellView } from "../../export/cellLabel";
import { effectiveDateText } from "../../export/excel/effectiveDate";
import { escapeHtml } from "../../export/html";
import { roomDisplayName } from "../../export/print/printSheets";
import { sessionsInUse } from "../../lib/calendar";
import { indexProject, lessonView, type LessonView } from "../../lib/lessonView";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";
import type { Choice } from "./exportChoices";
import { prefixedName } from "../../lib/text";
import { personFullName } from "../../lib/labels";

export type Audience = "teachers" | "homeroom" | "groups" | "rooms";

export const AUDIENCES: Choice<Audience>[] = [
  { id: "teachers", label: "Gửi TKB cá nhân tới từng Giáo viên" },
  { id: "homeroom", label: "Gửi TKB lớp học cho Giáo viên chủ nhiệm" },
  { id: "groups", label: "Gửi TKB tổ chuyên môn cho Tổ trưởng" },
  { id: "rooms", label: "Gửi TKB phòng học" },
];

// The public providers' submission servers; port 587 (STARTTLS) for both.
export const SMTP_PRESETS = [
  { id: "gmail", label: "Gmail", host: "smtp.gmail.com" },
  { id: "outlook", label: "Outlook / M365", host: "smtp.office365.com" },
] as const;
export const DEFAULT_SMTP_HOST = SMTP_PRESETS[0].host;
export const DEFAULT_SMTP_PORT = 587;
export const ZALO_TEXT_LIMIT = 1900;

export const SMTP_MISSING = "Vui lòng nhập đầy đủ Máy chủ SMTP, Tài khoản Email và Mật khẩu ứng dụng trước khi gửi.";
export const NO_EMAIL_RECIPIENT = "Không có người nhận nào có địa chỉ Email hợp lệ.";
export const ZALO_MISSING = "Vui lòng nhập Zalo OA Access Token trước khi gửi thông báo.";
export const NO_ZALO_RECIPIENT = "Chưa có giáo viên nào được khai báo Zalo User ID.";

export interface EntityMessage {
  text: string;
  html: string;
}

export interface Recipient extends EntityMessage {
  email: string;
  name: string;
  zaloId: string;
}

interface MessageContext {
  project: ProjectData;
  lessons: LessonView[];
}

function contextOf(project: ProjectData): MessageContext {
  const index = indexProject(project);
  return { project, lessons: project.scheduleSlots.map((slot) => lessonView(slot, index)) };
}

export function buildEntityMessage(ctx: MessageContext, view: CellView, entityId: number, title: string): EntityMessage {
  const { project } = ctx;
  const info = project.schoolInfo;
  const dateText = effectiveDateText(info.effectiveDate);
  const sessions = sessionsInUse(info);
  const dayLines: string[] = [];
  const rows: string[] = [];
  for (let day = 0; day < info.daysPerWeek; day++) {
    const dayName = DAY_LABELS[day] ?? `Thứ ${day + 2}`;
    const cells: string[] = [];
    for (const { session, periods } of sessions) {
      for (let period = 0; period < periods; period++) {
        const label = cellLabel(project, ctx.lessons, view, entityId, day, session, period).primary;
        if (!label) continue;
        const sessionName = SESSION_LABELS[session] ?? "";
        cells.push(`${sessionName.charAt(0)}${period + 1}: ${label}`);
        rows.push(
          `<tr><td style="border:1px solid #cbd5e1;padding:4px 8px">${escapeHtml(dayName)}</td>` +
            `<td style="border:1px solid #cbd5e1;padding:4px 8px">${escapeHtml(sessionName)} T${period + 1}</td>` +
            `<td style="border:1px solid #cbd5e1;padding:4px 8px">${escapeHtml(label)}</td></tr>`,
        );
      }
    }
    if (cells.length > 0) dayLines.push(`${dayName}: ${cells.join(" | ")}`);
  }
  const text = [
    `THỜI KHÓA BIỂU ${title.toUpperCase()}`,
    `${info.name} (${info.semester} - ${info.schoolYear}, thực hiện từ ${dateText})`,
    "",
    ...dayLines,
  ].join("\n");
  const head = `<th style="border:1px solid #cbd5e1;padding:4px 8px;background:#1e3a8a;color:#ffffff">`;
  const html =
    `<h3 style="color:#1e3a8a">THỜI KHÓA BIỂU ${escapeHtml(title)}</h3>` +
    `<p>${escapeHtml(info.name)} — Thực hiện từ ${escapeHtml(dateText)}</p>` +
    `<table style="border-collapse:collapse"><thead><tr>${head}Thứ</th>${head}Tiết</th>${head}Nội dung</th></tr></thead>` +
    `<tbody>${rows.join("")}</tbody></table>`;
  return { text, html };
}

const teacherName = (t: { lastName: string; firstName: string }) => personFullName(t);

export function buildRecipients(project: ProjectData, audience: Audience, senderAccount: string): Recipient[] {
  const ctx = contextOf(project);
  const teacherMessage = (t: ProjectData["teachers"][number]) => buildEntityMessage(ctx, "teacher", t.id, `GV ${personFullName(t)}`);
  const addressed = (t: ProjectData["teachers"][number], message: EntityMessage): Recipient => ({
    email: t.email ?? "",
    name: teacherName(t),
    zaloId: t.zaloId ?? "",
    ...message,
  });
  const teachers = new Map(project.teachers.map((t) => [t.id, t]));

  if (audience === "teachers") return project.teachers.map((t) => addressed(t, teacherMessage(t)));
  if (audience === "homeroom") {
    return project.classes.flatMap((c) => {
      const teacher = c.homeroomTeacherId == null ? undefined : teachers.get(c.homeroomTeacherId);
      return teacher ? [addressed(teacher, buildEntityMessage(ctx, "class", c.id, `Lớp ${c.name}`))] : [];
    });
  }
  if (audience === "groups") {
    return project.teacherGroups.flatMap((g) => {
      const leader = g.leaderTeacherId == null ? undefined : teachers.get(g.leaderTeacherId);
      if (!leader) return [];
      const messages = project.teachers.filter((t) => t.groupId === g.id).map(teacherMessage);
      return [
        addressed(leader, {
          text: messages.map((m) => m.text).join("\n\n---\n\n"),
          html: messages.map((m) => m.html).join("<hr/>"),
        }),
      ];
    });
  }
  return project.rooms.map((r) => {
    // Rooms are named as the printed pages name them.
    const name = roomDisplayName(project, r);
    return { email: senderAccount, name, zaloId: "", ...buildEntityMessage(ctx, "room", r.id, prefixedName("Phòng", name)) };
  });
}

export interface SmtpForm {
  host: string;
  port: number;
  account: string;
  password: string;
}

// Either the payload to send or the refusal to show; nothing is sent on a
// refusal.
export function emailBatch(project: ProjectData, form: SmtpForm, recipients: Recipient[]): EmailBatchPayload | string {
  const host = form.host.trim();
  const account = form.account.trim();
  if (!host || !account || !form.password) return SMTP_MISSING;
  const reachable = recipients.filter((r) => r.email.includes("@"));
  if (reachable.length === 0) return NO_EMAIL_RECIPIENT;
  const info = project.schoolInfo;
  const subject = `Thời khóa biểu ${info.semester} (${info.effectiveDate}) - ${info.name}`;
  return {
    smtpHost: host,
    smtpPort: form.port,
    username: account,
    password: form.password,
    fromName: info.name,
    items: reachable.map((r) => ({ toEmail: r.email, toName: r.name, subject, htmlBody: r.html })),
  };
}

export function zaloBatch(token: string, recipients: Recipient[]): ZaloBatchPayload | string {
  const accessToken = token.trim();
  if (!accessToken) return ZALO_MISSING;
  const reachable = recipients.filter((r) => r.zaloId.trim() !== "");
  if (reachable.length === 0) return NO_ZALO_RECIPIENT;
  return { accessToken, items: reachable.map((r) => ({ userId: r.zaloId, text: r.text.slice(0, ZALO_TEXT_LIMIT) })) };
}

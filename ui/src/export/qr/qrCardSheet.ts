// The printable sheet of student QR cards: each card links to the
// student's own timetable on the published website ("#student=" and his
// code), three cards a row on A4, never split across pages.
import type { GdptStudent, ProjectData } from "../../commands/generated";
import { escapeHtml } from "../html";
import { qrSvgDataUri } from "./qrEncoder";

export const NO_STUDENTS_ERROR = "Không có học sinh nào trong phạm vi đã chọn để tạo phiếu QR.";
export const SITE_LINK_ERROR =
  "Hãy nhập địa chỉ trang TKB Online của trường (bắt đầu bằng https://) trước khi tạo phiếu Mã QR.";

// A card is printed once and scanned for a year: its link must be the
// school's own published https address, never empty or a placeholder.
export function isSiteLink(link: string): boolean {
  const base = siteLinkBase(link);
  if (!base || /\s/.test(base)) return false;
  try {
    const url = new URL(base);
    return url.protocol === "https:" && url.hostname.length > 0;
  } catch {
    return false;
  }
}

// The planner's site address, trimmed, without any "#" fragment.
export function siteLinkBase(link: string): string {
  const trimmed = link.trim();
  const hash = trimmed.indexOf("#");
  return hash >= 0 ? trimmed.slice(0, hash) : trimmed;
}

export function studentLink(siteLink: string, code: string): string {
  return `${siteLinkBase(siteLink)}#student=${encodeURIComponent(code)}`;
}

const STYLE = [
  "@page{size:A4 portrait;margin:8mm}",
  "body{font-family:'Segoe UI',system-ui,sans-serif;margin:0;color:#0f172a}",
  ".toolbar{display:flex;gap:12px;align-items:center;padding:10px;background:#eef2ff;margin-bottom:10px}",
  ".grid{display:grid;grid-template-columns:repeat(3,1fr);gap:10px;max-width:960px;margin:0 auto}",
  ".card{border:1.5px dashed #94a3b8;border-radius:8px;padding:10px;text-align:center;break-inside:avoid;page-break-inside:avoid}",
  ".school{font-size:10px;color:#64748b;text-transform:uppercase}",
  ".name{font-size:13px;font-weight:800;color:#1e3a8a;margin:4px 0}",
  ".meta{font-size:11px}",
  ".hint{font-size:10px;color:#475569}",
  ".link{font-size:8.5px;color:#64748b;word-break:break-all}",
  "@media print{.toolbar{display:none}}",
].join("");

export function buildQrCardSheet(
  project: ProjectData,
  students: readonly GdptStudent[],
  siteLink: string,
): string {
  if (students.length === 0) throw new Error(NO_STUDENTS_ERROR);
  if (!isSiteLink(siteLink)) throw new Error(SITE_LINK_ERROR);
  const classNames = new Map(project.classes.map((c) => [c.id, c.name]));
  const school = escapeHtml(project.schoolInfo.name);
  const cards = students
    .map((s) => {
      const link = studentLink(siteLink, s.code);
      const hint = "Quét mã QR để xem TKB mới nhất" + ((s.birthDate ?? "").trim() ? " (PIN: Ngày sinh)" : "");
      return (
        `<div class="card"><div class="school">${school}</div>` +
        `<div class="name">${escapeHtml(s.fullName)}</div>` +
        `<div class="meta">Mã HS: <b>${escapeHtml(s.code)}</b> • Lớp: <b>${escapeHtml(classNames.get(s.classId) ?? "")}</b></div>` +
        `<img src="${qrSvgDataUri(link)}" width="132" height="132" alt="${escapeHtml(`QR ${s.code}`)}">` +
        `<div class="hint">${escapeHtml(hint)}</div><div class="link">${escapeHtml(link)}</div></div>`
      );
    })
    .join("");
  return (
    `<!DOCTYPE html>\n<html lang="vi"><head><meta charset="utf-8"><title>Phiếu Mã QR Tra cứu TKB Học sinh</title>` +
    `<style>${STYLE}</style></head><body>` +
    `<div class="toolbar"><span>${escapeHtml(
      `Thẻ Mã QR Tra cứu TKB Cá nhân (${students.length} học sinh) — Quét lại mã cũ luôn xem được TKB mới nhất`,
    )}</span><button onclick="window.print()">In ngay / Lưu PDF</button></div>` +
    `<div class="grid">${cards}</div></body></html>`
  );
}

export function qrCardSheetName(scopeLabel: string): string {
  return `TheQR_TKB_HocSinh_${scopeLabel}.html`;
}

// Printable timetable cards for GDPT 2018 students: an HTML file that
// prints itself from a button, 1, 2 or 4 cards on an A4 sheet with dashed
// cutting lines.
import type { GdptStudent, ProjectData } from "../../commands/generated";
import { cellKey } from "../../lib/cellKey";
import { sessionsInUse } from "../../lib/calendar";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";
import { effectiveDateText } from "../excel/effectiveDate";
import { escapeHtml } from "../html";
import { slugify } from "../slug";
import { buildStudentTimetable, studentDays, type StudentTimetable } from "../studentTimetable";

export type CardsPerPage = 1 | 2 | 4;

const FONT_SIZE: Record<CardsPerPage, string> = { 1: "12px", 2: "10.5px", 4: "9px" };

function separatorText(from: number, to: number): string {
  if (to === 2) return "— CHUYỂN CA TỐI —";
  if (from === 0 && to === 1) return "— NGHỈ TRƯA —";
  return "— CHUYỂN BUỔI —";
}

function cardHtml(project: ProjectData, t: StudentTimetable): string {
  const info = project.schoolInfo;
  const days = studentDays(info);
  const sessions = sessionsInUse(info);
  const number = info.timetableNumber?.trim() || "1";
  let table = `<table><tr><th class="p">Tiết</th>${Array.from({ length: days }, (_, d) => `<th>${escapeHtml(DAY_LABELS[d])}</th>`).join("")}</tr>`;
  sessions.forEach(({ session, periods }, i) => {
    if (i > 0) table += `<tr class="sep"><td colspan="${days + 1}">${separatorText(sessions[i - 1].session, session)}</td></tr>`;
    for (let period = 0; period < periods; period++) {
      table += `<tr><td class="p">${SESSION_LABELS[session].charAt(0)}${period + 1}</td>`;
      for (let day = 0; day < days; day++) {
        const cell = t.cells[cellKey(day, session, period)];
        if (!cell) table += "<td></td>";
        else if (cell.kind === "free") table += `<td class="free">Trống tiết</td>`;
        else
          table +=
            `<td${cell.kind === "running" ? ' class="run"' : ""}><div class="s">${escapeHtml(cell.subjectName)}</div>` +
            (cell.teacherCode ? `<div class="t">${escapeHtml(cell.teacherCode)}</div>` : "") +
            (cell.roomName
              ? cell.isAwayRoom
                ? `<div><span class="away">→ ${escapeHtml(cell.roomName)}</span></div>`
                : `<div class="t">${escapeHtml(cell.roomName)}</div>`
              : "") +
            "</td>";
      }
      table += "</tr>";
    }
  });
  table += "</table>";
  const foot =
    `Tổng: <b>${t.totalPeriods} tiết/tuần</b>` +
    (t.electiveSummary.length > 0 ? ` • Môn tổ hợp: ${escapeHtml(t.electiveSummary.join(", "))}` : "") +
    " • Ô màu vàng (→): Khác phòng chính";
  return (
    `<div class="card"><div class="head">` +
    `<div class="school">${escapeHtml(`${info.name} • ${info.semester} • ${info.schoolYear}`.toUpperCase())}</div>` +
    `<div class="title">${escapeHtml(`PHIẾU TKB CÁ NHÂN — ${t.student.fullName} (${t.student.code})`)}</div>` +
    `<div class="cls">Lớp: <b>${escapeHtml(t.homeroomClassName)}</b>` +
    (t.homeroomRoomName ? ` • Phòng chính: <b>${escapeHtml(t.homeroomRoomName)}</b>` : "") +
    ` • TKB số ${escapeHtml(number)} (Từ ${escapeHtml(effectiveDateText(info.effectiveDate))})</div></div>` +
    table +
    `<div class="foot">${foot}</div></div>`
  );
}

function style(perPage: CardsPerPage): string {
  const page = perPage === 2 ? "A4 portrait" : "A4 landscape";
  const columns = perPage === 4 ? "1fr 1fr" : "1fr";
  return [
    `@page{size:${page};margin:7mm}`,
    "*{-webkit-print-color-adjust:exact;print-color-adjust:exact}",
    "body{font-family:'Segoe UI',Arial,sans-serif;background:#f1f5f9;color:#0f172a;margin:0}",
    ".toolbar{position:sticky;top:0;color:#fff;font-size:13px;background:#1e1b4b;padding:10px 16px;display:flex;gap:12px;align-items:center}",
    ".toolbar button{font-weight:bold;color:#fff;background:#10b981;border:0;padding:7px 14px;border-radius:6px}",
    `.page{background:#fff;max-width:1120px;margin:12px auto;padding:8px;display:grid;grid-template-columns:${columns};gap:10px;break-after:page;page-break-after:always}`,
    `.card{border:1.5px dashed #94a3b8;border-radius:6px;padding:6px;font-size:${FONT_SIZE[perPage]}}`,
    ".head{text-align:center;margin-bottom:5px}",
    ".school{font-size:.9em;font-weight:600;color:#475569}",
    ".title{font-size:1.2em;font-weight:800;color:#1e3a8a;margin:2px 0}",
    ".cls{font-size:.92em;color:#334155}",
    "table{width:100%;table-layout:fixed;border-collapse:collapse}",
    "th,td{border:1px solid #cbd5e1;padding:3px 2px;text-align:center;vertical-align:middle}",
    "th{color:#fff;background:#1e3a8a;font-size:.92em}",
    ".p{width:34px;font-weight:bold;background:#f1f5f9}",
    "tr.sep td{font-weight:bold;font-style:italic;color:#1e3a8a;background:#eef2ff;padding:2px}",
    "td.run{background:#f5f3ff}",
    "td.free{font-style:italic;color:#94a3b8;background:#f8fafc}",
    ".s{font-weight:bold;color:#0f172a;line-height:1.15}",
    ".t{font-size:.85em;color:#475569}",
    ".away{display:inline-block;font-size:.85em;font-weight:bold;color:#92400e;background:#fef3c7;border-radius:3px;padding:0 3px;margin-top:1px}",
    ".foot{font-size:.88em;color:#475569;margin-top:5px}",
    "@media print{body{background:#fff}.toolbar{display:none}.page{margin:0;padding:0;max-width:none}}",
  ].join("");
}

export function buildStudentCardsPage(project: ProjectData, students: readonly GdptStudent[], perPage: CardsPerPage): string {
  const cards = students.map((s) => cardHtml(project, buildStudentTimetable(project, s)));
  const pages: string[] = [];
  for (let i = 0; i < cards.length; i += perPage) pages.push(`<div class="page">${cards.slice(i, i + perPage).join("")}</div>`);
  return (
    `<!DOCTYPE html>\n<html lang="vi"><head><meta charset="utf-8">` +
    `<title>Phiếu TKB Cá nhân học sinh (${perPage} phiếu/trang)</title><style>${style(perPage)}</style></head><body>` +
    `<div class="toolbar"><span>Phiếu TKB Cá nhân học sinh (${students.length} em • Bố cục ${perPage} phiếu/trang A4 có đường cắt nét đứt)</span>` +
    `<button onclick="window.print()">In ngay / Lưu PDF</button></div>${pages.join("")}</body></html>`
  );
}

export function studentCardsFileName(perPage: CardsPerPage, label: string): string {
  return `PhieuTKB_HocSinh_${perPage}TrenTrang_${slugify(label)}.html`;
}

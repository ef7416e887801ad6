// The single-file timetable website: one HTML file with no outside
// resources in which pupils, parents and teachers look up a class, a
// teacher, a room or (GDPT 2018) one student, on a phone or a computer.
// Saved by the export page or published to Netlify as it is.
//
// The data sit in the page's script as a JSON literal escaped so that no
// text can end the script element; every value placed in markup is
// escaped, by the generator and by the page script alike.
//
// Student PINs: with the option on, a student with a birth date has his
// timetable in the file only enciphered (AES-GCM under a PBKDF2 key from
// his PIN and code, with a salt per file), and the page shows it only when
// the typed PIN deciphers it; his name is enciphered with it, so neither
// name nor birth date stands in the file in clear.  The PIN is compared in
// one canonical form, so 14/05/2010, 14-5-2010 and 2010-05-14 all open it.
// A birth date is a weak secret (some 7,000 likely values): even at
// 600,000 PBKDF2 rounds someone with the file can try them all, so this
// keeps the timetable from casual readers, no more, and the export page
// says so.
import type { ProjectData } from "../../commands/generated";
import { cellKey } from "../../lib/cellKey";
import { sessionsInUse } from "../../lib/calendar";
import { indexProject, lessonView, type LessonView } from "../../lib/lessonView";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";
import { cellLabel, DEFAULT_CELL_OPTIONS, type CellView } from "../cellLabel";
import { effectiveDateText } from "../excel/effectiveDate";
import { escapeHtml, jsonForScript } from "../html";
import { buildStudentTimetable, studentDays, type StudentTimetable } from "../studentTimetable";
import { canonicalPin, WEBSITE_SCRIPT, WEBSITE_STYLE } from "./websitePage";
import { personFullName } from "../../lib/labels";

export interface WebsiteOptions {
  showTitle: boolean;
  showSubtitle: boolean;
  onlyClasses: boolean;
  requireStudentPin: boolean;
}

export const DEFAULT_WEBSITE_OPTIONS: WebsiteOptions = {
  showTitle: true,
  showSubtitle: true,
  onlyClasses: false,
  requireStudentPin: false,
};

export const PIN_ITERATIONS = 600_000;

// Key derivations run in parallel batches: each costs a fraction of a
// second and a school has hundreds of protected students.
const SEALING_BATCH = 8;

interface StudentEntry {
  code: string;
  // Absent for a sealed entry: the name travels inside the sealed data.
  name?: string;
  className: string;
  html?: string;
  sealed?: { iv: string; data: string };
}

function separatorRow(session: number, columns: number): string {
  const text = session === 2 ? "CHUYỂN CA TỐI" : "NGHỈ TRƯA";
  return `<tr class="lunch"><td colspan="${columns}">${text}</td></tr>`;
}

function dayHeadings(days: number): string {
  return Array.from({ length: days }, (_, d) => `<th>${escapeHtml(DAY_LABELS[d] ?? `Thứ ${d + 2}`)}</th>`).join("");
}

function entityTable(project: ProjectData, lessons: LessonView[], view: CellView, id: number): string {
  const days = project.schoolInfo.daysPerWeek;
  let html = `<table><tr><th>Buổi / Tiết</th>${dayHeadings(days)}</tr>`;
  sessionsInUse(project.schoolInfo).forEach(({ session, periods }, i) => {
    if (i > 0) html += separatorRow(session, days + 1);
    for (let period = 0; period < periods; period++) {
      html += `<tr><td class="pcol">${escapeHtml(`${SESSION_LABELS[session]} T${period + 1}`)}</td>`;
      for (let day = 0; day < days; day++) {
        const label = cellLabel(project, lessons, view, id, day, session, period, DEFAULT_CELL_OPTIONS, false);
        if (!label.primary && !label.secondary) html += "<td></td>";
        else
          html +=
            `<td><b>${escapeHtml(label.primary)}</b>` +
            (label.secondary ? `<div class="subcell">${escapeHtml(label.secondary)}</div>` : "") +
            "</td>";
      }
      html += "</tr>";
    }
  });
  return html + "</table>";
}

export function studentTableHtml(project: ProjectData, t: StudentTimetable): string {
  const days = studentDays(project.schoolInfo);
  let html =
    `<div class="st-meta">Mã HS: <b>${escapeHtml(t.student.code)}</b> • Lớp: <b>${escapeHtml(t.homeroomClassName)}</b>` +
    (t.homeroomRoomName ? ` • Phòng chính: <b>${escapeHtml(t.homeroomRoomName)}</b>` : "") +
    ` • Tổng: <b>${t.totalPeriods} tiết/tuần</b></div>`;
  html += `<table><tr><th>Tiết</th>${dayHeadings(days)}</tr>`;
  sessionsInUse(project.schoolInfo).forEach(({ session, periods }, i) => {
    if (i > 0) html += separatorRow(session, days + 1);
    for (let period = 0; period < periods; period++) {
      html += `<tr><td class="pcol">${SESSION_LABELS[session].charAt(0)}${period + 1}</td>`;
      for (let day = 0; day < days; day++) {
        const cell = t.cells[cellKey(day, session, period)];
        if (!cell) html += "<td></td>";
        else if (cell.kind === "free") html += `<td class="free">Trống tiết</td>`;
        else {
          const room = cell.roomName
            ? cell.isAwayRoom
              ? `<div><span class="away">→ ${escapeHtml(cell.roomName)}</span></div>`
              : `<div class="subcell">${escapeHtml(cell.roomName)}</div>`
            : "";
          html +=
            `<td${cell.kind === "running" ? ' class="run"' : ""}><b>${escapeHtml(cell.subjectName)}</b>` +
            (cell.teacherCode ? `<div class="subcell">${escapeHtml(cell.teacherCode)}</div>` : "") +
            room +
            "</td>";
        }
      }
      html += "</tr>";
    }
  });
  html += "</table>";
  if (t.electiveSummary.length > 0)
    html += `<div class="st-foot">Môn tổ hợp: ${escapeHtml(t.electiveSummary.join(" • "))} • Ô vàng (→): Khác phòng chính</div>`;
  return html;
}

function base64(bytes: Uint8Array): string {
  let text = "";
  for (const b of bytes) text += String.fromCharCode(b);
  return btoa(text);
}

async function pinKey(pin: string, code: string, salt: Uint8Array): Promise<CryptoKey> {
  const material = await crypto.subtle.importKey(
    "raw",
    new TextEncoder().encode(`${canonicalPin(pin)}|${code.trim().toUpperCase()}`),
    "PBKDF2",
    false,
    ["deriveKey"],
  );
  return crypto.subtle.deriveKey(
    { name: "PBKDF2", salt: salt as BufferSource, iterations: PIN_ITERATIONS, hash: "SHA-256" },
    material,
    { name: "AES-GCM", length: 256 },
    false,
    ["encrypt"],
  );
}

async function seal(
  opened: { name: string; html: string },
  pin: string,
  code: string,
  salt: Uint8Array,
): Promise<{ iv: string; data: string }> {
  const iv = crypto.getRandomValues(new Uint8Array(12));
  const key = await pinKey(pin, code, salt);
  const plain = new TextEncoder().encode(JSON.stringify(opened));
  const data = new Uint8Array(await crypto.subtle.encrypt({ name: "AES-GCM", iv }, key, plain));
  return { iv: base64(iv), data: base64(data) };
}

export async function buildTimetableWebsite(project: ProjectData, options: WebsiteOptions = DEFAULT_WEBSITE_OPTIONS): Promise<string> {
  const info = project.schoolInfo;
  const index = indexProject(project);
  const lessons = project.scheduleSlots.map((slot) => lessonView(slot, index));
  const salt = crypto.getRandomValues(new Uint8Array(16));
  const classNames = new Map(project.classes.map((c) => [c.id, c.name]));

  const students: StudentEntry[] = [];
  const all = project.gdptStudents;
  for (let start = 0; start < all.length; start += SEALING_BATCH) {
    const batch = all.slice(start, start + SEALING_BATCH).map(async (student): Promise<StudentEntry> => {
      const className = classNames.get(student.classId) ?? "";
      const pin = (student.birthDate ?? "").trim();
      const html = studentTableHtml(project, buildStudentTimetable(project, student));
      if (options.requireStudentPin && pin)
        return { code: student.code, className, sealed: await seal({ name: student.fullName, html }, pin, student.code, salt) };
      return { code: student.code, name: student.fullName, className, html };
    });
    students.push(...(await Promise.all(batch)));
  }

  const data = {
    classes: project.classes.map((c) => ({ name: `Lớp ${c.name}`, html: entityTable(project, lessons, "class", c.id) })),
    teachers: options.onlyClasses
      ? []
      : project.teachers.map((t) => ({
          name: `${personFullName(t)} (${t.code})`,
          html: entityTable(project, lessons, "teacher", t.id),
        })),
    rooms: options.onlyClasses ? [] : project.rooms.map((r) => ({ name: r.name, html: entityTable(project, lessons, "room", r.id) })),
    students,
    requirePin: options.requireStudentPin,
    pin: { salt: base64(salt), iterations: PIN_ITERATIONS },
  };

  const studentClasses = [...new Set(students.map((s) => s.className))].sort((a, b) => a.localeCompare(b, "vi"));
  const toolbar = [
    `<button data-tab="classes" class="active">TKB Lớp học</button>`,
    options.onlyClasses ? "" : `<button data-tab="teachers">TKB Giáo viên</button><button data-tab="rooms">TKB Phòng học</button>`,
    students.length > 0 ? `<button data-tab="students">Tra cứu Học sinh (${students.length})</button>` : "",
    `<select id="entry"></select>`,
    `<button id="print">In trang này</button>`,
  ].join("");
  const search =
    `<div id="search">` +
    // A protected student's name travels only enciphered, so the search
    // of a PIN site finds students by code alone and says so.
    `<input id="query" type="text" placeholder="${options.requireStudentPin ? "Nhập Mã HS..." : "Nhập Mã HS hoặc Họ tên..."}">` +
    `<select id="class-filter"><option value="">Tất cả lớp</option>` +
    studentClasses.map((c) => `<option value="${escapeHtml(c)}">${escapeHtml(`Lớp ${c}`)}</option>`).join("") +
    `</select>` +
    (options.requireStudentPin
      ? `<input id="pin" type="password" placeholder="Ngày sinh (ngày/tháng/năm, vd 14/05/2010) / PIN" title="Ngày sinh viết ngày/tháng/năm, ví dụ 14/05/2010">`
      : "") +
    `</div>`;

  return (
    `<!DOCTYPE html>\n<html lang="vi"><head><meta charset="utf-8">` +
    `<meta name="viewport" content="width=device-width, initial-scale=1">` +
    `<title>${escapeHtml(`Thời khóa biểu - ${info.name}`)}</title><style>${WEBSITE_STYLE}</style></head><body><div class="wrap">` +
    (options.showTitle ? `<h1>${escapeHtml(`THỜI KHÓA BIỂU — ${info.name}`)}</h1>` : "") +
    (options.showSubtitle
      ? `<div class="sub">${escapeHtml(`${info.semester} • Năm học ${info.schoolYear} • Thực hiện từ ${effectiveDateText(info.effectiveDate)}`)}</div>`
      : "") +
    `<div class="toolbar">${toolbar}</div>${search}<div id="view"></div></div>` +
    `<script>const DATA = ${jsonForScript(data)};\n${WEBSITE_SCRIPT}</script></body></html>`
  );
}

// A student's week as an iCalendar file (RFC 5545): one weekly repeating
// event per attended cell, 18 times from its first day on or after the
// effective date.  Several students are packed into one stored ZIP with a folder per
// homeroom class.
//
// Times are floating local time (the school's clock, no time zone).  Every
// event carries DTSTAMP and lines are folded at 75 octets, as calendar
// programs that follow the standard require.  Event ids hold the student
// and the cell, so a calendar that imports several students' files keeps
// every event.

import type { ProjectData } from "../../commands/generated";
import { clockToMinutes, lessonDate, parseSchoolDate, periodClockTime } from "../../lib/calendar";
import { slugify } from "../slug";
import { buildStoredZip, type ZipEntry } from "../storedZip";

export type CalendarProject = Pick<ProjectData, "schoolInfo" | "grades" | "classes">;

export type StudentCellKind = "lesson" | "running" | "exception" | "free";

export interface StudentCell {
  day: number;
  session: number;
  period: number;
  kind: StudentCellKind;
  subjectName: string;
  teacherName: string;
  roomName: string;
  isAwayRoom: boolean;
  blockCode?: string;
}

export interface CalendarStudentTimetable {
  student: { id: number; code: string; fullName: string; classId: number };
  homeroomClassName: string;
  homeroomRoomName: string;
  cells: Record<string, StudentCell>;
}

const DAY_CODES = ["MO", "TU", "WE", "TH", "FR", "SA", "SU"];
const WEEKS = 18;
const MAX_LINE_OCTETS = 75;

export function escapeIcalText(text: string): string {
  return text
    .replace(/\\/g, "\\\\")
    .replace(/\r\n|\r|\n/g, "\\n")
    .replace(/;/g, "\\;")
    .replace(/,/g, "\\,");
}

// Folds a content line into lines of at most 75 octets, each continuation
// starting with one blank; never inside a UTF-8 sequence.
export function foldIcalLine(line: string): string {
  const encoder = new TextEncoder();
  if (encoder.encode(line).length <= MAX_LINE_OCTETS) return line;
  const parts: string[] = [];
  let current = "";
  let octets = 0;
  let limit = MAX_LINE_OCTETS;
  for (const ch of line) {
    const size = encoder.encode(ch).length;
    if (octets + size > limit) {
      parts.push(current);
      current = "";
      octets = 0;
      limit = MAX_LINE_OCTETS - 1; // the leading blank counts
    }
    current += ch;
    octets += size;
  }
  parts.push(current);
  return parts.join("\r\n ");
}

const pad2 = (n: number) => String(n).padStart(2, "0");

// The Monday of the effective date's week; a Sunday moves on to the next
// day.  An unreadable date falls back to today.
export function calendarWeekStart(effectiveDate: string, today: Date = new Date()): Date {
  const date = parseSchoolDate(effectiveDate) ?? new Date(today.getFullYear(), today.getMonth(), today.getDate());
  const weekday = date.getDay(); // 0 = Sunday
  date.setDate(date.getDate() + (weekday === 0 ? 1 : 1 - weekday));
  return date;
}

function formatDate(date: Date): string {
  return `${date.getFullYear()}${pad2(date.getMonth() + 1)}${pad2(date.getDate())}`;
}

function formatUtcStamp(now: Date): string {
  return (
    `${now.getUTCFullYear()}${pad2(now.getUTCMonth() + 1)}${pad2(now.getUTCDate())}T` +
    `${pad2(now.getUTCHours())}${pad2(now.getUTCMinutes())}${pad2(now.getUTCSeconds())}Z`
  );
}

const DEFAULT_FIRST_HOUR = [7, 13, 18];

export function buildStudentCalendar(
  project: CalendarProject,
  timetable: CalendarStudentTimetable,
  now: Date = new Date(),
): string {
  const lines: string[] = [
    "BEGIN:VCALENDAR",
    "VERSION:2.0",
    "PRODID:-//Kestrova//GDPT2018 Personal Schedule//VI",
    "CALSCALE:GREGORIAN",
    "X-WR-CALNAME:" + escapeIcalText(`TKB ${timetable.student.fullName} (${timetable.homeroomClassName})`),
  ];
  const weekStart = calendarWeekStart(project.schoolInfo.effectiveDate, now);
  const effective = parseSchoolDate(project.schoolInfo.effectiveDate);
  const grade = project.classes.find((c) => c.id === timetable.student.classId)?.grade ?? 10;
  const gradeInfo = project.grades.find((g) => g.gradeNumber === grade);
  // A code of only punctuation slugs to nothing; the id keeps the event
  // ids of two such students apart.
  const owner = slugify(timetable.student.code) || String(timetable.student.id);
  const stamp = formatUtcStamp(now);

  for (const cell of Object.values(timetable.cells)) {
    if (cell.kind === "free") continue;
    const date = lessonDate(weekStart, cell.day, effective);
    const hour = (DEFAULT_FIRST_HOUR[cell.session] ?? 7) + cell.period;
    const clock = periodClockTime(project.schoolInfo, gradeInfo, cell.session, cell.period, grade);
    const start = clockToMinutes(clock?.start ?? "") ?? hour * 60 + 30;
    const end = clockToMinutes(clock?.end ?? "") ?? (hour + 1) * 60 + 15;
    const time = (minutes: number) => `${pad2(Math.floor(minutes / 60))}${pad2(minutes % 60)}00`;

    const uid = `qvt-${owner}-${cell.day}-${cell.session}-${cell.period}@kestrova`;

    const summary = escapeIcalText(cell.subjectName) + (cell.blockCode ? ` [${escapeIcalText(cell.blockCode)}]` : "");
    const location = escapeIcalText(cell.roomName || timetable.homeroomRoomName || "Tại trường");
    const teacher = cell.kind === "exception" ? "" : cell.teacherName;
    let description = `Giáo viên: ${teacher || "—"} | Lớp HC: ${timetable.homeroomClassName}`;
    if (cell.isAwayRoom) description += " | Chú ý: Học khác phòng chính!";

    lines.push(
      "BEGIN:VEVENT",
      "UID:" + uid,
      "DTSTAMP:" + stamp,
      `DTSTART:${formatDate(date)}T${time(start)}`,
      `DTEND:${formatDate(date)}T${time(end)}`,
      `RRULE:FREQ=WEEKLY;BYDAY=${DAY_CODES[cell.day] ?? "MO"};COUNT=${WEEKS}`,
      "SUMMARY:" + summary,
      "LOCATION:" + location,
      "DESCRIPTION:" + escapeIcalText(description),
      "END:VEVENT",
    );
  }
  lines.push("END:VCALENDAR");
  // Every content line ends with CRLF, the last one too.
  return lines.map((line) => foldIcalLine(line) + "\r\n").join("");
}

export function studentCalendarFileName(timetable: CalendarStudentTimetable): string {
  return `TKB_${slugify(timetable.student.code)}_${slugify(timetable.student.fullName)}.ics`;
}

// The archive of several students' calendars, a folder per homeroom class.
export function buildStudentCalendarZip(
  project: CalendarProject,
  timetables: CalendarStudentTimetable[],
  now: Date = new Date(),
): Uint8Array {
  const encoder = new TextEncoder();
  const entries: ZipEntry[] = timetables.map((t) => ({
    path: `${slugify(t.homeroomClassName) || "Lop"}/${studentCalendarFileName(t)}`,
    data: encoder.encode(buildStudentCalendar(project, t, now)),
  }));
  return buildStoredZip(entries);
}

export function studentCalendarZipName(label: string, schoolYear: string): string {
  return `TKB_HocSinh_ICS_${slugify(label)}_${schoolYear}.zip`;
}

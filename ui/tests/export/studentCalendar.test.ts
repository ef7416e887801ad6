import { describe, expect, it } from "vitest";
import {
  buildStudentCalendar,
  buildStudentCalendarZip,
  calendarWeekStart,
  escapeIcalText,
  foldIcalLine,
  studentCalendarFileName,
  type CalendarProject,
  type CalendarStudentTimetable,
  type StudentCell,
} from "../../src/export/ical/studentCalendar";
import { grade, schoolClass, schoolInfo } from "../fixtures/records";

const project: CalendarProject = {
  schoolInfo: schoolInfo({
    schoolYear: "2025-2026",
    effectiveDate: "2025-09-10", // a Wednesday
    periodTimes: { "0_0": { start: "7:00", end: "07:45" }, "1_0": { start: "13:30", end: "" } },
    levelPeriodTimes: { thpt: { "0_1": { start: "07:50", end: "08:35" } } },
  }),
  grades: [grade({ gradeNumber: 10, periodTimes: { "0_1": { start: "07:55", end: "08:40" } } })],
  classes: [schoolClass({ id: 1, grade: 10 })],
};

function cell(day: number, session: number, period: number, extra: Partial<StudentCell> = {}): StudentCell {
  return { day, session, period, kind: "lesson", subjectName: "Toán", teacherName: "Lê Văn Bình", roomName: "", isAwayRoom: false, ...extra };
}

function timetable(cells: StudentCell[]): CalendarStudentTimetable {
  return {
    student: { id: 5, code: "HS-001", fullName: "Trần Thị Đào", classId: 1 },
    homeroomClassName: "10A1",
    homeroomRoomName: "P.201",
    cells: Object.fromEntries(cells.map((c) => [`${c.day}-${c.session}-${c.period}`, c])),
  };
}

const now = new Date(Date.UTC(2025, 8, 1, 3, 4, 5));
const unfold = (text: string) => text.replace(/\r\n /g, "");

describe("iCalendar text", () => {
  it("escapes backslash, line breaks, semicolon and comma", () => {
    expect(escapeIcalText("a\\b;c,d\r\ne\nf\rg")).toBe("a\\\\b\\;c\\,d\\ne\\nf\\ng");
  });

  it("folds lines at 75 octets without splitting a letter", () => {
    const line = "SUMMARY:" + "Đ".repeat(60);
    const folded = foldIcalLine(line);
    for (const part of folded.split("\r\n")) expect(new TextEncoder().encode(part).length).toBeLessThanOrEqual(75);
    expect(unfold(folded)).toBe(line);
  });

  it.each([
    ["2025-09-10", "2025-09-08"], // Wednesday: two days back
    ["2025-09-14", "2025-09-15"], // Sunday: the next day
    ["2025-09-08", "2025-09-08"],
  ])("week of %s starts on %s", (date, monday) => {
    const start = calendarWeekStart(date);
    const text = `${start.getFullYear()}-${String(start.getMonth() + 1).padStart(2, "0")}-${String(start.getDate()).padStart(2, "0")}`;
    expect(text).toBe(monday);
  });

  it("writes one weekly event per attended cell with clock times by grade, level and school", () => {
    const text = buildStudentCalendar(
      project,
      timetable([
        cell(0, 0, 0),
        cell(0, 0, 1, { subjectName: "Văn, Sử", blockCode: "K1", roomName: "Lab 2", isAwayRoom: true }),
        cell(1, 0, 2),
        cell(2, 1, 0, { kind: "exception", subjectName: "Chào cờ", teacherName: "x" }),
        cell(3, 0, 0, { kind: "free", subjectName: "Trống tiết" }),
      ]),
      now,
    );
    // The last line ends with CRLF like every other.
    expect(text.endsWith("END:VCALENDAR\r\n")).toBe(true);
    const lines = unfold(text).slice(0, -2).split("\r\n");
    expect(lines.slice(0, 5)).toEqual([
      "BEGIN:VCALENDAR",
      "VERSION:2.0",
      "PRODID:-//Kestrova//GDPT2018 Personal Schedule//VI",
      "CALSCALE:GREGORIAN",
      "X-WR-CALNAME:TKB Trần Thị Đào (10A1)",
    ]);
    expect(lines.filter((l) => l === "BEGIN:VEVENT").length).toBe(4);
    expect(lines).toContain("UID:qvt-HS-001-0-0-0@kestrova");
    expect(lines).toContain("DTSTAMP:20250901T030405Z");
    // The timetable takes effect on Wednesday 10/09: Monday's and Tuesday's
    // lessons first happen the week after, none is dated before it.
    expect(lines).toContain("DTSTART:20250915T070000"); // school time, one-digit hour
    expect(lines).toContain("DTEND:20250915T074500");
    expect(lines).toContain("DTSTART:20250915T075500"); // the grade's own time wins
    expect(lines).toContain("DTSTART:20250916T093000"); // no clock: 7 + 2 h 30
    expect(lines).toContain("DTEND:20250916T101500");
    expect(lines).toContain("DTSTART:20250910T133000"); // start only: end falls back
    expect(lines).toContain("DTEND:20250910T141500");
    expect(lines).toContain("RRULE:FREQ=WEEKLY;BYDAY=TU;COUNT=18");
    expect(lines).toContain("SUMMARY:Văn\\, Sử [K1]");
    expect(lines).toContain("LOCATION:Lab 2");
    expect(lines).toContain("LOCATION:P.201");
    expect(lines).toContain("DESCRIPTION:Giáo viên: Lê Văn Bình | Lớp HC: 10A1 | Chú ý: Học khác phòng chính!");
    expect(lines).toContain("DESCRIPTION:Giáo viên: — | Lớp HC: 10A1"); // the exception has no teacher
    expect(lines).not.toContain("SUMMARY:Trống tiết");
    expect(lines.at(-1)).toBe("END:VCALENDAR");
  });

  it("takes the level's time when the class's grade has no record of its own", () => {
    const eleventh = { ...project, classes: [schoolClass({ id: 1, grade: 11 })] };
    const lines = unfold(buildStudentCalendar(eleventh, timetable([cell(0, 0, 1)]), now)).split("\r\n");
    expect(lines).toContain("DTSTART:20250915T075000");
    expect(lines).toContain("DTEND:20250915T083500");
  });

  it("packs several students into one archive with a folder per class", () => {
    const a = timetable([cell(0, 0, 0)]);
    const b = { ...timetable([cell(0, 0, 0)]), homeroomClassName: "", student: { id: 6, code: "!!", fullName: "Lý An", classId: 1 } };
    expect(studentCalendarFileName(a)).toBe("TKB_HS-001_Tran_Thi_Dao.ics");
    const zip = new TextDecoder().decode(buildStudentCalendarZip(project, [a, b], now));
    expect(zip).toContain("10A1/TKB_HS-001_Tran_Thi_Dao.ics");
    expect(zip).toContain("Lop/TKB__Ly_An.ics");
    expect(zip).toContain("UID:qvt-6-0-0-0@kestrova"); // no code slug: the id
  });
});

// Strict reading of the events: every DTSTART on or after the effective
// date, on the weekday its RRULE names, and the first occurrence within
// the week that starts on the effective date.
describe("iCalendar first dates", () => {
  const DAYS = ["MO", "TU", "WE", "TH", "FR", "SA", "SU"];
  it.each(["2025-09-08", "2025-09-10", "12/9/2025", "2025-09-14", "2025-09-13"])("effective %s", (effective) => {
    const school = { ...project, schoolInfo: { ...project.schoolInfo, effectiveDate: effective } };
    const cells = Array.from({ length: 6 }, (_, day) => cell(day, 0, 0));
    const text = unfold(buildStudentCalendar(school, timetable(cells), now));
    const events = text.split("BEGIN:VEVENT").slice(1);
    expect(events.length).toBe(6);
    const [y, m, d] = /^\d{4}-/.test(effective)
      ? effective.split("-").map(Number)
      : effective.split("/").reverse().map(Number);
    const start = new Date(y, m - 1, d);
    for (const event of events) {
      const found = /DTSTART:(\d{4})(\d{2})(\d{2})T/.exec(event)!;
      const date = new Date(Number(found[1]), Number(found[2]) - 1, Number(found[3]));
      const byDay = /BYDAY=(\w\w)/.exec(event)![1];
      expect(DAYS[(date.getDay() + 6) % 7]).toBe(byDay);
      expect(date >= start).toBe(true);
      expect((date.getTime() - start.getTime()) / 86_400_000).toBeLessThan(7);
    }
  });
});

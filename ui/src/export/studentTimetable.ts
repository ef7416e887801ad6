// One GDPT 2018 student's week: the lessons of his homeroom class, and in
// the periods of an elective block the running class of the subject he
// chose.  It feeds the calendar files, the phone images, the website's
// student section, the printed cards and the personal notice.
import type { GdptRunningClass, GdptStudent, ProjectData } from "../commands/generated";
import { cellKey } from "../lib/cellKey";
import { exceptionAt, sessionsInUse } from "../lib/calendar";
import { indexProject, lessonView, NO_TEACHER, type LessonView } from "../lib/lessonView";
import { DAY_LABELS, SESSION_LABELS } from "../lib/vocabulary";
import { escapeHtml } from "./html";
import { effectiveDateText } from "./excel/effectiveDate";
import { personFullName } from "../lib/labels";

export type StudentCellKind = "lesson" | "running" | "exception" | "free";

export interface StudentCell {
  day: number;
  session: number;
  period: number;
  kind: StudentCellKind;
  subjectCode: string;
  subjectName: string;
  // The subject's short name, for places too narrow for its full name.
  subjectShort?: string;
  teacherName: string;
  teacherCode: string;
  roomName: string;
  roomCode: string;
  isAwayRoom: boolean;
  blockCode?: string;
  blockColor?: string;
}

export interface StudentTimetable {
  student: GdptStudent;
  homeroomClassName: string;
  homeroomRoomId: number | null;
  homeroomRoomName: string;
  cells: Record<string, StudentCell>;
  totalPeriods: number;
  electiveSummary: string[];
  hasLevel3Gaps: boolean;
}

const RUNNING_COLOR = "#7c3aed";

export function studentDays(info: ProjectData["schoolInfo"]): number {
  return Math.min(7, Math.max(5, info.daysPerWeek || 6));
}

// The student's running class for a combined lesson: the same block code,
// else the block named in the lesson's name, else any with its subject.
function runningClassFor(lesson: LessonView, lessonName: string, mine: GdptRunningClass[]): GdptRunningClass | undefined {
  const teaches = (rc: GdptRunningClass) => lesson.subjectIds.includes(rc.subjectId);
  const code = (lesson.blockCode ?? "").trim();
  return (
    mine.find((rc) => code !== "" && (rc.blockCode ?? "").trim() === code && teaches(rc)) ??
    mine.find(
      (rc) => rc.blockName !== "" && (rc.blockName === lessonName || lessonName.includes(`] ${rc.blockName} (`)) && teaches(rc),
    ) ??
    mine.find(teaches)
  );
}

// The room of the running class in the placed lesson: the room of the
// lesson's group that teaches the running class's subject to the student's
// class (its teacher first), which is the room the timetable books, also
// when it was taken from a room group; else the running class's own.
function runningRoomId(lesson: LessonView, running: GdptRunningClass, classId: number): number | null {
  const parts = (lesson.subClasses ?? []).filter((sub) => sub.subjectId === running.subjectId && sub.roomId != null);
  const part =
    parts.find((sub) => sub.classIds.includes(classId) && sub.teacherId === (running.teacherId ?? null)) ??
    parts.find((sub) => sub.classIds.includes(classId)) ??
    parts.find((sub) => sub.teacherId === (running.teacherId ?? null));
  return part?.roomId ?? running.roomId ?? null;
}

export function buildStudentTimetable(project: ProjectData, student: GdptStudent): StudentTimetable {
  const index = indexProject(project);
  const lessons = project.scheduleSlots.map((slot) => lessonView(slot, index));
  const schoolClass = index.classes.get(student.classId);
  const homeroomRoom = schoolClass?.defaultRoomId != null ? index.rooms.get(schoolClass.defaultRoomId) : undefined;
  const mine = project.gdptRunningClasses.filter((rc) => rc.studentIds.includes(student.id));
  const cells: Record<string, StudentCell> = {};
  let totalPeriods = 0;
  let hasLevel3Gaps = false;
  // Running class id -> the room the timetable holds for it.
  const timetableRooms = new Map<number, number>();
  const away = (roomId: number | null | undefined) =>
    roomId != null && schoolClass?.defaultRoomId != null && roomId !== schoolClass.defaultRoomId;

  for (let day = 0; day < studentDays(project.schoolInfo); day++)
    for (const { session, periods } of sessionsInUse(project.schoolInfo))
      for (let period = 0; period < periods; period++) {
        const key = cellKey(day, session, period);
        const base = { day, session, period };
        const exception = exceptionAt(project, "class", student.classId, day, session, period);
        if (exception) {
          cells[key] = {
            ...base,
            kind: "exception",
            subjectCode: exception.name,
            subjectName: exception.name,
            teacherName: "",
            teacherCode: "",
            roomName: homeroomRoom?.name ?? "",
            roomCode: homeroomRoom?.code ?? "",
            isAwayRoom: false,
          };
          if (exception.countsAsPeriod) totalPeriods++;
          continue;
        }
        const lesson = lessons.find(
          (l) => l.slot.day === day && l.slot.session === session && l.slot.period === period && l.classIds.includes(student.classId),
        );
        if (!lesson) continue;
        const plain = (roomName: string): StudentCell => ({
          ...base,
          kind: "lesson",
          subjectCode: lesson.subjectCode,
          subjectName: lesson.subjectName,
          subjectShort: lesson.subjectShort,
          teacherName: lesson.teacherFull,
          teacherCode: lesson.teacherCode,
          roomName,
          roomCode: lesson.roomCode || homeroomRoom?.code || "",
          isAwayRoom: away(lesson.roomId),
        });
        if (!lesson.isCombined) {
          cells[key] = plain(lesson.roomName || lesson.roomCode || homeroomRoom?.name || "");
          totalPeriods++;
          continue;
        }
        const combined = lesson.slot.combinedId != null ? index.combined.get(lesson.slot.combinedId) : undefined;
        const running = runningClassFor(lesson, combined?.name ?? "", mine);
        if (running) {
          const subject = index.subjects.get(running.subjectId);
          const teacher = running.teacherId != null ? index.teachers.get(running.teacherId) : undefined;
          const roomId = runningRoomId(lesson, running, student.classId);
          if (roomId != null && !timetableRooms.has(running.id)) timetableRooms.set(running.id, roomId);
          const room = roomId != null ? index.rooms.get(roomId) : undefined;
          cells[key] = {
            ...base,
            kind: "running",
            subjectCode: subject?.code || running.code,
            subjectName: running.name || subject?.name || "Lớp chạy",
            subjectShort: subject?.shortName || undefined,
            teacherName: (teacher && personFullName(teacher)) || NO_TEACHER,
            teacherCode: teacher?.code ?? "",
            roomName: room?.name || room?.code || "Chưa gán phòng",
            roomCode: room?.code || room?.name || "",
            isAwayRoom: away(roomId),
            blockCode: running.blockCode || lesson.blockCode,
            blockColor: running.blockColor || lesson.blockColor || RUNNING_COLOR,
          };
          totalPeriods++;
        } else if (lesson.combinedKind === "merge_classes") {
          // The group's own name is the planner's label; the student's
          // week shows the subject and teacher his class has in it.
          const part = lesson.subClasses?.find((sub) => sub.classIds.includes(student.classId));
          const cell = plain(part?.roomName || lesson.roomName || part?.roomCode || lesson.roomCode || "");
          cells[key] = part
            ? { ...cell, subjectCode: part.subjectCode, subjectName: part.subjectName, subjectShort: part.subjectShort, teacherName: part.teacherFull, teacherCode: part.teacherCode }
            : cell;
          totalPeriods++;
        } else {
          cells[key] = {
            ...base,
            kind: "free",
            subjectCode: "Trống tiết",
            subjectName: "Trống tiết",
            teacherName: "",
            teacherCode: "",
            roomName: "",
            roomCode: "",
            isAwayRoom: false,
          };
          hasLevel3Gaps = true;
        }
      }

  let electiveSummary = mine.map((rc) => {
    const subject = index.subjects.get(rc.subjectId);
    const roomId = timetableRooms.get(rc.id) ?? rc.roomId;
    const room = roomId != null ? index.rooms.get(roomId) : undefined;
    return (subject?.name || rc.name) + (room ? ` (${room.name})` : "");
  });
  if (electiveSummary.length === 0)
    electiveSummary = [...new Set([...student.electiveSubjectIds, ...student.topicSubjectIds])].flatMap((id) => {
      const subject = index.subjects.get(id);
      return subject ? [subject.name] : [];
    });

  return {
    student,
    homeroomClassName: schoolClass?.name ?? "?",
    homeroomRoomId: homeroomRoom?.id ?? null,
    homeroomRoomName: homeroomRoom?.name ?? "",
    cells,
    totalPeriods,
    electiveSummary,
    hasLevel3Gaps,
  };
}

// The HTML body of the personal notice the elective-block page e-mails.
export function buildStudentNotice(project: ProjectData, student: GdptStudent): string {
  const t = buildStudentTimetable(project, student);
  const info = project.schoolInfo;
  const number = info.timetableNumber?.trim() || "1";
  const first =
    `Chào em ${student.fullName} (${t.homeroomClassName}), TKB số ${number} áp dụng từ ${effectiveDateText(info.effectiveDate)}` +
    ` đã được ban hành (tổng ${t.totalPeriods} tiết/tuần).`;
  const cell = "border:1px solid #cbd5e1;padding:5px";
  const rows = Object.values(t.cells)
    .map((c) => {
      const room = c.roomName || "—";
      const roomCell = c.isAwayRoom
        ? `<td style="${cell};background:#fef3c7;font-weight:bold;color:#92400e">${escapeHtml(room)}</td>`
        : `<td style="${cell}">${escapeHtml(room)}</td>`;
      return (
        `<tr><td style="${cell}">${escapeHtml(DAY_LABELS[c.day] ?? "")}</td>` +
        `<td style="${cell}">${escapeHtml(`${SESSION_LABELS[c.session]} T${c.period + 1}`)}</td>` +
        `<td style="${cell}"><b>${escapeHtml(c.subjectName)}</b></td>` +
        `<td style="${cell}">${escapeHtml(c.teacherName)}</td>${roomCell}</tr>`
      );
    })
    .join("");
  const heading = ["Thứ", "Tiết", "Môn học", "Giáo viên", "Phòng học"]
    .map((h) => `<th style="${cell};background:#1e3a8a;color:#ffffff">${h}</th>`)
    .join("");
  const closing =
    `Tổng: ${t.totalPeriods} tiết/tuần` + (t.electiveSummary.length > 0 ? ` • Môn tổ hợp: ${t.electiveSummary.join(", ")}` : "");
  return (
    `<div style="font-family:'Segoe UI',sans-serif;font-size:13px;color:#0f172a">` +
    `<h2 style="color:#1e3a8a">${escapeHtml(`THỜI KHÓA BIỂU CÁ NHÂN — ${student.fullName} (${student.code} • Lớp ${t.homeroomClassName})`)}</h2>` +
    `<p>${escapeHtml(`${info.name} • ${info.semester} (${info.schoolYear})`)}</p>` +
    `<div style="background:#eef2ff;border:1px solid #c7d2fe;padding:8px 12px">${escapeHtml(first)}</div>` +
    `<table style="border-collapse:collapse;margin-top:10px"><tr>${heading}</tr>${rows}</table>` +
    `<p>${escapeHtml(closing)}</p></div>`
  );
}

// The check of placing an unplaced lesson into a cell by hand: the first
// hard error that refuses it, else the constraints it would break (which
// the planner may accept for this one lesson).  A lesson of a combined
// assignment is checked for hard errors only: its parts are spread over
// several classes and teachers, and the constraints of one of them say
// little about the block as a whole.
import type { ProjectData } from "../../commands/generated";
import { exceptionAt, timeOverlap } from "../calendar";
import type { LessonView } from "../lessonView";
import { sessionLabel } from "../vocabulary";
import type { Cell } from "./moveChecks";
import { placementViolations } from "./placementViolations";

export interface PlacementCheck {
  error: string | null;
  violations: string[];
}

const refuse = (error: string): PlacementCheck => ({ error, violations: [] });

function lessonsAt(lessons: LessonView[], cell: Cell): LessonView[] {
  return lessons.filter((l) => l.slot.day === cell.day && l.slot.session === cell.session && l.slot.period === cell.period);
}

// A lesson of the teacher elsewhere that day whose clock overlaps this cell
// for the two grades (schools of several levels keep their own clocks).
function clockClash(project: ProjectData, lessons: LessonView[], teacherId: number, classId: number, cell: Cell): string | null {
  const info = project.schoolInfo;
  const gradeOf = (id: number) => {
    const number = project.classes.find((c) => c.id === id)?.grade;
    return project.grades.find((g) => g.gradeNumber === number);
  };
  const mine = gradeOf(classId);
  for (const other of lessons) {
    if (other.slot.day !== cell.day || !other.teacherIds.includes(teacherId)) continue;
    if (other.slot.session === cell.session && other.slot.period === cell.period) continue;
    for (const otherClass of other.classIds) {
      const overlap = timeOverlap(
        info,
        { grade: mine, session: cell.session, period: cell.period },
        { grade: gradeOf(otherClass), session: other.slot.session, period: other.slot.period },
      );
      if (!overlap.overlaps) continue;
      const detail = overlap.first && overlap.second ? ` (${overlap.first.start}–${overlap.first.end} chồng ${overlap.second.start}–${overlap.second.end})` : "";
      return `GV chồng khung giờ liên cấp với lớp ${other.classNames} tại ${sessionLabel(other.slot.session)} T${other.slot.period + 1}${detail}.`;
    }
  }
  return null;
}

export function checkPlacement(project: ProjectData, lessons: LessonView[], assignmentId: number, cell: Cell): PlacementCheck {
  const a = project.assignments.find((x) => x.id === assignmentId);
  if (!a) return refuse("Phân công không còn tồn tại.");
  const { day, session, period } = cell;
  const here = lessonsAt(lessons, cell);
  const schoolClass = project.classes.find((c) => c.id === a.classId);
  const subject = project.subjects.find((s) => s.id === a.subjectId);
  const classException = exceptionAt(project, "class", a.classId, day, session, period);
  if (classException) return refuse(`Trùng ngoại lệ "${classException.name}" của lớp.`);
  if (a.teacherId != null) {
    const teacherException = exceptionAt(project, "teacher", a.teacherId, day, session, period);
    if (teacherException) return refuse(`GV trùng ngoại lệ "${teacherException.name}".`);
  }
  const classBusy = here.find((l) => l.classIds.includes(a.classId));
  if (classBusy) return refuse(`Lớp ${schoolClass?.name ?? "?"} đang học ${classBusy.subjectCode}.`);
  if (a.teacherId != null) {
    const teacherBusy = here.find((l) => l.teacherIds.includes(a.teacherId!));
    if (teacherBusy) return refuse(`GV đang dạy lớp ${teacherBusy.classNames} (${teacherBusy.subjectCode}).`);
    const clash = clockClash(project, lessons, a.teacherId, a.classId, cell);
    if (clash) return refuse(clash);
  }
  const roomId = a.roomId ?? subject?.requiresRoomId ?? schoolClass?.defaultRoomId ?? null;
  if (roomId != null && subject?.requiresRoomId != null) {
    const roomBusy = here.find((l) => l.roomIds.includes(roomId));
    if (roomBusy) return refuse(`Phòng đang dùng bởi lớp ${roomBusy.classNames}.`);
  }
  return { error: null, violations: placementViolations(project, lessons, a, roomId, cell) };
}

export function checkCombinedPlacement(project: ProjectData, lessons: LessonView[], combinedId: number, cell: Cell): PlacementCheck {
  const c = project.combinedAssignments.find((x) => x.id === combinedId);
  if (!c) return refuse("Lớp ghép không còn tồn tại.");
  const { day, session, period } = cell;
  const here = lessonsAt(lessons, cell);
  const classIds = [...new Set(c.items.map((i) => i.classId))];
  for (const classId of classIds) {
    const exception = exceptionAt(project, "class", classId, day, session, period);
    if (exception) return refuse(`Trùng ngoại lệ "${exception.name}" của lớp.`);
    const busy = here.find((l) => l.classIds.includes(classId));
    if (busy) return refuse(`Lớp ${project.classes.find((k) => k.id === classId)?.name ?? "?"} đang học ${busy.subjectCode}.`);
  }
  const teacherIds = [...new Set(c.items.flatMap((i) => (i.teacherId != null ? [i.teacherId] : [])))];
  for (const teacherId of teacherIds) {
    const exception = exceptionAt(project, "teacher", teacherId, day, session, period);
    if (exception) return refuse(`GV trùng ngoại lệ "${exception.name}".`);
    const busy = here.find((l) => l.teacherIds.includes(teacherId));
    if (busy) return refuse(`GV đang dạy lớp ${busy.classNames} (${busy.subjectCode}).`);
  }
  const roomIds = [...new Set([c.roomId, ...c.items.map((i) => i.roomId)].filter((id): id is number => id != null))];
  for (const roomId of roomIds) {
    const busy = here.find((l) => l.roomIds.includes(roomId));
    if (busy) return refuse(`Phòng đang dùng bởi lớp ${busy.classNames}.`);
  }
  return { error: null, violations: [] };
}

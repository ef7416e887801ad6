// The label of one timetable cell of a class, teacher or room: one rule for
// every place that prints a timetable (Excel, Word, the website, print
// pages, images), so a cell reads the same everywhere.
//
// Excel and other one-line places use the compact form ("TOAN - GV01 -
// P.201"); the Word document and the website use the two-line form, a
// primary text and a secondary line.  A combined lesson seen from a teacher
// or a room shows that teacher's or room's part of it (its sub-class), not
// the whole lesson.
import type { ProjectData } from "../commands/generated";
import { exceptionAt, lessonHeld } from "../lib/calendar";
import { subClassForView, type LessonView, type SubClass } from "../lib/lessonView";

export type CellView = "class" | "teacher" | "room";

export interface CellDisplayOptions {
  showSubject: boolean;
  showTeacher: boolean;
  showRoom: boolean;
  subjectLabelMode: "code" | "name";
}

export const DEFAULT_CELL_OPTIONS: CellDisplayOptions = {
  showSubject: true,
  showTeacher: true,
  showRoom: true,
  subjectLabelMode: "code",
};

export interface CellLabel {
  primary: string;
  secondary: string;
  isException: boolean;
}

const EMPTY_LABEL: CellLabel = { primary: "", secondary: "", isException: false };

function lessonHolds(lesson: LessonView, view: CellView, entityId: number): boolean {
  if (view === "class") return lesson.classIds.includes(entityId);
  if (view === "teacher") return lesson.teacherIds.includes(entityId);
  return lesson.roomIds.includes(entityId);
}

function join(parts: (string | false | undefined)[], separator: string): string {
  return parts.filter((part): part is string => typeof part === "string" && part !== "").join(separator);
}

export function cellLabel(
  project: ProjectData,
  lessons: readonly LessonView[],
  view: CellView,
  entityId: number,
  day: number,
  session: number,
  period: number,
  options: CellDisplayOptions = DEFAULT_CELL_OPTIONS,
  compact = true,
): CellLabel {
  if (view !== "room") {
    const exception = exceptionAt(project, view, entityId, day, session, period);
    if (exception) return { primary: exception.name, secondary: "", isException: true };
  }
  const lesson = lessons.find(
    (l) => l.slot.day === day && l.slot.session === session && l.slot.period === period && lessonHolds(l, view, entityId),
  );
  if (!lesson || (view !== "class" && !lessonHeld(project, lesson))) return EMPTY_LABEL;

  const sub: SubClass | undefined = view === "class" ? undefined : subClassForView(lesson, view, entityId);
  const byName = options.subjectLabelMode === "name";
  const split = lesson.combinedKind === "split_groups";
  let subjectLabel: string;
  if (sub) subjectLabel = byName ? sub.subjectName : sub.subjectCode;
  else if (split && view === "class") subjectLabel = `${lesson.blockCode || lesson.subjectCode} (Lựa chọn)`;
  else subjectLabel = byName ? lesson.subjectName : lesson.subjectCode;
  const teacherCode = sub ? sub.teacherCode : lesson.teacherCode;
  const room = sub ? sub.roomCode || sub.roomName : lesson.roomCode;
  const classNames = sub ? sub.classNames : lesson.classNames;

  const { showTeacher, showRoom } = options;
  const showSubject = options.showSubject || (!options.showTeacher && !options.showRoom);

  if (compact) {
    let text: string;
    if (view === "class")
      text = join([showSubject && subjectLabel, showTeacher && !split && teacherCode, showRoom && !split && room], " - ");
    else if (view === "teacher") text = join([classNames, showSubject && subjectLabel, showRoom && room], " - ");
    else
      text = join(
        [sub ? `${sub.subjectShort} (${sub.classNames})` : lesson.classNames, showSubject && !sub && subjectLabel, showTeacher && teacherCode],
        " - ",
      );
    return { primary: text, secondary: "", isException: false };
  }

  if (view === "class" && split)
    return { primary: lesson.blockCode || lesson.subjectCode, secondary: lesson.subjectShort || "Lớp chạy", isException: false };
  if (view === "class") {
    if (showSubject)
      return { primary: subjectLabel, secondary: join([showTeacher && teacherCode, showRoom && room], " • "), isException: false };
    if (showTeacher) return { primary: teacherCode, secondary: showRoom ? room : "", isException: false };
    return { primary: room, secondary: "", isException: false };
  }
  if (view === "teacher")
    return { primary: classNames, secondary: join([showSubject && subjectLabel, showRoom && room], " • "), isException: false };
  return { primary: classNames, secondary: join([showSubject && subjectLabel, showTeacher && teacherCode], " • "), isException: false };
}

// The label of one timetable cell of a class, teacher or room: one rule for
// every place that prints a timetable (Excel, Word, the website, print
// pages, images), so a cell reads the same everywhere.
//
// Excel and other one-line places use the compact form ("TOAN - GV01 -
// P.201"); the Word document and the website use the two-line form, a
// primary text and a secondary line.  A combined lesson seen from a teacher
// or a room shows that teacher's or room's part of it (its sub-class), not
// the whole lesson.
//
// A teacher's exception (a meeting) over a lesson he still has does not
// hide the lesson: the class is taught there, so the class's, the
// teacher's and the room's timetables all show the lesson, and the
// teacher's marks it as falling on his exception.  A class's exception is
// the other way round: the class is at the exception, so its lesson is not
// held and the teacher's and room's cells are empty; when only some classes
// of a merged lesson are, the cell lists the classes that attend.  A
// school-wide exception is every teacher's too.
import type { ExceptionItem, ProjectData } from "../commands/generated";
import { exceptionAt, lessonHeld, shownExceptionAt } from "../lib/calendar";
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
  // The name of the teacher's exception a shown lesson falls on.
  underException?: string;
}

// What one cell of an entity holds: the exception it spends the period at,
// or the lesson it has there (with the teacher's exception that lesson
// falls on), or nothing.
export interface CellFact {
  exception?: ExceptionItem;
  lesson?: LessonView;
  underException?: ExceptionItem;
}

export function cellFact(
  project: ProjectData,
  lessons: readonly LessonView[],
  view: CellView,
  entityId: number,
  day: number,
  session: number,
  period: number,
): CellFact {
  const exception = view === "room" ? undefined : shownExceptionAt(project, view, entityId, day, session, period);
  if (exception && view === "class") return { exception };
  const lesson = lessons.find(
    (l) => l.slot.day === day && l.slot.session === session && l.slot.period === period && lessonHolds(l, view, entityId),
  );
  const held = lesson && (view === "class" || lessonHeld(project, lesson)) ? (view === "class" ? lesson : withoutAbsentClasses(project, lesson)) : undefined;
  if (exception && !held) return { exception };
  if (!held) return {};
  return exception ? { lesson: held, underException: exception } : { lesson: held };
}

// The mark a lesson on the teacher's exception carries.
export function underExceptionMark(name: string): string {
  return `trùng ${name}`;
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
  const fact = cellFact(project, lessons, view, entityId, day, session, period);
  if (fact.exception) return { primary: fact.exception.name, secondary: "", isException: true };
  if (!fact.lesson) return EMPTY_LABEL;
  const label = lessonLabel(fact.lesson, view, entityId, options, compact);
  if (!fact.underException) return label;
  const mark = underExceptionMark(fact.underException.name);
  const underException = fact.underException.name;
  if (compact) return { ...label, primary: `${label.primary} (${mark})`, underException };
  return { ...label, secondary: join([label.secondary, mark], " • "), underException };
}

// A merged lesson seen from its teacher or room while one of its classes
// is at its own exception: only the classes that attend are listed, as the
// absent class's timetable shows the exception there.
export function withoutAbsentClasses(project: ProjectData, lesson: LessonView): LessonView {
  const { day, session, period } = lesson.slot;
  const absent = new Set(lesson.classIds.filter((id) => exceptionAt(project, "class", id, day, session, period)));
  if (absent.size === 0 || absent.size === lesson.classIds.length) return lesson;
  const name = (id: number) => project.classes.find((c) => c.id === id)?.name ?? "?";
  const classIds = lesson.classIds.filter((id) => !absent.has(id));
  const subClasses = lesson.subClasses
    ?.map((sub) => {
      const ids = sub.classIds.filter((id) => !absent.has(id));
      return { ...sub, classIds: ids, classNames: ids.map(name).join(", ") };
    })
    .filter((sub) => sub.classIds.length > 0);
  return { ...lesson, classIds, classNames: classIds.map(name).join("+"), subClasses };
}

function lessonLabel(lesson: LessonView, view: CellView, entityId: number, options: CellDisplayOptions, compact: boolean): CellLabel {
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

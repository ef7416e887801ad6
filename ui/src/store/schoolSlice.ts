// The whole-school table's share of the store: which columns and rows are
// shown (the view kind, the session filter, the quick filter), the lessons
// selected with Shift, the lessons in hand with the back end's verdicts of
// their column and the hovered cell, the dialogs a drop opens (the
// confirmation, the move planner's options), the cells just changed, the
// spotlight on combined lessons, the teachers' gaps list and the bulk
// action chosen.  The toolbar, the selection bar, the drag status and the
// table are separate components that read and change these fields; the
// page resets them when it closes, so every visit starts fresh.
import type { MovePreview } from "../commands/generated";
import type { LessonView } from "../lib/lessonView";
import type { BulkKind } from "../lib/timetable/bulkEdit";
import type { Cell, DropEvaluation, ViewKind } from "../lib/timetable/dropVerdicts";
import type { SessionFilter } from "../lib/timetable/schoolGrid";
import type { SliceContext } from "./types";

// The lessons in hand: their slot ids, the column they were lifted from,
// and the lesson the pointer took.
export interface SchoolDrag {
  ids: number[];
  column: number;
  lesson: LessonView;
}

// A drop that asks first, as the drop confirmation dialog shows it.
export interface SchoolConfirm {
  lesson: LessonView;
  target: Cell;
  verdict: DropEvaluation;
}

// The move planner's options for a drop, and the lessons dropped.
export interface SchoolPlan {
  options: MovePreview[];
  ids: number[];
}

export interface SchoolFields {
  kind: ViewKind;
  sessionFilter: SessionFilter;
  filter: string;
  selection: number[];
  drag: SchoolDrag | null;
  // The back end's verdicts of the dragged lesson's own timetable, by
  // cell; null until they come, and while more than one lesson is in hand.
  answer: Map<string, DropEvaluation> | null;
  hover: string | null;
  confirm: SchoolConfirm | null;
  plan: SchoolPlan | null;
  changed: Set<string>;
  spotlight: boolean;
  gapsShown: boolean;
  bulk: BulkKind | null;
}

export interface SchoolSlice {
  school: SchoolFields;
  setSchool: (partial: Partial<SchoolFields>) => void;
  resetSchool: () => void;
  // Another kind of columns: the selection does not carry over.
  chooseSchoolKind: (kind: ViewKind) => void;
  // A click selects the lesson alone; with Shift it joins or leaves the
  // selection.
  selectLesson: (slotId: number, extend: boolean) => void;
  // Lifting a selected lesson lifts the whole selection, any other lesson
  // alone (and it becomes the selection); the ids lifted.
  liftLessons: (lesson: LessonView, column: number) => number[];
  endSchoolDrag: () => void;
}

export function freshSchool(): SchoolFields {
  return {
    kind: "class",
    sessionFilter: "all",
    filter: "",
    selection: [],
    drag: null,
    answer: null,
    hover: null,
    confirm: null,
    plan: null,
    changed: new Set(),
    spotlight: false,
    gapsShown: false,
    bulk: null,
  };
}

export function createSchoolSlice({ set, get }: SliceContext): SchoolSlice {
  const change = (partial: Partial<SchoolFields> | ((fields: SchoolFields) => Partial<SchoolFields>)) =>
    set((state) => ({ school: { ...state.school, ...(typeof partial === "function" ? partial(state.school) : partial) } }));
  return {
    school: freshSchool(),
    setSchool: (partial) => change(partial),
    resetSchool: () => set({ school: freshSchool() }),
    chooseSchoolKind: (kind) => change({ kind, selection: [] }),
    selectLesson: (slotId, extend) =>
      change(({ selection }) => ({
        selection: !extend ? [slotId] : selection.includes(slotId) ? selection.filter((id) => id !== slotId) : [...selection, slotId],
      })),
    liftLessons: (lesson, column) => {
      const { selection } = get().school;
      const ids = selection.includes(lesson.slot.id) ? selection : [lesson.slot.id];
      change({ selection: ids, drag: { ids, column, lesson }, answer: null });
      return ids;
    },
    endSchoolDrag: () => change({ drag: null, hover: null, answer: null }),
  };
}

// The main grid's share of the store: which week is shown (the view kind,
// the chosen entity, the list filter, the card content), the selected cell,
// the lesson in hand with its verdicts while dragging, the dialogs a drop or
// a placement opens, the banner of the last change, the side panel and the
// comparison panes.  The toolbar, the grid and the side panel are separate
// components that read and change these fields; the page resets them when
// it closes, so every visit starts from the same fresh view as before.
import type { MovePreview } from "../commands/generated";
import type { LessonView } from "../lib/lessonView";
import type { ContentMode, PaneContent } from "../lib/timetable/cardText";
import type { BulkKind } from "../lib/timetable/bulkEdit";
import type { Cell, DropEvaluation, ViewKind } from "../lib/timetable/dropVerdicts";
import type { UnplacedItem } from "../lib/timetable/timetableData";
import type { SliceContext } from "./types";

export type SideTab = "quick" | "notebook" | "stats" | "gaps";

// A drop waiting for the planner's confirmation: the lesson, the cell it
// goes to, the verdict on that cell and the cells to light up after it.
export interface PendingDrop {
  lesson: LessonView;
  target: Cell;
  verdict: DropEvaluation;
  highlightKeys?: string[];
}

// Each unplaced item's verdicts by cell, as the back end judged them.
export type ItemVerdicts = Map<string, Map<string, DropEvaluation>>;

export interface PaneState {
  kind: ViewKind;
  entityId: number;
  content: PaneContent;
}

export interface Banner {
  kind: "success" | "warn";
  title: string;
  detail: string;
  undo: boolean;
}

// A blocked drop the move planner found ways around.
export interface PlanState {
  options: MovePreview[];
  lesson: LessonView;
  target: Cell;
  forcedOffered: boolean;
}

export interface BlockedDrop {
  title: string;
  lines: string[];
}

export interface PlacementWarning {
  item: UnplacedItem;
  cell: Cell;
  violations: string[];
}

export function startingPanes(): PaneState[] {
  return [
    { kind: "class", entityId: 0, content: "subject" },
    { kind: "teacher", entityId: 0, content: "class" },
    { kind: "room", entityId: 0, content: "class" },
  ];
}

export interface TimetableFields {
  kind: ViewKind;
  filter: string;
  chosenId: number;
  mode: ContentMode;
  selected: Cell;
  dragged: LessonView | null;
  // The back end's verdicts for the lesson in hand, null until they come.
  dropVerdicts: Map<string, DropEvaluation> | null;
  hoverKey: string | null;
  detailKey: string | null;
  changed: Set<string>;
  itemVerdicts: ItemVerdicts;
  confirm: PendingDrop | null;
  blocked: BlockedDrop | null;
  plan: PlanState | null;
  warning: PlacementWarning | null;
  picker: Cell | null;
  bulk: BulkKind | null;
  banner: Banner | null;
  sideOpen: boolean;
  sideTab: SideTab;
  panesOpen: boolean;
  panes: PaneState[];
}

export interface TimetableSlice {
  timetable: TimetableFields;
  setTimetable: (partial: Partial<TimetableFields>) => void;
  resetTimetable: () => void;
  // Another view kind shows its first entity with the filter cleared.
  chooseKind: (kind: ViewKind) => void;
  showTeacher: (teacherId: number) => void;
  openSideTab: (tab: SideTab) => void;
  // The comparison panes show the lesson's first class, teacher and room.
  followLesson: (lesson: { classIds: number[]; teacherIds: number[]; roomIds: number[] }) => void;
  setPane: (index: number, pane: PaneState) => void;
  endDrag: () => void;
}

export function freshTimetable(): TimetableFields {
  return {
    kind: "class",
    filter: "",
    chosenId: 0,
    mode: "full_room",
    selected: { day: 0, session: 0, period: 0 },
    dragged: null,
    dropVerdicts: null,
    hoverKey: null,
    detailKey: null,
    changed: new Set(),
    itemVerdicts: new Map(),
    confirm: null,
    blocked: null,
    plan: null,
    warning: null,
    picker: null,
    bulk: null,
    banner: null,
    sideOpen: true,
    sideTab: "quick",
    panesOpen: true,
    panes: startingPanes(),
  };
}

export function createTimetableSlice({ set }: SliceContext): TimetableSlice {
  const change = (partial: Partial<TimetableFields> | ((fields: TimetableFields) => Partial<TimetableFields>)) =>
    set((state) => ({ timetable: { ...state.timetable, ...(typeof partial === "function" ? partial(state.timetable) : partial) } }));
  return {
    timetable: freshTimetable(),
    setTimetable: (partial) => change(partial),
    resetTimetable: () => set({ timetable: freshTimetable() }),
    chooseKind: (kind) => change({ kind, filter: "" }),
    showTeacher: (teacherId) => change({ kind: "teacher", filter: "", chosenId: teacherId }),
    openSideTab: (tab) => change({ sideOpen: true, sideTab: tab }),
    followLesson: (lesson) => {
      const first = { class: lesson.classIds[0], teacher: lesson.teacherIds[0], room: lesson.roomIds[0] };
      // The same panes stay the same list, so that nothing is drawn again.
      change(({ panes }) =>
        panes.every((pane) => first[pane.kind] == null || pane.entityId === first[pane.kind])
          ? {}
          : { panes: panes.map((pane) => (first[pane.kind] != null ? { ...pane, entityId: first[pane.kind]! } : pane)) },
      );
    },
    setPane: (index, pane) => change(({ panes }) => ({ panes: panes.map((p, i) => (i === index ? pane : p)) })),
    endDrag: () => change({ dragged: null, dropVerdicts: null, hoverKey: null, detailKey: null }),
  };
}

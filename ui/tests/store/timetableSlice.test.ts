// The main grid's slice of the store: each small action changes only the
// fields it names, and a reset brings back the view a first visit shows.
import { describe, expect, it } from "vitest";
import { createAppStore } from "../../src/store";
import { freshTimetable, type TimetableFields } from "../../src/store/timetableSlice";
import type { AppStore } from "../../src/store";
import { FakeBridge } from "../fakeBridge";

const lesson = { classIds: [7], teacherIds: [], roomIds: [3] };

const cases: [string, (s: AppStore) => void, Partial<TimetableFields>][] = [
  ["another kind clears the filter", (s) => s.chooseKind("room"), { kind: "room", filter: "" }],
  ["a teacher from the gaps list shows that teacher", (s) => s.showTeacher(4), { kind: "teacher", filter: "", chosenId: 4 }],
  ["a side tab opens the hidden panel", (s) => s.openSideTab("gaps"), { sideOpen: true, sideTab: "gaps" }],
  [
    "the panes follow the lesson's first class and room, the teacher pane stays",
    (s) => s.followLesson(lesson),
    {
      panes: [
        { kind: "class", entityId: 7, content: "subject" },
        { kind: "teacher", entityId: 0, content: "class" },
        { kind: "room", entityId: 3, content: "class" },
      ],
    },
  ],
  ["a drag's end drops the lesson in hand and its verdicts", (s) => s.endDrag(), { dragged: null, dropVerdicts: null, hoverKey: null, detailKey: null }],
];

describe("timetable slice", () => {
  it.each(cases)("%s", (_name, act, expected) => {
    const store = createAppStore(new FakeBridge().client());
    store.getState().setTimetable({ filter: "10A", sideOpen: false, hoverKey: "1-0-0", detailKey: "1-0-0", dropVerdicts: new Map() });
    const before = store.getState().timetable;
    act(store.getState());
    const after = store.getState().timetable;
    expect(after).toEqual({ ...before, ...expected });
  });

  it("a reset brings back the first visit's view", () => {
    const store = createAppStore(new FakeBridge().client());
    store.getState().setTimetable({ kind: "teacher", chosenId: 9, selected: { day: 2, session: 1, period: 3 }, sideOpen: false, panesOpen: false });
    store.getState().setPane(1, { kind: "teacher", entityId: 9, content: "subject" });
    store.getState().resetTimetable();
    expect(store.getState().timetable).toEqual(freshTimetable());
  });
});

// The whole-school table's slice of the store: a click selects one lesson
// and Shift adds or drops it; lifting a selected lesson lifts the whole
// selection, any other lesson alone; another kind of columns and the end of
// a drag clear what no longer holds; a reset brings back a first visit.
import { describe, expect, it } from "vitest";
import type { DropEvaluation } from "../../src/lib/timetable/dropVerdicts";
import type { LessonView } from "../../src/lib/lessonView";
import { createAppStore, type AppStore } from "../../src/store";
import { freshSchool, type SchoolFields } from "../../src/store/schoolSlice";
import { FakeBridge } from "../fakeBridge";

const lesson = (id: number) => ({ slot: { id } }) as LessonView;

function storeWith(fields: Partial<SchoolFields>) {
  const store = createAppStore(new FakeBridge().client());
  store.getState().setSchool(fields);
  return store;
}

const answer = new Map<string, DropEvaluation>();

const cases: [string, Partial<SchoolFields>, (s: AppStore) => void, Partial<SchoolFields>][] = [
  ["a click selects the lesson alone", { selection: [1, 2] }, (s) => s.selectLesson(3, false), { selection: [3] }],
  ["Shift adds a lesson to the selection", { selection: [1, 2] }, (s) => s.selectLesson(3, true), { selection: [1, 2, 3] }],
  ["Shift on a selected lesson drops it", { selection: [1, 2, 3] }, (s) => s.selectLesson(2, true), { selection: [1, 3] }],
  ["another kind of columns clears the selection", { selection: [1, 2] }, (s) => s.chooseSchoolKind("teacher"), { kind: "teacher", selection: [] }],
  [
    "a drag's end drops the lessons in hand, their verdicts and the hovered cell",
    { selection: [4], drag: { ids: [4], column: 2, lesson: lesson(4) }, answer, hover: "2-0-0-1" },
    (s) => s.endSchoolDrag(),
    { drag: null, answer: null, hover: null },
  ],
];

describe("whole-school slice", () => {
  it.each(cases)("%s", (_name, start, act, expected) => {
    const store = storeWith({ filter: "10", spotlight: true, ...start });
    const before = store.getState().school;
    act(store.getState());
    expect(store.getState().school).toEqual({ ...before, ...expected });
  });

  it.each([
    ["a selected lesson lifts the whole selection", [1, 2], 2, [1, 2]],
    ["a lesson outside the selection is lifted alone and becomes the selection", [1, 2], 5, [5]],
  ] as const)("%s", (_name, selection, id, lifted) => {
    const store = storeWith({ selection: [...selection], answer });
    expect(store.getState().liftLessons(lesson(id), 7)).toEqual(lifted);
    expect(store.getState().school).toMatchObject({ selection: lifted, drag: { ids: lifted, column: 7, lesson: lesson(id) }, answer: null });
  });

  it("a reset brings back the first visit's view", () => {
    const store = storeWith({ kind: "room", selection: [1], gapsShown: true, bulk: "lock", plan: { options: [], ids: [1] } });
    store.getState().resetSchool();
    expect(store.getState().school).toEqual(freshSchool());
  });
});

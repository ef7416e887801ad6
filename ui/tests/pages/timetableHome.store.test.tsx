// The main grid keeps its view in the store while it is open and starts
// fresh on the next visit, as it did when the view lived in the page.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import TimetableHomePage from "../../src/pages/timetable-home/TimetableHomePage";
import { appStore } from "../../src/store";
import { baseSchool } from "../timetable/school";
import { container, root, mountContainer, unmountContainer } from "../helpers/dom";

beforeEach(() => {
  mountContainer();
  appStore.setState({ project: baseSchool(), toast: null, undoStack: [], redoStack: [] });
});

afterEach(() => {
  unmountContainer();
  appStore.setState({ project: null, toast: null, undoStack: [], redoStack: [] });
});

const draw = () => act(async () => root.render(<TimetableHomePage />));
const tab = (kind: string) => container.querySelector(`[data-kind-tab="${kind}"]`) as HTMLButtonElement;

describe("main grid view", () => {
  it("shows the teacher tab while open and the class tab again on the next visit", async () => {
    await draw();
    await act(async () => tab("teacher").click());
    expect(appStore.getState().timetable.kind).toBe("teacher");
    expect(tab("teacher").className).toContain("border-sky-600");
    await act(async () => root.render(<></>));
    await draw();
    expect(appStore.getState().timetable.kind).toBe("class");
    expect(tab("class").className).toContain("border-sky-600");
  });
});

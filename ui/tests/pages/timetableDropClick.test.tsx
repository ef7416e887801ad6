// A drop on the main grid that asks first: the confirmation it opens takes
// the first click on its button, however soon after the release it comes.
// The drag is a real dnd-kit drag in jsdom (pointer events on laid-out
// cells); dnd-kit swallows every click for a moment after a drag ends, and
// a dialog drawn in that moment showed a button that ignored the click.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { MoveCellVerdict, ProjectData, ScheduleSlot } from "../../src/commands/generated";
import { client } from "../../src/commands/client";
import TimetableHomePage from "../../src/pages/timetable-home/TimetableHomePage";
import { appStore } from "../../src/store";
import { baseSchool } from "../timetable/school";
import { container, root, mountContainer, unmountContainer } from "../helpers/dom";

let saved: ScheduleSlot[][];

// Each cell of the main grid is laid out as a 100 × 40 box by its key, and
// anything inside a cell takes its cell's box, so the pointer lands where a
// test says.
function cellBox(this: Element): DOMRect {
  const td = this.closest("td[data-cell]") as HTMLElement | null;
  if (!td) return new DOMRect(0, 0, 0, 0);
  const [day, session, period] = td.dataset.cell!.split("-").map(Number);
  return new DOMRect(100 + day * 100, 100 + (session * 5 + period) * 40, 100, 40);
}
const centre = (key: string) => {
  const [day, session, period] = key.split("-").map(Number);
  return { clientX: 150 + day * 100, clientY: 120 + (session * 5 + period) * 40 };
};

beforeEach(() => {
  mountContainer();
  saved = [];
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(cellBox);
  appStore.setState({ project: baseSchool(), toast: null, undoStack: [], redoStack: [] });
  vi.spyOn(client, "saveScheduleSlots").mockImplementation(async (slots: ScheduleSlot[]) => {
    saved.push(slots);
    const project: ProjectData = { ...appStore.getState().project!, scheduleSlots: slots.map((s, i) => ({ ...s, id: s.id || 100 + i })) };
    return project;
  });
  // Every cell free for the lesson in hand: a plain move, which asks first.
  vi.spyOn(client, "evaluateMoveCells").mockImplementation(async () => {
    const all: MoveCellVerdict[] = [];
    for (let day = 0; day < 6; day++)
      for (let session = 0; session < 2; session++)
        for (let period = 0; period < 5; period++)
          all.push({ day, session, period, caseCode: 1, tone: "green", actionLabel: "", fixedBlocked: false, reasons: [], hardRule: null, softWarnings: [], targetSlotIds: [], moves: [] });
    return all;
  });
});

afterEach(() => {
  unmountContainer();
  vi.restoreAllMocks();
  appStore.setState({ project: null, toast: null, undoStack: [], redoStack: [] });
});

const pointer = (type: string, target: EventTarget, at: { clientX: number; clientY: number }) =>
  target.dispatchEvent(new PointerEvent(type, { bubbles: true, cancelable: true, isPrimary: true, button: 0, buttons: type === "pointerup" ? 0 : 1, ...at }));

// Resolves once `find` answers an element, checking after every task.
async function drawn<T>(find: () => T | null): Promise<T> {
  for (let i = 0; i < 200; i++) {
    const found = find();
    if (found) return found;
    await act(() => new Promise((resolve) => setTimeout(resolve, 1)));
  }
  throw new Error("never drawn");
}

describe("a drop's confirmation", () => {
  it("takes the first click on its button as soon as it is drawn", async () => {
    act(() => root.render(<TimetableHomePage />));
    const card = container.querySelector('[data-week-grid="home"] td[data-cell="0-0-0"] [data-lesson]')!;
    await act(async () => {
      pointer("pointerdown", card, centre("0-0-0"));
      pointer("pointermove", document, { clientX: centre("0-0-0").clientX + 10, clientY: centre("0-0-0").clientY });
    });
    await drawn(() => container.querySelector('[data-week-grid="home"] td[data-cell="3-0-0"][data-tone="green"]'));
    await act(async () => pointer("pointermove", document, centre("3-0-0")));
    await act(async () => pointer("pointerup", document, centre("3-0-0")));
    const confirm = await drawn(() => document.querySelector<HTMLButtonElement>("[data-drop-confirm]"));
    await act(async () => confirm.click());
    await drawn(() => (saved.length > 0 ? saved : null));
    expect(saved[0].find((s) => s.id === 1)).toMatchObject({ day: 3, session: 0, period: 0 });
    expect(document.querySelector("[data-drop-confirm]")).toBeNull();
  });
});

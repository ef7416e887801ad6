// End-to-end suite: the main grid and the whole-school and four-pane views.
import { assert, assertEqual, waitFor, KEY_F2, KEY_F5, KEY_F9, saveScreenshot, openSampleFresh, acceptViolationWarning, dragToGreenCell } from "../harness.mjs";

export const tests = [
  [
    "the main grid places a lesson from the tray, drags it to a free cell and undoes the move",
    async (session, context) => {
      await openSampleFresh(context, "tieu_hoc", "10");
      session = context.session;
      await session.press(KEY_F2);
      await waitFor(session, `return document.querySelector("[data-timetable-home] [data-week-grid='home']") !== null;`, "the main grid");
      // A free cell of the first class, then the first lesson of its tray.
      const free = await session.run(`const cells = [...document.querySelectorAll("[data-week-grid='home'] td[data-cell]")];
        return cells.find((c) => c.textContent.trim() === "" && !c.dataset.cell.startsWith("0-"))?.dataset.cell ?? null;`);
      assert(free, "a free cell in the first class's week");
      await session.click(`td[data-cell="${free}"]`);
      await session.click("[data-unplaced]");
      await acceptViolationWarning(session, `return document.querySelector('td[data-cell="${free}"] [data-lesson]') !== null;`);
      await waitFor(session, `return document.querySelector('td[data-cell="${free}"] [data-lesson]') !== null;`, "the placed lesson");
      const moved = await dragToGreenCell(session, `td[data-cell="${free}"] [data-lesson]`);
      await session.click("[data-drop-confirm]");
      // A move that breaks a soft rule is asked about first.
      await acceptViolationWarning(session, `return document.querySelector('td[data-cell="${moved.to}"] [data-lesson]') !== null;`);
      await waitFor(session, `return document.querySelector('td[data-cell="${moved.to}"] [data-lesson]') !== null;`, "the lesson in its new cell");
      await saveScreenshot(session, "timetable-home-moved.png");
      await session.click("[data-banner-undo]");
      await waitFor(session, `return document.querySelector('td[data-cell="${free}"] [data-lesson]') !== null
        && document.querySelector('td[data-cell="${moved.to}"] [data-lesson]') === null;`, "the lesson back after undo");
      await saveScreenshot(session, "timetable-home-undone.png");
      // A lesson that needs a double is placed from the tray as its pair.
      const placed = await session.run(`return document.querySelectorAll("[data-week-grid='home'] [data-lesson]").length;`);
      assert(placed === 1 || placed === 2, `lessons placed from the tray: ${placed}`);

      await session.press(KEY_F9);
      const columns = await waitFor(session, `const n = document.querySelectorAll("[data-school-table] thead th").length; return n > 1 ? n - 1 : null;`, "the whole-school table");
      assertEqual(columns, 10, "class columns of the whole-school table");
      const inTable = await session.run(`return document.querySelectorAll("[data-school-table] [data-lesson]").length;`);
      assertEqual(inTable, placed, "lessons in the whole-school table");
      await saveScreenshot(session, "timetable-school.png");
      await session.press(KEY_F5);
      await waitFor(session, `return document.querySelectorAll("[data-timetable-multi] [data-pane]").length === 4
        && document.querySelector("[data-timetable-multi] [data-pane] [data-lesson]") !== null;`, "the four panes with the lesson");
      await saveScreenshot(session, "timetable-multi.png");
    },
  ],
];

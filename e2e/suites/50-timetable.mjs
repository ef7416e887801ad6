// End-to-end suite: the main grid and the whole-school and four-pane views.
import { assert, assertEqual, waitFor, INSTALL_PROBE, KEY_F2, KEY_F5, KEY_F9, saveScreenshot, openSampleFresh, acceptViolationWarning, dragToGreenCell } from "../harness.mjs";

export const tests = [
  [
    "the main grid places a lesson from the tray, drags it to a free cell and undoes the move",
    async (session, context) => {
      await openSampleFresh(context, "tieu_hoc", "10");
      session = context.session;
      await session.press(KEY_F2);
      await waitFor(session, `return document.querySelector("[data-timetable-home] [data-week-grid='home']") !== null
        && document.querySelector("[data-unplaced]") !== null;`, "the main grid and its tray");
      // The first lesson of the first class's tray, and a free cell the back
      // end opens to it, asked as the tray asks (the lesson may be a double,
      // which needs its second period free too, or be kept from some cells).
      await session.run(INSTALL_PROBE);
      const { item, free } = await session.runAsync(`const item = document.querySelector("[data-unplaced]").dataset.unplaced;
        const [kind, id] = [item.split("-")[0], Number(item.split("-")[1])];
        const project = (await __e2e.outcome("get_project_data_cmd", {})).value;
        const classId = kind === "a" ? project.assignments.find((a) => a.id === id).classId : project.combinedAssignments.find((c) => c.id === id).items[0].classId;
        const answer = await __e2e.outcome("evaluate_move_cells_cmd", { viewKind: "class", entityId: classId, slotId: null,
          assignmentId: kind === "a" ? id : null, combinedId: kind === "cb" ? id : null });
        if (!answer.ok) throw new Error(JSON.stringify(answer.error));
        const open = new Set(answer.value.filter((v) => v.caseCode === 1).map((v) => v.day + "-" + v.session + "-" + v.period));
        const cells = [...document.querySelectorAll("[data-week-grid='home'] td[data-cell]")];
        const free = cells.find((c) => c.textContent.trim() === "" && !c.dataset.cell.startsWith("0-") && open.has(c.dataset.cell));
        return { item, free: free?.dataset.cell ?? null };`);
      assert(free, `a free cell of the first class's week open to the tray's first lesson ${item}`);
      await session.click(`td[data-cell="${free}"]`);
      await session.click(`[data-unplaced="${item}"]`);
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

// End-to-end suite: the solver panel solves the primary sample in the
// background; a preview closed without approval saves nothing; an approved
// result shows in the main grid, where a lesson is dragged, undone and
// redone in the class and the teacher view; the bulk lock dialog locks every
// lesson as one undo step; a drop on a clash goes through the move planner;
// the whole-school view removes a Shift-selection, judges only the dragged
// lesson's column and moves within it; the four-pane view locks with
// Ctrl+click and plans every drop; the heat map shows and a subject
// re-solve is undone.  (A run of the primary sample ends in well under a
// second, too soon to press its cancel button from here; cancelling is
// covered by the solver panel's jsdom test.)
import { assert, assertEqual, waitFor, webdriver, INSTALL_PROBE, KEY_CTRL, KEY_F2, KEY_F5, KEY_F9, saveScreenshot, openSampleFresh, openSolvedSample, leaveProject, projectFor } from "../harness.mjs";

const KEY_SHIFT = "\uE008";

// A click on the first element matching `css`, once it is ready for one,
// with a modifier key held.
async function modifierClick(session, css, key) {
  const origin = { "element-6066-11e4-a52e-4f735466cecf": await session.ready(css) };
  const pause = { type: "pause", duration: 0 };
  await webdriver("POST", `/session/${session.id}/actions`, {
    actions: [
      { type: "key", id: "keyboard", actions: [{ type: "keyDown", value: key }, pause, pause, pause, { type: "keyUp", value: key }] },
      {
        type: "pointer",
        id: "mouse",
        parameters: { pointerType: "mouse" },
        actions: [pause, { type: "pointerMove", origin, x: 0, y: 0 }, { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }, pause],
      },
    ],
  });
  await webdriver("DELETE", `/session/${session.id}/actions`);
}

// The primary sample before its first solve, and after the approved one;
// alone, a test opens its own (solved in the back end).
const unsolvedSample = (context) => projectFor(context, "solver-unsolved", (c) => openSampleFresh(c, "tieu_hoc", "10"));
const solvedSample = (context) => projectFor(context, "solver-solved", (c) => openSolvedSample(c, "tieu_hoc", "10"));

// The main grid, unless it is the page shown already.
async function showMainGrid(session) {
  if (await session.run(`return document.querySelector("[data-week-grid='home']") !== null;`)) return;
  await session.press(KEY_F2);
  await waitFor(session, `return document.querySelector("[data-week-grid='home'] [data-lesson]") !== null;`, "the main grid's lessons");
}

const UNDO = 'button[title="Hoàn tác thao tác TKB (Ctrl+Z)"]';
const REDO = 'button[title="Làm lại thao tác TKB (Ctrl+Y)"]';

const projectSlots = async (session) => {
  await session.run(INSTALL_PROBE);
  return session.runAsync(`const answer = await __e2e.outcome("get_project_data_cmd", {});
    if (!answer.ok) throw new Error(JSON.stringify(answer.error));
    return answer.value.scheduleSlots;`);
};

const slotCount = async (session) => (await projectSlots(session)).length;


async function openSolverPanel(session) {
  await session.press(KEY_F2);
  await waitFor(session, `return document.querySelector('[data-tab="solver_panel"]') !== null;`, "the timetable tabs");
  await session.click('[data-tab="solver_panel"]');
  await waitFor(session, `return document.querySelector("[data-solver-panel]") !== null;`, "the solver panel");
}

const HOME_CELL = (cell) => `[data-week-grid="home"] td[data-cell="${cell}"]`;
const cellText = (session, cell) => session.run(`return document.querySelector(${JSON.stringify(HOME_CELL(cell))})?.textContent ?? null;`);
// A script that is true when every [cell, text] pair of the main grid reads so.
const cellsRead = (...pairs) =>
  `return ${pairs.map(([cell, text]) => `document.querySelector(${JSON.stringify(HOME_CELL(cell))})?.textContent === ${JSON.stringify(text)}`).join(" && ")};`;

// The grid's header row stays on top while its box scrolls: a lesson of the
// first row is lifted only with the box scrolled back up.
const scrollGridToTop = (session) =>
  session.run(`let box = document.querySelector("[data-week-grid='home']").parentElement;
    while (box && box.scrollHeight <= box.clientHeight) box = box.parentElement;
    if (box) box.scrollTop = 0;`);

// Lifts a lesson of the main grid and drops it on a cell judged free or a
// clean swap (green or yellow), then confirms.  The solved week differs
// from run to run, and a lesson may have no such cell: each lesson in view
// is lifted in turn until the back end's verdicts, once drawn, open a cell
// a pointer can reach; a lesson without one is dropped back where it
// stands, which is no move.  Slot ids change with every save, so the cells
// are compared by what they show.
async function dragAndConfirm(session) {
  await scrollGridToTop(session);
  const lessons = await session.run(`${SHOWN}
    return [...document.querySelectorAll("[data-week-grid='home'] td[data-cell]")]
      .filter((c) => c.querySelector("[data-lesson]") && shown(c)).map((c) => c.dataset.cell);`);
  assert(lessons.length > 0, "a lesson in the main grid");
  for (const from of lessons.slice(0, 8)) {
    const fromText = await cellText(session, from);
    await session.pressOn(`${HOME_CELL(from)} [data-lesson]`);
    const to = await waitFor(
      session,
      `${SHOWN}
       if (!document.querySelector("[data-drag-status]") || !document.querySelector("[data-week-grid='home'] td[data-tone]")) return null;
       const cells = [...document.querySelectorAll("[data-week-grid='home'] td[data-cell]")].filter((c) => c.dataset.cell !== ${JSON.stringify(from)} && shown(c));
       const ok = cells.find((c) => c.dataset.tone === "green") ?? cells.find((c) => c.dataset.tone === "yellow");
       return ok?.dataset.cell ?? "none";`,
      "the cells judged while dragging",
    );
    if (to === "none") {
      await session.releaseOn(HOME_CELL(from));
      await waitFor(session, `return document.querySelector("[data-drag-status]") === null;`, "the drag given up");
      continue;
    }
    const toText = await cellText(session, to);
    await saveScreenshot(session, "solver-grid-dragging.png");
    await session.releaseOn(HOME_CELL(to));
    await waitFor(session, `return document.querySelector("[data-drop-dialog]") !== null;`, "the move confirmation");
    await session.click("[data-drop-confirm]");
    await waitFor(session, cellsRead([to, fromText]), "the lesson in its new cell");
    return { from, to, fromText, toText };
  }
  throw new Error(`no lesson in view has a cell judged free or swappable in view: ${lessons.slice(0, 8).join(", ")}`);
}

async function undoRedo(session, moved, shot) {
  const back = cellsRead([moved.from, moved.fromText], [moved.to, moved.toText]);
  await session.click(UNDO);
  await waitFor(session, back, "both cells as before after undo");
  await saveScreenshot(session, `${shot}-undone.png`);
  await session.click(REDO);
  await waitFor(session, cellsRead([moved.to, moved.fromText]), "the lesson in its new cell again after redo");
  await session.click(UNDO);
  await waitFor(session, back, "both cells as before after the second undo");
}

// In the page: true when the element lies wholly inside the window and
// inside every box around it that clips (the grid's scroll box shrinks while
// the drag status line shows above it), so a pointer can reach it.
const SHOWN = `const shown = (el) => {
    const r = el.getBoundingClientRect();
    if (r.top < 0 || r.left < 0 || r.bottom > window.innerHeight || r.right > window.innerWidth) return false;
    for (let box = el.parentElement; box; box = box.parentElement) {
      const style = getComputedStyle(box);
      if (style.overflowX === "visible" && style.overflowY === "visible") continue;
      const b = box.getBoundingClientRect();
      if (r.top < b.top || r.left < b.left || r.bottom > b.bottom || r.right > b.right) return false;
    }
    return true;
  };`;

// The drops on a clash that the move planner answers with a plan, asked of
// the back end exactly as the main grid asks it (the cell verdicts of the
// shown class for the lesson in hand, then the planner with the periods
// that travel together), for the lessons and red cells a pointer can reach
// now.  The solved timetable differs from run to run, so which drops plan
// is learnt here rather than guessed.  Answers the shown class and up to
// `wanted` lessons, each with the cells whose drop plans, in grid order.
async function plannedDrops(session, wanted) {
  await session.run(INSTALL_PROBE);
  return session.runAsync(
    `${SHOWN}
    const ask = async (cmd, args) => {
      const answer = await __e2e.outcome(cmd, args);
      if (!answer.ok) throw new Error(cmd + ": " + JSON.stringify(answer.error));
      return answer.value;
    };
    const project = await ask("get_project_data_cmd", {});
    const classesOf = new Map(project.scheduleSlots.map((s) => {
      if (s.assignmentId != null) return [s.id, [project.assignments.find((a) => a.id === s.assignmentId)?.classId]];
      const combined = project.combinedAssignments.find((c) => c.id === s.combinedId);
      return [s.id, (combined?.items ?? []).map((i) => i.classId)];
    }));
    const cards = [...document.querySelectorAll("[data-week-grid='home'] td[data-cell] [data-lesson]")];
    // The grid shows the one class every lesson in it belongs to.
    let shared = null;
    for (const card of cards) {
      const mine = classesOf.get(Number(card.dataset.lesson)) ?? [];
      shared = shared === null ? mine : shared.filter((id) => mine.includes(id));
    }
    if (!shared || shared.length !== 1) throw new Error("the class of the main grid: " + JSON.stringify(shared));
    const entityId = shared[0];
    const reachable = new Set([...document.querySelectorAll("[data-week-grid='home'] td[data-cell]")].filter(shown).map((c) => c.dataset.cell));
    const found = [];
    let asked = 0;
    for (const card of cards.filter(shown)) {
      if (found.length >= arguments[0]) break;
      const slotId = Number(card.dataset.lesson);
      const from = card.closest("td").dataset.cell;
      if (project.scheduleSlots.find((s) => s.id === slotId)?.isLocked) continue;
      const verdicts = await ask("evaluate_move_cells_cmd", { viewKind: "class", entityId, slotId, assignmentId: null, combinedId: null });
      const targets = [];
      for (const v of verdicts) {
        const to = v.day + "-" + v.session + "-" + v.period;
        if (v.tone !== "red" || v.fixedBlocked || to === from || !reachable.has(to)) continue;
        // The periods that travel together, as the grid's planner request
        // takes them from the verdict's moves (both periods of a double).
        const displaced = new Set(v.targetSlotIds);
        const own = v.moves.filter((m) => !displaced.has(m.slotId));
        let request = { slotIds: [slotId], targetDay: v.day, targetSession: v.session, targetPeriod: v.period };
        if (own.length >= 2 && own.some((m) => m.slotId === slotId)) {
          const order = [...own].sort((a, b) => a.day - b.day || a.session - b.session || a.period - b.period);
          request = { slotIds: order.map((m) => m.slotId), targetDay: order[0].day, targetSession: order[0].session, targetPeriod: order[0].period };
        }
        asked++;
        const options = await ask("suggest_swap_chain_options_cmd", { ...request, maxOptions: 5 });
        if (options.some((o) => o.feasible)) targets.push(to);
      }
      if (targets.length > 0) found.push({ slotId, from, targets });
    }
    return { entityId, asked, found };`,
    wanted,
  );
}

export const tests = [
  [
    "the solver panel solves the primary sample in the background; a closed preview saves nothing",
    async (session, context) => {
      await openSampleFresh(context, "tieu_hoc", "10");
      await leaveProject(context, "solver-unsolved");
      session = context.session;
      await openSolverPanel(session);
      assertEqual(await slotCount(session), 0, "lessons before the first solve");
      await session.run(`const input = [...document.querySelectorAll("[data-solver-panel] label")].find((l) => l.textContent.startsWith("Thời gian tối đa"))?.querySelector("input");
        const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
        set.call(input, "20"); input.dispatchEvent(new Event("input", { bubbles: true }));`);
      await session.click("[data-solver-run]");
      await waitFor(session, `return [...document.querySelectorAll('[role="dialog"] button')].some((b) => b.textContent === "Hủy (giữ TKB cũ)");`, "the preview of the run", 60000);
      await saveScreenshot(session, "solver-preview-closed.png");
      await session.clickButton("Hủy (giữ TKB cũ)", '[role="dialog"]');
      await waitFor(session, `return document.querySelector('[role="dialog"]') === null;`, "the preview closed");
      assertEqual(await slotCount(session), 0, "lessons after closing the preview");
    },
  ],
  [
    "the solver panel's approved result shows in the main grid, where a lesson is dragged, undone and redone",
    async (session, context) => {
      session = await unsolvedSample(context);
      await openSolverPanel(session);
      await session.click("[data-solver-run]");
      const approve = `return [...document.querySelectorAll('[role="dialog"] button')].some((b) => b.textContent === "Xác nhận áp dụng vào TKB");`;
      await waitFor(session, approve, "the preview waiting for approval", 60000);
      const title = await session.run(`return document.querySelector('[role="dialog"] h2')?.textContent ?? "";`);
      await saveScreenshot(session, "solver-preview.png");
      await session.clickButton("Xác nhận áp dụng vào TKB", '[role="dialog"]');
      const banner = await waitFor(session, `return document.querySelector("[data-solver-banner]")?.textContent ?? null;`, "the approval banner");
      // The banner reads valid only when the preview said complete.
      const complete = title === "Thuật toán đã xếp kín 100% Thời khóa biểu";
      assertEqual(banner.startsWith("Đã lưu TKB hợp lệ 100%"), complete, `banner "${banner.slice(0, 60)}" after the preview "${title}"`);
      const saved = await slotCount(session);
      assert(saved > 0, "lessons saved after approval");
      await leaveProject(context, "solver-solved");
      await saveScreenshot(session, "solver-approved.png");

      await session.press(KEY_F2);
      const shown = await waitFor(session, `const n = document.querySelectorAll("[data-week-grid='home'] [data-lesson]").length; return n > 0 ? n : null;`, "the lessons in the main grid");
      assert(shown >= 5, `lessons of the first class in the main grid: ${shown}`);
      await saveScreenshot(session, "solver-main-grid.png");
      const moved = await dragAndConfirm(session);
      await saveScreenshot(session, "solver-grid-moved.png");
      await undoRedo(session, moved, "solver-grid");
      assertEqual(await slotCount(session), saved, "lessons after undo and redo");
    },
  ],
  [
    "the teacher view drags and undoes a lesson, and the bulk lock dialog locks every lesson in one undo step",
    async (session, context) => {
      session = await solvedSample(context);
      await showMainGrid(session);
      await session.click('[data-kind-tab="teacher"]');
      await waitFor(session, `return document.querySelector("[data-week-grid='home'] [data-lesson]") !== null;`, "a teacher's lessons");
      const moved = await dragAndConfirm(session);
      await undoRedo(session, moved, "solver-teacher");

      await session.clickButton("Cố định");
      await waitFor(session, `return document.querySelector("[data-bulk-dialog='lock']") !== null;`, "the bulk lock dialog");
      await saveScreenshot(session, "timetable-bulk-lock.png");
      await session.click("[data-bulk-run]");
      await waitFor(session, `return document.querySelector('[data-week-grid="home"] [title="Tiết đã cố định (Ctrl+Nhấp để mở khóa)"]') !== null;`, "the lock marks");
      const locked = (await projectSlots(session)).every((s) => s.isLocked);
      assert(locked, "every lesson locked after the bulk lock");
      await session.click(UNDO);
      await waitFor(session, `return document.querySelector('[data-week-grid="home"] [title="Tiết đã cố định (Ctrl+Nhấp để mở khóa)"]') === null;`, "no lock marks after undo");
    },
  ],
  [
    "a drop on a cell with clashes opens the move planner, whose plan applies as one undo step",
    async (session, context) => {
      session = await solvedSample(context);
      await showMainGrid(session);
      await session.click('[data-kind-tab="class"]');
      await waitFor(session, `return document.querySelector("[data-week-grid='home'] [data-lesson]") !== null;`, "a class's lessons");
      await scrollGridToTop(session);
      const { entityId, asked, found } = await plannedDrops(session, 4);
      assert(found.length > 0, `no lesson of class ${entityId} in view has a red cell in view whose drop the move planner plans (${asked} drops asked)`);
      // Each lesson is lifted in turn until one of its planned cells is red
      // and reachable with the lesson in hand; the drop then must plan.
      let drop = null;
      for (const candidate of found) {
        const texts = await session.run(`return Object.fromEntries(arguments[0].map((cell) => [cell, document.querySelector('[data-week-grid="home"] td[data-cell="' + cell + '"]')?.textContent ?? null]));`, [candidate.from, ...candidate.targets]);
        await session.pressOn(`${HOME_CELL(candidate.from)} [data-lesson]`);
        const to = await waitFor(
          session,
          `${SHOWN}
           if (!document.querySelector("[data-drag-status]")) return null;
           if (!document.querySelector("[data-week-grid='home'] td[data-tone]")) return null;
           const red = (cell) => {
             const td = [...document.querySelectorAll("[data-week-grid='home'] td[data-cell]")].find((c) => c.dataset.cell === cell);
             return td?.dataset.tone === "red" && shown(td);
           };
           return ${JSON.stringify(candidate.targets)}.find(red) ?? "none";`,
          "the cells judged while dragging",
        );
        if (to !== "none") {
          drop = { from: candidate.from, to, fromText: texts[candidate.from], toText: texts[to] };
          break;
        }
        await session.releaseOn(HOME_CELL(candidate.from));
        await waitFor(session, `return document.querySelector("[data-drag-status]") === null;`, "the drag given up");
      }
      assert(drop, `no planned cell stayed red and reachable while dragging: ${JSON.stringify(found)}`);
      const { fromText, toText } = drop;
      await session.releaseOn(HOME_CELL(drop.to));
      const opened = await waitFor(
        session,
        `return document.querySelector("[data-move-plan]") ? "plan" : document.querySelector("[data-blocked-notice]")?.textContent ?? null;`,
        "the move planner or its notice",
      );
      assertEqual(opened, "plan", `what the drop of ${drop.from} on the red cell ${drop.to} opened`);
      await saveScreenshot(session, "timetable-move-plan.png");
      await session.click("[data-plan-apply]");
      await waitFor(session, `return document.querySelector("[data-banner]")?.textContent.includes("Đã cập nhật vị trí tiết học") ?? false;`, "the banner of the applied plan");
      await waitFor(session, cellsRead([drop.to, fromText]), "the dragged lesson in its target cell");
      await saveScreenshot(session, "timetable-move-plan-applied.png");
      await session.click(UNDO);
      await waitFor(session, cellsRead([drop.from, fromText], [drop.to, toText]), "both cells as before after undoing the plan");
    },
  ],
  [
    "the whole-school view removes a Shift-selection and the four-pane view locks a lesson, each as one undo step",
    async (session, context) => {
      session = await solvedSample(context);
      const before = await slotCount(session);
      await session.press(KEY_F9);
      await waitFor(session, `return document.querySelectorAll("[data-school-table] [data-lesson]").length > 2;`, "the whole-school lessons");
      await modifierClick(session, "[data-school-table] [data-lesson]", KEY_SHIFT);
      await modifierClick(session, "[data-school-table] tbody tr:nth-child(3) [data-lesson]", KEY_SHIFT);
      const chosen = await waitFor(session, `return document.querySelector("[data-school-selection]")?.textContent.match(/Đang chọn (\\d+) tiết/)?.[1] ?? null;`, "the selection bar");
      assertEqual(chosen, "2", "lessons selected with Shift");
      await saveScreenshot(session, "timetable-school-selection.png");
      await session.clickButton("Gỡ tiết", "[data-school-selection]");
      await waitFor(session, `return document.querySelector("[data-school-selection]") === null;`, "the selection cleared");
      assertEqual(await slotCount(session), before - 2, "lessons after removing the selection");
      await session.click(UNDO);
      await waitFor(session, `return document.querySelectorAll("[data-school-table] [data-lesson]").length === ${before};`, "the lessons back after undo");

      await session.press(KEY_F5);
      await waitFor(session, `return document.querySelector("[data-timetable-multi] [data-pane='0'] [data-lesson]") !== null;`, "the four panes");
      const lockMark = `document.querySelector("[data-timetable-multi] [data-pane='0'] [data-lesson] svg")`;
      assert(await session.run(`return ${lockMark} === null;`), "no lock mark before Ctrl+click");
      await modifierClick(session, "[data-timetable-multi] [data-pane='0'] [data-lesson]", KEY_CTRL);
      await waitFor(session, `return ${lockMark} !== null;`, "the lock mark after Ctrl+click");
      assertEqual((await projectSlots(session)).filter((s) => s.isLocked).length, 1, "locked lessons after Ctrl+click");
      await saveScreenshot(session, "timetable-multi-locked.png");
      await session.click(UNDO);
      await waitFor(session, `return ${lockMark} === null;`, "no lock mark after undo");
    },
  ],
  [
    "the solver panel shows the heat map and re-solves one subject as one undo step",
    async (session, context) => {
      session = await solvedSample(context);
      await openSolverPanel(session);
      await session.click("[data-heat-open]");
      const heatCells = await waitFor(session, `const n = document.querySelectorAll("[data-heat-map] tbody td").length; return n > 0 ? n : null;`, "the heat map");
      assert(heatCells >= 25, `heat-map cells: ${heatCells}`);
      await session.run(`document.querySelector("[data-heat-map]").scrollIntoView();`);
      await saveScreenshot(session, "solver-heat-map.png");

      const cellsOf = (slots) => slots.map((s) => `${s.assignmentId}/${s.combinedId}@${s.day}-${s.session}-${s.period}:${s.isLocked}`).sort();
      const before = cellsOf(await projectSlots(session));
      await session.run(`document.querySelector("[data-subject-chips] button").click();`);
      await session.click("[data-solve-subjects]");
      await waitFor(session, `return [...document.querySelectorAll('[role="dialog"] button')].some((b) => b.textContent === "Đóng");`, "the preview of the subject re-solve", 60000);
      await saveScreenshot(session, "solver-subject-resolve.png");
      await session.clickButton("Đóng", '[role="dialog"]');
      const after = cellsOf(await projectSlots(session));
      assert(JSON.stringify(after) !== JSON.stringify(before), "the subject re-solve changed the timetable (its lessons are locked after)");
      await session.click(UNDO);
      const deadline = Date.now() + 15000;
      let undone = [];
      while (Date.now() < deadline) {
        undone = cellsOf(await projectSlots(session));
        if (JSON.stringify(undone) === JSON.stringify(before)) break;
        await new Promise((resolve) => setTimeout(resolve, 200));
      }
      assertEqual(undone, before, "the lessons after undoing the subject re-solve");
    },
  ],
  [
    "the whole-school view judges the dragged lesson's column only, and a move within it is confirmed and undone",
    async (session, context) => {
      session = await solvedSample(context);
      await session.press(KEY_F9);
      await waitFor(session, `return document.querySelectorAll("[data-school-table] [data-lesson]").length > 2;`, "the whole-school lessons");
      // The web view's own drag and drop does not follow the driver's
      // pointer, so the drag events are sent to the page as the web view
      // would send them.  The solved week differs with the machine's speed,
      // so a lesson whose column has no green cell is let go (dragend) and
      // the next is tried; the verdicts arrive late on a loaded machine, so
      // each lesson is judged only once its column is coloured.
      const lessonCount = await session.run(`return document.querySelectorAll("[data-school-table] tbody td [data-lesson]").length;`);
      let source = null;
      let target = null;
      for (let index = 0; index < Math.min(lessonCount, 12) && target === null; index += 1) {
        source = await session.run(`const card = document.querySelectorAll("[data-school-table] tbody td [data-lesson]")[${index}];
          window.__drag = new DataTransfer();
          card.dispatchEvent(new DragEvent("dragstart", { bubbles: true, cancelable: true, dataTransfer: window.__drag }));
          const td = card.closest("td");
          return { key: td.dataset.schoolCell, text: td.textContent };`);
        const column = JSON.stringify(source.key.split("-")[0]);
        target = await waitFor(
          session,
          `const cells = [...document.querySelectorAll("[data-school-table] td[data-school-cell]")];
           const mine = cells.filter((c) => c.dataset.schoolCell.split("-")[0] === ${column});
           const others = cells.filter((c) => c.dataset.schoolCell.split("-")[0] !== ${column});
           if (!others.every((c) => c.className.includes("opacity-40"))) return null;
           if (!mine.some((c) => /outline-(emerald|amber|red)-/.test(c.className))) return null;
           const green = mine.find((c) => c.dataset.schoolCell !== ${JSON.stringify(source.key)} && c.className.includes("outline-emerald-500"));
           return green ? { key: green.dataset.schoolCell, text: green.textContent } : { none: true };`,
          "the dragged lesson's column judged and the other columns dimmed",
          60000,
        );
        if (target.none) {
          target = null;
          await session.run(`document.querySelector('[data-school-cell="${source.key}"] [data-lesson]')
            .dispatchEvent(new DragEvent("dragend", { bubbles: true, cancelable: true, dataTransfer: window.__drag }));`);
          await waitFor(session, `return document.querySelector("[data-school-table] td.opacity-40") === null;`, "the drag given up");
        }
      }
      assert(target !== null, "a lesson of the whole-school view with a green cell in its column");
      await saveScreenshot(session, "timetable-school-dragging.png");
      await session.run(`const td = document.querySelector('[data-school-cell="${target.key}"]');
        td.dispatchEvent(new DragEvent("dragover", { bubbles: true, cancelable: true, dataTransfer: window.__drag }));
        td.dispatchEvent(new DragEvent("drop", { bubbles: true, cancelable: true, dataTransfer: window.__drag }));`);
      await waitFor(session, `return document.querySelector("[data-drop-dialog]") !== null;`, "the move confirmation");
      await session.click("[data-drop-confirm]");
      const reads = (...pairs) =>
        `return ${pairs.map(([key, text]) => `document.querySelector('[data-school-cell="${key}"]')?.textContent === ${JSON.stringify(text)}`).join(" && ")};`;
      await waitFor(session, reads([target.key, source.text]), "the lesson in its new row");
      await saveScreenshot(session, "timetable-school-moved.png");
      await session.click(UNDO);
      await waitFor(session, reads([source.key, source.text], [target.key, target.text]), "both rows as before after undo");
    },
  ],
  [
    "the four-pane view sends every drop through the move planner, whose plan applies and is undone",
    async (session, context) => {
      session = await solvedSample(context);
      await session.press(KEY_F5);
      const pane = '[data-timetable-multi] [data-pane="0"]';
      await waitFor(session, `return document.querySelector(${JSON.stringify(`${pane} [data-lesson]`)}) !== null;`, "the first pane's lessons");
      const cellOf = (key) => `${pane} td[data-cell="${key}"]`;
      // The first lesson whose session still has a free cell the solver's
      // rules leave open: the lessons before it are dropped back where they
      // stand, which the view takes as no move.  The colours appear once the
      // back end's verdicts arrive (slow on a loaded machine), so each lesson
      // is judged only after they do.
      const lessons = await session.run(`return [...document.querySelectorAll(${JSON.stringify(`${pane} td[data-cell]`)})]
        .filter((c) => c.querySelector("[data-lesson]")).map((c) => ({ from: c.dataset.cell, fromText: c.textContent }));`);
      let from = null;
      let to = null;
      for (const candidate of lessons.slice(0, 8)) {
        await session.pressOn(`${cellOf(candidate.from)} [data-lesson]`);
        await waitFor(session, `return [...document.querySelectorAll(${JSON.stringify(`${pane} td[data-cell]`)})]
          .some((c) => /outline-(emerald|amber|red)-/.test(c.className));`, "the dragged lesson's cells judged in the first pane", 60000);
        to = await session.run(`const cells = [...document.querySelectorAll(${JSON.stringify(`${pane} td[data-cell]`)})];
          const free = cells.find((c) => c.textContent.trim() === "" && c.dataset.cell.split("-")[1] === ${JSON.stringify(candidate.from)}.split("-")[1]
            && (c.className.includes("outline-emerald-500") || c.className.includes("outline-amber-500")));
          return free?.dataset.cell ?? null;`);
        if (to) {
          from = candidate;
          break;
        }
        await session.releaseOn(cellOf(candidate.from));
        await waitFor(session, `return ![...document.querySelectorAll(${JSON.stringify(`${pane} td[data-cell]`)})]
          .some((c) => /outline-(emerald|amber|red)-/.test(c.className));`, "the drag given up");
      }
      assert(from !== null, "a lesson of the first pane with an open free cell in its session");
      const picked = { ...from, to };
      await session.releaseOn(cellOf(picked.to));
      await waitFor(session, `return document.querySelector("[data-move-plan]") !== null;`, "the move planner of the four-pane view");
      await saveScreenshot(session, "timetable-multi-plan.png");
      await session.click("[data-plan-apply]");
      const reads = (...pairs) => `return ${pairs.map(([key, text]) => `document.querySelector(${JSON.stringify(cellOf(key))})?.textContent === ${JSON.stringify(text)}`).join(" && ")};`;
      await waitFor(session, reads([picked.to, picked.fromText]), "the lesson in its new cell of the pane");
      await session.click(UNDO);
      await waitFor(session, reads([picked.from, picked.fromText], [picked.to, ""]), "the pane as before after undo");
    },
  ],
];

// End-to-end suite: the solver panel solves the primary sample in the
// background; a preview closed without approval saves nothing; a second run is approved, its lessons show in the main
// grid, one is dragged, undone and redone, in the class and teacher views;
// the bulk lock dialog locks every lesson as one undo step.
import { assert, assertEqual, waitFor, INSTALL_PROBE, KEY_F2, saveScreenshot, openSampleFresh } from "../harness.mjs";

const UNDO = 'button[title="Hoàn tác thao tác TKB (Ctrl+Z)"]';
const REDO = 'button[title="Làm lại thao tác TKB (Ctrl+Y)"]';

const projectSlots = async (session) => {
  await session.run(INSTALL_PROBE);
  return session.runAsync(`const answer = await __e2e.outcome("get_project_data_cmd", {});
    if (!answer.ok) throw new Error(JSON.stringify(answer.error));
    return answer.value.scheduleSlots;`);
};

const slotCount = async (session) => (await projectSlots(session)).length;

const clickButton = (session, text) =>
  session.run(
    `const b = [...document.querySelectorAll("button")].find((x) => x.textContent.trim() === arguments[0] && !x.disabled);
     if (!b) return false; b.click(); return true;`,
    text,
  );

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

// Lifts a lesson of the main grid and drops it on a cell judged free or a
// clean swap (green or yellow), then confirms.  Slot ids change with every
// save, so the cells are compared by what they show.
async function dragAndConfirm(session) {
  const from = await session.run(`const card = document.querySelector("[data-week-grid='home'] td[data-cell] [data-lesson]");
    return card ? card.closest("td").dataset.cell : null;`);
  assert(from, "a lesson in the main grid");
  const fromText = await cellText(session, from);
  await session.pressOn(`${HOME_CELL(from)} [data-lesson]`);
  const to = await waitFor(
    session,
    `if (!document.querySelector("[data-drag-status]")) return null;
     const cells = [...document.querySelectorAll("[data-week-grid='home'] td[data-cell]")].filter((c) => c.dataset.cell !== ${JSON.stringify(from)});
     const ok = cells.find((c) => c.className.includes("outline-emerald-500")) ?? cells.find((c) => c.className.includes("outline-amber-500"));
     return ok?.dataset.cell ?? null;`,
    "a cell judged free or swappable while dragging",
  );
  const toText = await cellText(session, to);
  await saveScreenshot(session, "solver-grid-dragging.png");
  await session.releaseOn(HOME_CELL(to));
  await waitFor(session, `return document.querySelector("[data-drop-dialog]") !== null;`, "the move confirmation");
  await session.click("[data-drop-confirm]");
  await waitFor(session, cellsRead([to, fromText]), "the lesson in its new cell");
  return { from, to, fromText, toText };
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

export const tests = [
  [
    "the solver panel solves the primary sample in the background; a closed preview saves nothing",
    async (session, context) => {
      await openSampleFresh(context, "tieu_hoc", "10");
      session = context.session;
      await openSolverPanel(session);
      assertEqual(await slotCount(session), 0, "lessons before the first solve");
      await session.run(`const input = [...document.querySelectorAll("[data-solver-panel] label")].find((l) => l.textContent.startsWith("Thời gian tối đa"))?.querySelector("input");
        const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
        set.call(input, "20"); input.dispatchEvent(new Event("input", { bubbles: true }));`);
      await session.click("[data-solver-run]");
      await waitFor(session, `return [...document.querySelectorAll('[role="dialog"] button')].some((b) => b.textContent === "Hủy (giữ TKB cũ)");`, "the preview of the run", 60000);
      await saveScreenshot(session, "solver-preview-closed.png");
      assert(await clickButton(session, "Hủy (giữ TKB cũ)"), "the button that keeps the old timetable");
      await waitFor(session, `return document.querySelector('[role="dialog"]') === null;`, "the preview closed");
      assertEqual(await slotCount(session), 0, "lessons after closing the preview");
    },
  ],
  [
    "the solver panel's approved result shows in the main grid, where a lesson is dragged, undone and redone",
    async (session, context) => {
      session = context.session;
      await openSolverPanel(session);
      await session.click("[data-solver-run]");
      const approve = `return [...document.querySelectorAll('[role="dialog"] button')].some((b) => b.textContent === "Xác nhận áp dụng vào TKB");`;
      await waitFor(session, approve, "the preview waiting for approval", 60000);
      const title = await session.run(`return document.querySelector('[role="dialog"] h2')?.textContent ?? "";`);
      await saveScreenshot(session, "solver-preview.png");
      assert(await clickButton(session, "Xác nhận áp dụng vào TKB"), "the approve button");
      const banner = await waitFor(session, `return document.querySelector("[data-solver-banner]")?.textContent ?? null;`, "the approval banner");
      // The banner reads valid only when the preview said complete.
      const complete = title === "Thuật toán đã xếp kín 100% Thời khóa biểu";
      assertEqual(banner.startsWith("Đã lưu TKB hợp lệ 100%"), complete, `banner "${banner.slice(0, 60)}" after the preview "${title}"`);
      const saved = await slotCount(session);
      assert(saved > 0, "lessons saved after approval");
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
      session = context.session;
      await session.click('[data-kind-tab="teacher"]');
      await waitFor(session, `return document.querySelector("[data-week-grid='home'] [data-lesson]") !== null;`, "a teacher's lessons");
      const moved = await dragAndConfirm(session);
      await undoRedo(session, moved, "solver-teacher");

      assert(await clickButton(session, "Cố định"), "the bulk lock button");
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
];

// End-to-end suite: the shared list table of the school-data pages in the
// real window.  A row is added with Enter, edited and left with Escape, and
// deleted after the question; 1,600 teaching assignments all in one room
// fill the room's list, of which the window draws a few dozen rows, scrolls
// to the last one and keeps its head in place.
import { Session, assert, waitFor, INSTALL_PROBE, DASHBOARD_READY, KEY_ENTER, KEY_ESCAPE, saveScreenshot, openSampleFresh } from "../harness.mjs";

const LONG_LIST = 1600;

const noticeWith = (session, text) =>
  waitFor(session, `return [...document.querySelectorAll("[data-notice]")].some((n) => n.textContent.includes(${JSON.stringify(text)}));`, `the notice "${text}"`);
const clickButton = (session, text) =>
  session.run(`const b = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0]); if (!b) throw new Error("no button " + arguments[0]); b.click();`, text);

export const tests = [
  [
    "an exception is added with Enter, left unchanged with Escape and deleted after the question",
    async (_, context) => {
      await openSampleFresh(context, "thcs", "12");
      const page = context.session;
      const name = "Họp tổ chuyên môn E2E";
      const rowOf = `[...document.querySelectorAll("[data-exceptions-page] tbody tr")].find((r) => r.textContent.includes(${JSON.stringify(name)}))`;
      await page.click('[data-nav-group="data"]');
      await page.click('[data-tab="exceptions"]');
      await waitFor(page, `return document.querySelector("[data-exceptions-page]") !== null;`, "the exceptions page");
      await page.click("[data-add-record]");
      await waitFor(page, `return document.querySelector("[data-row-editor]") !== null;`, "the new row");
      await page.type('[data-row-editor] input[aria-label="Tên ngoại lệ"]', name);
      await page.press(KEY_ENTER);
      await noticeWith(page, "Đã thêm dữ liệu ngoại lệ.");
      await waitFor(page, `return document.querySelector("[data-row-editor]") === null && (${rowOf}) !== undefined;`, "the new exception's row");

      // Editing in place and leaving with Escape keeps the stored name.
      await page.run(`${rowOf}.querySelector("button").click();`);
      await waitFor(page, `return document.querySelector("[data-row-editor]") !== null;`, "the row editor");
      await page.type('[data-row-editor] input[aria-label="Tên ngoại lệ"]', " (sửa)");
      await saveScreenshot(page, "exceptions-editing.png");
      await page.press(KEY_ESCAPE);
      await waitFor(page, `return document.querySelector("[data-row-editor]") === null;`, "the editor closed by Escape");
      assert(await page.run(`return !document.querySelector("[data-exceptions-page]").textContent.includes("(sửa)");`), "Escape kept the edit");

      await page.click(`input[aria-label="Chọn ${name}"]`);
      await clickButton(page, "Xóa đã chọn (1)");
      await waitFor(page, `return document.querySelector('[role="dialog"]')?.textContent.includes("Bạn có chắc muốn xóa 1 mục dữ liệu ngoại lệ đã chọn?") ?? false;`, "the question before deleting");
      await saveScreenshot(page, "exceptions-delete-question.png");
      await page.clickButton("Xác nhận xóa", '[role="dialog"]');
      await noticeWith(page, "Đã xóa 1 dữ liệu ngoại lệ.");
      await waitFor(page, `return (${rowOf}) === undefined && ![...document.querySelectorAll("button")].some((b) => b.textContent.startsWith("Xóa đã chọn"));`, "the row and its tick gone");
    },
  ],
  [
    "the assignment list of a room with 1,600 assignments draws a window of rows and scrolls to the last",
    async (session, context) => {
      await openSampleFresh(context, "thpt", "15");
      let page = context.session;
      await page.run(INSTALL_PROBE);
      const data = await page.runAsync(`return await __e2e.outcome("get_project_data_cmd", {});`);
      assert(data.ok, `project data: ${JSON.stringify(data).slice(0, 300)}`);
      const { classes, subjects, teachers, rooms } = data.value;
      const room = rooms[0];
      const items = Array.from({ length: LONG_LIST }, (_, i) => ({
        id: 0,
        classId: classes[i % classes.length].id,
        subjectId: subjects[Math.floor(i / classes.length) % subjects.length].id,
        teacherId: teachers[i % teachers.length].id,
        periodsPerWeek: 1,
        sessionPref: "any",
        roomId: room.id,
        note: "",
      }));
      const imported = await page.runAsync(`return await __e2e.outcome("bulk_import_assignments_cmd", { items: arguments[0] });`, items);
      assert(imported.ok, `bulk import: ${JSON.stringify(imported).slice(0, 300)}`);
      const total = imported.value.assignments.filter((a) => a.roomId === room.id).length;
      assert(total >= LONG_LIST, `the room lists ${total} assignments`);

      // The program started again shows the file as saved.
      await page.end().catch(() => {});
      context.session = await Session.start();
      page = context.session;
      await waitFor(page, DASHBOARD_READY, "the dashboard after the restart", 30000);
      await page.click('[data-nav-group="assignments"]');
      await waitFor(page, `return document.querySelector("[data-assignments-page]") !== null;`, "the assignment page");
      await page.click('[data-side-tab="room"]');
      const label = room.code ? `${room.code} — ${room.name}` : room.name;
      await page.click(`[data-side-entry="${label}"]`);
      await waitFor(page, `return document.querySelector("[data-assignments-page] h2")?.textContent.includes(${JSON.stringify(label)}) ?? false;`, "the room's list");
      const head = await page.run(`return document.querySelector("[data-assignments-page] section h2 + p")?.textContent ?? "";`);
      assert(head.startsWith(`${total} mục`), `the list head reads "${head}"`);

      const drawn = () => page.run(`return document.querySelectorAll("[data-assignment-list] tr[data-assignment-row]").length;`);
      const first = await drawn();
      assert(first > 5 && first < 80, `${first} rows drawn of ${total}`);
      await saveScreenshot(page, "assignments-long-list-top.png");

      // Scrolled to the end: the last row is drawn, still only a window of rows, the head still on top.
      await page.run(`const box = document.querySelector("[data-assignment-list]"); box.scrollTop = box.scrollHeight;`);
      await waitFor(
        page,
        `return [...document.querySelectorAll("[data-assignment-list] tr[data-assignment-row]")].some((r) => r.children[1]?.textContent === ${JSON.stringify(String(total))});`,
        "the last row after scrolling to the end",
      );
      const last = await drawn();
      assert(last > 5 && last < 80, `${last} rows drawn at the end of ${total}`);
      const headAtTop = await page.run(`const box = document.querySelector("[data-assignment-list]");
        return Math.abs(box.querySelector("thead th").getBoundingClientRect().top - box.getBoundingClientRect().top) <= 2;`);
      assert(headAtTop, "the table head stays at the top of the scrolled list");
      await saveScreenshot(page, "assignments-long-list-end.png");
    },
  ],
];

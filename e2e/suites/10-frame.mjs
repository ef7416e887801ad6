// End-to-end suite: the frame: navigation, notices, settings, file menu, backups, constraints, notebook.
import { assert, assertEqual, waitFor, waitForValue, KEY_CTRL, KEY_ESCAPE, KEY_F2, KEY_ENTER, saveScreenshot, activePage, leaveProject, openSampleFresh, primarySample, projectFor } from "../harness.mjs";

// The lower-secondary sample the file menu switched to, or a fresh one.
const switchedSample = (context) => projectFor(context, "switched", (c) => openSampleFresh(c, "thcs", "12"));

export const tests = [
  [
    "the sidebar, the tabs, the palette and the keys move between pages",
    async (session, context) => {
      session = await primarySample(context);
      await session.click('[data-nav-group="data"]');
      assertEqual(await activePage(session), "school_info", "page after the data group");
      await session.click('[data-tab="teachers"]');
      await waitFor(session, `return document.querySelector("[data-teachers-page]") !== null;`, "the teachers page");
      assertEqual(await activePage(session), "teachers", "page after the teachers tab");
      const current = await session.run(`return document.querySelector('[data-nav-group][aria-current="page"]')?.dataset.navGroup;`);
      assertEqual(current, "data", "highlighted group");
      await saveScreenshot(session, "teachers-page.png");

      await session.press(KEY_CTRL, "k");
      await waitFor(session, `return document.querySelector("[cmdk-input]") !== null;`, "the palette");
      await session.type("[cmdk-input]", "phuong an");
      // The palette filters after the typing: wait for the one entry.
      const entries = await waitForValue(
        session,
        `return [...document.querySelectorAll("[cmdk-item]")].map((e) => e.textContent);`,
        (list) => list.length === 1,
        "the palette's entries for the typed words",
      ).catch(() => session.run(`return [...document.querySelectorAll("[cmdk-item]")].map((e) => e.textContent);`));
      assert(entries.length === 1 && entries[0].startsWith("Quản lý 20 phương án TKB"), `entries: ${JSON.stringify(entries)}`);
      await saveScreenshot(session, "command-palette.png");
      await session.press(KEY_ENTER);
      await waitFor(session, `return document.querySelector("[data-scenario]") !== null;`, "the scenarios page");
      assertEqual(await activePage(session), "scenarios", "page from the palette");
      await saveScreenshot(session, "scenarios-page.png");

      await session.press(KEY_F2);
      assertEqual(await activePage(session), "timetable_home", "page after F2");
      await session.press(KEY_CTRL, "k");
      await waitFor(session, `return document.querySelector("[cmdk-input]") !== null;`, "the palette again");
      await session.press(KEY_ESCAPE);
      await waitFor(session, `return document.querySelector("[cmdk-input]") === null;`, "the palette to close");
    },
  ],
  [
    "a refused save shows an error notice that says what failed",
    async (session, context) => {
      session = await primarySample(context);
      await session.click('[data-nav-group="data"]');
      await waitFor(session, `return document.querySelector("#si-name") !== null;`, "the school settings");
      for (let i = 0; i < 3; i++) {
        const on = await session.run(`return document.querySelectorAll('button[role="switch"][data-state="checked"]').length;`);
        if (on === 0) break;
        await session.click('button[role="switch"][data-state="checked"]');
      }
      await session.click('button[type="submit"]');
      const notice = await waitFor(
        session,
        `return document.querySelector('[data-notice="error"]')?.textContent ?? null;`,
        "the error notice",
      );
      assert(notice.includes("Phải bật ít nhất một buổi học (Sáng, Chiều hoặc Tối) trước khi lưu."), `notice: ${notice}`);
      await saveScreenshot(session, "error-notice.png");
      await session.click('[data-nav-group="dashboard"]');
    },
  ],
  [
    "school settings are edited and saved, and the dashboard shows them",
    async (session, context) => {
      session = await primarySample(context);
      await session.click('[data-nav-group="data"]');
      await waitFor(session, `return document.querySelector("#si-name") !== null;`, "the school settings");
      // Back to the stored record after the refused save above.
      await session.click('[data-nav-group="dashboard"]');
      await session.click('[data-nav-group="data"]');
      await waitFor(session, `return document.querySelector("#si-name") !== null;`, "the school settings again");
      await session.run(`const input = document.querySelector("#si-name");
        const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
        setter.call(input, "");
        input.dispatchEvent(new Event("input", { bubbles: true }));`);
      await session.type("#si-name", "Trường Tiểu học Đồng Khởi – Cơ sở Hưng Yên");
      await session.click('button[type="submit"]');
      const notice = await waitFor(session, `return document.querySelector("[data-notice]")?.textContent ?? null;`, "the save notice");
      assert(notice.includes("Đã lưu Thông tin chung."), `notice: ${notice}`);
      await session.click('[data-nav-group="dashboard"]');
      const name = await waitFor(session, `return document.querySelector("[data-school-name]")?.textContent ?? null;`, "the dashboard");
      assertEqual(name, "Trường Tiểu học Đồng Khởi – Cơ sở Hưng Yên", "school name on the dashboard");
      await saveScreenshot(session, "dashboard-after-settings.png");
    },
  ],
  [
    "the file menu switches to another sample after the leave-file confirmation",
    async (session, context) => {
      session = await primarySample(context);
      await session.click('[data-nav-group="dashboard"]');
      await session.click("[data-file-menu]");
      await waitFor(session, `return [...document.querySelectorAll('[role="menuitem"]')].some((i) => i.textContent.includes("Mẫu THCS"));`, "the file menu");
      await saveScreenshot(session, "file-menu.png");
      await session.run(`[...document.querySelectorAll('[role="menuitem"]')].find((i) => i.textContent.includes("Mẫu THCS")).click();`);
      const dialog = await waitFor(session, `return document.querySelector('[role="dialog"]')?.textContent ?? null;`, "the leave-file confirmation");
      assert(dialog.includes("Xác nhận rời tệp dữ liệu hiện tại"), `dialog: ${dialog}`);
      assert(dialog.includes("Dữ liệu mẫu THCS"), `pending switch: ${dialog}`);
      await saveScreenshot(session, "leave-file-confirmation.png");
      await session.clickButton("Chỉ chuyển tệp", '[role="dialog"]');
      const classes = await waitFor(
        session,
        `const c = document.querySelector('[data-counter="classes"] p:nth-child(2)')?.textContent;
         return c === "12" && !document.querySelector('[role="dialog"]') ? c : null;`,
        "the lower-secondary sample",
        20000,
      );
      assertEqual(classes, "12", "classes of the lower-secondary sample");
      await leaveProject(context, "switched");
    },
  ],
  [
    "the backup dialog backs the open file up and lists the copy",
    async (session, context) => {
      session = await switchedSample(context);
      await session.press(KEY_CTRL, "k");
      await waitFor(session, `return document.querySelector("[cmdk-input]") !== null;`, "the palette");
      await session.type("[cmdk-input]", "sao luu");
      await session.press(KEY_ENTER);
      await waitFor(session, `return document.querySelector('[role="dialog"]')?.textContent.includes("Thư mục sao lưu") ?? false;`, "the backup dialog");
      await session.clickButton("Sao lưu ngay", '[role="dialog"]');
      const listed = await waitFor(
        session,
        `const rows = [...document.querySelectorAll('[role="dialog"] li')].map((li) => li.textContent);
         return rows.length > 0 && rows[0].includes(".qvt") ? rows : null;`,
        "the new backup in the list",
        20000,
      );
      assert(listed[0].includes("KB"), `backup row: ${listed[0]}`);
      const notice = await session.run(`return document.querySelector('[data-notice="success"]')?.textContent ?? "";`);
      assert(notice.includes("Đã sao lưu") && notice.includes("(vẫn đang làm việc trên tệp gốc)."), `notice: ${notice}`);
      await saveScreenshot(session, "backup-dialog.png");
      await session.press(KEY_ESCAPE);
      await waitFor(session, `return document.querySelector('[role="dialog"]') === null;`, "the backup dialog to close");
    },
  ],
  [
    "a teacher's cell blocked on the blocked-periods page shows in the constraint overview",
    async (session, context) => {
      session = await switchedSample(context);
      await session.click('[data-nav-group="constraints"]');
      await waitFor(session, `return document.querySelector("[data-blocked-page] [data-target]") !== null;`, "the blocked-periods page");
      await session.click("[data-blocked-page] [data-target]");
      // A free cell of the first teacher; its key is day-session-period.
      const key = await session.run(`return document.querySelector('[data-cell][aria-pressed="false"]')?.dataset.cell ?? null;`);
      assert(key !== null, "the first teacher has no free cell");
      const before = await session.run(`return document.querySelector("[data-blocked-header]").textContent;`);
      await session.click(`[data-cell="${key}"]`);
      await waitFor(session, `return document.querySelector('[data-cell="${key}"]')?.getAttribute("aria-pressed") === "true";`, "the cell to be blocked");
      const header = await session.run(`return document.querySelector("[data-blocked-header]").textContent;`);
      const count = (text) => Number(/\((\d+) tiết nghỉ\)/.exec(text)?.[1]);
      assertEqual(count(header), count(before) + 1, "blocked cells of the teacher");
      await saveScreenshot(session, "constraints-blocked.png");

      await session.click('[data-tab="constraints_overview"]');
      await waitFor(session, `return document.querySelector("[data-overview-blocked]") !== null;`, "the constraint overview");
      const [day, sessionIndex, period] = key.split("-").map(Number);
      const days = ["Thứ 2", "Thứ 3", "Thứ 4", "Thứ 5", "Thứ 6", "Thứ 7", "Chủ nhật"];
      const chip = `${days[day]} • ${["Sáng", "Chiều", "Tối"][sessionIndex]} • T${period + 1}`;
      const chips = await session.run(`return [...document.querySelectorAll("[data-overview-blocked] span")].map((s) => s.textContent);`);
      assert(chips.includes(chip), `overview chips ${JSON.stringify(chips)} lack ${chip}`);
      await saveScreenshot(session, "constraints-overview.png");

      // Free the cell again so later tests see the sample as it was.
      await session.click('[data-tab="constraints_blocked"]');
      await waitFor(session, `return document.querySelector('[data-cell="${key}"]') !== null;`, "the blocked-periods page again");
      await session.click(`[data-cell="${key}"]`);
      await waitFor(session, `return document.querySelector('[data-cell="${key}"]')?.getAttribute("aria-pressed") === "false";`, "the cell to be freed");
      await session.click('[data-nav-group="dashboard"]');
    },
  ],
  [
    "the sidebar expands with its group names, the notebook and the user guide open beside the page",
    async (session) => {
      await session.click('button[title="Mở rộng thanh bên"]');
      const expectedLabels = ["Tổng quan", "Dữ liệu cơ sở", "Phân công GD", "Ràng buộc TKB", "Thời khóa biểu", "Điều phối TKB",
        "Phân công giám thị", "Thống kê TKB", "Xuất & In TKB"];
      const labelsScript = `return [...document.querySelectorAll("[data-nav-group]")].map((b) => b.textContent.trim());`;
      const labels = await waitForValue(session, labelsScript, (list) => JSON.stringify(list) === JSON.stringify(expectedLabels), "the group labels")
        .catch(() => session.run(labelsScript));
      assertEqual(labels, expectedLabels, "group labels");
      await session.run(`[...document.querySelectorAll("header button")].find((b) => b.textContent.includes("Sổ tay")).click();`);
      await waitFor(session, `return document.querySelector("aside textarea") !== null;`, "the notebook");
      await saveScreenshot(session, "sidebar-expanded-notebook.png");
      await session.run(`[...document.querySelectorAll("header button")].find((b) => b.textContent.includes("Sổ tay")).click();`);
      await session.run(`[...document.querySelectorAll("header button")].find((b) => b.textContent.includes("Hướng dẫn")).click();`);
      await waitFor(session, `return document.querySelector('[role="dialog"]')?.textContent.includes("Hướng dẫn sử dụng Kestrova") ?? false;`, "the guide");
      await session.type('[role="dialog"] input', "phim tat");
      const bodyScript = `return document.querySelector('[role="dialog"] article')?.textContent ?? "";`;
      const body = await waitForValue(session, bodyScript, (text) => text.includes("Bảng phím tắt thao tác nhanh"), "the guide's section for the typed words")
        .catch(() => session.run(bodyScript));
      assert(body.includes("Bảng phím tắt thao tác nhanh") && body.includes("Ctrl+K"), `guide: ${body.slice(0, 200)}`);
      await saveScreenshot(session, "user-guide.png");
      await session.press(KEY_ESCAPE);
      await waitFor(session, `return document.querySelector('[role="dialog"]') === null;`, "the guide to close");
      await session.click('button[title="Thu gọn thanh bên"]');
    },
  ],
];

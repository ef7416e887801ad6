// End-to-end tests: the real kestrova binary in its web view, driven by
// WebKitWebDriver through the W3C WebDriver protocol (plain fetch, no
// client library).  Started by e2e/run, which sets E2E_BINARY,
// E2E_DRIVER_URL and E2E_ARTIFACTS.
import { deepStrictEqual } from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const driverUrl = process.env.E2E_DRIVER_URL;
const binary = process.env.E2E_BINARY;
const artifacts = process.env.E2E_ARTIFACTS;

// No single driver request may hang the run.
const REQUEST_TIMEOUT_MS = 30000;
const WINDOW_TITLE = "Kestrova - Phần mềm Xếp Thời khóa biểu";

async function webdriver(method, path, body) {
  const response = await fetch(driverUrl + path, {
    method,
    headers: { "Content-Type": "application/json; charset=utf-8" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(REQUEST_TIMEOUT_MS),
  });
  const answer = await response.json();
  if (!response.ok) {
    const error = answer.value ?? {};
    throw new Error(`WebDriver ${method} ${path}: ${error.error ?? response.status}: ${error.message ?? ""}`);
  }
  return answer.value;
}

class Session {
  static async start() {
    const value = await webdriver("POST", "/session", {
      capabilities: {
        alwaysMatch: { "webkitgtk:browserOptions": { binary, args: ["--automation"] } },
      },
    });
    return new Session(value.sessionId);
  }

  constructor(id) {
    this.id = id;
  }

  run(script, ...args) {
    return webdriver("POST", `/session/${this.id}/execute/sync`, { script, args });
  }

  // `script` is the body of an async function; its result is the answer.
  runAsync(script, ...args) {
    const wrapped = `const done = arguments[arguments.length - 1];
      (async (...args) => { ${script} })(...Array.prototype.slice.call(arguments, 0, -1))
        .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error) }));`;
    return webdriver("POST", `/session/${this.id}/execute/async`, { script: wrapped, args }).then((answer) => {
      if (!answer.ok) throw new Error(`script failed: ${answer.error}`);
      return answer.value;
    });
  }

  title() {
    return webdriver("GET", `/session/${this.id}/title`);
  }

  async find(css) {
    const found = await webdriver("POST", `/session/${this.id}/element`, { using: "css selector", value: css });
    return Object.values(found)[0];
  }

  // A real pointer click on the first element matching `css`.
  async click(css) {
    const element = await this.find(css);
    await webdriver("POST", `/session/${this.id}/element/${element}/click`, {});
  }

  async type(css, text) {
    const element = await this.find(css);
    await webdriver("POST", `/session/${this.id}/element/${element}/value`, { text });
  }

  // Presses keys together (modifiers first), then releases them.
  async press(...keys) {
    const down = keys.map((value) => ({ type: "keyDown", value }));
    const up = [...keys].reverse().map((value) => ({ type: "keyUp", value }));
    await webdriver("POST", `/session/${this.id}/actions`, {
      actions: [{ type: "key", id: "keyboard", actions: [...down, ...up] }],
    });
    await webdriver("DELETE", `/session/${this.id}/actions`);
  }

  // Pointer actions of one mouse; the button state carries over between
  // calls until releasePointer, so a drag can be looked at half-way.
  pointer(actions) {
    return webdriver("POST", `/session/${this.id}/actions`, {
      actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }],
    });
  }

  async pressOn(css) {
    const element = await this.find(css);
    const origin = { "element-6066-11e4-a52e-4f735466cecf": element };
    await this.pointer([
      { type: "pointerMove", origin, x: 0, y: 0, duration: 50 },
      { type: "pointerDown", button: 0 },
      { type: "pointerMove", origin: "pointer", x: 6, y: 3, duration: 100 },
      { type: "pointerMove", origin: "pointer", x: 6, y: 3, duration: 100 },
    ]);
  }

  async releaseOn(css) {
    const element = await this.find(css);
    const origin = { "element-6066-11e4-a52e-4f735466cecf": element };
    await this.pointer([
      { type: "pointerMove", origin, x: 0, y: 0, duration: 200 },
      { type: "pause", duration: 100 },
      { type: "pointerUp", button: 0 },
    ]);
    await webdriver("DELETE", `/session/${this.id}/actions`);
  }

  screenshot() {
    return webdriver("GET", `/session/${this.id}/screenshot`);
  }

  end() {
    return webdriver("DELETE", `/session/${this.id}`);
  }
}

// In-page helper around the page's own command client, which the page
// exposes only under WebDriver.
const INSTALL_PROBE = `
  if (window.__e2e) return;
  const client = window.__KESTROVA_CLIENT__;
  if (!client) throw new Error("the page's command client is not reachable under WebDriver");
  window.__e2e = {
    client,
    async outcome(cmd, args) {
      try {
        return { ok: true, value: await client.invoke(cmd, args) };
      } catch (error) {
        return { ok: false, error, type: typeof error };
      }
    },
  };`;

function assert(condition, message) {
  if (!condition) throw new Error(message);
}

function assertEqual(actual, expected, what) {
  try {
    deepStrictEqual(actual, expected);
  } catch {
    throw new Error(`${what}: expected ${JSON.stringify(expected)}, got ${JSON.stringify(actual)}`);
  }
}

async function waitFor(session, script, what, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await session.run(script);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The frame is drawn: a project's dashboard, or a start-up screen.
const PAGE_READY = `return document.querySelector("[data-file-menu]") !== null;`;
const DASHBOARD_READY = `return document.querySelector("[data-dashboard]") !== null;`;
const KEY_CTRL = "\uE009";
const KEY_ESCAPE = "\uE00C";
const KEY_F2 = "\uE032";
const KEY_F5 = "\uE035";
const KEY_F9 = "\uE039";
const KEY_ENTER = "\uE007";

async function saveScreenshot(session, name) {
  await session.runAsync(`await document.fonts.ready;
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));`);
  const png = Buffer.from(await session.screenshot(), "base64");
  assert(png.subarray(1, 4).toString() === "PNG", "screenshot is not a PNG");
  writeFileSync(join(artifacts, name), png);
}

// Opens a fresh sample file in a restarted program: the dashboard shows it.
async function openSampleFresh(context, kind, classes) {
  const session = context.session;
  await session.run(INSTALL_PROBE);
  const sample = await session.runAsync(`return await __e2e.outcome("create_sample_project_cmd", { kind: arguments[0], customPath: null });`, kind);
  assert(sample.ok, `sample ${kind}: ${JSON.stringify(sample).slice(0, 300)}`);
  await session.run(`localStorage.setItem("kestrova_recent_files", JSON.stringify([arguments[0]]));`, sample.value.filePath);
  await session.end().catch(() => {});
  context.session = await Session.start();
  await waitFor(context.session, `return document.querySelector('[data-counter="classes"] p:nth-child(2)')?.textContent === ${JSON.stringify(classes)};`, `the dashboard of sample ${kind}`, 30000);
}

// A manual placement that breaks a soft rule asks first: accept it.
async function acceptViolationWarning(session) {
  await new Promise((resolve) => setTimeout(resolve, 300));
  const asked = await session.run(`return [...document.querySelectorAll('[role="dialog"] button')].some((b) => b.textContent === "Xác nhận phá vỡ ràng buộc cho tiết này");`);
  if (!asked) return;
  await session.run(`[...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent === "Xác nhận phá vỡ ràng buộc cho tiết này").click();`);
}

// Lifts a lesson, waits for the cells to be judged, and drops it on the
// first cell judged free (green).
async function dragToGreenCell(session, lessonCss) {
  await session.pressOn(lessonCss);
  const to = await waitFor(session, `if (!document.querySelector("[data-drag-status]")) return null;
    const green = [...document.querySelectorAll("[data-week-grid='home'] td[data-cell]")].find((c) => c.className.includes("outline-emerald-500"));
    return green?.dataset.cell ?? null;`, "a cell judged free while dragging");
  await saveScreenshot(session, "timetable-home-dragging.png");
  await session.releaseOn(`td[data-cell="${to}"]`);
  await waitFor(session, `return document.querySelector("[data-drop-dialog]") !== null;`, "the move confirmation");
  return { to };
}

const activePage = (session) => session.run(`return document.querySelector("[data-page]")?.dataset.page ?? null;`);

const tests = [
  [
    "the window shows the embedded interface",
    async (session) => {
      await waitFor(session, PAGE_READY, "the page");
      assertEqual(await session.title(), WINDOW_TITLE, "page title");
      const page = await session.run(`return {
        url: location.href,
        menu: document.querySelector("[data-file-menu]").textContent.trim(),
        size: [window.innerWidth, window.innerHeight],
      };`);
      assertEqual(page.url, "kestrova://app/index.html", "address");
      assertEqual(page.menu, "Tệp dữ liệu", "file menu");
      assertEqual(page.size, [1366, 840], "inner window size");
    },
  ],
  [
    "the program starts on an empty project: the dashboard offers the three samples",
    async (session) => {
      await waitFor(session, DASHBOARD_READY, "the dashboard", 20000);
      const seen = await session.runAsync(`await document.fonts.ready;
        return {
          samples: [...document.querySelectorAll("[data-sample]")].map((b) => b.dataset.sample),
          empty: document.querySelector("[data-empty-project]")?.textContent.includes("Tệp dữ liệu đang trống") ?? false,
          font: [...document.fonts].some((f) => f.family.includes("Be Vietnam Pro") && f.status === "loaded"),
          family: getComputedStyle(document.body).fontFamily,
          // Every Vietnamese letter with its marks, in each weight the pages use.
          letters: [400, 500, 600, 700].every((weight) => document.fonts.check(weight + " 14px 'Be Vietnam Pro'",
            "àáảãạăằắẳẵặâầấẩẫậđèéẻẽẹêềếểễệìíỉĩịòóỏõọôồốổỗộơờớởỡợùúủũụưừứửữựỳýỷỹỵ" +
            "ÀÁẢÃẠĂẰẮẲẴẶÂẦẤẨẪẬĐÈÉẺẼẸÊỀẾỂỄỆÌÍỈĨỊÒÓỎÕỌÔỒỐỔỖỘƠỜỚỞỠỢÙÚỦŨỤƯỪỨỬỮỰỲÝỶỸỴ")),
        };`);
      assertEqual(seen.samples, ["tieu_hoc", "thcs", "thpt"], "sample buttons");
      assertEqual(seen.empty, true, "empty-project section");
      assert(seen.family.includes("Be Vietnam Pro"), `body font: ${seen.family}`);
      assertEqual(seen.font, true, "the bundled font is loaded");
      assertEqual(seen.letters, true, "the bundled font covers every Vietnamese letter");
      await saveScreenshot(session, "dashboard-empty.png");
    },
  ],
  [
    "the primary sample is created from the dashboard and its figures show",
    async (session) => {
      await session.click('[data-sample="tieu_hoc"]');
      const counters = await waitFor(
        session,
        `const n = (page) => document.querySelector('[data-counter="' + page + '"]')?.querySelector("p:nth-child(2)")?.textContent;
         const classes = n("classes");
         return classes && classes !== "0" && !document.querySelector("[data-empty-project]")
           ? { classes, teachers: n("teachers"), subjects: n("subjects"), assignments: n("assignments"),
               school: document.querySelector("[data-school-name]").textContent,
               notice: document.querySelector("[data-notice]")?.textContent ?? "" }
           : null;`,
        "the sample's figures",
        20000,
      );
      assertEqual(counters.classes, "10", "classes of the primary sample");
      assert(Number(counters.teachers) > 0 && Number(counters.subjects) > 0, `figures: ${JSON.stringify(counters)}`);
      assert(Number(counters.assignments) > 0, `assignments: ${counters.assignments}`);
      assert(counters.school.trim().length > 0, "school name");
      assert(counters.notice.includes("Đã tạo và mở dữ liệu mẫu Tiểu học."), `notice: ${counters.notice}`);
      await saveScreenshot(session, "dashboard-primary-sample.png");
    },
  ],
  [
    "the files section of the export page saves an Excel workbook of the primary sample",
    async (session) => {
      // No program should start on the saved workbook under the test display.
      await session.run(`localStorage.setItem("qv_export_auto_open", "false");`);
      await session.click('[data-nav-group="export"]');
      await session.click('[data-tab="export_files"]');
      await waitFor(session, `return document.querySelector('[data-export-section="files"]') !== null;`, "the files section");
      assertEqual(await activePage(session), "export_files", "page after the files tab");
      await session.click("[data-export-excel]");
      const notice = await waitFor(
        session,
        `return [...document.querySelectorAll('[data-notice]')].map((n) => n.textContent).find((t) => t.includes("Đã xuất tệp Excel (MAU1):")) ?? null;`,
        "the Excel success notice",
        20000,
      );
      assert(/\.xlsx/.test(notice), `notice: ${notice}`);
      await saveScreenshot(session, "export-files.png");
      await session.click('[data-nav-group="dashboard"]');
    },
  ],
  [
    "the sidebar, the tabs, the palette and the keys move between pages",
    async (session) => {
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
      const entries = await session.run(`return [...document.querySelectorAll("[cmdk-item]")].map((e) => e.textContent);`);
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
    async (session) => {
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
    async (session) => {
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
    async (session) => {
      await session.click('[data-nav-group="dashboard"]');
      await session.click("[data-file-menu]");
      await waitFor(session, `return [...document.querySelectorAll('[role="menuitem"]')].some((i) => i.textContent.includes("Mẫu THCS"));`, "the file menu");
      await saveScreenshot(session, "file-menu.png");
      await session.run(`[...document.querySelectorAll('[role="menuitem"]')].find((i) => i.textContent.includes("Mẫu THCS")).click();`);
      const dialog = await waitFor(session, `return document.querySelector('[role="dialog"]')?.textContent ?? null;`, "the leave-file confirmation");
      assert(dialog.includes("Xác nhận rời tệp dữ liệu hiện tại"), `dialog: ${dialog}`);
      assert(dialog.includes("Dữ liệu mẫu THCS"), `pending switch: ${dialog}`);
      await saveScreenshot(session, "leave-file-confirmation.png");
      await session.run(`[...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent === "Chỉ chuyển tệp").click();`);
      const classes = await waitFor(
        session,
        `const c = document.querySelector('[data-counter="classes"] p:nth-child(2)')?.textContent;
         return c === "12" && !document.querySelector('[role="dialog"]') ? c : null;`,
        "the lower-secondary sample",
        20000,
      );
      assertEqual(classes, "12", "classes of the lower-secondary sample");
    },
  ],
  [
    "the backup dialog backs the open file up and lists the copy",
    async (session) => {
      await session.press(KEY_CTRL, "k");
      await waitFor(session, `return document.querySelector("[cmdk-input]") !== null;`, "the palette");
      await session.type("[cmdk-input]", "sao luu");
      await session.press(KEY_ENTER);
      await waitFor(session, `return document.querySelector('[role="dialog"]')?.textContent.includes("Thư mục sao lưu") ?? false;`, "the backup dialog");
      await session.run(`[...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent === "Sao lưu ngay").click();`);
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
    async (session) => {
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
      const labels = await session.run(`return [...document.querySelectorAll("[data-nav-group]")].map((b) => b.textContent.trim());`);
      assertEqual(
        labels,
        ["Tổng quan", "Dữ liệu cơ sở", "Phân công GD", "Ràng buộc TKB", "Thời khóa biểu", "Điều phối TKB",
         "Phân công giám thị", "Thống kê TKB", "Xuất & In TKB"],
        "group labels",
      );
      await session.run(`[...document.querySelectorAll("header button")].find((b) => b.textContent.includes("Sổ tay")).click();`);
      await waitFor(session, `return document.querySelector("aside textarea") !== null;`, "the notebook");
      await saveScreenshot(session, "sidebar-expanded-notebook.png");
      await session.run(`[...document.querySelectorAll("header button")].find((b) => b.textContent.includes("Sổ tay")).click();`);
      await session.run(`[...document.querySelectorAll("header button")].find((b) => b.textContent.includes("Hướng dẫn")).click();`);
      await waitFor(session, `return document.querySelector('[role="dialog"]')?.textContent.includes("Hướng dẫn sử dụng Kestrova") ?? false;`, "the guide");
      await session.type('[role="dialog"] input', "phim tat");
      const body = await session.run(`return document.querySelector('[role="dialog"] article')?.textContent ?? "";`);
      assert(body.includes("Bảng phím tắt thao tác nhanh") && body.includes("Ctrl+K"), `guide: ${body.slice(0, 200)}`);
      await saveScreenshot(session, "user-guide.png");
      await session.press(KEY_ESCAPE);
      await waitFor(session, `return document.querySelector('[role="dialog"]') === null;`, "the guide to close");
      await session.click('button[title="Thu gọn thanh bên"]');
    },
  ],
  [
    "files come from the asset table under the content policy",
    async (session) => {
      const served = await session.runAsync(`
        const page = await fetch("/index.html");
        const missing = await fetch("/assets/no-such-file.js");
        return { status: page.status, type: page.headers.get("content-type"),
                 policy: page.headers.get("content-security-policy"), missing: missing.status };`);
      assertEqual(served.status, 200, "index.html status");
      assertEqual(served.type, "text/html; charset=utf-8", "index.html type");
      assertEqual(served.missing, 404, "status of a path outside the table");
      assert(/script-src 'self' 'sha256-[A-Za-z0-9+/=]+'/.test(served.policy ?? ""), `policy: ${served.policy}`);
      assert((served.policy ?? "").includes("frame-ancestors 'none'"), `policy: ${served.policy}`);
      // An inline script is refused by the policy.
      const inline = await session.runAsync(`
        const script = document.createElement("script");
        script.textContent = "window.__inlineRan = true;";
        document.body.appendChild(script);
        await new Promise((resolve) => setTimeout(resolve, 50));
        return window.__inlineRan === true;`);
      assertEqual(inline, false, "inline script ran");
    },
  ],
  [
    "the served policy is exact and names the digest of the page's script",
    async (session) => {
      const served = await session.runAsync(`
        const page = await fetch("/index.html");
        const policy = page.headers.get("content-security-policy");
        const src = document.querySelector('script[type="module"][src]').getAttribute("src");
        const bytes = await (await fetch(src)).arrayBuffer();
        const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
        return { policy, main: "'sha256-" + btoa(String.fromCharCode(...digest)) + "'" };`);
      const hashes = /^default-src 'self'; script-src 'self'((?: 'sha256-[A-Za-z0-9+/=]+')+);/.exec(served.policy);
      assert(hashes, `policy: ${served.policy}`);
      assert(hashes[1].split(" ").includes(served.main), `main script ${served.main} not in ${hashes[1]}`);
      assertEqual(
        served.policy.replace(hashes[1], ""),
        "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; " +
          "img-src 'self' data: blob: kestrova: http://kestrova.localhost https://kestrova.localhost; " +
          "font-src 'self' data:; " +
          "connect-src 'self' ipc: http://ipc.localhost https://ipc.localhost https: http://localhost:* " +
          "ws://localhost:*; object-src 'none'; base-uri 'self'; frame-ancestors 'none'",
        "policy without the script digests",
      );
    },
  ],
  [
    "the page obeys the policy: no eval, inline style, data and blob images, loopback-only http",
    async (session) => {
      const seen = await session.runAsync(`
        const violations = [];
        const onViolation = (event) => violations.push(event.blockedURI);
        document.addEventListener("securitypolicyviolation", onViolation);
        let evaluated = "ran";
        try { eval("1 + 1"); } catch (error) { evaluated = error.name; }
        const box = document.createElement("div");
        box.setAttribute("style", "width: 123px; height: 5px");
        document.body.appendChild(box);
        const styled = box.getBoundingClientRect().width;
        box.remove();
        const png = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=";
        const loads = (src) => new Promise((resolve) => {
          const image = new Image();
          image.onload = () => resolve(true);
          image.onerror = () => resolve(false);
          image.src = src;
        });
        const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
        const blobUrl = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
        const images = [await loads("data:image/png;base64," + png), await loads(blobUrl),
                        await loads("http://example.invalid/a.png")];
        const settle = (url) => fetch(url).then(() => "answered", () => "failed");
        await settle("http://example.invalid/plain");
        await settle("https://example.invalid/secure");
        await settle("http://localhost:9/loopback");
        await new Promise((resolve) => setTimeout(resolve, 200));
        document.removeEventListener("securitypolicyviolation", onViolation);
        return { evaluated, styled, images, violations };`);
      assertEqual(seen.evaluated, "EvalError", "eval");
      assertEqual(seen.styled, 123, "width from an inline style attribute");
      assertEqual(seen.images, [true, true, false], "data:, blob: and plain-http images");
      const blocked = seen.violations.map((uri) => uri.replace(/^(https?:\/\/[^/]+).*$/, "$1"));
      assert(blocked.includes("http://example.invalid"), `violations: ${JSON.stringify(seen.violations)}`);
      assert(!blocked.includes("https://example.invalid"), `https refused: ${JSON.stringify(seen.violations)}`);
      assert(!blocked.some((uri) => uri.startsWith("http://localhost")), `loopback refused: ${seen.violations}`);
    },
  ],
  [
    "the served files are the interface build byte for byte",
    async (session) => {
      const dist = new URL("../ui/dist/", import.meta.url);
      const served = await session.runAsync(`
        const src = document.querySelector('script[type="module"][src]').getAttribute("src");
        const text = async (path) => {
          const bytes = new Uint8Array(await (await fetch(path)).arrayBuffer());
          let binary = "";
          for (const byte of bytes) binary += String.fromCharCode(byte);
          return btoa(binary);
        };
        return { src, page: await text("/index.html"), script: await text(src) };`);
      const onDisk = (path) => readFileSync(new URL(path.replace(/^\//, ""), dist)).toString("base64");
      assert(served.page === onDisk("/index.html"), "index.html differs from ui/dist/index.html");
      assert(served.script === onDisk(served.src), `${served.src} differs from the build`);
    },
  ],
  [
    "the interface cannot be shown inside a frame, not even its own",
    async (session) => {
      const framed = await session.runAsync(`
        const frame = document.createElement("iframe");
        const loaded = new Promise((resolve) => { frame.onload = resolve; });
        frame.src = "/index.html";
        document.body.appendChild(frame);
        await Promise.race([loaded, new Promise((resolve) => setTimeout(resolve, 3000))]);
        await new Promise((resolve) => setTimeout(resolve, 300));
        let root = null;
        try { root = frame.contentDocument?.getElementById("root") ?? null; } catch { root = null; }
        frame.remove();
        return root !== null;`);
      assertEqual(framed, false, "the interface rendered inside a frame");
    },
  ],
  [
    "the view never leaves the embedded interface",
    async (session) => {
      const opened = await session.run(`return window.open("https://example.org/") === null;`);
      assertEqual(opened, true, "window.open refused");
      await session.run(`setTimeout(() => { location.href = "https://example.org/"; }, 0); return null;`);
      await new Promise((resolve) => setTimeout(resolve, 500));
      assertEqual(await session.run("return location.href;"), "kestrova://app/index.html", "address");
      await waitFor(session, PAGE_READY, "the page after the refused navigation");
    },
  ],
  [
    "invoke resolves and rejects through the bridge; ungranted operations are refused",
    async (session) => {
      await session.run(INSTALL_PROBE);
      const answers = await session.runAsync(`return {
        unknown: await __e2e.outcome("no_such_thing_cmd", {}),
        recent: await __e2e.outcome("get_recent_files_meta_cmd", { paths: [] }),
        version: await __e2e.outcome("app|version", {}),
        refused: await __e2e.outcome("fs|read_text_file", { path: "/etc/passwd" }),
        ungranted: await __e2e.outcome("dialog|ask", {}),
      };`);
      assertEqual(
        answers.unknown,
        { ok: false, error: "Command no_such_thing_cmd not found", type: "string" },
        "unknown command",
      );
      assertEqual(answers.recent, { ok: true, value: [] }, "get_recent_files_meta_cmd with no paths");
      assertEqual(answers.version, { ok: true, value: "1.0.0" }, "application version");
      assertEqual(
        answers.refused,
        {
          ok: false,
          error: 'Giao diện không được cấp quyền gọi thao tác "fs|read_text_file" của ứng dụng.',
          type: "string",
        },
        "file-system operation",
      );
      assertEqual(answers.ungranted.ok, false, "operation outside the grants allowed");
    },
  ],
  [
    "the window reads a call's argument text as the headless runner does",
    async (session) => {
      // Raw messages, past the page's client: a key given twice, a
      // structured copy instead of the text, and a malformed shell-operation
      // text.  Each is answered, none is read as empty.
      const answers = await session.runAsync(`
        const receiver = window.__KESTROVA_BRIDGE__;
        const original = receiver.settle;
        const seen = new Map();
        receiver.settle = (id, ok, text) => (id >= 900000 ? seen.set(id, { ok, text }) : original(id, ok, text));
        const post = (message) => window.webkit.messageHandlers.kestrova.postMessage(message);
        post({ id: 900001, cmd: "get_recent_files_meta_cmd", args: '{"paths":[],"paths":["a.qvt"]}' });
        post({ id: 900002, cmd: "get_recent_files_meta_cmd", args: { paths: [] } });
        post({ id: 900003, cmd: "app|version", args: "{broken" });
        post({ id: 900004, cmd: "get_recent_files_meta_cmd", args: ' { "paths" : [ ] } ' });
        for (let i = 0; i < 500 && seen.size < 4; i++) await new Promise((resolve) => setTimeout(resolve, 20));
        receiver.settle = original;
        return Object.fromEntries(seen);`);
      const headless = spawnSync(join(binary, "..", "kestrova-invoke"), [], {
        input: '{"cmd":"get_recent_files_meta_cmd","args":{"paths":[],"paths":["a.qvt"]}}\n',
        encoding: "utf8",
      });
      // Both refuse; the window's refusal names the argument, as the
      // dispatcher's reader words it.
      assertEqual(JSON.parse(headless.stdout).ok, false, "headless answer to a repeated key");
      assertEqual(
        answers["900001"],
        {
          ok: false,
          text: "invalid args `paths` for command `get_recent_files_meta_cmd`: duplicate field `paths`",
        },
        "repeated key in the window",
      );
      assertEqual(
        answers["900002"],
        { ok: false, text: 'Lời gọi "get_recent_files_meta_cmd" gửi tham số không phải dạng văn bản JSON.' },
        "structured arguments",
      );
      assertEqual(answers["900003"].ok, false, "malformed operation arguments");
      assert(
        answers["900003"].text.startsWith('Tham số của thao tác "app|version" không đọc được: '),
        `malformed operation: ${answers["900003"].text}`,
      );
      assertEqual(answers["900004"], { ok: true, text: "[]" }, "argument text with spacing");
    },
  ],
  [
    "an asynchronous command answers from its worker while the page keeps working",
    async (session) => {
      await session.run(INSTALL_PROBE);
      // The background solve runs as a task off the main thread; its answer
      // comes back through the main loop while other calls go on meanwhile.
      const answers = await session.runAsync(`
        const background = __e2e.outcome("start_background_solve_cmd", { config: {}, autoSave: false });
        const during = await Promise.all([1, 2, 3].map(() => __e2e.outcome("app|version", {})));
        return { background: await background, during };`);
      assertEqual(answers.during.map((answer) => answer.value), ["1.0.0", "1.0.0", "1.0.0"], "calls meanwhile");
      assertEqual(typeof answers.background.ok, "boolean", "background solve settled");
      if (!answers.background.ok) assertEqual(answers.background.type, "string", "error type");
    },
  ],
  [
    "the updater refuses to install anything it has not downloaded and verified",
    async (session) => {
      await session.run(INSTALL_PROBE);
      const answers = await session.runAsync(`return {
        download: await __e2e.outcome("updater|download_and_install", {}),
        install: await __e2e.outcome("updater|install", {}),
        // Runs on the updater's own thread; whatever the network says, the
        // call settles and the page goes on.
        check: await __e2e.outcome("updater|check", { timeout: 3000 }),
        version: await __e2e.outcome("app|version", {}),
      };`);
      assertEqual(
        answers.download,
        { ok: false, error: "Chưa có bản cập nhật nào được tìm thấy.", type: "string" },
        "download without a release",
      );
      assertEqual(
        answers.install,
        { ok: false, error: "Bản cập nhật chưa được tải về và xác thực.", type: "string" },
        "install without a download",
      );
      assert(answers.check.ok || answers.check.type === "string", `check: ${JSON.stringify(answers.check)}`);
      assertEqual(answers.version.value, "1.0.0", "version after the check");
    },
  ],
  [
    "listen receives solve-progress from a worker thread and stops after unlisten",
    async (session) => {
      await session.run(INSTALL_PROBE);
      const first = [
        { phase: "Bắt đầu", percent: 0 },
        { phase: "Vòng 1", percent: 40 },
      ];
      const later = [{ phase: "Hoàn tất", percent: 100 }];
      const received = await session.runAsync(
        `const [first, later] = args;
         const received = [];
         const unlisten = __e2e.client.listen("solve-progress", (payload) => received.push(payload));
         await __e2e.client.invoke("automation|emit_event", { event: "solve-progress", payloads: first });
         unlisten();
         await __e2e.client.invoke("automation|emit_event", { event: "solve-progress", payloads: later });
         return received;`,
        first,
        later,
      );
      assertEqual(received, first, "events received");
    },
  ],
  [
    "an event the page emits through the shell reaches its listeners",
    async (session) => {
      await session.run(INSTALL_PROBE);
      const received = await session.runAsync(`
        const received = [];
        const unlisten = __e2e.client.listen("solve-progress", (payload) => received.push(payload));
        const answer = await __e2e.outcome("event|emit", { event: "solve-progress", payload: { percent: 7 } });
        await new Promise((resolve) => setTimeout(resolve, 100));
        unlisten();
        const nameless = await __e2e.outcome("event|emit", {});
        return { answer, received, nameless };`);
      assertEqual(received.answer, { ok: true, value: null }, "emit answer");
      assertEqual(received.received, [{ percent: 7 }], "events received");
      assertEqual(
        received.nameless,
        { ok: false, error: 'Thao tác "event|emit" cần tên sự kiện `event`.', type: "string" },
        "emit without a name",
      );
    },
  ],
  [
    "a screenshot of the window is saved",
    async (session) => {
      // The first frames may still lack the text; wait until the fonts are
      // in and two frames have been drawn.
      await session.runAsync(`await document.fonts.ready;
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));`);
      const png = Buffer.from(await session.screenshot(), "base64");
      assert(png.subarray(1, 4).toString() === "PNG", "screenshot is not a PNG");
      writeFileSync(join(artifacts, "main-window.png"), png);
    },
  ],
  [
    "the window keeps its minimum size and can be enlarged",
    async (session) => {
      const resize = (width, height) =>
        webdriver("POST", `/session/${session.id}/window/rect`, { width, height });
      const inner = () => session.run("return [window.innerWidth, window.innerHeight];");
      const shrunk = await resize(700, 400);
      assertEqual([shrunk.width, shrunk.height], [1080, 680], "window after shrinking");
      assertEqual(await inner(), [1080, 680], "inner size after shrinking");
      await resize(1600, 1000);
      assertEqual(await inner(), [1600, 1000], "inner size after enlarging");
    },
  ],
  [
    "a teacher and an assignment added on their pages are there after the project is opened again",
    async (session, context) => {
      const noticeWith = (text) =>
        waitFor(session, `return [...document.querySelectorAll("[data-notice]")].some((n) => n.textContent.includes(${JSON.stringify(text)}));`, `the notice "${text}"`);
      await session.click('[data-nav-group="data"]');
      await session.click('[data-tab="teachers"]');
      await waitFor(session, `return document.querySelector("[data-teachers-page]") !== null;`, "the teachers page");
      await session.click("[data-add-teacher]");
      await waitFor(session, `return document.querySelector("[data-teacher-editor]") !== null;`, "the new-teacher row");
      await session.type('[data-teacher-editor] input[aria-label="Mã GV"]', "GVE2E");
      await session.type('[data-teacher-editor] input[aria-label="Họ đệm"]', "Phạm Thị");
      await session.type('[data-teacher-editor] [data-field="firstName"]', "Hạnh");
      await session.click("[data-save-row]");
      await noticeWith("Đã thêm giáo viên.");
      await waitFor(session, `return document.querySelector('[data-teacher-row="GVE2E"]') !== null;`, "the new teacher's row");
      await saveScreenshot(session, "teacher-added.png");

      await session.click('[data-nav-group="assignments"]');
      await waitFor(session, `return document.querySelector("[data-assignments-page]") !== null;`, "the assignment page");
      const code = await session.run(`return document.querySelector("#qa-subject-codes option")?.value ?? null;`);
      assert(code, "the sample has no subject code to type");
      await session.type("#qa-subject", code);
      await session.type("#qa-teacher", "GVE2E");
      await session.type("#qa-periods", "3");
      await session.click("[data-submit-assignment]");
      await noticeWith("Đã thêm 1 mục PCGD.");
      const row = `[data-assignment-row="${code}/GVE2E"]`;
      await waitFor(session, `return document.querySelector('${row}') !== null;`, "the new assignment's row");
      await session.click("[data-run-check]");
      await waitFor(session, `return document.querySelector("[data-pcgd-report]") !== null;`, "the assignment check report");
      await saveScreenshot(session, "assignments-page.png");

      // The program started again opens the same file: both records are read back from it.
      await session.end().catch(() => {});
      context.session = await Session.start();
      const again = context.session;
      await waitFor(again, DASHBOARD_READY, "the dashboard after the restart", 30000);
      await again.click('[data-nav-group="data"]');
      await again.click('[data-tab="teachers"]');
      await waitFor(again, `return document.querySelector('[data-teacher-row="GVE2E"]')?.textContent.includes("Phạm Thị Hạnh") ?? false;`, "the teacher after the restart");
      await again.click('[data-nav-group="assignments"]');
      await waitFor(again, `return document.querySelector("[data-assignments-page]") !== null;`, "the assignment page after the restart");
      await again.click('[data-side-tab="teacher"]');
      await again.click('[data-side-entry="Phạm Thị Hạnh (GVE2E)"]');
      await waitFor(again, `return document.querySelector('${row}') !== null;`, "the assignment after the restart");
      await saveScreenshot(again, "assignments-after-restart.png");
      await again.click('[role="radio"][aria-checked="false"]');
      await waitFor(again, `return document.querySelector("[data-assignment-matrix]") !== null;`, "the matrix view");
      await saveScreenshot(again, "assignments-matrix.png");

      // Every other school-data page draws its records from the same file.
      const pages = [
        ["data", "grades", "[data-grades-page]"],
        ["data", "locations_rooms", "[data-rooms-page]"],
        ["data", "classes", "[data-classes-page]"],
        ["data", "subjects", "[data-subjects-page]"],
        ["data", "subject_standards", "[data-standards-page]"],
        ["data", "exceptions", "[data-exceptions-page]"],
        ["assignments", "combined_assignments", "[data-combined-page]"],
      ];
      for (const [group, page, marker] of pages) {
        await again.click(`[data-nav-group="${group}"]`);
        await again.click(`[data-tab="${page}"]`);
        await waitFor(again, `return document.querySelector('${marker}') !== null;`, `the page ${page}`);
        await saveScreenshot(again, `page-${page}.png`);
      }
      await again.click('[data-nav-group="data"]');
      await again.click('[data-tab="teachers"]');
      await again.click('[data-page-tab="groups"]');
      await waitFor(again, `return document.querySelector("[data-group-editor] tbody tr") !== null;`, "the teacher groups");
      await saveScreenshot(again, "page-teacher-groups.png");
    },
  ],
  [
    "local storage survives a restart of the program",
    async (session, context) => {
      await session.run(`localStorage.setItem("kestrova_recent_files", JSON.stringify(["/tmp/Truong.qvt"]));`);
      // Ending the session closes the program; its answer may already be gone.
      await session.end().catch(() => {});
      context.session = await Session.start();
      await waitFor(context.session, PAGE_READY, "the page after the restart");
      // The file opened at start goes to the front; the stored one stays.
      const stored = JSON.parse(await context.session.run(`return localStorage.getItem("kestrova_recent_files");`));
      assert(stored.includes("/tmp/Truong.qvt"), `stored recent files: ${JSON.stringify(stored)}`);
    },
  ],
  [
    "figure: start of the program to the dashboard with the upper-secondary sample open",
    async (session, context) => {
      await session.run(INSTALL_PROBE);
      const sample = await session.runAsync(`return await __e2e.outcome("create_sample_project_cmd", { kind: "thpt", customPath: null });`);
      assert(sample.ok, `upper-secondary sample: ${JSON.stringify(sample).slice(0, 300)}`);
      await session.run(`localStorage.setItem("kestrova_recent_files", JSON.stringify([arguments[0]]));`, sample.value.filePath);
      await session.end().catch(() => {});
      const started = Date.now();
      context.session = await Session.start();
      const shown = await waitFor(
        context.session,
        `const c = document.querySelector('[data-counter="classes"] p:nth-child(2)')?.textContent;
         if (c !== "15") return null;
         const mark = (name) => Math.round(performance.getEntriesByName(name)[0]?.startTime ?? -1);
         return { inPage: mark("kestrova:dashboard"), origin: performance.timeOrigin,
                  openStart: mark("kestrova:open-start"), openEnd: mark("kestrova:open-end") };`,
        "the dashboard of the upper-secondary sample",
        30000,
      );
      // From asking for the program to the first drawing of the dashboard.
      const total = Math.round(shown.origin + shown.inPage - started);
      console.log(`figure: program start to dashboard with the upper-secondary sample: ${total} ms ` +
        `(process and web view until the page starts ${Math.round(shown.origin - started)} ms, ` +
        `page start to dashboard ${shown.inPage} ms: script until ${shown.openStart} ms, ` +
        `opening the file ${shown.openEnd - shown.openStart} ms, drawing ${shown.inPage - shown.openEnd} ms)`);
      await saveScreenshot(context.session, "dashboard-upper-secondary.png");
    },
  ],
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
      await acceptViolationWarning(session);
      await waitFor(session, `return document.querySelector('td[data-cell="${free}"] [data-lesson]') !== null;`, "the placed lesson");
      const moved = await dragToGreenCell(session, `td[data-cell="${free}"] [data-lesson]`);
      await session.click("[data-drop-confirm]");
      await waitFor(session, `return document.querySelector('td[data-cell="${moved.to}"] [data-lesson]') !== null;`, "the lesson in its new cell");
      await saveScreenshot(session, "timetable-home-moved.png");
      await session.click("[data-banner-undo]");
      await waitFor(session, `return document.querySelector('td[data-cell="${free}"] [data-lesson]') !== null
        && document.querySelector('td[data-cell="${moved.to}"] [data-lesson]') === null;`, "the lesson back after undo");
      await saveScreenshot(session, "timetable-home-undone.png");

      await session.press(KEY_F9);
      const columns = await waitFor(session, `const n = document.querySelectorAll("[data-school-table] thead th").length; return n > 1 ? n - 1 : null;`, "the whole-school table");
      assertEqual(columns, 10, "class columns of the whole-school table");
      const inTable = await session.run(`return document.querySelectorAll("[data-school-table] [data-lesson]").length;`);
      assertEqual(inTable, 1, "lessons in the whole-school table");
      await saveScreenshot(session, "timetable-school.png");
      await session.press(KEY_F5);
      await waitFor(session, `return document.querySelectorAll("[data-timetable-multi] [data-pane]").length === 4
        && document.querySelector("[data-timetable-multi] [data-pane] [data-lesson]") !== null;`, "the four panes with the lesson");
      await saveScreenshot(session, "timetable-multi.png");
    },
  ],
  [
    "without a display the program stops with its start-up error",
    async () => {
      const env = { ...process.env };
      delete env.DISPLAY;
      delete env.WAYLAND_DISPLAY;
      const run = spawnSync(binary, [], { env, encoding: "utf8", timeout: 20000 });
      assert(run.status !== 0 && run.status !== null, `exit status ${run.status}`);
      assert(run.stderr.startsWith("error while running Kestrova: "), `standard error: ${run.stderr}`);
    },
  ],
];

let passed = 0;
let failed = 0;
const context = {};
try {
  context.session = await Session.start();
} catch (error) {
  console.log(`FAIL  starting a WebDriver session: ${error.message}`);
  console.log(`e2e: 0 passed, ${tests.length} failed`);
  process.exit(1);
}
// E2E_ONLY (a regular expression) runs only the tests whose names match.
const only = process.env.E2E_ONLY ? new RegExp(process.env.E2E_ONLY) : null;
for (const [name, test] of tests.filter(([name]) => !only || only.test(name))) {
  try {
    await test(context.session, context);
    passed++;
    console.log(`ok    ${name}`);
  } catch (error) {
    failed++;
    console.log(`FAIL  ${name}: ${error.message}`);
    // What the window showed when the test failed.
    await saveScreenshot(context.session, `failed-${passed + failed}.png`).catch(() => {});
  }
}
await context.session.end().catch(() => {});
console.log(`e2e: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);

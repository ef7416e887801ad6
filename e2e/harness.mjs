// What every end-to-end suite shares: a W3C WebDriver session on the real
// kestrova binary in its web view (plain fetch, no client library), the
// in-page probe, waits, screenshots and the steps several suites repeat.
// e2e/run sets E2E_BINARY, E2E_DRIVER_URL and E2E_ARTIFACTS.
import { deepStrictEqual } from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";

export const driverUrl = process.env.E2E_DRIVER_URL;
export const binary = process.env.E2E_BINARY;
export const artifacts = process.env.E2E_ARTIFACTS;

// No single driver request may hang the run.  A page script may run one
// heavy command (a bulk import, a solve), which on a loaded machine takes
// longer than an ordinary request; it has a limit of its own, given to the
// driver as the session's script time-out too.
const REQUEST_TIMEOUT_MS = 30000;
const SCRIPT_TIMEOUT_MS = 120000;
export const WINDOW_TITLE = "Kestrova - Phần mềm Xếp Thời khóa biểu";

// `base` is the driver's address: the program's driver unless a suite
// starts one of its own.
export async function webdriver(method, path, body, base = driverUrl) {
  const runsScript = /\/execute\/(sync|async)$/.test(path);
  const response = await fetch(base + path, {
    method,
    headers: { "Content-Type": "application/json; charset=utf-8" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(runsScript ? SCRIPT_TIMEOUT_MS + 5000 : REQUEST_TIMEOUT_MS),
  });
  const answer = await response.json();
  if (!response.ok) {
    const error = answer.value ?? {};
    throw new Error(`WebDriver ${method} ${path}: ${error.error ?? response.status}: ${error.message ?? ""}`);
  }
  return answer.value;
}

export class Session {
  static async start() {
    const value = await webdriver("POST", "/session", {
      capabilities: {
        alwaysMatch: {
          "webkitgtk:browserOptions": { binary, args: ["--automation"] },
          timeouts: { script: SCRIPT_TIMEOUT_MS },
        },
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
export const INSTALL_PROBE = `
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

// In-page: a promise of the shell's word that it refused the navigation
// or frame document at `address`, true when told, false after 20 s.  A
// refusal leaves the page as it was: this is the end a test waits for.
export const REFUSAL_TOLD = `(address) => new Promise((resolve) => {
    const unlisten = __e2e.client.listen("navigation-refused", (payload) => {
      if (payload?.address !== address) return;
      unlisten();
      resolve(true);
    });
    setTimeout(() => { unlisten(); resolve(false); }, 20000);
  })`;

export function assert(condition, message) {
  if (!condition) throw new Error(message);
}

export function assertEqual(actual, expected, what) {
  try {
    deepStrictEqual(actual, expected);
  } catch {
    throw new Error(`${what}: expected ${JSON.stringify(expected)}, got ${JSON.stringify(actual)}`);
  }
}

export async function waitFor(session, script, what, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await session.run(script);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// Polls `script` until its value passes `accept` (a state the window
// reaches asynchronously: a size after a resize, a list after typing) and
// answers that value; past the deadline it fails with the last value seen.
export async function waitForValue(session, script, accept, what, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await session.run(script);
    if (accept(value)) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}; last seen ${JSON.stringify(value)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The frame is drawn: a project's dashboard, or a start-up screen.
export const PAGE_READY = `return document.querySelector("[data-file-menu]") !== null;`;
export const DASHBOARD_READY = `return document.querySelector("[data-dashboard]") !== null;`;
export const KEY_CTRL = "\uE009";
export const KEY_ESCAPE = "\uE00C";
export const KEY_F2 = "\uE032";
export const KEY_F5 = "\uE035";
export const KEY_F9 = "\uE039";
export const KEY_ENTER = "\uE007";

export async function saveScreenshot(session, name) {
  await session.runAsync(`await document.fonts.ready;
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));`);
  const png = Buffer.from(await session.screenshot(), "base64");
  assert(png.subarray(1, 4).toString() === "PNG", "screenshot is not a PNG");
  writeFileSync(join(artifacts, name), png);
}

// The file of the open project, or null when none is open.
export async function openFilePath(session) {
  await waitFor(session, `return window.__KESTROVA_CLIENT__ !== undefined;`, "the page's command client", 30000);
  await session.run(INSTALL_PROBE);
  const answer = await session.runAsync(`return await __e2e.outcome("get_project_data_cmd", {});`);
  return answer.ok && answer.value.filePath ? answer.value.filePath : null;
}

// The project a test works on.  `key` names it as a test left it; `open`
// makes it in a program of its own and answers its file.  In a full run a
// test goes on with the project the test before it left open under the
// same key; run alone (E2E_ONLY), or after another project was opened, it
// opens its own, so no test needs another to have run first.
export async function projectFor(context, key, open) {
  const current = await openFilePath(context.session);
  context.projects ??= {};
  if (current === null || context.projects[key] !== current) context.projects[key] = await open(context);
  return context.session;
}

// Names the open project as `key` for the tests after this one.
export async function leaveProject(context, key) {
  context.projects ??= {};
  context.projects[key] = await openFilePath(context.session);
}

// Opens a fresh sample file in a restarted program: the dashboard shows
// it.  Answers the file's path.
export async function openSampleFresh(context, kind, classes) {
  const session = context.session;
  // A session the runner has just started may not have run the page's
  // script yet, so the command client appears a little later.
  await waitFor(session, `return window.__KESTROVA_CLIENT__ !== undefined;`, "the page's command client", 30000);
  await session.run(INSTALL_PROBE);
  const sample = await session.runAsync(`return await __e2e.outcome("create_sample_project_cmd", { kind: arguments[0], customPath: null });`, kind);
  assert(sample.ok, `sample ${kind}: ${JSON.stringify(sample).slice(0, 300)}`);
  await session.run(`localStorage.setItem("kestrova_recent_files", JSON.stringify([arguments[0]]));`, sample.value.filePath);
  await session.end().catch(() => {});
  context.session = await Session.start();
  await waitFor(context.session, `return document.querySelector('[data-counter="classes"] p:nth-child(2)')?.textContent === ${JSON.stringify(classes)};`, `the dashboard of sample ${kind}`, 30000);
  return sample.value.filePath;
}

// The primary sample as the first tests leave it (they name it so), or a
// fresh one.
export const primarySample = (context) => projectFor(context, "primary", (c) => openSampleFresh(c, "tieu_hoc", "10"));

// The lower-secondary sample the import tests go on with, or a fresh one
// (exported files are not opened by another program under the test
// display).
export const importSample = (context) =>
  projectFor(context, "import", async (c) => {
    const path = await openSampleFresh(c, "thcs", "12");
    await c.session.run(`localStorage.setItem("qv_export_auto_open", "false");`);
    return path;
  });

// A sample solved in the back end, opened in a restarted program; `prepare`
// runs commands on the file before the restart.  Answers the file's path.
export async function openSolvedSample(context, kind, classes, prepare) {
  const session = context.session;
  await waitFor(session, `return window.__KESTROVA_CLIENT__ !== undefined;`, "the page's command client", 30000);
  await session.run(INSTALL_PROBE);
  const sample = await session.runAsync(`return await __e2e.outcome("create_sample_project_cmd", { kind: arguments[0], customPath: null });`, kind);
  assert(sample.ok, `sample ${kind}: ${JSON.stringify(sample).slice(0, 300)}`);
  const solved = await session.runAsync(
    `return await __e2e.outcome("auto_solve_cmd", { config: { timeLimitSecs: 10, threads: 2, keepLocked: true, clearUnlocked: true, seed: 7 } });`,
  );
  assert(solved.ok && solved.value.slots.length > 0, `solve: ${JSON.stringify(solved).slice(0, 300)}`);
  if (prepare) await prepare(session, sample.value);
  await session.run(`localStorage.setItem("kestrova_recent_files", JSON.stringify([arguments[0]]));
    localStorage.setItem("qv_export_auto_open", "false");`, sample.value.filePath);
  await session.end().catch(() => {});
  context.session = await Session.start();
  await waitFor(context.session, `return document.querySelector('[data-counter="classes"] p:nth-child(2)')?.textContent === ${JSON.stringify(classes)};`, `the dashboard of the solved sample ${kind}`, 30000);
  await context.session.run(INSTALL_PROBE);
  return sample.value.filePath;
}

// A manual placement that breaks a soft rule asks first: accept it.  The
// question may come late on a loaded machine, so this waits until either
// it is asked or `done` (a script) holds, the placement made without one.
export async function acceptViolationWarning(session, done) {
  const ASKED = `[...document.querySelectorAll('[role="dialog"] button')].some((b) => b.textContent === "Xác nhận phá vỡ ràng buộc cho tiết này")`;
  const seen = await waitFor(session, `if (${ASKED}) return "asked"; return (() => { ${done} })() ? "done" : null;`, "the placement or the question about it", 30000);
  if (seen !== "asked") return;
  await session.run(`[...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent === "Xác nhận phá vỡ ràng buộc cho tiết này").click();`);
}

// Lifts a lesson, waits for the cells to be judged, and drops it on the
// first cell judged free (green).
export async function dragToGreenCell(session, lessonCss) {
  await session.pressOn(lessonCss);
  const to = await waitFor(session, `if (!document.querySelector("[data-drag-status]")) return null;
    const green = [...document.querySelectorAll("[data-week-grid='home'] td[data-cell]")].find((c) => c.className.includes("outline-emerald-500"));
    return green?.dataset.cell ?? null;`, "a cell judged free while dragging");
  await saveScreenshot(session, "timetable-home-dragging.png");
  await session.releaseOn(`td[data-cell="${to}"]`);
  await waitFor(session, `return document.querySelector("[data-drop-dialog]") !== null;`, "the move confirmation");
  return { to };
}

export const activePage = (session) => session.run(`return document.querySelector("[data-page]")?.dataset.page ?? null;`);

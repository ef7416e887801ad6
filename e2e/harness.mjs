// What every end-to-end suite shares: a W3C WebDriver session on the real
// kestrova binary in its web view (plain fetch, no client library), the
// in-page probe, waits, screenshots and the steps several suites repeat.
// e2e/run sets E2E_BINARY, E2E_DRIVER_URL and E2E_ARTIFACTS.
import { deepStrictEqual } from "node:assert/strict";
import { spawn } from "node:child_process";
import { readFileSync, readdirSync, readlinkSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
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

// A loopback port no one listens on now.
export function freePort() {
  return new Promise((resolve) => {
    const server = createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// True when process `pid` holds the listening socket of loopback `port`.
function holdsPort(pid, port) {
  const hex = `:${port.toString(16).toUpperCase().padStart(4, "0")}`;
  const line = readFileSync("/proc/net/tcp", "utf8")
    .split("\n")
    .map((l) => l.trim().split(/\s+/))
    .find((f) => f[1]?.endsWith(hex) && f[3] === "0A");
  if (!line) return false;
  try {
    return readdirSync(`/proc/${pid}/fd`).some((fd) => {
      try {
        return readlinkSync(`/proc/${pid}/fd/${fd}`) === `socket:[${line[9]}]`;
      } catch {
        return false;
      }
    });
  } catch {
    return false;
  }
}

// Starts a WebKitWebDriver of this run on a free port.  Another run on the
// machine may take the port between the asking and the driver's start, and
// its driver would then answer this run's requests: a port counts only
// once this run's driver holds it and answers, else another is tried.
// Answers the driver's process and address.
export async function startDriver() {
  for (let attempt = 0; attempt < 5; attempt++) {
    const port = await freePort();
    const driver = spawn("WebKitWebDriver", ["--host=127.0.0.1", `--port=${port}`], { stdio: "ignore" });
    const url = `http://127.0.0.1:${port}`;
    const deadline = Date.now() + 10000;
    while (driver.exitCode === null && Date.now() < deadline) {
      if (holdsPort(driver.pid, port) && (await fetch(`${url}/status`).then((r) => r.ok, () => false))) return { driver, url };
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    driver.kill();
  }
  throw new Error("a second WebKitWebDriver did not start on a free port");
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

  // The first element matching `css` (with `text` as its whole trimmed
  // text, when given) once a pointer can use it: drawn, still across two
  // animation frames, no animation running on it or around it, inside no
  // dialog still opening or closing, enabled, and the topmost element at its
  // centre (no overlay, toast or other dialog over it).  `covered: false`
  // leaves out the last test, for a cell a drag drops on (the lesson in
  // hand may be over it).  Answers the element's WebDriver reference; past
  // the deadline it fails with what was still in the way.
  async ready(css, { text, covered = true, timeoutMs = 15000 } = {}) {
    const deadline = Date.now() + timeoutMs;
    let last = null;
    for (;;) {
      const answer = await webdriver("POST", `/session/${this.id}/execute/async`, { script: READY_SCRIPT, args: [css, text ?? null, covered] });
      if (answer && typeof answer === "object" && answer.ready) return Object.values(answer.ready)[0];
      last = answer?.waiting ?? answer;
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${css}${text ? ` "${text}"` : ""} to be clickable: ${last}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  // A real pointer click on the first element matching `css` (and `text`),
  // once it is ready for it (see `ready`).
  async click(css, options) {
    const element = await this.ready(css, options);
    await webdriver("POST", `/session/${this.id}/element/${element}/click`, {});
  }

  // A real pointer click on the button whose whole text is `text`, inside
  // `scope` (a selector) when given.
  clickButton(text, scope = "") {
    return this.click(`${scope} button`.trim(), { text });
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
    const element = await this.ready(css);
    const origin = { "element-6066-11e4-a52e-4f735466cecf": element };
    await this.pointer([
      { type: "pointerMove", origin, x: 0, y: 0, duration: 50 },
      { type: "pointerDown", button: 0 },
      { type: "pointerMove", origin: "pointer", x: 6, y: 3, duration: 100 },
      { type: "pointerMove", origin: "pointer", x: 6, y: 3, duration: 100 },
    ]);
  }

  async releaseOn(css) {
    const element = await this.ready(css, { covered: false });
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

// In-page, asynchronous: { ready: element } when the first element matching
// arguments[0] (whose trimmed text is arguments[1], when not null) can take
// a pointer click now, else { waiting: why }.  arguments[2] false leaves out
// the test that nothing covers its centre.
const READY_SCRIPT = `const [css, text, checkCovered, done] = arguments;
  const pick = () => [...document.querySelectorAll(css)].find((el) => text === null || el.textContent.trim() === text) ?? null;
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  const name = (el) => el ? el.tagName.toLowerCase() + (el.id ? "#" + el.id : "") + [...el.classList].slice(0, 3).map((c) => "." + c).join("") : "nothing";
  const boxOf = (el) => { const r = el.getBoundingClientRect(); return [r.left, r.top, r.width, r.height].join(","); };
  (async () => {
    let el = pick();
    if (!el) return "not drawn";
    let r = el.getBoundingClientRect();
    // In the window is not in view: a page scrolls inside its own area, so
    // an element below that area's edge is still inside the window.  It is
    // in view when its centre is its own (not asked where something is
    // meant to lie over it, as a dragged card over its drop target).
    const hitAtCentre = checkCovered ? document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) : el;
    const inView = r.top >= 0 && r.left >= 0 && r.bottom <= window.innerHeight && r.right <= window.innerWidth &&
      hitAtCentre !== null && (hitAtCentre === el || el.contains(hitAtCentre));
    if (!inView) el.scrollIntoView({ block: "center", inline: "center" });
    const first = boxOf(el);
    await frame();
    await frame();
    if (pick() !== el || !el.isConnected) return "drawn again";
    if (boxOf(el) !== first) return "still moving";
    r = el.getBoundingClientRect();
    if (r.width === 0 || r.height === 0) return "no size";
    const style = getComputedStyle(el);
    if (style.visibility !== "visible" || style.pointerEvents === "none") return "hidden from the pointer";
    if (el.disabled || el.closest("[aria-disabled='true'], [inert], fieldset:disabled")) return "disabled";
    const dialog = el.closest("[role='dialog'], [role='alertdialog']");
    if (dialog && dialog.dataset.state !== undefined && dialog.dataset.state !== "open") return "its dialog is " + dialog.dataset.state;
    const running = document.getAnimations().filter((a) => {
      const target = a.effect && a.effect.target;
      return a.playState === "running" && target instanceof Element && (target === el || target.contains(el) || el.contains(target));
    });
    if (running.length > 0) return "animating (" + name(running[0].effect.target) + ")";
    if (checkCovered) {
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      if (!hit || !(hit === el || el.contains(hit))) return "covered by " + name(hit);
    }
    return el;
  })().then((value) => done(typeof value === "string" ? { waiting: value } : { ready: value }), (error) => done({ waiting: String(error) }));`;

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
  await session.clickButton("Xác nhận phá vỡ ràng buộc cho tiết này", '[role="dialog"]');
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
  await session.ready("[data-drop-confirm]");
  return { to };
}

export const activePage = (session) => session.run(`return document.querySelector("[data-page]")?.dataset.page ?? null;`);

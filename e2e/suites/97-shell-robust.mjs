// End-to-end suite: the shell under conditions a planner meets by chance:
// printing through the real print dialog, the page's process while a
// native dialog is open, the page's process ending, and addresses of the
// interface that are no page.
//
// The print dialog is the real one: the shell, told so for the test, starts
// it with the print system's file printer and presses its print button, so
// the page's own print button drives the whole path into a PDF file, whose
// text is read back with pdftotext.  The page's process is found among the
// program's children by its name; its processor time comes from /proc.
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { artifacts, assert, assertEqual, INSTALL_PROBE, openSolvedSample, PAGE_READY, projectFor, REFUSAL_TOLD, saveScreenshot, Session, waitFor } from "../harness.mjs";

const home = process.env.HOME;
// Clock ticks per second of /proc/<pid>/stat (USER_HZ; 100 on Linux).
const CLOCK_TICKS = Number(execFileSync("getconf", ["CLK_TCK"]).toString().trim()) || 100;
// An open dialog leaves the page idle: below this share of one core.
const IDLE_CPU_PERCENT = 20;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function processStat(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, "utf8");
    // The name is in parentheses and may hold spaces; the fields follow it.
    const close = text.lastIndexOf(")");
    const name = text.slice(text.indexOf("(") + 1, close);
    const fields = text.slice(close + 2).split(" ");
    return { name, ppid: Number(fields[1]), cpuTicks: Number(fields[11]) + Number(fields[12]) };
  } catch {
    return null;
  }
}

async function programPid(session) {
  await session.run(INSTALL_PROBE);
  const answer = await session.runAsync(`return await __e2e.outcome("automation|process_id", {});`);
  assert(answer.ok, `process id: ${JSON.stringify(answer)}`);
  return answer.value;
}

// The page's process: the program's child named WebKitWebProcess (the
// kernel keeps 15 letters of a name).
function webProcessPid(parent) {
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = processStat(entry);
    if (stat && stat.ppid === parent && stat.name.startsWith("WebKitWebProces")) return Number(entry);
  }
  return null;
}

// Processor time of `pid` over `ms`, in per cent of one core.
async function cpuPercent(pid, ms) {
  const before = processStat(pid);
  const start = process.hrtime.bigint();
  await sleep(ms);
  const after = processStat(pid);
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  assert(before && after, `process ${pid} is gone`);
  return ((after.cpuTicks - before.cpuTicks) / CLOCK_TICKS / elapsed) * 100;
}

async function setSelect(session, css, value) {
  await session.run(
    `const select = document.querySelector(arguments[0]);
     Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(select, arguments[1]);
     select.dispatchEvent(new Event("change", { bubbles: true }));`,
    css,
    value,
  );
}

// The solved sample as the test before left it, or a fresh one.
const solvedSample = (context) => projectFor(context, "print-dialog", (c) => openSolvedSample(c, "tieu_hoc", "10"));

// The solved sample on the print section of the export page.
async function openSolvedOnPrintSection(context) {
  const session = await solvedSample(context);
  if (await session.run(`return document.querySelector('[data-export-section="print"] [data-print-now]') !== null;`)) return session;
  await session.click('[data-nav-group="export"]');
  await session.click('[data-tab="export_print"]');
  await waitFor(session, `return document.querySelectorAll("[data-print-preview] [data-print-sheet]").length === 10;`, "the ten class sheets", 30000);
  return session;
}

// The text of each sheet the preview shows.
const PREVIEW_TEXT = `return [...document.querySelectorAll("[data-print-preview] [data-print-sheet]")].map((sheet) => sheet.innerText);`;

function pdfText(file) {
  return execFileSync("pdftotext", ["-layout", file, "-"], { maxBuffer: 64 * 1024 * 1024 }).toString("utf8");
}

function pdfPageCount(file) {
  const info = execFileSync("pdfinfo", [file]).toString("utf8");
  return Number(/^Pages:\s+(\d+)/m.exec(info)?.[1] ?? 0);
}

// Waits until the file exists and its size has stopped changing.
async function waitForFile(file, what, timeoutMs = 60000) {
  const deadline = Date.now() + timeoutMs;
  let last = -1;
  for (;;) {
    const size = existsSync(file) ? statSync(file).size : -1;
    if (size > 0 && size === last) return;
    last = size;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(300);
  }
}

async function pendingCalls(session) {
  return session.run(`return document.querySelector('header [role="status"]') !== null;`);
}

export const tests = [
  [
    "the print button prints through the print dialog what the preview shows",
    async (session, context) => {
      session = await openSolvedOnPrintSection(context);
      const project = await session.runAsync(`return (await __e2e.outcome("get_project_data_cmd", {})).value;`);
      const titles = project.classes.map((c) => `LỚP ${c.name}`);
      const preview = await session.run(PREVIEW_TEXT);
      assertEqual(preview.length, 10, "class sheets in the preview");
      for (const title of titles) assert(preview.some((text) => text.includes(title)), `"${title}" is not in the preview`);
      const pdf = join(home, "print-through-dialog.pdf");
      const armed = await session.runAsync(`return await __e2e.outcome("automation|arm_print_dialog", { path: arguments[0] });`, pdf);
      assert(armed.ok, `arm: ${JSON.stringify(armed)}`);
      await session.click("[data-print-now]");
      await waitForFile(pdf, "the PDF printed through the dialog");
      await waitFor(session, `return document.querySelector('header [role="status"]') === null;`, "the print call to settle", 60000);
      copyFileSync(pdf, join(artifacts, "print-through-dialog.pdf"));
      assertEqual(pdfPageCount(pdf), 10, "printed pages (one per class)");
      const text = pdfText(pdf);
      for (const title of titles) assert(text.includes(title), `"${title}" is not in the printed text: ${text.slice(0, 400)}`);
      assert(text.includes("THỜI KHÓA BIỂU SỐ"), `no sheet head in the printed text: ${text.slice(0, 400)}`);
      const notice = await session.run(`return [...document.querySelectorAll("[data-notice]")].map((n) => n.textContent).join(" | ");`);
      assert(!/lỗi|thất bại/i.test(notice), `notice after printing: ${notice}`);
    },
  ],
  [
    "an open print, save or open dialog leaves the page's process idle",
    async (session, context) => {
      session = await openSolvedOnPrintSection(context);
      const pid = webProcessPid(await programPid(session));
      assert(pid, "the page's process was not found");
      const dialogs = [
        ["print", async () => session.click("[data-print-now]")],
        ["save", async () => session.run(`__e2e.client.invoke("dialog|save", { defaultPath: "ThoiKhoaBieu.qvt" }).catch(() => {}); return null;`)],
        ["open", async () => session.run(`__e2e.client.invoke("dialog|open", { multiple: false }).catch(() => {}); return null;`)],
      ];
      // Opening and closing a dialog repaints the window once (it becomes
      // inactive and active again), which takes a few seconds of software
      // painting on a loaded machine; what counts is that the page then
      // stays idle for as long as the dialog is open.  Two windows in a row
      // under the limit within half a minute; a page that keeps animating
      // behind the dialog never gets there.
      const settle = async (what) => {
        const deadline = Date.now() + 30000;
        const samples = [];
        for (;;) {
          samples.push(Math.round(await cpuPercent(pid, 2000)));
          const [last, before] = [samples.at(-1), samples.at(-2)];
          if (before !== undefined && before < IDLE_CPU_PERCENT && last < IDLE_CPU_PERCENT) return samples;
          if (Date.now() > deadline) throw new Error(`${what}: the page's process did not go idle: ${samples.join(", ")} % of a core`);
        }
      };
      const seen = {};
      await settle("before the dialogs");
      for (const [name, open] of dialogs) {
        await open();
        await sleep(500);
        seen[name] = await settle(`with the ${name} dialog open`);
        await saveScreenshot(session, `dialog-open-${name}.png`).catch(() => {});
        const closed = await session.runAsync(`return await __e2e.outcome("automation|close_dialogs", {});`);
        assert(closed.ok && closed.value >= 1, `${name}: no dialog was open (${JSON.stringify(closed)})`);
        await waitFor(session, `return document.querySelector('header [role="status"]') === null;`, `the ${name} call to settle`);
        await settle(`after the ${name} dialog`);
      }
      console.log(`      page process while a dialog is open (2 s samples): ${JSON.stringify(seen)} % of one core`);
    },
  ],
  [
    "an address of the interface that is no page returns to the interface",
    async (session, context) => {
      session = await openSolvedOnPrintSection(context);
      for (const address of ["kestrova://app/no-such-page.html", "kestrova://app/", "kestrova://app/assets/none.js"]) {
        // Judged once the shell says it turned the navigation back.
        await session.run(INSTALL_PROBE);
        const refused = await session.runAsync(`const told = (${REFUSAL_TOLD})(args[0]);
          setTimeout(() => { location.href = args[0]; }, 0);
          return await told;`, address);
        assertEqual(refused, true, `the shell's word that it turned ${address} back`);
        await waitFor(session, PAGE_READY, `the interface after navigating to ${address}`);
        assertEqual(await session.run("return location.href;"), "kestrova://app/index.html", `address after ${address}`);
        const page = await session.run(`return document.querySelector("[data-page]")?.dataset.page ?? null;`);
        assertEqual(page, "export_print", `page after navigating to ${address}`);
      }
    },
  ],
  [
    "when the page's process ends, the interface comes back on the open project with a notice",
    async (session, context) => {
      session = await solvedSample(context);
      const program = await programPid(session);
      const before = webProcessPid(program);
      assert(before, "the page's process was not found");
      await session.run(INSTALL_PROBE);
      const project = await session.runAsync(`return (await __e2e.outcome("get_project_data_cmd", {})).value;`);
      const classes = String(project.classes.length);
      // The file the page would open at an ordinary start is another one.
      await session.run(`localStorage.setItem("kestrova_recent_files", JSON.stringify(["/nonexistent/Khac.qvt"]));`);
      const stateFile = join(home, "kestrova-page-state.json");
      rmSync(stateFile, { force: true });
      process.kill(before, "SIGKILL");
      // The driver ends its session with the page it drove; the program
      // runs on, and on a request file writes what its new page shows.
      const deadline = Date.now() + 30000;
      let state = null;
      for (;;) {
        writeFileSync(join(home, "kestrova-page-state.request"), "");
        await sleep(1000);
        if (existsSync(stateFile)) {
          state = JSON.parse(readFileSync(stateFile, "utf8"));
          if (state.notices.some((text) => text.includes("đã được tải lại")) && state.classes === classes) break;
        }
        if (Date.now() > deadline) throw new Error(`timed out waiting for the interface to come back; last seen ${JSON.stringify(state)}`);
      }
      const png = join(home, "kestrova-page-state.png");
      await waitForFile(png, "the picture of the reloaded window", 10000);
      copyFileSync(png, join(artifacts, "web-process-ended-reloaded.png"));
      assert(
        state.notices.some((text) => text.includes("Giao diện vừa gặp sự cố và đã được tải lại; dự án đang mở vẫn được giữ nguyên.")),
        `notices: ${JSON.stringify(state.notices)}`,
      );
      assertEqual(state.href, "kestrova://app/index.html", "address after the reload");
      assertEqual(state.page, "dashboard", "page after the reload");
      const after = webProcessPid(program);
      assert(after && after !== before, `a new page process (before ${before}, after ${after})`);
      // The lost session's program is left to the driver; later tests get
      // a program of their own.
      await session.end().catch(() => {});
      process.kill(program, "SIGTERM");
      context.session = await Session.start();
      await waitFor(context.session, PAGE_READY, "the frame of a new program", 30000);
    },
  ],
];

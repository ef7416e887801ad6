// End-to-end suite: the print section, the PNG image, and the timetable
// website and QR cards opened in a real browser.
//
// The primary sample is solved and given two GDPT 2018 students (one with
// a birth date, whose website entry needs it as PIN).  Prints go through
// the shell's print into PDF files whose pages are read back; the website
// and the card sheet open from file:// in a second WebKitWebDriver session
// with its default browser (MiniBrowser), and the cards are decoded with
// zbarimg from a screenshot.
import { execFileSync, spawnSync } from "node:child_process";
import { copyFileSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { artifacts, assert, assertEqual, openSolvedSample, projectFor, saveScreenshot, startDriver, waitFor, webdriver } from "../harness.mjs";

const uiDir = fileURLToPath(new URL("../../ui/", import.meta.url));
const home = process.env.HOME;
const STUDENTS = [
  { code: "HS001", fullName: "Đặng Thị Ánh <b>", birthDate: "14/05/2015" },
  { code: "HS002", fullName: "Lê Văn Bình", birthDate: "" },
];

async function notice(session, prefix, what) {
  const text = await waitFor(
    session,
    `return [...document.querySelectorAll('[data-notice]')].map((n) => n.textContent).find((t) => t.includes(${JSON.stringify(prefix)})) ?? null;`,
    what,
    30000,
  );
  return text.slice(text.indexOf(prefix) + prefix.length).trim();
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

// The sample, solved, with two students, opened in a restarted program.
// Answers its file.
async function openSolvedPrimary(context) {
  const path = await openSolvedSample(context, "tieu_hoc", "10", async (session, sample) => {
    const classId = sample.classes[0].id;
    for (const student of STUDENTS) {
      const saved = await session.runAsync(
        `return await __e2e.outcome("upsert_gdpt_student_cmd", { item: arguments[0] });`,
        { id: 0, classId, electiveSubjectIds: [], topicSubjectIds: [], note: "", ...student },
      );
      assert(saved.ok, `student ${student.code}: ${JSON.stringify(saved).slice(0, 300)}`);
    }
  });
  const project = await context.session.runAsync(`return await __e2e.outcome("get_project_data_cmd", {});`);
  assert(project.ok && project.value.scheduleSlots.length > 0, "the reopened sample has its timetable");
  context.exportsProject = project.value;
  context.websitePath = null;
  return path;
}

// The solved sample as the test before left it, or a fresh one.
const exportsSample = (context) => projectFor(context, "exports", openSolvedPrimary);

async function openExportSection(session, tab, section) {
  await session.click('[data-nav-group="export"]');
  await session.click(`[data-tab="${tab}"]`);
  await waitFor(session, `return document.querySelector('[data-export-section="${section}"]') !== null;`, `the ${section} section`);
}

// Saves the website with the students' PIN asked for; answers its path.
async function saveProtectedWebsite(session, context) {
  await openExportSection(session, "export_web", "web");
  await session.run(`const label = [...document.querySelectorAll("label")].find((l) => l.textContent.startsWith("Yêu cầu nhập Ngày sinh / mã PIN"));
    label.querySelector("input").click();`);
  await session.run(`[...document.querySelectorAll("button")].find((b) => b.textContent.includes("Tải về tệp Website TKB (.html)")).click();`);
  const path = await notice(session, "Đã xuất Website TKB:", "the website notice");
  context.websitePath = path;
  return path;
}

// The pages of a PDF written by the print system: their boxes, rounded.
function pdfPages(file) {
  const text = readFileSync(file).toString("latin1");
  const pages = text.match(/\/Type\s*\/Page[^s]/g) ?? [];
  const boxes = [...text.matchAll(/\/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s*\]/g)].map((m) => [
    Math.round(Number(m[3]) - Number(m[1])),
    Math.round(Number(m[4]) - Number(m[2])),
  ]);
  return { count: pages.length, boxes };
}

// Every chunk's CRC, the header and the inflated rows of a PNG, read by
// Python's own zlib: what a viewer would need to show it.
const PNG_CHECK = `
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\\x89PNG\\r\\n\\x1a\\n", "signature"
pos, idat, head = 8, b"", None
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
    assert zlib.crc32(kind + body) & 0xffffffff == crc, "crc of " + kind.decode()
    if kind == b"IHDR": head = struct.unpack(">IIBBBBB", body)
    if kind == b"IDAT": idat += body
    pos += 12 + length
width, height, depth, colour = head[:4]
channels = {2: 3, 6: 4, 0: 1, 4: 2}[colour]
rows = zlib.decompress(idat)
assert len(rows) == height * (1 + width * channels * depth // 8), "row bytes"
print(width, height)
`;

// A second driver whose sessions run the default browser of the
// WebKitGTK driver package (MiniBrowser), not the program.
class BrowserSession {
  static async start() {
    const { driver, url } = await startDriver();
    const request = (method, path, body) => webdriver(method, path, body, url);
    const value = await request("POST", "/session", { capabilities: { alwaysMatch: {} } });
    assertEqual(value.capabilities.browserName, "MiniBrowser", "the default browser of the driver");
    return new BrowserSession(driver, request, value.sessionId);
  }

  constructor(driver, request, id) {
    this.driver = driver;
    this.request = request;
    this.id = id;
  }

  open(url) {
    return this.request("POST", `/session/${this.id}/url`, { url });
  }

  run(script, ...args) {
    return this.request("POST", `/session/${this.id}/execute/sync`, { script, args });
  }

  async type(css, text) {
    const found = await this.request("POST", `/session/${this.id}/element`, { using: "css selector", value: css });
    const element = Object.values(found)[0];
    await this.request("POST", `/session/${this.id}/element/${element}/clear`, {});
    await this.request("POST", `/session/${this.id}/element/${element}/value`, { text });
  }

  // An image may be loaded but not yet decoded and painted: the picture is
  // taken once every image is decoded, the fonts are in and two frames
  // have been drawn.
  async screenshot(name) {
    await this.request("POST", `/session/${this.id}/execute/async`, {
      script: `const done = arguments[arguments.length - 1];
        Promise.all([...document.images].map((image) => image.decode().catch(() => {})))
          .then(() => document.fonts.ready)
          .then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(true))));`,
      args: [],
    });
    const png = Buffer.from(await this.request("GET", `/session/${this.id}/screenshot`), "base64");
    writeFileSync(join(artifacts, name), png);
    return join(artifacts, name);
  }

  async end() {
    await this.request("DELETE", `/session/${this.id}`).catch(() => {});
    this.driver.kill();
  }
}

export const tests = [
  [
    "the print section lays every class on one page of A4, A3 and A5 and prints on that paper",
    async (session, context) => {
      session = await exportsSample(context);
      await openExportSection(session, "export_print", "print");
      const expected = { A4: [842, 595], A3: [1191, 842], A5: [595, 420] };
      for (const paper of ["A4", "A3", "A5"]) {
        await setSelect(session, "#print-paper", paper);
        await waitFor(session, `return document.querySelector("[data-print-now]").textContent.includes("(${paper})");`, `the ${paper} button`);
        // A big preview is drawn a few sheets at a time: wait for the last.
        await waitFor(session, `return document.querySelector("[data-print-drawing]") === null;`, `every ${paper} sheet drawn`);
        const fit = await session.run(`return [...document.querySelectorAll("[data-print-preview] [data-print-sheet]")].map((sheet) => {
            const body = sheet.querySelector(".kp-body");
            return { w: sheet.clientWidth, h: sheet.clientHeight, bodyH: body.offsetHeight, bodyW: body.scrollWidth, tableW: sheet.querySelector("table").scrollWidth };
          });`);
        assertEqual(fit.length, 10, `${paper} sheets`);
        const widthMm = { A4: 279, A3: 402, A5: 192 }[paper];
        for (const sheet of fit) {
          assert(Math.abs(sheet.w - (widthMm * 96) / 25.4) < 2, `${paper} sheet width ${sheet.w}`);
          assert(sheet.bodyH <= sheet.h && sheet.bodyW <= sheet.w && sheet.tableW <= sheet.w, `${paper} sheet overflows: ${JSON.stringify(sheet)}`);
        }
        await saveScreenshot(session, `export-print-${paper}.png`);
        const pdf = join(home, `print-${paper}.pdf`);
        const printed = await session.runAsync(
          `return await __e2e.outcome("automation|print_to_pdf", { paper: arguments[0], orientation: "landscape", path: arguments[1] });`,
          paper,
          pdf,
        );
        assert(printed.ok, `print ${paper}: ${JSON.stringify(printed)}`);
        copyFileSync(pdf, join(artifacts, `export-print-${paper}.pdf`));
        const pages = pdfPages(pdf);
        assertEqual(pages.count, 10, `${paper} printed pages (one per class)`);
        for (const box of pages.boxes) assertEqual(box, expected[paper], `${paper} page size in points`);
      }
      // The print button's own operation takes only the three papers.
      const refused = await session.runAsync(`return await __e2e.outcome("webview|print", { paper: "Letter", orientation: "landscape" });`);
      assertEqual(refused, { ok: false, error: 'Khổ giấy in không hợp lệ: "Letter" (chỉ A4, A3 hoặc A5).', type: "string" }, "another paper");
      // The assignment summary stands upright.
      await setSelect(session, "#print-paper", "A4");
      await setSelect(session, "#print-view", "pcgd_summary");
      await waitFor(session, `return document.querySelector('[data-print-preview] [data-print-sheet="pcgd_summary"]') !== null;`, "the summary sheet");
      assertEqual(await session.run(`return document.querySelector("#print-entity");`), null, "no entity list for the summary");
      await saveScreenshot(session, "export-print-pcgd-summary.png");
      // The whole-school matrix and the assignment matrix flow over pages
      // but never run wider than the paper.
      for (const view of ["school_all", "pcgd_matrix"]) {
        await setSelect(session, "#print-view", view);
        const widths = await waitFor(session, `const sheet = document.querySelector('[data-print-preview] [data-print-sheet="${view}"]');
          return sheet ? [sheet.clientWidth, sheet.querySelector("table").scrollWidth] : null;`, `the ${view} sheet`);
        assert(widths[1] <= widths[0], `${view} wider than the paper: ${widths}`);
        await saveScreenshot(session, `export-print-${view}.png`);
      }
      await setSelect(session, "#print-view", "class");
    },
  ],
  [
    "the print section saves a class's timetable as a PNG image that decodes",
    async (session, context) => {
      session = await exportsSample(context);
      if (!(await session.run(`return document.querySelector("[data-print-png]") !== null;`))) {
        await openExportSection(session, "export_print", "print");
        await waitFor(session, `return document.querySelector("[data-print-preview] [data-print-sheet]") !== null && document.querySelector("[data-print-drawing]") === null;`, "the class sheets drawn");
      }
      await session.click("[data-print-png]");
      const path = await notice(session, "Đã xuất ảnh PNG độ phân giải cao:", "the PNG notice");
      assert(path.endsWith(".png"), `saved as ${path}`);
      const [width, height] = execFileSync("python3", ["-c", PNG_CHECK, path]).toString().trim().split(" ").map(Number);
      const info = context.exportsProject.schoolInfo;
      const periods = (info.hasMorning ? info.morningPeriods : 0) + (info.hasAfternoon ? info.afternoonPeriods : 0);
      const sessions = (info.hasMorning ? 1 : 0) + (info.hasAfternoon ? 1 : 0);
      assertEqual([width, height], [2480, 2 * (128 + 42 + 58 * periods + 30 * (sessions - 1) + 68)], "image size");
      copyFileSync(path, join(artifacts, "export-timetable-image.png"));
    },
  ],
  [
    "the saved website opens in a real browser, shows a class's week and a student only with his PIN",
    async (session, context) => {
      session = await exportsSample(context);
      const path = await saveProtectedWebsite(session, context);
      assert(!readFileSync(path, "utf8").includes(STUDENTS[0].fullName), "the protected student's name in clear");

      const browser = await BrowserSession.start();
      context.browser = browser;
      const site = pathToFileURL(path).href;
      await browser.open(site);
      const week = await waitFor(browser, `const view = document.getElementById("view");
          const cells = [...view.querySelectorAll("td b")].filter((b) => b.textContent.trim() !== "");
          return view.querySelector("h3") && cells.length > 0 ? { heading: view.querySelector("h3").textContent, first: view.querySelector("th").textContent, lessons: cells.length } : null;`,
        "a class's week in the browser");
      assertEqual(week.heading, `Lớp ${context.exportsProject.classes[0].name}`, "the first class");
      assertEqual(week.first, "Buổi / Tiết", "the week table");
      assert(week.lessons >= 10, `lessons shown: ${week.lessons}`);
      await browser.screenshot("website-class-week.png");

      await browser.open(`${site}#student=${STUDENTS[0].code}`);
      await browser.run(`location.reload();`);
      const locked = await waitFor(browser, `return document.querySelector("#view .pinbox")?.textContent ?? null;`, "the PIN box");
      assert(locked.includes(`của em có mã ${STUDENTS[0].code}`), `PIN box: ${locked}`);
      assert(!(await browser.run(`return document.documentElement.outerHTML;`)).includes("Đặng Thị Ánh"), "the protected name is not in the page");
      await browser.type("#pin", "15/05/2015");
      // The key derivation takes its time on a loaded machine: the page
      // marks the box once it has refused the PIN typed last.
      await waitFor(browser, `return document.querySelector("#view .pinbox[data-pin-refused]") !== null || document.querySelector("#view .st-meta") !== null;`,
        "the page's answer to the wrong PIN", 60000);
      assertEqual(await browser.run(`return document.querySelector("#view .st-meta") === null && document.querySelector("#view .pinbox") !== null;`), true, "a wrong PIN opens nothing");
      // Stored as 14/05/2015, typed the other way round people write it.
      await browser.type("#pin", "2015-5-14");
      const opened = await waitFor(browser, `return document.querySelector("#view .st-meta")?.textContent ?? null;`, "the student's week after the right PIN", 20000);
      assert(opened.includes(`Mã HS: ${STUDENTS[0].code}`), `student meta: ${opened}`);
      await browser.screenshot("website-student-pin.png");
    },
  ],
  [
    "the student QR card sheet decodes with zbarimg to links that open each student's week",
    async (session, context) => {
      // The browser and the website of the test before, or its own.
      session = await exportsSample(context);
      if (!context.websitePath) await saveProtectedWebsite(session, context);
      if (!context.browser) context.browser = await BrowserSession.start();
      const browser = context.browser;
      try {
        const { runnerImport } = await import(pathToFileURL(join(uiDir, "node_modules/vite/dist/node/index.js")).href);
        const { module } = await runnerImport(join(uiDir, "src/export/qr/qrCardSheet.ts"), { root: uiDir, configFile: false, logLevel: "silent" });
        const project = context.exportsProject;
        // Cards carry the school's https address; the test then opens the
        // same fragment on the saved file.
        const published = "https://tkb.truong-thu.test/";
        const sheet = module.buildQrCardSheet(project, project.gdptStudents.length ? project.gdptStudents : STUDENTS, published + "#old");
        const sheetPath = join(home, module.qrCardSheetName("ToanTruong"));
        writeFileSync(sheetPath, sheet);
        await browser.open(pathToFileURL(sheetPath).href);
        await waitFor(browser, `return [...document.images].length === 2 && [...document.images].every((i) => i.complete && i.naturalWidth > 0);`, "the two QR images");
        // Both cards read from the window's picture, taken again while a
        // loaded machine has not painted them yet.
        const read = async () => {
          const shot = await browser.screenshot("qr-card-sheet.png");
          const found = spawnSync("zbarimg", ["--quiet", "--raw", shot], { encoding: "utf8" }).stdout.trim();
          return found === "" ? [] : found.split("\n").sort();
        };
        let decoded = await read();
        for (const deadline = Date.now() + 20000; decoded.length < STUDENTS.length && Date.now() < deadline; ) {
          await new Promise((resolve) => setTimeout(resolve, 500));
          decoded = await read();
        }
        assertEqual(decoded, STUDENTS.map((s) => `${published}#student=${s.code}`).sort(), "decoded card links");
        // The card of the student without a birth date opens his week at once.
        await browser.open(pathToFileURL(context.websitePath).href + decoded[1].slice(published.length));
        await browser.run(`location.reload();`);
        const shown = await waitFor(browser, `return document.querySelector("#view .st-meta")?.textContent ?? null;`, "the second student's week");
        assert(shown.includes(`Mã HS: ${STUDENTS[1].code}`), `student meta: ${shown}`);
      } finally {
        await browser.end();
        context.browser = null;
      }
    },
  ],
  [
    "the export page reaches every export, publishing and the notices",
    async (session, context) => {
      session = await exportsSample(context);
      const clickText = (text) =>
        session.run(`const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0]);
          if (!button) throw new Error("no button " + arguments[0]);
          button.click();`, text);
      await openExportSection(session, "export_files", "files");
      for (const text of ["Tải xuống tệp Excel TKB (MAU1)", "Tải xuống tệp Word (.docx)", "Tải xuống Bảng PCGD tổng hợp GV (.xlsx)", "Xuất tệp .fet XML"])
        assert(await session.run(`return [...document.querySelectorAll("button")].some((b) => b.textContent.trim() === arguments[0]);`, text), `button ${text}`);
      await clickText("Tải xuống tệp Word (.docx)");
      assert((await notice(session, "Đã xuất tệp Word:", "the Word notice")).endsWith(".docx"), "Word document saved");
      await clickText("Tải xuống Bảng PCGD tổng hợp GV (.xlsx)");
      assert((await notice(session, "Đã xuất Bảng PCGD tổng hợp GV:", "the summary notice")).endsWith(".xlsx"), "summary saved");
      await saveScreenshot(session, "export-files-saved.png");

      await openExportSection(session, "export_web", "web");
      await clickText("Tải Website TKB lên Netlify ngay");
      await notice(session, "Vui lòng nhập đầy đủ Netlify Personal Access Token và Site ID trước khi xuất bản.", "the Netlify refusal");
      await saveScreenshot(session, "export-web.png");

      await session.click('[data-tab="export_notify"]');
      await waitFor(session, `return document.body.textContent.includes("Gửi thông báo TKB qua Email & Zalo OA");`, "the notify section");
      for (const text of ["Gửi TKB cá nhân tới từng Giáo viên", "Gửi TKB lớp học cho Giáo viên chủ nhiệm", "Gửi TKB tổ chuyên môn cho Tổ trưởng", "Gửi TKB phòng học"])
        assert(await session.run(`return document.body.textContent.includes(arguments[0]);`, text), `audience ${text}`);
      await clickText("Gửi TKB qua Email");
      await notice(session, "Vui lòng nhập đầy đủ Máy chủ SMTP, Tài khoản Email và Mật khẩu ứng dụng trước khi gửi.", "the e-mail refusal");
      await clickText("Gửi thông báo qua Zalo OA");
      await notice(session, "Vui lòng nhập Zalo OA Access Token trước khi gửi thông báo.", "the Zalo refusal");
      await saveScreenshot(session, "export-notify.png");

      await session.click('[data-tab="export_print"]');
      await waitFor(session, `return document.querySelector('[data-export-section="print"] [data-print-now]') !== null;`, "the print section again");
      await session.click('[data-nav-group="dashboard"]');
    },
  ],
];

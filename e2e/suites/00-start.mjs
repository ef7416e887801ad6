// End-to-end suite: first start, the samples and an Excel export.
import { assert, assertEqual, waitFor, PAGE_READY, DASHBOARD_READY, saveScreenshot, activePage, WINDOW_TITLE, leaveProject, primarySample } from "../harness.mjs";

export const tests = [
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
    async (session, context) => {
      await waitFor(session, `return document.querySelector('[data-sample="tieu_hoc"]') !== null;`, "the sample buttons", 20000);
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
      await leaveProject(context, "primary");
    },
  ],
  [
    "the files section of the export page saves an Excel workbook of the primary sample",
    async (session, context) => {
      session = await primarySample(context);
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
];

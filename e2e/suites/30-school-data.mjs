// End-to-end suite: school-data pages and local storage across restarts.
import { Session, assert, waitFor, PAGE_READY, DASHBOARD_READY, saveScreenshot, openSampleFresh } from "../harness.mjs";

export const tests = [
  [
    "a teacher and an assignment added on their pages are there after the project is opened again",
    async (_, context) => {
      await openSampleFresh(context, "thcs", "12");
      const session = context.session;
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
];

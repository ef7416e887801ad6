// End-to-end suite: the constraint assistant turns a Vietnamese sentence
// into a saved constraint, and the coordination page plans and logs a
// substitute for an absent teacher of a solved sample.  No network: only
// the offline parser runs here.
import { assert, assertEqual, waitFor, waitForValue, saveScreenshot, openSampleFresh, INSTALL_PROBE, Session } from "../harness.mjs";

// Waits for a notice; on a time-out the error names what the page shows.
async function noticeContaining(session, text, what) {
  try {
    await waitFor(session, `return document.body.textContent.includes(${JSON.stringify(text)});`, what);
  } catch (error) {
    const shown = await session.run(`return document.querySelector("[data-page]")?.parentElement?.parentElement?.innerText.slice(-600) ?? "";`);
    throw new Error(`${error.message}; the page shows: ${shown}`);
  }
}

export const tests = [
  [
    "the assistant turns a sentence into a previewed proposal and saves it as blocked periods",
    async (session, context) => {
      await openSampleFresh(context, "tieu_hoc", "10");
      session = context.session;
      await session.click('[data-nav-group="constraints"]');
      await session.click('[data-tab="constraints_ai"]');
      await waitFor(session, `return document.querySelector("[data-constraints-ai-page]") !== null;`, "the assistant page");
      await session.click("[data-ai-settings-toggle]");
      await waitFor(session, `return document.querySelector("[data-ai-settings]") !== null;`, "the service settings");
      await saveScreenshot(session, "assistant-settings.png");
      await session.click("[data-ai-settings-toggle]");

      await session.click("[data-ai-sample]");
      const requestScript = `return document.querySelector("[data-ai-request]").value;`;
      const request = await waitForValue(session, requestScript, (text) => text !== "", "the sample sentence").catch(() => session.run(requestScript));
      assert(/^GV \S+ nghỉ sáng thứ 3 và chiều thứ 5$/.test(request), `sample sentence: ${request}`);
      const code = request.split(" ")[1];
      await session.click("[data-ai-offline]");
      await waitFor(session, `return document.querySelector("[data-ai-draft]") !== null;`, "the previewed proposal");
      const summary = await session.run(`return document.querySelector("[data-ai-draft]").textContent;`);
      assert(summary.includes("Thứ 3 · Sáng; Thứ 5 · Chiều"), `proposal: ${summary}`);
      // Picking the teacher named by the code keeps the proposal selected.
      await session.run(`const select = document.querySelector("[data-ai-draft] select");
        const option = [...select.options].find((o) => o.textContent.startsWith(arguments[0] + " — "));
        Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(select, option.value);
        select.dispatchEvent(new Event("change", { bubbles: true }));`, code);
      await waitFor(session, `return document.body.textContent.includes("(1/1 sẽ được áp dụng)");`, "the selected proposal");
      await saveScreenshot(session, "assistant-preview.png");

      await session.click("[data-ai-apply]");
      await noticeContaining(session, "Đã áp dụng 1 ràng buộc vào cơ sở dữ liệu!", "the applied notice");
      await waitFor(session, `return document.querySelector("[data-ai-draft]") === null;`, "the emptied preview");
      await saveScreenshot(session, "assistant-applied.png");

      await session.run(INSTALL_PROBE);
      const data = await session.runAsync(`return await __e2e.outcome("get_project_data_cmd", {});`);
      assert(data.ok, "project data");
      const teacher = data.value.teachers.find((t) => t.code === code);
      const cells = data.value.blockedSlots.filter((b) => b.targetType === "teacher" && b.targetId === teacher.id);
      const days = [...new Set(cells.map((b) => b.day))].sort();
      assertEqual(days, [1, 3], "blocked days of the teacher");
      assert(cells.every((b) => b.reason === request), "each blocked cell carries the sentence as its reason");
    },
  ],
  [
    "the coordination page plans an absent teacher's day, records a substitute and copies the plan",
    async (session, context) => {
      await openSampleFresh(context, "tieu_hoc", "10");
      session = context.session;
      await session.run(INSTALL_PROBE);
      const solved = await session.runAsync(
        `return await __e2e.outcome("auto_solve_cmd", { config: { timeLimitSecs: 8, threads: 2, keepLocked: false, clearUnlocked: true } });`,
      );
      assert(solved.ok && solved.value.placedLessons > 0, `solve: ${JSON.stringify(solved).slice(0, 300)}`);
      // The page reads the solved timetable after a restart on the same file.
      await session.end().catch(() => {});
      context.session = await Session.start();
      session = context.session;
      await waitFor(session, `return document.querySelector("[data-dashboard]") !== null;`, "the dashboard", 30000);

      await session.click('[data-nav-group="coordination"]');
      await waitFor(session, `return document.querySelector("[data-coordination-page] [data-coord-class-week]") !== null;`, "the class week");
      const cell = await session.run(`return [...document.querySelectorAll("[data-coord-cell]")].find((b) => b.querySelector("span.font-semibold"))?.dataset.coordCell ?? null;`);
      assert(cell, "a lesson in the first class's week");
      await session.click(`[data-coord-cell="${cell}"]`);
      await waitFor(session, `return document.querySelector("[data-coord-suggestion] button") !== null;`, "ranked substitutes");
      const absent = await session.run(`return /\\(([^()]+)\\)$/.exec([...document.querySelectorAll("[data-coord-side] div")].find((d) => d.textContent.startsWith("GV đang dạy:")).textContent)[1];`);
      await session.type("#coord-note", "Nghỉ ốm");
      await session.click("[data-coord-suggestion] button");
      await noticeContaining(session, "Đã lưu phân công dạy thay vào nhật ký.", "the recorded substitution");
      await waitFor(session, `return document.querySelector("[data-coord-log-row]") !== null;`, "the log row");
      const logRow = await session.run(`return document.querySelector("[data-coord-log-row]").textContent;`);
      assert(logRow.includes("Dạy thay") && logRow.includes("Nghỉ ốm") && logRow.includes(absent), `log row: ${logRow}`);
      await saveScreenshot(session, "coordination-by-class.png");

      await session.run(INSTALL_PROBE);
      const audit = await session.runAsync(`return await __e2e.outcome("get_project_data_cmd", {});`);
      assert(audit.value.auditLogs.some((row) => row.action === "assign_substitution"), "the substitution's audit row");

      await session.click('[data-page-tab="find"]');
      await session.click('input[aria-label="Giáo viên cần đổi"]');
      await session.type('input[aria-label="Giáo viên cần đổi"]', absent);
      await session.click(`[data-picker-row="${absent}"]`);
      const day = Number(cell.split("-")[0]);
      await session.run(`const select = document.querySelector("#coord-find-day");
        Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(select, String(arguments[0]));
        select.dispatchEvent(new Event("change", { bubbles: true }));`, day);
      await waitFor(session, `return !document.querySelector("[data-coord-search]")?.disabled;`, "the teacher's lessons of the day");
      await session.click("[data-coord-search]");
      const shape = await waitFor(
        session,
        `return document.querySelector("[data-coord-plan]") ? "plan" : document.querySelector("[data-coord-kind]") ? "single" : null;`,
        "the search result",
      );
      await saveScreenshot(session, "coordination-find.png");
      await session.run(`[...document.querySelectorAll("button")].find((b) => b.textContent.includes(arguments[0])).click();`, shape === "plan" ? "Sao chép kế hoạch" : "Sao chép kết quả");
      await noticeContaining(session, "Đã sao chép kết quả điều phối vào bộ nhớ tạm.", "the copied plan");

      // The absent teacher's week with a coordination mark of its own.
      await session.click('[data-page-tab="busy"]');
      await session.click('input[aria-label="Chọn giáo viên xem / bổ sung lịch bận"]');
      await session.run(`const field = document.querySelector('input[aria-label="Chọn giáo viên xem / bổ sung lịch bận"]');
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(field, arguments[0]);
        field.dispatchEvent(new Event("input", { bubbles: true }));`, absent);
      await session.click(`[data-picker-row="${absent}"]`);
      const free = await waitFor(session, `return [...document.querySelectorAll("[data-coord-busy-cell]")].find((b) => b.textContent === "Trống")?.dataset.coordBusyCell ?? null;`, "a free cell of the teacher");
      await session.click(`[data-coord-busy-cell="${free}"]`);
      await waitFor(session, `return document.querySelector('[data-coord-busy-cell="${free}"]').textContent === "Bận ✕";`, "the coordination mark");
      await saveScreenshot(session, "coordination-busy.png");
    },
  ],
];

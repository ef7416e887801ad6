// End-to-end suite: settings that one click used to erase.  Resetting a
// teacher's requirements asks, naming what goes, and is undone from the
// notice; switching the afternoon off under placed lessons asks, and,
// confirmed, the lessons go to the tray.
import { Session, assert, assertEqual, waitFor, INSTALL_PROBE, saveScreenshot } from "../harness.mjs";

const dialogText = `return document.querySelector('[role="dialog"]')?.textContent ?? null;`;
const clickIn = (session, scope, text) => session.clickButton(text, scope);
const noticeWith = (session, text) =>
  waitFor(session, `return [...document.querySelectorAll("[data-notice]")].find((n) => n.textContent.includes(${JSON.stringify(text)}))?.textContent ?? null;`, `the notice "${text}"`);
const stored = (session, cmd) => session.runAsync(`return await __e2e.outcome(arguments[0], {});`, cmd);

// A fresh upper-secondary sample; `prepare` runs commands on the new file
// before the program restarts on it.
async function openSample(context, prepare) {
  const session = context.session;
  await waitFor(session, `return window.__KESTROVA_CLIENT__ !== undefined;`, "the page's command client", 30000);
  await session.run(INSTALL_PROBE);
  const sample = await session.runAsync(`return await __e2e.outcome("create_sample_project_cmd", { kind: "thpt", customPath: null });`);
  assert(sample.ok, `sample: ${JSON.stringify(sample).slice(0, 300)}`);
  if (prepare) await prepare(session, sample.value);
  await session.run(`localStorage.setItem("kestrova_recent_files", JSON.stringify([arguments[0]]));`, sample.value.filePath);
  await session.end().catch(() => {});
  context.session = await Session.start();
  await waitFor(context.session, `return document.querySelector('[data-counter="classes"] p:nth-child(2)')?.textContent === "15";`, "the dashboard of the sample", 30000);
  await context.session.run(INSTALL_PROBE);
  return context.session;
}

export const tests = [
  [
    "resetting a teacher's requirements asks, naming what goes, and is undone from the notice",
    async (_, context) => {
      const session = await openSample(context);
      const before = (await stored(session, "get_project_data_cmd")).value.teacherConstraints;
      const record = before[0];
      assert(record, "the sample has no teacher requirement");
      await session.click('[data-nav-group="constraints"]');
      await session.click('[data-tab="constraints_teacher"]');
      const reset = `[data-teacher-row="${record.teacherId}"] button[title="Gỡ về mặc định"]`;
      await waitFor(session, `return document.querySelector(${JSON.stringify(reset)}) !== null;`, "the reset button");
      await session.click(reset);
      const question = await waitFor(session, dialogText, "the question before resetting");
      assert(question.includes("Gỡ toàn bộ yêu cầu riêng của GV") && /Sẽ mất \d+ thiết lập: /.test(question), `question: ${question}`);
      await saveScreenshot(session, "teacher-reset-question.png");
      // Nothing is gone while the question stands.
      assertEqual((await stored(session, "get_project_data_cmd")).value.teacherConstraints.length, before.length, "records while asking");
      await clickIn(session, '[role="dialog"]', "Gỡ về mặc định");
      await noticeWith(session, "Đã gỡ yêu cầu riêng của GV");
      assertEqual((await stored(session, "get_project_data_cmd")).value.teacherConstraints.length, before.length - 1, "records after the reset");
      await session.run(`document.querySelector("[data-notice-action]").click();`);
      await noticeWith(session, "Đã khôi phục yêu cầu riêng của GV");
      const after = (await stored(session, "get_project_data_cmd")).value.teacherConstraints;
      assertEqual(after.find((c) => c.teacherId === record.teacherId), record, "the restored record");
    },
  ],
  [
    "switching the afternoon off under placed lessons asks and, confirmed, sends them to the tray",
    async (_, context) => {
      // Three lessons of different classes in the afternoon, one in the morning.
      const session = await openSample(context, async (page, project) => {
        const byClass = new Map();
        for (const a of project.assignments) if (a.teacherId && !byClass.has(a.classId)) byClass.set(a.classId, a);
        const [a, b, c, d] = [...byClass.values()];
        const slot = (assignment, day, sessionIndex) => ({ id: 0, scenarioId: project.activeScenarioId, assignmentId: assignment.id, combinedId: null, day, session: sessionIndex, period: 0, roomId: null, isLocked: false, colorTag: null });
        const saved = await page.runAsync(`return await __e2e.outcome("save_schedule_slots_cmd", { slots: arguments[0], qualityScore: null });`, [slot(a, 0, 1), slot(b, 1, 1), slot(c, 2, 1), slot(d, 0, 0)]);
        assert(saved.ok, `slots: ${JSON.stringify(saved).slice(0, 300)}`);
      });
      await session.click('[data-nav-group="data"]');
      await session.click('[data-tab="school_info"]');
      await waitFor(session, `return document.querySelector("#si-name") !== null;`, "the school settings");
      await session.run(`[...document.querySelectorAll("label")].find((l) => l.textContent === "Học buổi Chiều").querySelector("button").click();`);
      await session.click('button[type="submit"]');
      const question = await waitFor(session, dialogText, "the question before switching the afternoon off");
      assert(question.includes("3 tiết đã xếp") && question.includes("3 tiết buổi Chiều"), `question: ${question}`);
      await saveScreenshot(session, "afternoon-off-question.png");
      assert((await stored(session, "get_project_data_cmd")).value.schoolInfo.hasAfternoon, "the afternoon was switched off before the answer");

      await clickIn(session, '[role="dialog"]', "Hủy");
      await waitFor(session, `return document.querySelector('[role="dialog"]') === null;`, "the question closed");
      assert((await stored(session, "get_project_data_cmd")).value.schoolInfo.hasAfternoon, "cancelling saved the week");
      // Cancelled, the form shows the stored week again: the switch is on.
      await waitFor(
        session,
        `return [...document.querySelectorAll("label")].find((l) => l.textContent === "Học buổi Chiều").querySelector("button").getAttribute("aria-checked") === "true";`,
        "the afternoon switch back on after the cancel",
      );

      await session.run(`[...document.querySelectorAll("label")].find((l) => l.textContent === "Học buổi Chiều").querySelector("button").click();`);
      await session.click('button[type="submit"]');
      await waitFor(session, dialogText, "the question again");
      await clickIn(session, '[role="dialog"]', "Lưu và chuyển tiết về khay");
      await noticeWith(session, "3 tiết ngoài tuần học đã được chuyển về khay tiết chưa xếp");
      const project = (await stored(session, "get_project_data_cmd")).value;
      assert(!project.schoolInfo.hasAfternoon, "the afternoon is still on");
      assertEqual(project.scheduleSlots.map((s) => s.session), [0], "sessions of the lessons left on the grid");
    },
  ],
];

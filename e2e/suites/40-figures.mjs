// End-to-end suite: timed figures of start-up.
import { Session, INSTALL_PROBE, assert, waitFor, saveScreenshot } from "../harness.mjs";

export const tests = [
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
];

// End-to-end runner: the real kestrova binary in its web view, driven by
// WebKitWebDriver (e2e/run starts both, with Xvfb and a HOME of its own).
// Every file in e2e/suites/ exports `tests`, a list of [name, test] pairs;
// suites run in file-name order and their tests in list order, on one
// session that a test may replace through `context.session`.
//
// What the suites rely on: only the runner's frame drawn before each run
// and the harness's probe.  A test opens the project it needs itself
// (harness `projectFor`: a sample solved in the back end, or a school
// built by bulk commands) unless the test before it left that very project
// open, so any test runs alone under E2E_ONLY and the order of the files
// only saves reopening.  A test waits for what the window or the shell
// shows (a verdict drawn, a notice, a dialog ready, the shell's
// `navigation-refused` event), never for a fixed time; a test whose
// failure took the program down leaves the next one a new program.
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { PAGE_READY, Session, saveScreenshot, waitFor } from "./harness.mjs";

const suitesDir = join(fileURLToPath(new URL(".", import.meta.url)), "suites");
const tests = [];
for (const file of readdirSync(suitesDir).filter((name) => name.endsWith(".mjs")).sort()) {
  const suite = await import(pathToFileURL(join(suitesDir, file)).href);
  tests.push(...suite.tests);
}


let passed = 0;
let failed = 0;
const context = {};
// Every test starts on a drawn frame, whichever test runs first; a frame
// that never comes is left to the first test to report.
const frameDrawn = (session) => waitFor(session, PAGE_READY, "the frame", 30000).catch(() => {});
try {
  context.session = await Session.start();
  await frameDrawn(context.session);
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
    // A failed test may leave a dialog open, a drag half done or its
    // project changed, and would fail the tests after it too: those get a
    // program of their own, and each opens the project it needs.
    const alive = await context.session.title().then(() => true, () => false);
    await context.session.end().catch(() => {});
    context.projects = {};
    try {
      context.session = await Session.start();
      await frameDrawn(context.session);
      console.log(alive ? "      (the program was started again for the next test)" : "      (the session was lost; the program was started again)");
    } catch (restartError) {
      console.log(`FAIL  starting a new WebDriver session: ${restartError.message}`);
      break;
    }
  }
}
await context.session.end().catch(() => {});
console.log(`e2e: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);

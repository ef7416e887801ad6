// Benchmark: a big export through the real bridge, from the page to the file.
//
//   E2E_SCRIPT=bench/export_bridge.mjs e2e/run build
//   (BENCH_EXPORT_MB=50 by default; BENCH_EXPORT_FORMS=typed,base64,array)
//
// The page makes BENCH_EXPORT_MB of random bytes and saves them with
// write_export_file_cmd, once per form: "typed" as the interface sends
// bytes (a typed array, which its bridge posts beside the argument text
// for the shell to read as bytes), "base64" as it sent them before (one
// Base64 text inside the argument text, made in the page within the timed
// call) and "array" as it sent them before that (a JSON array of numbers
// 0-255); the last two are still accepted.  For each form it prints the time from the call to its
// answer and the peak memory each process gained over its size before the
// call (peak resident size, /proc/<pid>/status VmHWM, reset through
// clear_refs before each call), also as a multiple of the file's size, and
// checks the written file byte for byte (SHA-256).
import { createHash } from "node:crypto";
import { readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { INSTALL_PROBE, PAGE_READY, Session, waitFor } from "../e2e/harness.mjs";

const megabytes = Number(process.env.BENCH_EXPORT_MB ?? 50);
const forms = (process.env.BENCH_EXPORT_FORMS ?? "typed,base64,array").split(",");
const size = megabytes * 1024 * 1024;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function status(pid) {
  const text = readFileSync(`/proc/${pid}/status`, "utf8");
  const kib = (key) => Number(new RegExp(`^${key}:\\s+(\\d+) kB`, "m").exec(text)?.[1] ?? 0);
  return { rss: kib("VmRSS") * 1024, peak: kib("VmHWM") * 1024 };
}

function parentOf(pid) {
  const text = readFileSync(`/proc/${pid}/stat`, "utf8");
  return Number(text.slice(text.lastIndexOf(")") + 2).split(" ")[1]);
}

function nameOf(pid) {
  const text = readFileSync(`/proc/${pid}/stat`, "utf8");
  return text.slice(text.indexOf("(") + 1, text.lastIndexOf(")"));
}

const session = await Session.start();
try {
  await waitFor(session, PAGE_READY, "the frame", 30000);
  await session.run(INSTALL_PROBE);
  const program = (await session.runAsync(`return await __e2e.outcome("automation|process_id", {});`)).value;
  const page = Number(
    readdirSync("/proc").find((entry) => {
      try {
        return /^\d+$/.test(entry) && parentOf(entry) === program && nameOf(entry).startsWith("WebKitWebProces");
      } catch {
        return false;
      }
    }),
  );
  // Random bytes do not compress: the size on the wire is the size of the file.
  const digest = await session.runAsync(
    `const bytes = new Uint8Array(arguments[0]);
     for (let at = 0; at < bytes.length; at += 65536) crypto.getRandomValues(bytes.subarray(at, at + 65536));
     window.__benchBytes = bytes;
     const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
     return [...digest].map((b) => b.toString(16).padStart(2, "0")).join("");`,
    size,
  );
  console.log(`export through the bridge: ${megabytes} MB (${size} bytes)`);
  for (const form of forms) {
    const path = join(process.env.HOME, `bench-export-${form}.zip`);
    // Let the page's collector settle and start each form from its own floor.
    await sleep(3000);
    for (const pid of [program, page]) writeFileSync(`/proc/${pid}/clear_refs`, "5");
    const before = { program: status(program), page: status(page) };
    // Started in the page and waited for from here: the old form takes
    // longer than one driver request may.
    await session.run(
      `window.__benchAnswer = null;
       const bytes = window.__benchBytes;
       const form = arguments[1];
       const base64 = (all) => {
         if (typeof all.toBase64 === "function") return all.toBase64();
         const parts = [];
         for (let at = 0; at < all.length; at += 3 * 8192)
           parts.push(btoa(String.fromCharCode.apply(null, all.subarray(at, at + 3 * 8192))));
         return parts.join("");
       };
       // As before: the array made before the clock starts, the Base64 text
       // within the call, where the bridge used to make it.
       const array = form === "array" ? Array.from(bytes) : null;
       const start = performance.now();
       const sent = array ?? (form === "base64" ? base64(bytes) : bytes);
       __e2e.outcome("write_export_file_cmd", { path: arguments[0], bytes: sent, openAfterSave: false })
         .then((result) => { window.__benchAnswer = { ...result, ms: performance.now() - start }; });
       return null;`,
      path,
      form,
    );
    // While the window's main loop decodes, the driver's own requests wait
    // too and may time out; they are asked again.
    let answer = null;
    for (const deadline = Date.now() + 900000; !answer; await sleep(500)) {
      answer = await session.run("return window.__benchAnswer;").catch(() => null);
      if (Date.now() > deadline) throw new Error(`timed out waiting for the ${form} export`);
    }
    const after = { program: status(program), page: status(page) };
    if (!answer.ok) throw new Error(`${form}: ${JSON.stringify(answer).slice(0, 300)}`);
    const written = createHash("sha256").update(readFileSync(path)).digest("hex");
    if (written !== digest) throw new Error(`${form}: the written file differs from the page's bytes`);
    rmSync(path);
    const gained = (name) => after[name].peak - before[name].rss;
    const line = (name) =>
      `${name} +${(gained(name) / 1048576).toFixed(0)} MB (${(gained(name) / size).toFixed(2)}x)`;
    console.log(`  ${form.padEnd(6)} ${(answer.ms / 1000).toFixed(2)} s; peak over the start: ${line("program")}, ${line("page")}`);
  }
} finally {
  await session.end().catch(() => {});
}

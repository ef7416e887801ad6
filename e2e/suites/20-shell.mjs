// End-to-end suite: the desktop shell: content policy, bridge, updater, events, window.
import { spawnSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { INSTALL_PROBE, REFUSAL_TOLD, assert, assertEqual, waitFor, waitForValue, PAGE_READY, binary, artifacts, webdriver } from "../harness.mjs";

export const tests = [
  [
    "files come from the asset table under the content policy",
    async (session) => {
      const served = await session.runAsync(`
        const page = await fetch("/index.html");
        const missing = await fetch("/assets/no-such-file.js");
        return { status: page.status, type: page.headers.get("content-type"),
                 policy: page.headers.get("content-security-policy"), missing: missing.status };`);
      assertEqual(served.status, 200, "index.html status");
      assertEqual(served.type, "text/html; charset=utf-8", "index.html type");
      assertEqual(served.missing, 404, "status of a path outside the table");
      assert(/script-src 'self' 'sha256-[A-Za-z0-9+/=]+'/.test(served.policy ?? ""), `policy: ${served.policy}`);
      assert((served.policy ?? "").includes("frame-ancestors 'none'"), `policy: ${served.policy}`);
      // An inline script is refused by the policy.  A script added to the
      // page runs as it is added, and the refusal is reported some time
      // after: that report is the end waited for.
      const inline = await session.runAsync(`
        const reported = new Promise((resolve) => {
          const onViolation = (event) => {
            if (!event.violatedDirective.startsWith("script-src")) return;
            document.removeEventListener("securitypolicyviolation", onViolation);
            resolve(true);
          };
          document.addEventListener("securitypolicyviolation", onViolation);
        });
        const script = document.createElement("script");
        script.textContent = "window.__inlineRan = true;";
        document.body.appendChild(script);
        const refused = await Promise.race([reported, new Promise((resolve) => setTimeout(() => resolve(false), 20000))]);
        return { ran: window.__inlineRan === true, refused };`);
      assertEqual(inline, { ran: false, refused: true }, "inline script ran, refusal reported");
    },
  ],
  [
    "the served policy is exact and names the digest of the page's script",
    async (session) => {
      const served = await session.runAsync(`
        const page = await fetch("/index.html");
        const policy = page.headers.get("content-security-policy");
        const src = document.querySelector('script[type="module"][src]').getAttribute("src");
        const bytes = await (await fetch(src)).arrayBuffer();
        const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
        return { policy, main: "'sha256-" + btoa(String.fromCharCode(...digest)) + "'" };`);
      const hashes = /^default-src 'self'; script-src 'self'((?: 'sha256-[A-Za-z0-9+/=]+')+);/.exec(served.policy);
      assert(hashes, `policy: ${served.policy}`);
      assert(hashes[1].split(" ").includes(served.main), `main script ${served.main} not in ${hashes[1]}`);
      assertEqual(
        served.policy.replace(hashes[1], ""),
        "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; " +
          "img-src 'self' data: blob: kestrova: http://kestrova.localhost https://kestrova.localhost; " +
          "font-src 'self' data:; " +
          "connect-src 'self' ipc: http://ipc.localhost https://ipc.localhost https: http://localhost:* " +
          "ws://localhost:*; object-src 'none'; base-uri 'self'; frame-ancestors 'none'",
        "policy without the script digests",
      );
    },
  ],
  [
    "the page obeys the policy: no eval, inline style, data and blob images, loopback-only http",
    async (session) => {
      const seen = await session.runAsync(`
        const violations = [];
        const onViolation = (event) => violations.push(event.blockedURI);
        document.addEventListener("securitypolicyviolation", onViolation);
        let evaluated = "ran";
        try { eval("1 + 1"); } catch (error) { evaluated = error.name; }
        const box = document.createElement("div");
        box.setAttribute("style", "width: 123px; height: 5px");
        document.body.appendChild(box);
        const styled = box.getBoundingClientRect().width;
        box.remove();
        const png = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=";
        const loads = (src) => new Promise((resolve) => {
          const image = new Image();
          image.onload = () => resolve(true);
          image.onerror = () => resolve(false);
          image.src = src;
        });
        const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
        const blobUrl = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
        const images = [await loads("data:image/png;base64," + png), await loads(blobUrl),
                        await loads("http://example.invalid/a.png")];
        const settle = (url) => fetch(url).then(() => "answered", () => "failed");
        await settle("http://example.invalid/plain");
        await settle("https://example.invalid/secure");
        await settle("http://localhost:9/loopback");
        // Violations are reported as events some time after the refusal,
        // in the order of the refusals: one more plain-http request, sent
        // last, is refused too, and once its report is in, every report of
        // the requests before it is.
        await settle("http://last.example.invalid/end");
        for (let i = 0; i < 1000 && !violations.some((uri) => uri.startsWith("http://last.example.invalid")); i++) {
          await new Promise((resolve) => setTimeout(resolve, 20));
        }
        document.removeEventListener("securitypolicyviolation", onViolation);
        return { evaluated, styled, images, violations };`);
      assertEqual(seen.evaluated, "EvalError", "eval");
      assertEqual(seen.styled, 123, "width from an inline style attribute");
      assertEqual(seen.images, [true, true, false], "data:, blob: and plain-http images");
      const blocked = seen.violations.map((uri) => uri.replace(/^(https?:\/\/[^/]+).*$/, "$1"));
      assert(blocked.includes("http://example.invalid"), `violations: ${JSON.stringify(seen.violations)}`);
      assert(blocked.includes("http://last.example.invalid"), `the last request's report never came: ${JSON.stringify(seen.violations)}`);
      assert(!blocked.includes("https://example.invalid"), `https refused: ${JSON.stringify(seen.violations)}`);
      assert(!blocked.some((uri) => uri.startsWith("http://localhost")), `loopback refused: ${seen.violations}`);
    },
  ],
  [
    "the served files are the interface build byte for byte",
    async (session) => {
      const dist = new URL("../../ui/dist/", import.meta.url);
      const served = await session.runAsync(`
        const src = document.querySelector('script[type="module"][src]').getAttribute("src");
        const text = async (path) => {
          const bytes = new Uint8Array(await (await fetch(path)).arrayBuffer());
          let binary = "";
          for (const byte of bytes) binary += String.fromCharCode(byte);
          return btoa(binary);
        };
        return { src, page: await text("/index.html"), script: await text(src) };`);
      const onDisk = (path) => readFileSync(new URL(path.replace(/^\//, ""), dist)).toString("base64");
      assert(served.page === onDisk("/index.html"), "index.html differs from ui/dist/index.html");
      assert(served.script === onDisk(served.src), `${served.src} differs from the build`);
    },
  ],
  [
    "the interface cannot be shown inside a frame, not even its own",
    async (session) => {
      // The frame's document is refused by the shell, which says so.
      await session.run(INSTALL_PROBE);
      const framed = await session.runAsync(`
        const told = (${REFUSAL_TOLD})("kestrova://app/index.html");
        const frame = document.createElement("iframe");
        frame.src = "/index.html";
        document.body.appendChild(frame);
        const refused = await told;
        let root = null;
        try { root = frame.contentDocument?.getElementById("root") ?? null; } catch { root = null; }
        frame.remove();
        return { refused, rendered: root !== null };`);
      assertEqual(framed, { refused: true, rendered: false }, "the frame's document refused, the interface not rendered inside it");
    },
  ],
  [
    "the view never leaves the embedded interface",
    async (session) => {
      const opened = await session.run(`return window.open("https://example.org/") === null;`);
      assertEqual(opened, true, "window.open refused");
      // Judged once the shell says it refused the navigation.
      await session.run(INSTALL_PROBE);
      const refused = await session.runAsync(`
        const told = (${REFUSAL_TOLD})("https://example.org/elsewhere");
        setTimeout(() => { location.href = "https://example.org/elsewhere"; }, 0);
        return await told;`);
      assertEqual(refused, true, "the shell's word that it refused the navigation");
      assertEqual(await session.run("return location.href;"), "kestrova://app/index.html", "address");
      await waitFor(session, PAGE_READY, "the page after the refused navigation");
    },
  ],
  [
    "invoke resolves and rejects through the bridge; ungranted operations are refused",
    async (session) => {
      await session.run(INSTALL_PROBE);
      const answers = await session.runAsync(`return {
        unknown: await __e2e.outcome("no_such_thing_cmd", {}),
        recent: await __e2e.outcome("get_recent_files_meta_cmd", { paths: [] }),
        version: await __e2e.outcome("app|version", {}),
        refused: await __e2e.outcome("fs|read_text_file", { path: "/etc/passwd" }),
        ungranted: await __e2e.outcome("dialog|ask", {}),
      };`);
      assertEqual(
        answers.unknown,
        { ok: false, error: "Command no_such_thing_cmd not found", type: "string" },
        "unknown command",
      );
      assertEqual(answers.recent, { ok: true, value: [] }, "get_recent_files_meta_cmd with no paths");
      assertEqual(answers.version, { ok: true, value: "1.0.0" }, "application version");
      assertEqual(
        answers.refused,
        {
          ok: false,
          error: 'Giao diện không được cấp quyền gọi thao tác "fs|read_text_file" của ứng dụng.',
          type: "string",
        },
        "file-system operation",
      );
      assertEqual(answers.ungranted.ok, false, "operation outside the grants allowed");
    },
  ],
  [
    "the window reads a call's argument text as the headless runner does",
    async (session) => {
      // Raw messages, past the page's client: a key given twice, a
      // structured copy instead of the text, and a malformed shell-operation
      // text.  Each is answered, none is read as empty.
      const answers = await session.runAsync(`
        const receiver = window.__KESTROVA_BRIDGE__;
        const original = receiver.settle;
        const seen = new Map();
        receiver.settle = (id, ok, text) => (id >= 900000 ? seen.set(id, { ok, text }) : original(id, ok, text));
        const post = (message) => window.webkit.messageHandlers.kestrova.postMessage(message);
        post({ id: 900001, cmd: "get_recent_files_meta_cmd", args: '{"paths":[],"paths":["a.qvt"]}' });
        post({ id: 900002, cmd: "get_recent_files_meta_cmd", args: { paths: [] } });
        post({ id: 900003, cmd: "app|version", args: "{broken" });
        post({ id: 900004, cmd: "get_recent_files_meta_cmd", args: ' { "paths" : [ ] } ' });
        for (let i = 0; i < 500 && seen.size < 4; i++) await new Promise((resolve) => setTimeout(resolve, 20));
        receiver.settle = original;
        return Object.fromEntries(seen);`);
      const headless = spawnSync(join(binary, "..", "kestrova-invoke"), [], {
        input: '{"cmd":"get_recent_files_meta_cmd","args":{"paths":[],"paths":["a.qvt"]}}\n',
        encoding: "utf8",
      });
      // Both refuse; the window's refusal names the argument, as the
      // dispatcher's reader words it.
      assertEqual(JSON.parse(headless.stdout).ok, false, "headless answer to a repeated key");
      assertEqual(
        answers["900001"],
        {
          ok: false,
          text: "invalid args `paths` for command `get_recent_files_meta_cmd`: duplicate field `paths`",
        },
        "repeated key in the window",
      );
      assertEqual(
        answers["900002"],
        { ok: false, text: 'Lời gọi "get_recent_files_meta_cmd" gửi tham số không phải dạng văn bản JSON.' },
        "structured arguments",
      );
      assertEqual(answers["900003"].ok, false, "malformed operation arguments");
      assert(
        answers["900003"].text.startsWith('Tham số của thao tác "app|version" không đọc được: '),
        `malformed operation: ${answers["900003"].text}`,
      );
      assertEqual(answers["900004"], { ok: true, text: "[]" }, "argument text with spacing");
    },
  ],
  [
    "the window takes an export's bytes as slices and refuses faulty ones with an answer",
    async (session) => {
      // Raw messages, past the page's client: a call whose slices come
      // whole, one with a slice out of order, one naming bytes it never
      // sent, one with a slice that is not text, and bytes for a shell
      // operation.
      const path = join(process.env.HOME, "slices.xlsx");
      const answers = await session.runAsync(
        `const receiver = window.__KESTROVA_BRIDGE__;
        const original = receiver.settle;
        const seen = new Map();
        receiver.settle = (id, ok, text) => (id >= 900000 ? seen.set(id, { ok, text }) : original(id, ok, text));
        const post = (message) => window.webkit.messageHandlers.kestrova.postMessage(message);
        const call = (id, bytes) => ({ id, cmd: "write_export_file_cmd", args: JSON.stringify({ path: arguments[0] }), bytes });
        post({ id: 900101, slice: { key: "bytes", total: 7, at: 0, text: "UEsD" } });
        post({ id: 900101, slice: { key: "bytes", total: 7, at: 3, text: "BADogA==" } });
        post(call(900101, ["bytes"]));
        post({ id: 900102, slice: { key: "bytes", total: 7, at: 0, text: "UEsD" } });
        post({ id: 900102, slice: { key: "bytes", total: 7, at: 4, text: "BADogA==" } });
        post(call(900102, ["bytes"]));
        post(call(900103, ["bytes"]));
        post({ id: 900104, slice: { key: "bytes", total: 3, at: 0, text: [1, 2] } });
        post({ id: 900105, slice: { key: "bytes", total: 3, at: 0, text: "UEsD" } });
        post({ id: 900105, cmd: "app|version", args: "{}", bytes: ["bytes"] });
        for (let i = 0; i < 500 && seen.size < 5; i++) await new Promise((resolve) => setTimeout(resolve, 20));
        await new Promise((resolve) => setTimeout(resolve, 200));
        receiver.settle = original;
        return Object.fromEntries(seen);`,
        path,
      );
      assertEqual(answers["900101"], { ok: true, text: JSON.stringify(path) }, "whole slices");
      assertEqual(readFileSync(path).toString("hex"), "504b030400e880", "the written bytes");
      // The slice out of order is answered; the call after it then finds no bytes.
      assertEqual(answers["900102"].ok, false, "slice out of order");
      assertEqual(
        answers["900103"],
        { ok: false, text: 'Lời gọi "write_export_file_cmd" thiếu dữ liệu byte của tham số "bytes".' },
        "bytes never sent",
      );
      assertEqual(
        answers["900104"],
        { ok: false, text: "Lời gọi số 900104 gửi một phần dữ liệu byte không đúng dạng {key, total, at, text}." },
        "slice text that is not text",
      );
      assertEqual(
        answers["900105"],
        { ok: false, text: 'Thao tác "app|version" không nhận tham số dạng byte.' },
        "bytes for a shell operation",
      );
    },
  ],
  [
    "an asynchronous command answers from its worker while the page keeps working",
    async (session) => {
      await session.run(INSTALL_PROBE);
      // The background solve runs as a task off the main thread; its answer
      // comes back through the main loop while other calls go on meanwhile.
      const answers = await session.runAsync(`
        const background = __e2e.outcome("start_background_solve_cmd", { config: {}, autoSave: false });
        const during = await Promise.all([1, 2, 3].map(() => __e2e.outcome("app|version", {})));
        return { background: await background, during };`);
      assertEqual(answers.during.map((answer) => answer.value), ["1.0.0", "1.0.0", "1.0.0"], "calls meanwhile");
      assertEqual(typeof answers.background.ok, "boolean", "background solve settled");
      if (!answers.background.ok) assertEqual(answers.background.type, "string", "error type");
    },
  ],
  [
    "the updater refuses to install anything it has not downloaded and verified",
    async (session) => {
      await session.run(INSTALL_PROBE);
      const answers = await session.runAsync(`return {
        download: await __e2e.outcome("updater|download_and_install", {}),
        install: await __e2e.outcome("updater|install", {}),
        // Runs on the updater's own thread; whatever the network says, the
        // call settles and the page goes on.
        check: await __e2e.outcome("updater|check", { timeout: 3000 }),
        version: await __e2e.outcome("app|version", {}),
      };`);
      assertEqual(
        answers.download,
        { ok: false, error: "Chưa có bản cập nhật nào được tìm thấy.", type: "string" },
        "download without a release",
      );
      assertEqual(
        answers.install,
        { ok: false, error: "Bản cập nhật chưa được tải về và xác thực.", type: "string" },
        "install without a download",
      );
      assert(answers.check.ok || answers.check.type === "string", `check: ${JSON.stringify(answers.check)}`);
      assertEqual(answers.version.value, "1.0.0", "version after the check");
    },
  ],
  [
    "listen receives solve-progress from a worker thread and stops after unlisten",
    async (session) => {
      await session.run(INSTALL_PROBE);
      const first = [
        { phase: "Bắt đầu", percent: 0 },
        { phase: "Vòng 1", percent: 40 },
      ];
      const later = [{ phase: "Hoàn tất", percent: 100 }];
      const received = await session.runAsync(
        `const [first, later] = args;
         const received = [];
         const unlisten = __e2e.client.listen("solve-progress", (payload) => received.push(payload));
         await __e2e.client.invoke("automation|emit_event", { event: "solve-progress", payloads: first });
         unlisten();
         await __e2e.client.invoke("automation|emit_event", { event: "solve-progress", payloads: later });
         return received;`,
        first,
        later,
      );
      assertEqual(received, first, "events received");
    },
  ],
  [
    "an event the page emits through the shell reaches its listeners",
    async (session) => {
      await session.run(INSTALL_PROBE);
      const received = await session.runAsync(`
        const received = [];
        const unlisten = __e2e.client.listen("solve-progress", (payload) => received.push(payload));
        const answer = await __e2e.outcome("event|emit", { event: "solve-progress", payload: { percent: 7 } });
        // The event comes on its own, after the answer.  Events come in the
        // order they were emitted: a second one, emitted once the first is
        // in, ends the wait, and any copy of the first would be in before it.
        const until = async (done) => {
          for (let i = 0; i < 1000 && !done(); i++) await new Promise((resolve) => setTimeout(resolve, 20));
        };
        await until(() => received.length > 0);
        await __e2e.outcome("event|emit", { event: "solve-progress", payload: { percent: 8 } });
        await until(() => received.some((payload) => payload.percent === 8));
        unlisten();
        const nameless = await __e2e.outcome("event|emit", {});
        return { answer, received, nameless };`);
      assertEqual(received.answer, { ok: true, value: null }, "emit answer");
      assertEqual(received.received, [{ percent: 7 }, { percent: 8 }], "events received");
      assertEqual(
        received.nameless,
        { ok: false, error: 'Thao tác "event|emit" cần tên sự kiện `event`.', type: "string" },
        "emit without a name",
      );
    },
  ],
  [
    "a screenshot of the window is saved",
    async (session) => {
      // The first frames may still lack the text; wait until the fonts are
      // in and two frames have been drawn.
      await session.runAsync(`await document.fonts.ready;
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));`);
      const png = Buffer.from(await session.screenshot(), "base64");
      assert(png.subarray(1, 4).toString() === "PNG", "screenshot is not a PNG");
      writeFileSync(join(artifacts, "main-window.png"), png);
    },
  ],
  [
    "the window keeps its minimum size and can be enlarged",
    async (session) => {
      // The window reaches its new size some time after the request (the
      // window manager and the page each answer in their own time), so the
      // sizes are waited for, never read once.
      const resize = (width, height) =>
        webdriver("POST", `/session/${session.id}/window/rect`, { width, height });
      const outer = async () => {
        const rect = await webdriver("GET", `/session/${session.id}/window/rect`);
        return [rect.width, rect.height];
      };
      const INNER = "return [window.innerWidth, window.innerHeight];";
      const same = (expected) => (value) => JSON.stringify(value) === JSON.stringify(expected);
      const until = async (read, expected, what) => {
        const deadline = Date.now() + 15000;
        for (;;) {
          const value = await read();
          if (same(expected)(value)) return;
          if (Date.now() > deadline) assertEqual(value, expected, what);
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
      };
      await resize(700, 400);
      await until(outer, [1080, 680], "window after shrinking");
      await waitForValue(session, INNER, same([1080, 680]), "inner size after shrinking");
      await resize(1600, 1000);
      await waitForValue(session, INNER, same([1600, 1000]), "inner size after enlarging");
    },
  ],
];

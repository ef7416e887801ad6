// Imports a FET file into a project without a window: the same import the
// export page runs, with jsdom's XML parser, driving kestrova-invoke.
//
//   npm run --silent fet-import -- FILE.fet --project SCHOOL.qvt [--invoke PATH]
//
// It opens the project, reads it (get_project_data_cmd), then prints every
// further call on standard output, one JSON line each in kestrova-invoke's
// call form ({"cmd": ..., "args": {...}}), as it sends it: the one batch
// that writes the whole file in one transaction.  The summary goes to
// standard error; a refused file or batch ends with exit code 1 and leaves
// the project as it was.
// The printed lines can be replayed later with kestrova-invoke on a copy
// of the same project.
import { spawn } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { JSDOM } from "jsdom";
import { GeneratedCommands } from "../src/commands/generated";
import { importFetText } from "../src/import/fet/fetImport";

const USAGE = "Cách dùng: npm run --silent fet-import -- TỆP.fet --project DỰ_ÁN.qvt [--invoke ĐƯỜNG_DẪN/kestrova-invoke]";

// The answer to a project path that names no file: the import needs an
// existing project, and the line that makes an empty one.
export function missingProjectText(project: string, invoke: string): string {
  const create = JSON.stringify({ cmd: "create_project_cmd", args: { path: project, schoolInfo: null, password: null } });
  return [
    `Không tìm thấy tệp dự án ${project}: lệnh nhập FET cần một dự án đã có (nó nhập thêm vào dự án, không tạo dự án mới).`,
    `Tạo một dự án trống trước, rồi chạy lại lệnh nhập:`,
    `  printf '%s\\n' '${create}' | ${invoke}`,
  ].join("\n");
}

function parseArgs(argv: string[]): { file: string; project: string; invoke: string } | null {
  const here = dirname(fileURLToPath(import.meta.url));
  let file = "";
  let project = process.env.KESTROVA_PROJECT ?? "";
  let invoke = resolve(here, "../../build/bin/kestrova-invoke");
  for (let i = 0; i < argv.length; i += 1) {
    const arg = argv[i];
    if (arg === "--project") project = argv[++i] ?? "";
    else if (arg === "--invoke") invoke = argv[++i] ?? "";
    else if (!file) file = arg;
    else return null;
  }
  return file && project ? { file, project: resolve(project), invoke } : null;
}

// One kestrova-invoke process; each call carries an id and waits for the
// answer line with that id.
function startInvoke(path: string) {
  const child = spawn(path, [], { stdio: ["pipe", "pipe", "inherit"] });
  const waiting = new Map<number, { resolve: (value: unknown) => void; reject: (error: Error) => void }>();
  let nextId = 1;
  createInterface({ input: child.stdout }).on("line", (line) => {
    let answer: { id?: number; ok?: boolean; value?: unknown; error?: string };
    try {
      answer = JSON.parse(line);
    } catch {
      return;
    }
    const pending = answer.id !== undefined ? waiting.get(answer.id) : undefined;
    if (!pending || answer.id === undefined) return;
    waiting.delete(answer.id);
    if (answer.ok) pending.resolve(answer.value);
    else pending.reject(new Error(answer.error ?? "kestrova-invoke: lỗi không rõ"));
  });
  child.on("exit", () => {
    for (const pending of waiting.values()) pending.reject(new Error("kestrova-invoke đã dừng trước khi trả lời."));
    waiting.clear();
  });
  const call = (cmd: string, args: Record<string, unknown>) =>
    new Promise<unknown>((resolvePromise, reject) => {
      const id = nextId++;
      waiting.set(id, { resolve: resolvePromise, reject });
      child.stdin.write(`${JSON.stringify({ cmd, args, id })}\n`);
    });
  return { call, close: () => child.stdin.end(), child };
}

async function main(): Promise<number> {
  const args = parseArgs(process.argv.slice(2));
  if (!args) {
    process.stderr.write(`${USAGE}\n`);
    return 2;
  }
  // The import adds to a project as it stands; it makes none.
  if (!existsSync(args.project)) {
    process.stderr.write(`${missingProjectText(args.project, args.invoke)}\n`);
    return 1;
  }
  const text = readFileSync(args.file, "utf8");
  const invoke = startInvoke(args.invoke);
  const failed = await new Promise<Error | null>((done) => {
    invoke.child.once("error", done);
    invoke.child.once("spawn", () => done(null));
  });
  if (failed) {
    process.stderr.write(`Không chạy được ${args.invoke}: ${failed.message}\n`);
    return 1;
  }
  try {
    await invoke.call("open_project_cmd", { path: args.project });
    let opened = false;
    const commands = new GeneratedCommands(async (cmd, callArgs) => {
      // The opening read is the import's own; every later call is printed.
      if (opened) process.stdout.write(`${JSON.stringify({ cmd, args: callArgs })}\n`);
      opened = true;
      return invoke.call(cmd, callArgs);
    });
    const parser = new new JSDOM("").window.DOMParser();
    const result = await importFetText(text, parser, commands);
    if (!result.ok) {
      process.stderr.write(`${result.error}\n`);
      return 1;
    }
    process.stderr.write(`${result.summary}\n`);
    return 0;
  } catch (error) {
    process.stderr.write(`${error instanceof Error ? error.message : String(error)}\n`);
    return 1;
  } finally {
    invoke.close();
  }
}

process.exitCode = await main();

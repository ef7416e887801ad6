// Building an export file off the page's thread.  One worker is started on
// the first export and kept while the export pages are open; each request
// carries an id so answers find their caller.  Leaving the export pages
// ends the worker (once its last request is answered): a worker that had
// built the files of a sixty-class school held more than a gigabyte of the
// web process for as long as the program ran.  Where a worker cannot start (the tests' DOM, a policy that
// refuses it), the file is built on the page as before, so an export never
// fails for want of a worker.
import type { BuiltFile, ExportJob } from "./exportJobs";

// The builders themselves, loaded only where the page must build a file:
// they hold the spreadsheet and document libraries.
async function runExportJob(job: ExportJob): Promise<BuiltFile[]> {
  return (await import("./exportJobs")).runExportJob(job);
}

type Pending = { resolve: (files: BuiltFile[]) => void; reject: (error: Error) => void; job: ExportJob };

let worker: Worker | null = null;
let broken = false;
let nextId = 1;
const pending = new Map<number, Pending>();
let releaseWhenIdle = false;

function endWorker(): void {
  releaseWhenIdle = false;
  worker?.terminate();
  worker = null;
}

// Ends the worker now, or after the requests it is building; the next
// export starts a fresh one.
export function releaseExportWorker(): void {
  if (!worker) return;
  if (pending.size > 0) releaseWhenIdle = true;
  else endWorker();
}

export function exportWorkerRunning(): boolean {
  return worker !== null;
}

// Where the last file was built: "worker" or "page"; also left as a
// performance mark ("kestrova:export-worker" or "kestrova:export-page"),
// which the end-to-end run prints beside the frozen time.
export let lastExportThread: "worker" | "page" | null = null;

function builtOn(thread: "worker" | "page"): void {
  lastExportThread = thread;
  if (typeof performance !== "undefined" && typeof performance.mark === "function") performance.mark(`kestrova:export-${thread}`);
}

function failAll(): void {
  broken = true;
  worker?.terminate();
  worker = null;
  // Requests the worker could not answer are built on the page instead.
  for (const [id, request] of pending) {
    pending.delete(id);
    builtOn("page");
    runExportJob(request.job).then(request.resolve, request.reject);
  }
}

function startWorker(): Worker | null {
  if (broken || typeof Worker === "undefined") return null;
  if (worker) return worker;
  try {
    worker = new Worker(new URL("./exportWorker.ts", import.meta.url), { type: "module" });
  } catch {
    broken = true;
    return null;
  }
  worker.onmessage = (event: MessageEvent<{ id: number; ok: boolean; files?: BuiltFile[]; error?: string }>) => {
    const request = pending.get(event.data.id);
    if (!request) return;
    pending.delete(event.data.id);
    if (event.data.ok) {
      builtOn("worker");
      request.resolve(event.data.files ?? []);
    }
    else request.reject(new Error(event.data.error ?? "Không tạo được tệp xuất."));
    if (releaseWhenIdle && pending.size === 0) endWorker();
  };
  worker.onerror = (event) => {
    event.preventDefault();
    failAll();
  };
  worker.onmessageerror = () => failAll();
  return worker;
}

export function buildExportFiles(job: ExportJob): Promise<BuiltFile[]> {
  releaseWhenIdle = false;
  const running = startWorker();
  if (!running) {
    builtOn("page");
    return runExportJob(job);
  }
  return new Promise<BuiltFile[]>((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject, job });
    try {
      running.postMessage({ id, job });
    } catch {
      failAll();
    }
  });
}

// Export files built off the page's thread: answers find their caller by
// id, and where no worker starts (or it fails) the file is built on the
// page, so an export never fails for want of a worker.
import { afterEach, describe, expect, it, vi } from "vitest";
import type { ExportJob } from "../../src/export/worker/exportJobs";
import { makeProject } from "../fakeBridge";

const job: ExportJob = { kind: "teacher_summary", project: makeProject() };

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
});

// A worker that answers in reverse order of the requests, as a real one may.
class ReversingWorker {
  onmessage: ((event: { data: unknown }) => void) | null = null;
  onerror: ((event: { preventDefault: () => void }) => void) | null = null;
  onmessageerror: (() => void) | null = null;
  private queue: { id: number; job: ExportJob }[] = [];
  postMessage(message: { id: number; job: ExportJob }) {
    this.queue.push(message);
    if (this.queue.length === 2) {
      for (const m of this.queue.reverse()) this.onmessage?.({ data: { id: m.id, ok: true, files: [{ bytes: new Uint8Array([m.id]) }] } });
    }
  }
  terminate() {}
}

class FailingWorker extends ReversingWorker {
  postMessage() {
    setTimeout(() => this.onerror?.({ preventDefault: () => {} }), 0);
  }
}

describe("building export files off the page's thread", () => {
  it("each answer goes to its own request", async () => {
    vi.stubGlobal("Worker", ReversingWorker);
    const offThread = await import("../../src/export/worker/offThread");
    const [first, second] = await Promise.all([offThread.buildExportFiles(job), offThread.buildExportFiles(job)]);
    expect([first[0].bytes[0], second[0].bytes[0]]).toEqual([1, 2]);
    expect(offThread.lastExportThread).toBe("worker");
  });

  it.each([
    ["no worker in this environment", undefined],
    ["a worker that fails to load", FailingWorker],
  ])("%s: the workbook is built on the page", async (_name, WorkerClass) => {
    vi.stubGlobal("Worker", WorkerClass);
    const offThread = await import("../../src/export/worker/offThread");
    const [file] = await offThread.buildExportFiles(job);
    // A workbook is a ZIP archive: it starts with "PK".
    expect(String.fromCharCode(file.bytes[0], file.bytes[1])).toBe("PK");
    expect(offThread.lastExportThread).toBe("page");
  });
});

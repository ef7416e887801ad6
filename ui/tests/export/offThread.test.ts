// Export files built off the page's thread: answers find their caller by
// id, and where no worker starts (or it fails) the file is built on the
// page, so an export never fails for want of a worker; the website and the
// timetable image are such files too.
import { afterEach, describe, expect, it, vi } from "vitest";
import type { ExportJob } from "../../src/export/worker/exportJobs";
import { makeProject } from "../fakeBridge";
import { assignment, placed, schoolClass, subject, teacher } from "../fixtures";
import { DEFAULT_CELL_OPTIONS } from "../../src/export/cellLabel";
import type { SurfaceFactory } from "../../src/export/png/canvas";
import { DEFAULT_WEBSITE_OPTIONS } from "../../src/export/website/timetableWebsite";
import { recordingContext } from "../helpers/canvas";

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

  // A worker that had built a big school's files kept more than a gigabyte
  // for as long as the program ran: leaving the export pages ends it, once
  // the requests it builds are answered.
  it("releasing ends the worker after its last answer; the next export starts a new one", async () => {
    const started: ReversingWorker[] = [];
    const ended: ReversingWorker[] = [];
    class CountedWorker extends ReversingWorker {
      constructor() {
        super();
        started.push(this);
      }
      terminate() {
        ended.push(this);
      }
    }
    vi.stubGlobal("Worker", CountedWorker);
    const offThread = await import("../../src/export/worker/offThread");
    const first = offThread.buildExportFiles(job);
    offThread.releaseExportWorker();
    expect(ended).toHaveLength(0);
    const second = offThread.buildExportFiles(job);
    await Promise.all([first, second]);
    expect(offThread.exportWorkerRunning()).toBe(true);
    offThread.releaseExportWorker();
    expect([offThread.exportWorkerRunning(), ended.length]).toEqual([false, 1]);
    const third = offThread.buildExportFiles(job);
    const fourth = offThread.buildExportFiles(job);
    await Promise.all([third, fourth]);
    expect(started).toHaveLength(2);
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

// A worker without an OffscreenCanvas of its own.
class NoCanvasWorker extends ReversingWorker {
  postMessage(message: { id: number; job: ExportJob }) {
    setTimeout(() => this.onmessage?.({ data: { id: message.id, ok: false, error: "kestrova:no-worker-canvas" } }), 0);
  }
}

describe("the website and the PNG image are worker jobs", () => {
  const school = makeProject({ classes: [schoolClass(1)], subjects: [subject(1)], teachers: [teacher(1)], assignments: [assignment(1, 1, 1, 1, 1)], scheduleSlots: [placed(1, 1, 0, 0, 0)] });
  const image = { view: "class" as const, entityId: 1, sessionFilter: "all", options: DEFAULT_CELL_OPTIONS };
  const drawing: SurfaceFactory = () => ({ context: recordingContext(() => {}), toPng: async () => new Uint8Array([137, 80, 78, 71]) });

  it("the website's page is built as bytes of its HTML", async () => {
    const { runExportJob } = await import("../../src/export/worker/exportJobs");
    const [file] = await runExportJob({ kind: "timetable_website", project: school, options: DEFAULT_WEBSITE_OPTIONS });
    expect(new TextDecoder().decode(file.bytes.slice(0, 15)).toLowerCase()).toBe("<!doctype html>");
  });

  it("the image is drawn on the surfaces handed in and named after its class; without any it says so", async () => {
    const { runExportJob } = await import("../../src/export/worker/exportJobs");
    const [file] = await runExportJob({ kind: "timetable_png", project: school, request: image }, drawing);
    expect([...file.bytes]).toEqual([137, 80, 78, 71]);
    expect(file.fileName).toBe(`TKB_Lop_${school.classes[0].name}.png`);
    await expect(runExportJob({ kind: "timetable_png", project: school, request: image }, null)).rejects.toThrow("kestrova:no-worker-canvas");
  });

  it("a worker that cannot draw leaves the image to the page", async () => {
    vi.stubGlobal("Worker", NoCanvasWorker);
    const jobs = await import("../../src/export/worker/exportJobs");
    const onPage = vi.spyOn(jobs, "runExportJob").mockResolvedValue([{ bytes: new Uint8Array([1]), fileName: "TKB_Lop_10A1.png" }]);
    const { exportTimetablePngOffThread } = await import("../../src/export/workerExports");
    const saved: unknown[][] = [];
    const commands = { saveExportFile: async (...args: unknown[]) => (saved.push(args), "/x/TKB_Lop_10A1.png") };
    expect(await exportTimetablePngOffThread(school, image, commands as never)).toBe("/x/TKB_Lop_10A1.png");
    expect(onPage).toHaveBeenCalledTimes(1);
    expect(saved[0].slice(1)).toEqual(["TKB_Lop_10A1.png", "Ảnh PNG độ phân giải cao", ["png"], { exportDir: "", openAfterSave: true, mode: "direct" }]);
  });
});

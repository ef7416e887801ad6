// The web worker that builds export files off the page's thread: a big
// school's Word document froze the window for a second when built on it.
// It answers each request with the files' bytes (moved, not copied) or
// the error's text.  Its images are drawn on an OffscreenCanvas.
import { runExportJob, type ExportJob } from "./exportJobs";
import { offscreenSurfaceFactory } from "./offscreenSurface";

interface WorkerScope {
  onmessage: ((event: MessageEvent<{ id: number; job: ExportJob }>) => void) | null;
  postMessage: (message: unknown, transfer: Transferable[]) => void;
}

const scope = self as unknown as WorkerScope;
const surfaces = offscreenSurfaceFactory();

scope.onmessage = (event) => {
  const { id, job } = event.data;
  runExportJob(job, surfaces).then(
    (files) => scope.postMessage({ id, ok: true, files }, files.map((f) => f.bytes.buffer as ArrayBuffer)),
    (error: unknown) => scope.postMessage({ id, ok: false, error: error instanceof Error ? error.message : String(error) }, []),
  );
};

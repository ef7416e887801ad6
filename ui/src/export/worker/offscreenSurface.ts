// A drawing surface for the web worker: an OffscreenCanvas, whose PNG is
// encoded on the worker's thread (the page's canvas froze the window for
// most of a second encoding a 2480 px image).  Null where the worker has
// no OffscreenCanvas; the image is then drawn on the page.
import type { DrawingSurface, SurfaceFactory } from "../png/canvas";

// The answer of a worker that cannot draw (no OffscreenCanvas): the page
// draws the image itself.
export const NO_WORKER_CANVAS = "kestrova:no-worker-canvas";

export function offscreenSurfaceFactory(): SurfaceFactory | null {
  if (typeof OffscreenCanvas === "undefined") return null;
  return (width, height): DrawingSurface => {
    const canvas = new OffscreenCanvas(width, height);
    return {
      context: canvas.getContext("2d") as unknown as DrawingSurface["context"],
      toPng: async () => {
        try {
          const blob = await canvas.convertToBlob({ type: "image/png" });
          return new Uint8Array(await blob.arrayBuffer());
        } catch {
          return null;
        }
      },
    };
  };
}

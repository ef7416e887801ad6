// The little of a 2-D canvas the image drawers use, and the page's own
// canvas behind it.  Drawing against this shape lets the tests hand in a
// recorder and read back what was drawn where.

export interface Canvas2D {
  fillStyle: string | CanvasGradient | CanvasPattern;
  strokeStyle: string | CanvasGradient | CanvasPattern;
  lineWidth: number;
  font: string;
  textAlign: CanvasTextAlign;
  textBaseline: CanvasTextBaseline;
  scale(x: number, y: number): void;
  fillRect(x: number, y: number, w: number, h: number): void;
  strokeRect(x: number, y: number, w: number, h: number): void;
  fillText(text: string, x: number, y: number): void;
  measureText?(text: string): { width: number };
}

export interface DrawingSurface {
  context: Canvas2D | null;
  // The PNG bytes of what was drawn, or null when the canvas gives none.
  toPng(): Promise<Uint8Array | null>;
}

// A canvas of `width` by `height` device pixels.
export type SurfaceFactory = (width: number, height: number) => DrawingSurface;

export const pageSurface: SurfaceFactory = (width, height) => {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  return {
    context: canvas.getContext("2d"),
    toPng: () =>
      new Promise((resolve) => {
        canvas.toBlob(async (blob) => {
          if (!blob) return resolve(null);
          resolve(new Uint8Array(await blob.arrayBuffer()));
        }, "image/png");
      }),
  };
};

export const IMAGE_FONT = "'Segoe UI', Arial, sans-serif";

export function font(spec: string, px: number): string {
  return `${spec} ${px}px ${IMAGE_FONT}`;
}

// Centred text in a box, on its middle.
export function centredText(ctx: Canvas2D, text: string, x: number, y: number, w: number, h: number, dy = 0): void {
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  ctx.fillText(text, x + w / 2, y + h / 2 + dy);
}

export function box(ctx: Canvas2D, x: number, y: number, w: number, h: number, fill: string | null, outline: string | null, lineWidth = 1): void {
  if (fill) {
    ctx.fillStyle = fill;
    ctx.fillRect(x, y, w, h);
  }
  if (outline) {
    ctx.strokeStyle = outline;
    ctx.lineWidth = lineWidth;
    ctx.strokeRect(x, y, w, h);
  }
}

// The text cut, with an ellipsis, to what fits `maxWidth` in the context's
// current font; unchanged when it fits or the context cannot measure.
export function fittedText(ctx: Canvas2D, text: string, maxWidth: number): string {
  if (!ctx.measureText || ctx.measureText(text).width <= maxWidth) return text;
  const chars = [...text];
  while (chars.length > 0 && ctx.measureText(chars.join("") + "…").width > maxWidth) chars.pop();
  return chars.length > 0 ? chars.join("").trimEnd() + "…" : "";
}

// The font size at which the text fits `maxWidth`: from `px` down by half
// a pixel to `minPx`; the context keeps the font chosen.  The text itself is
// returned cut to fit when even the smallest size is too wide.
export function shrunkToFit(ctx: Canvas2D, text: string, maxWidth: number, spec: string, px: number, minPx: number): string {
  let size = px;
  ctx.font = font(spec, size);
  while (ctx.measureText && size > minPx && ctx.measureText(text).width > maxWidth) {
    size = Math.max(minPx, size - 0.5);
    ctx.font = font(spec, size);
  }
  return fittedText(ctx, text, maxWidth);
}

// Whether the text fits `maxWidth` in the context's current font (a
// context that cannot measure is trusted).
export function fitsWidth(ctx: Canvas2D, text: string, maxWidth: number): boolean {
  return !ctx.measureText || ctx.measureText(text).width <= maxWidth;
}

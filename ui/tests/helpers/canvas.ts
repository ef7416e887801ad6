// A drawing context for the image tests and figures that draws nothing and
// hands each text it is asked to draw, with where, in which font and colour,
// to the caller: what an image shows can then be checked without pixels.
import type { Canvas2D } from "../../src/export/png/canvas";

export interface Drawn {
  text: string;
  x: number;
  y: number;
  font: string;
  fill: string;
}

export function recordingContext(onText: (drawn: Drawn) => void = () => {}): Canvas2D {
  return {
    fillStyle: "",
    strokeStyle: "",
    lineWidth: 1,
    font: "",
    textAlign: "start",
    textBaseline: "alphabetic",
    scale() {},
    fillRect() {},
    strokeRect() {},
    fillText(text, x, y) {
      onText({ text, x, y, font: this.font, fill: String(this.fillStyle) });
    },
    measureText(text) {
      return { width: approximateTextWidth(text, this.font) };
    },
  };
}

// A stand-in for a font's metrics: 0.6 em a character, a little more in
// bold.  Enough to tell whether a drawer measures and cuts its texts.
export function approximateTextWidth(text: string, font: string): number {
  const px = Number(/(\d+(?:\.\d+)?)px/.exec(font)?.[1] ?? 10);
  const bold = /\b[6-9]00\b|bold/.test(font);
  return [...text].length * px * (bold ? 0.6 : 0.55);
}

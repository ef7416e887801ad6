// The print section's choices and texts, apart from the component so their
// rules can be checked without drawing.
import type { PaperSize } from "../../export/print/paper";
import { IMAGE_VIEWS, type PrintEntity, type PrintView, type SessionChoice } from "../../export/print/printSheets";

export interface PrintChoices {
  view: PrintView;
  entity: "all" | number;
  sessionChoice: SessionChoice;
  paper: PaperSize;
}

// Another view lists other entities: the choice goes back to all of them.
export function withView(choices: PrintChoices, view: PrintView): PrintChoices {
  return { ...choices, view, entity: "all" };
}

export const printButtonText = (paper: PaperSize) => `In ngay / Lưu PDF (${paper})`;

export const NO_PNG_TARGET = "Không có đối tượng nào để xuất ảnh PNG.";
export const pngSuccessText = (path: string) => `Đã xuất ảnh PNG độ phân giải cao: ${path}`;

// The chosen entity, or the first one when all are chosen; null when the
// view draws no image or lists nothing.
export function pngTarget(choices: PrintChoices, entities: readonly PrintEntity[]): number | null {
  if (!IMAGE_VIEWS.includes(choices.view)) return null;
  if (choices.entity !== "all") return entities.some((e) => e.id === choices.entity) ? choices.entity : null;
  return entities[0]?.id ?? null;
}

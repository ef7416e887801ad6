// Paper for the print page: the three sizes offered, which way each view
// lies on the sheet, the printable area inside the 9 mm margins, and how
// tall a timetable row may be so one entity's week fits one page.
//
// Sizes are millimetres; the sheets on screen and in print are laid out in
// the same millimetres, so what the planner sees is what the page holds.

export type PaperSize = "A4" | "A3" | "A5";
export type Orientation = "portrait" | "landscape";

export const PAPER_MARGIN_MM = 9;

// Width and height in portrait.
const PORTRAIT_MM: Record<PaperSize, [number, number]> = {
  A3: [297, 420],
  A4: [210, 297],
  A5: [148, 210],
};

export const PAPER_CHOICES: { id: PaperSize; label: string }[] = [
  { id: "A4", label: "Khổ A4" },
  { id: "A3", label: "Khổ A3" },
  { id: "A5", label: "Khổ A5" },
];

// The teachers' assignment summary is a long list and stands upright;
// every timetable lies on its side.
export function orientationOfView(view: string): Orientation {
  return view === "pcgd_summary" ? "portrait" : "landscape";
}

export interface PaperArea {
  widthMm: number;
  heightMm: number;
}

export function paperSizeMm(paper: PaperSize, orientation: Orientation): PaperArea {
  const [short, long] = PORTRAIT_MM[paper];
  return orientation === "portrait" ? { widthMm: short, heightMm: long } : { widthMm: long, heightMm: short };
}

export function printableArea(paper: PaperSize, orientation: Orientation): PaperArea {
  const page = paperSizeMm(paper, orientation);
  return { widthMm: page.widthMm - 2 * PAPER_MARGIN_MM, heightMm: page.heightMm - 2 * PAPER_MARGIN_MM };
}

// Row heights grow and shrink with the paper: A4 is the measure.
export function paperScale(paper: PaperSize): number {
  return PORTRAIT_MM[paper][0] / PORTRAIT_MM.A4[0];
}

// Type changes less than the paper, so an A5 sheet stays readable and an
// A3 one does not shout.
const TYPE_SCALE: Record<PaperSize, number> = { A3: 1.3, A4: 1, A5: 0.82 };

export function typeScale(paper: PaperSize): number {
  return TYPE_SCALE[paper];
}

export function pageRule(paper: PaperSize, orientation: Orientation): string {
  return `@page{size:${paper} ${orientation};margin:${PAPER_MARGIN_MM}mm}`;
}

export const MM_TO_PX = 96 / 25.4;

// A sheet takes at least 96 % of the printable height; what its head,
// legend and footer (sized with the type) leave is shared by the table's
// rows.  A period row is 44 px on A4 (scaled with the paper) unless that
// would not fit.
export interface RowFit {
  periodRowPx: number;
  separatorRowPx: number;
  headingRowPx: number;
}

export function fitTableRows(
  paper: PaperSize,
  orientation: Orientation,
  periodRows: number,
  separatorRows: number,
  reservedPx: number,
): RowFit {
  const type = typeScale(paper);
  const sheetPx = printableArea(paper, orientation).heightMm * MM_TO_PX * 0.96;
  const headingRowPx = Math.round(26 * type);
  const separatorRowPx = Math.round(20 * type);
  const left = sheetPx - reservedPx * type - headingRowPx - separatorRows * separatorRowPx;
  const wanted = 44 * paperScale(paper);
  const periodRowPx = periodRows > 0 ? Math.max(12, Math.floor(Math.min(wanted, left / periodRows))) : wanted;
  return { periodRowPx, separatorRowPx, headingRowPx };
}

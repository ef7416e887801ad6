// The style sheet of the print sheets.  One text serves the preview in the
// window and the printed pages: sizes are in millimetres or in pixels
// times the paper's scale (--s), so a sheet looks the same on screen as on
// its paper.  Print rules hide the whole program but the print root.
import { pageRule, type Orientation, type PaperSize } from "../../export/print/paper";

export const PRINT_ROOT_ID = "kestrova-print";

const SHEET_STYLE = `
.kp-sheet{box-sizing:border-box;background:#fff;color:#0f172a;font-family:'Be Vietnam Pro','Segoe UI',Arial,sans-serif;
  display:flex;flex-direction:column;justify-content:center;overflow:hidden;font-size:calc(11px*var(--s));
  -webkit-print-color-adjust:exact;print-color-adjust:exact}
.kp-flow{height:auto;justify-content:flex-start}
.kp-body{width:100%}
.kp-head{display:grid;grid-template-columns:1fr 3fr 1fr;align-items:start;border-bottom:calc(3px*var(--s)) solid #1e1b4b;
  padding-bottom:calc(5px*var(--s));margin-bottom:calc(6px*var(--s))}
.kp-head-left{font-size:calc(11px*var(--s));line-height:1.35}
.kp-head-centre{text-align:center}
.kp-head-right{text-align:right;font-size:calc(11px*var(--s));line-height:1.35}
.kp-title{font-size:calc(17px*var(--s));font-weight:800;color:#1e1b4b;line-height:1.2}
.kp-date{font-style:italic;color:#475569;font-size:calc(11px*var(--s));margin-top:calc(2px*var(--s))}
.kp-pill{display:inline-block;margin-top:calc(3px*var(--s));padding:calc(1px*var(--s)) calc(10px*var(--s));border-radius:999px;
  background:#eef2ff;color:#3730a3;font-weight:600;font-size:calc(11px*var(--s))}
.kp-table{width:100%;border-collapse:collapse;table-layout:fixed}
.kp-table th{background:#1e1b4b;color:#fff;font-weight:700;border:1px solid #1e1b4b;font-size:calc(11px*var(--s));padding:0 calc(2px*var(--s))}
.kp-table td{border:1px solid #cbd5e1;text-align:center;vertical-align:middle;padding:0 calc(3px*var(--s));overflow:hidden}
.kp-session{background:#eef2ff;color:#1e1b4b;font-weight:800}
.kp-period{background:#f1f5f9;font-weight:700;color:#1e293b}
.kp-sep td{background:#eef2ff;color:#312e81;font-style:italic;font-weight:700;font-size:calc(10px*var(--s))}
.kp-main{font-weight:700;font-size:calc(11.5px*var(--s));line-height:1.15;overflow:hidden;text-overflow:ellipsis;white-space:nowrap}
.kp-second{font-size:calc(9.5px*var(--s));color:#475569;line-height:1.15;overflow:hidden;text-overflow:ellipsis;white-space:nowrap}
.kp-exception{background:#f3e8ff}
.kp-exception .kp-main{color:#6b21a8}
.kp-legend{margin-top:calc(5px*var(--s));font-size:calc(9.5px*var(--s));line-height:1.3}
.kp-legend b{color:#5b21b6}
.kp-foot{margin-top:calc(5px*var(--s));font-style:italic;color:#64748b;font-size:calc(9.5px*var(--s))}
.kp-classes{font-size:calc(13px*var(--s));line-height:1.6;padding:calc(10px*var(--s)) 0}
.kp-grid td,.kp-grid th{font-size:calc(8.5px*var(--s));padding:calc(1px*var(--s));height:auto;line-height:1.15;word-break:break-word}
.kp-grid td{white-space:normal}
.kp-school .kp-cell-line{white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.kp-school th{white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.kp-grid .kp-left-text{text-align:left}
`;

export function printStyleSheet(paper: PaperSize, orientation: Orientation): string {
  return (
    SHEET_STYLE +
    `@media screen{#${PRINT_ROOT_ID}{display:none}.kp-sheet{box-shadow:0 1px 3px rgba(15,23,42,.18);padding:0}}` +
    `@media print{${pageRule(paper, orientation)}` +
    `html,body{height:auto!important;overflow:visible!important;background:#fff!important}` +
    `body>*:not(#${PRINT_ROOT_ID}){display:none!important}` +
    `#${PRINT_ROOT_ID}{display:block!important}` +
    `#${PRINT_ROOT_ID} .kp-sheet{margin:0;box-shadow:none;border:none;padding:0;break-after:page;page-break-after:always}` +
    `#${PRINT_ROOT_ID} .kp-sheet:last-child{break-after:auto;page-break-after:auto}}`
  );
}

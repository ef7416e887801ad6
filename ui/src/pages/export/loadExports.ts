// The export builders (Excel, Word, images, the website) are loaded when a
// button asks for one, not when the export page opens: the spreadsheet and
// document libraries are over a megabyte of script, and parsing them froze
// the window each time the planner entered "Xuất / In".
export const loadExports = () => import("../../export/saveExports");

// The exports the web worker builds, apart: their module names files and
// talks to the worker, and loads neither library on the page.
export const loadWorkerExports = () => import("../../export/workerExports");

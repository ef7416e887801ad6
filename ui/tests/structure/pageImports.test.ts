// @vitest-environment node
// The rooms of the interface: a page folder is changed without opening
// another page's folder, and the shared code (components, lib, store,
// exports, imports, the shell) depends on no page.  Only the page registry,
// which the frame asks for a page, reaches into the page folders.
import { readFileSync } from "node:fs";
import { dirname, join, relative, resolve, sep } from "node:path";
import { describe, expect, it } from "vitest";
import { sourceFiles, src } from "../helpers/sourceTree";

const pagesDir = join(src, "pages");
const REGISTRY = join(pagesDir, "registry.ts");

// Every relative module a file names: static imports, re-exports and
// dynamic import() calls.
function importedPaths(file: string, text: string): string[] {
  const found: string[] = [];
  for (const match of text.matchAll(/(?:from\s+|import\s*\(\s*|import\s+)["'](\.{1,2}\/[^"']+)["']/g))
    found.push(resolve(dirname(file), match[1]));
  return found;
}

// The page folder a path lies in, or null outside the page folders.
function pageOf(path: string): string | null {
  const rel = relative(pagesDir, path);
  if (rel.startsWith("..") || rel === "") return null;
  const parts = rel.split(sep);
  return parts.length > 1 ? parts[0] : null;
}

function crossRoomImports(files: readonly string[], read: (file: string) => string): string[] {
  const faults: string[] = [];
  for (const file of files) {
    if (file === REGISTRY) continue;
    const from = pageOf(file);
    for (const target of importedPaths(file, read(file))) {
      const to = pageOf(target);
      if (to === null || to === from) continue;
      faults.push(`${relative(src, file)} → ${relative(src, target)}`);
    }
  }
  return faults;
}

describe("interface rooms", () => {
  it("no page imports another page's folder, and nothing outside the pages imports a page", () => {
    const files = sourceFiles(src);
    expect(files.length).toBeGreaterThan(100);
    expect(crossRoomImports(files, (f) => readFileSync(f, "utf8"))).toEqual([]);
  });

  // The check itself: it finds the imports that break the rule.
  it.each([
    ["pages/audit-logs/A.tsx", 'import { X } from "../statistics/StatsParts";', 1],
    ["export/excel/B.ts", 'import { y } from "../../pages/statistics/cellFigures";', 1],
    ["lib/C.ts", 'const P = lazy(() => import("../pages/dashboard/DashboardPage"));', 1],
    ["pages/statistics/D.tsx", 'import { z } from "./cellFigures";\nimport { w } from "../../lib/statistics/cellFigures";', 0],
    ["components/E.tsx", 'export { v } from "../pages/gdpt-2018/rules";', 1],
    ["pages/grades/F.tsx", 'import "../../index.css";', 0],
  ])("%s: %i fault(s)", (file, text, faults) => {
    const path = join(src, file);
    expect(crossRoomImports([path], () => text).length).toBe(faults);
  });
});

// @vitest-environment node
// The module the export buttons load for the exports the web worker builds
// reaches neither the spreadsheet nor the document library through its
// static imports: the page would parse over a megabyte of script on its own
// thread at the first export (the window froze a fifth of a second at
// sixty classes).  Type-only imports vanish from the bundle and dynamic
// import() calls load only when run, so neither counts.
import { existsSync, readFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { describe, expect, it } from "vitest";

const src = resolve(__dirname, "../../src");

function resolveModule(from: string, spec: string, exists: (path: string) => boolean): string | null {
  const base = resolve(dirname(from), spec);
  for (const candidate of [`${base}.ts`, `${base}.tsx`, `${base}/index.ts`, base])
    if (/\.tsx?$/.test(candidate) && exists(candidate)) return candidate;
  return null;
}

// The packages a module reaches by static, value imports and re-exports.
function reachedPackages(entry: string, read: (file: string) => string, exists: (path: string) => boolean = existsSync): Set<string> {
  const packages = new Set<string>();
  const seen = new Set<string>();
  const walk = (file: string) => {
    if (seen.has(file)) return;
    seen.add(file);
    const text = read(file);
    for (const match of text.matchAll(/^\s*(?:import|export)\s+(?!type\b)(?:[^"';]*?\s+from\s+)?["']([^"']+)["']/gm)) {
      const spec = match[1];
      if (!spec.startsWith(".")) {
        packages.add(spec);
        continue;
      }
      const next = resolveModule(file, spec, exists);
      if (next) walk(next);
    }
  };
  walk(entry);
  return packages;
}

describe("light export module", () => {
  it("the worker's exports load neither exceljs nor docx on the page", () => {
    const reached = reachedPackages(resolve(src, "export/workerExports.ts"), (f) => readFileSync(f, "utf8"));
    expect([...reached].filter((p) => p === "exceljs" || p === "docx")).toEqual([]);
  });

  // The check itself finds a library behind a chain of static imports.
  it("finds a library two imports away, and skips type-only and dynamic imports", () => {
    const files: Record<string, string> = {
      [resolve(src, "a.ts")]: 'import { b } from "./b";\nimport type { T } from "./t";\nconst later = () => import("./c");',
      [resolve(src, "b.ts")]: 'export { x } from "./c";',
      [resolve(src, "c.ts")]: 'import ExcelJS from "exceljs";',
      [resolve(src, "t.ts")]: 'import { Document } from "docx";',
    };
    const read = (f: string) => files[f] ?? "";
    const reached = reachedPackages(resolve(src, "a.ts"), read, (f) => f in files);
    expect([...reached]).toEqual(["exceljs"]);
    // The module of the exports built on the page does load the library.
    expect(reachedPackages(resolve(src, "export/saveExports.ts"), (f) => readFileSync(f, "utf8")).has("exceljs")).toBe(true);
  });
});

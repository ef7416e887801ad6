// @vitest-environment node
// One key for a cell of the week and one for a session, both in
// lib/cellKey.ts: a second builder under another module drifts into its own
// text ("0|1|2" beside "0-1-2") and two maps of the same cells stop
// matching.  Keys with an owner in front (a teacher's, a class's, a
// column's cell) are built on cellKey and keep their own names.
import { readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { describe, expect, it } from "vitest";
import { sourceFiles, src } from "../helpers/sourceTree";

const HOME = "lib/cellKey.ts";

const BUILDER = /\b(?:function|const|let|var)\s+(cellKey|cellKeyOf|sessionKey|sessionKeyOf)\b/g;

function keyBuilders(file: string, text: string): string[] {
  const rel = relative(src, file).split("\\").join("/");
  if (rel === HOME) return [];
  return [...text.matchAll(BUILDER)].map((m) => `${rel}: ${m[1]}`);
}

describe("one cell key", () => {
  it("only lib/cellKey.ts builds a cell or session key", () => {
    const found = sourceFiles(src).flatMap((file) => keyBuilders(file, readFileSync(file, "utf8")));
    expect(found).toEqual([]);
  });

  it.each([
    ["pages/a/A.ts", "const cellKey = (day: number, session: number) => `${day}|${session}`;", 1],
    ["lib/statistics/B.ts", "export function cellKeyOf(d: number, s: number, p: number) {}\nexport function sessionKeyOf() {}", 2],
    ["pages/c/C.ts", 'import { cellKey } from "../../lib/cellKey";\nexport const teacherCellKey = (k: string) => `${k}|${cellKey(0, 0, 0)}`;', 0],
    [HOME, "export function cellKey() {}", 0],
  ])("%s: %i builder(s)", (file, text, count) => {
    expect(keyBuilders(join(src, file), text).length).toBe(count);
  });
});

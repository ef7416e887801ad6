// @vitest-environment node
// One store for the whole interface: only the store's own index makes a
// zustand store; every other piece of shared state is a slice of it.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, relative, resolve } from "node:path";
import { describe, expect, it } from "vitest";

const src = resolve(__dirname, "../../src");

function sourceFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return sourceFiles(path);
    return /\.(ts|tsx)$/.test(name) ? [path] : [];
  });
}

describe("one store", () => {
  it("only store/index.ts imports zustand", () => {
    const importers = sourceFiles(src)
      .filter((file) => /from\s+["']zustand(\/[^"']*)?["']/.test(readFileSync(file, "utf8")))
      .map((file) => relative(src, file).split("\\").join("/"));
    expect(importers).toEqual(["store/index.ts"]);
  });
});

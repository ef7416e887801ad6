// @vitest-environment node
// One store for the whole interface: only the store's own index makes a
// zustand store; every other piece of shared state is a slice of it.
import { readFileSync } from "node:fs";
import { relative } from "node:path";
import { describe, expect, it } from "vitest";
import { sourceFiles, src } from "../helpers/sourceTree";

describe("one store", () => {
  it("only store/index.ts imports zustand", () => {
    const importers = sourceFiles(src)
      .filter((file) => /from\s+["']zustand(\/[^"']*)?["']/.test(readFileSync(file, "utf8")))
      .map((file) => relative(src, file).split("\\").join("/"));
    expect(importers).toEqual(["store/index.ts"]);
  });
});

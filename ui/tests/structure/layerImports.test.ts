// @vitest-environment node
// The arrows of the interface run one way.  lib/ holds pure rules: it runs
// no React, reads no store and calls no command, so a rule is tested with
// plain data and used from any view.  The command client sits below the
// store (the store is built on a client), so it reads nothing of the
// store's; and the store's slices name no type of a widget or of the frame,
// which are drawn from the store.  Type-only imports count too: a type
// that a slice holds lives with the store.
import { readFileSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { sourceFiles, src } from "../helpers/sourceTree";

// What a file names, static, type-only and dynamic alike: a package as
// itself, a relative module as its path under src without the extension.
function importedNames(file: string, text: string): string[] {
  const found: string[] = [];
  for (const match of text.matchAll(/(?:from\s+|import\s*\(\s*|import\s+)["']([^"']+)["']/g)) {
    const spec = match[1];
    if (!spec.startsWith(".")) found.push(spec);
    else found.push(relative(src, resolve(dirname(file), spec)).split("\\").join("/").replace(/\.tsx?$/, "").replace(/\/index$/, ""));
  }
  return found;
}

interface Arrow {
  from: string;
  // A name is refused when it equals an entry or lies under it ("store"
  // refuses "store/exportPrefs"; "react" refuses "react-dom" too).
  refused: readonly string[];
  refusedPackages: readonly RegExp[];
}

const ARROWS: readonly Arrow[] = [
  { from: "lib", refused: ["store", "commands/client", "shell", "components", "frame", "pages"], refusedPackages: [/^react(-dom)?(\/|$)/, /^@dnd-kit\//, /^zustand(\/|$)/] },
  { from: "commands", refused: ["store", "components", "frame", "pages", "lib"], refusedPackages: [/^react(-dom)?(\/|$)/, /^zustand(\/|$)/] },
  { from: "store", refused: ["components", "frame", "pages", "shell"], refusedPackages: [/^react(-dom)?(\/|$)/] },
];

function under(name: string, folder: string): boolean {
  return name === folder || name.startsWith(`${folder}/`);
}

function wrongWayImports(files: readonly string[], read: (file: string) => string): string[] {
  const faults: string[] = [];
  for (const file of files) {
    const rel = relative(src, file).split("\\").join("/");
    for (const arrow of ARROWS) {
      if (!under(rel, arrow.from)) continue;
      for (const name of importedNames(file, read(file))) {
        const refused = arrow.refused.some((folder) => under(name, folder)) || arrow.refusedPackages.some((p) => p.test(name));
        if (refused) faults.push(`${rel} → ${name}`);
      }
    }
  }
  return faults;
}

describe("interface arrows", () => {
  it("lib imports no React, store or command client; the client reads nothing of the store's; the slices name no widget or frame type", () => {
    const files = sourceFiles(src);
    expect(files.length).toBeGreaterThan(100);
    expect(wrongWayImports(files, (f) => readFileSync(f, "utf8"))).toEqual([]);
  });

  // The check itself: it finds the imports that run the wrong way.
  it.each([
    ["lib/timetable/A.ts", 'import { useEffect } from "react";', 1],
    ["lib/timetable/B.ts", 'import { client } from "../../commands/client";\nimport type { ProjectData } from "../../commands/generated";', 1],
    ["lib/C.ts", 'import { appStore } from "../store";\nimport { listen } from "../shell/bridge";', 2],
    ["lib/D.ts", 'import { useSensor } from "@dnd-kit/core";\nimport { sessionsInUse } from "./calendar";', 1],
    ["commands/client.ts", 'import { readExportPrefs } from "../store/exportPrefs";\nimport { listen } from "../shell/bridge";', 1],
    ["store/timetableSlice.ts", 'import type { PendingDrop } from "../components/timetable/DropDialogs";\nimport type { Cell } from "../lib/timetable/dropVerdicts";', 1],
    ["store/frameSlice.ts", 'import type { DialogId } from "../frame/navigation";\nimport type { UpdateFound } from "../commands/client";', 1],
    ["components/timetable/E.tsx", 'import { useEffect } from "react";\nimport { appStore } from "../../store";', 0],
  ])("%s: %i fault(s)", (file, text, faults) => {
    expect(wrongWayImports([join(src, file)], () => text).length).toBe(faults);
  });
});

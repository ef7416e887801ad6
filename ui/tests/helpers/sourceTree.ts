// The interface's source tree for the structure tests: its folder and every
// TypeScript file below a folder of it.
import { readdirSync, statSync } from "node:fs";
import { join, resolve } from "node:path";

export const src = resolve(__dirname, "../../src");

export function sourceFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return sourceFiles(path);
    return /\.(ts|tsx)$/.test(name) ? [path] : [];
  });
}

// Reading a written workbook back with openpyxl, a reader of the xlsx format
// that shares no code with the writer: what it sees is what a spreadsheet
// program will see. The tests that use it are skipped where the machine has
// no python3 with openpyxl.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const python = "/usr/bin/python3";

export const hasOpenpyxl =
  existsSync(python) &&
  (() => {
    try {
      execFileSync(python, ["-c", "import openpyxl"]);
      return true;
    } catch {
      return false;
    }
  })();

// Writes the bytes to a file in a temporary folder, runs the script with the
// file's path as its one argument and parses what it prints as JSON. The
// folder goes whatever happens.
export function readWithOpenpyxl<T>(bytes: Uint8Array, script: string): T {
  const dir = mkdtempSync(join(tmpdir(), "kestrova-xlsx-"));
  try {
    const file = join(dir, "book.xlsx");
    writeFileSync(file, bytes);
    return JSON.parse(execFileSync(python, ["-c", script, file], { encoding: "utf8" })) as T;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

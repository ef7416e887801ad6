// The export preferences in local storage and the target they give the
// client's save operations.
import { beforeEach, describe, expect, it } from "vitest";
import { exportTarget, readExportPrefs, writeExportPrefs } from "../../src/store/exportPrefs";

beforeEach(() => localStorage.clear());

describe("export preferences", () => {
  it.each([
    [null, true],
    ["true", true],
    ["false", false],
    ["yes", false],
  ])("auto-open preference %j reads as %j", (stored, expected) => {
    if (stored !== null) localStorage.setItem("qv_export_auto_open", stored);
    expect(readExportPrefs().autoOpen).toBe(expected);
  });

  it.each([
    ["nothing stored", {}, { exportDir: "", openAfterSave: true }],
    ["a folder and no opening", { customDir: "/home/a/Xuat", autoOpen: false }, { exportDir: "/home/a/Xuat", openAfterSave: false }],
  ])("the export target with %s", (_name, stored, expected) => {
    writeExportPrefs(stored);
    expect(exportTarget()).toEqual(expected);
  });
});

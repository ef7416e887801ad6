// @vitest-environment node
// The headless FET import (npm run fet-import) on a real project through
// kestrova-invoke: the calls it prints after the opening read, in order and
// in kestrova-invoke's call form, and the project file that holds the
// imported records afterwards.
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { describe, expect, it } from "vitest";

const invoke = process.env.KESTROVA_INVOKE ?? resolve(__dirname, "../../../build/bin/kestrova-invoke");
const ui = resolve(__dirname, "../..");
const jiti = join(ui, "node_modules/jiti/lib/jiti-cli.mjs");

const FET = `<?xml version="1.0" encoding="UTF-8"?>
<fet version="6.9.0">
<Subjects_List><Subject><Name>Tin học nâng cao</Name><Code>TINNC</Code></Subject></Subjects_List>
<Teachers_List><Teacher><Name>Đặng Thu Hà</Name><Code>GVFET</Code></Teacher></Teachers_List>
<Students_List><Year><Name>Khối 9</Name><Group><Name>9F1</Name></Group></Year></Students_List>
<Rooms_List><Room><Name>Phòng máy 3</Name></Room></Rooms_List>
<Activities_List><Activity><Teacher>Đặng Thu Hà</Teacher><Subject>Tin học nâng cao</Subject><Students>9F1</Students><Duration>2</Duration></Activity></Activities_List>
</fet>`;

// Each case starts Node with the TypeScript loader and a back end: slow on
// a loaded machine, hence the long limit (not a timing check).
describe.runIf(existsSync(invoke) && existsSync(jiti))("npm run fet-import", { timeout: 120_000 }, () => {
  it("prints each bulk call it sends and leaves the records in the project file", () => {
    const dir = mkdtempSync(join(tmpdir(), "kestrova-fet-import-"));
    const env = { ...process.env, HOME: dir, XDG_DATA_HOME: join(dir, "data"), XDG_CONFIG_HOME: join(dir, "config") };
    try {
      const qvt = join(dir, "mau.qvt");
      const created = JSON.parse(execFileSync(invoke, { input: JSON.stringify({ cmd: "create_sample_project_cmd", args: { kind: "thcs", customPath: qvt } }) + "\n", env }).toString());
      expect(created.ok).toBe(true);
      const fetFile = join(dir, "truong.fet");
      writeFileSync(fetFile, FET);

      const run = spawnSync(process.execPath, [jiti, "scripts/fet-import.ts", fetFile, "--project", qvt, "--invoke", invoke], { cwd: ui, env, encoding: "utf8", timeout: 60_000 });
      expect(run.stderr.trim()).toBe("Đã nhập từ FET XML: 1 lớp, 1 GV, 1 môn, 1 phòng, 1 PCGD.");
      expect(run.status).toBe(0);
      const calls = run.stdout.trim().split("\n").map((line) => JSON.parse(line) as { cmd: string; args: { items: unknown[] } });
      expect(calls.map((c) => [c.cmd, c.args.items.length])).toEqual([
        ["bulk_import_rooms_cmd", 1],
        ["bulk_import_subjects_cmd", 1],
        ["bulk_import_teachers_cmd", 1],
        ["bulk_import_classes_cmd", 1],
        ["bulk_import_assignments_cmd", 1],
      ]);

      const reread = JSON.parse(execFileSync(invoke, { input: [JSON.stringify({ cmd: "open_project_cmd", args: { path: qvt } }), ""].join("\n"), env }).toString()).value;
      const nine = reread.classes.find((c: { name: string }) => c.name === "9F1");
      expect(nine).toMatchObject({ grade: 9, note: "Nhập từ FET XML" });
      expect(reread.assignments.filter((a: { classId: number }) => a.classId === nine.id).map((a: { periodsPerWeek: number }) => a.periodsPerWeek)).toEqual([2]);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  it("a refused file ends with code 1 and sends nothing after the opening read", () => {
    const dir = mkdtempSync(join(tmpdir(), "kestrova-fet-import-"));
    const env = { ...process.env, HOME: dir, XDG_DATA_HOME: join(dir, "data"), XDG_CONFIG_HOME: join(dir, "config") };
    try {
      const qvt = join(dir, "mau.qvt");
      execFileSync(invoke, { input: JSON.stringify({ cmd: "create_sample_project_cmd", args: { kind: "tieu_hoc", customPath: qvt } }) + "\n", env });
      const fetFile = join(dir, "xau.fet");
      writeFileSync(fetFile, '<?xml version="1.0"?><!DOCTYPE fet [<!ENTITY x SYSTEM "file:///etc/passwd">]><fet><Teachers_List><Teacher><Name>&x;</Name></Teacher></Teachers_List></fet>');
      const run = spawnSync(process.execPath, [jiti, "scripts/fet-import.ts", fetFile, "--project", qvt, "--invoke", invoke], { cwd: ui, env, encoding: "utf8", timeout: 60_000 });
      expect(run.status).toBe(1);
      expect(run.stdout).toBe("");
      expect(run.stderr.startsWith("Tệp XML không hợp lệ: ")).toBe(true);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  it("without a project it prints how to call it", () => {
    const run = spawnSync(process.execPath, [jiti, "scripts/fet-import.ts", "x.fet"], { cwd: ui, env: { ...process.env, KESTROVA_PROJECT: "" }, encoding: "utf8" });
    expect(run.status).toBe(2);
    expect(run.stderr).toContain("--project");
  });
});

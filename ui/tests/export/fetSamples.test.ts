// @vitest-environment node
// The FET export of each sample project, read and solved by FET's own
// command-line program (Debian's fet-cl), an independent reader of the
// format.  The samples come from the back end through kestrova-invoke.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { describe, expect, it } from "vitest";
import type { ProjectData } from "../../src/commands/generated";
import { buildFetXml } from "../../src/export/fetExport";

const invoke = process.env.KESTROVA_INVOKE ?? resolve(__dirname, "../../../build/bin/kestrova-invoke");
const fetCl = "/usr/bin/fet-cl";

function sampleProject(kind: string, dir: string): ProjectData {
  const call = JSON.stringify({ cmd: "create_sample_project_cmd", args: { kind, customPath: join(dir, `${kind}.qvt`) } });
  const env = { ...process.env, HOME: dir, XDG_DATA_HOME: join(dir, "data"), XDG_CONFIG_HOME: join(dir, "config") };
  const answer = JSON.parse(execFileSync(invoke, { input: call + "\n", env }).toString());
  if (!answer.ok) throw new Error(answer.error);
  return answer.value as ProjectData;
}

describe.runIf(existsSync(invoke) && existsSync(fetCl))("FET export of the samples in fet-cl", () => {
  it.each(["tieu_hoc", "thcs", "thpt"])("%s is read and solved", (kind) => {
    const dir = mkdtempSync(join(tmpdir(), "kestrova-fet-"));
    try {
      const data = sampleProject(kind, dir);
      const file = join(dir, "school.fet");
      writeFileSync(file, buildFetXml(data));
      const out = join(dir, "out");
      const log = execFileSync(fetCl, [`--inputfile=${file}`, `--outputdir=${out}`, "--timelimitseconds=60"], {
        env: { ...process.env, HOME: dir, QT_QPA_PLATFORM: "offscreen" },
        timeout: 120_000,
      }).toString();
      expect(log).toContain("Simulation successful");
      // Every taught period is an activity, the combined lessons' too (the
      // upper-secondary sample's 2-period GDTC over several classes).
      const written = (readFileSync(file, "utf8").match(/<Activity>/g) ?? []).length;
      const periods = (list: { periodsPerWeek: number }[]) => list.filter((x) => x.periodsPerWeek > 0).reduce((n, x) => n + x.periodsPerWeek, 0);
      expect(written).toBe(periods(data.assignments) + periods(data.combinedAssignments));
      // FET's own activities file lists each of them with a time.
      const activitiesXml = readdirSync(out, { recursive: true }).map(String).find((f) => f.endsWith("_activities.xml"));
      expect(activitiesXml).toBeDefined();
      const placed = readFileSync(join(out, activitiesXml!), "utf8").match(/<Day>[^<]+<\/Day>/g) ?? [];
      expect(placed.length).toBe(written);
      expect(readdirSync(join(out, "timetables")).length).toBeGreaterThan(0);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }, 180_000);
});

describe.runIf(existsSync(invoke) && existsSync(fetCl))("FET export of namesakes in fet-cl", () => {
  // Namesakes with codes are told apart by them; three without a code by
  // a running number, never by an empty "()".
  it.each([
    ["two teachers of the same full name", 2, false],
    ["three teachers of the same full name without a code", 3, true],
  ])("keeps %s apart", (_, count, withoutCode) => {
    const dir = mkdtempSync(join(tmpdir(), "kestrova-fet-"));
    try {
      const data = sampleProject("thcs", dir);
      const first = data.teachers[0];
      const same = new Set(data.teachers.slice(0, count).map((t) => t.id));
      const twins = {
        ...data,
        teachers: data.teachers.map((t) =>
          same.has(t.id) ? { ...t, lastName: first.lastName, firstName: first.firstName, code: withoutCode ? "" : t.code } : t,
        ),
      };
      const file = join(dir, "school.fet");
      writeFileSync(file, buildFetXml(twins));
      const out = join(dir, "out");
      const log = execFileSync(fetCl, [`--inputfile=${file}`, `--outputdir=${out}`, "--timelimitseconds=60"], {
        env: { ...process.env, HOME: dir, QT_QPA_PLATFORM: "offscreen" },
        timeout: 120_000,
      }).toString();
      expect(log).not.toMatch(/duplicate teacher/i);
      expect(log).toContain("Simulation successful");
      // FET's own teachers file lists every teacher once.
      const teachersXml = readdirSync(out, { recursive: true }).map(String).find((f) => f.endsWith("_teachers.xml"));
      expect(teachersXml).toBeDefined();
      const listed = readFileSync(join(out, teachersXml!), "utf8").match(/<Teacher name="[^"]*"/g) ?? [];
      expect(new Set(listed).size).toBe(data.teachers.length);
      expect(listed.join("|")).not.toMatch(/\(\s*\)|\( \d/);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }, 180_000);
});

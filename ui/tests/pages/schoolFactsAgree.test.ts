// @vitest-environment node
// One small school written by the real back end, and the load and session
// figures every page shows of it: the dashboard's over-quota list and class
// capacity, the teaching-load statistics, the GDPT pre-check's weekly
// budget, and the assignment check (the report the assignment page and the
// solver panel show).  They must be one figure each.
//
// The school is made so that rules that differ show: teacher T1 has 16
// assigned periods, a combined lesson of three classes (1 period, once)
// and three counted exceptions on the same cell (flag salute, class
// meeting, duty: one period of his week, as he is in one place at a time);
// class 7A's grade has a 4-period morning where the school's has 5.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { PcgdReport, ProjectData } from "../../src/commands/generated";
import { classCapacity, overQuotaTeachers } from "../../src/pages/dashboard/figures";
import { teacherLoads } from "../../src/lib/statistics/teacherLoad";
import { weeklyBudget } from "../../src/pages/gdpt-2018/precheck";
import * as records from "../fixtures/records";

const invoke = process.env.KESTROVA_INVOKE ?? resolve(__dirname, "../../../build/bin/kestrova-invoke");

describe.runIf(existsSync(invoke))("the school's facts on every page", { timeout: 60_000 }, () => {
  const dir = mkdtempSync(join(tmpdir(), "kestrova-facts-"));
  const env = { ...process.env, HOME: dir, XDG_DATA_HOME: join(dir, "data"), XDG_CONFIG_HOME: join(dir, "config") };
  afterAll(() => rmSync(dir, { recursive: true, force: true }));

  const call = (lines: { cmd: string; args: Record<string, unknown> }[]) =>
    execFileSync(invoke, { input: lines.map((l) => JSON.stringify(l)).join("\n") + "\n", env, maxBuffer: 64 << 20 })
      .toString()
      .trim()
      .split("\n")
      .map((line) => JSON.parse(line) as { ok: boolean; value: unknown; error?: string });

  const path = join(dir, "facts.qvt");
  const info = records.schoolInfo({ daysPerWeek: 6, hasMorning: true, hasAfternoon: true, hasEvening: false, morningPeriods: 5, afternoonPeriods: 4 });
  const exception = (id: number, name: string, session: number) => ({ id, name, targetType: "teacher", targetId: -1, day: 0, session, period: 0, countsAsPeriod: true, note: "" });
  let answers: { ok: boolean; value: unknown; error?: string }[] = [];
  let project: ProjectData;
  let report: PcgdReport;
  beforeAll(() => {
    answers = call([
      { cmd: "create_project_cmd", args: { path, schoolInfo: info, password: null } },
      { cmd: "upsert_grade_cmd", args: { item: records.grade({ id: 0, gradeNumber: 7, morningPeriods: 4 }) } },
      {
        cmd: "import_school_batch_cmd",
        args: {
          batch: {
            subjects: [records.subject({ id: -1, code: "TOAN", name: "Toán" })],
            teachers: [records.teacher({ id: -1, code: "T1", lastName: "Nguyễn Văn", firstName: "An", quotaPeriods: 17 })],
            classes: [
              records.schoolClass({ id: -1, code: "6A", name: "6A", grade: 6, sessionMode: "morning" }),
              records.schoolClass({ id: -2, code: "6B", name: "6B", grade: 6, sessionMode: "both" }),
              records.schoolClass({ id: -3, code: "7A", name: "7A", grade: 7, sessionMode: "both" }),
            ],
            assignments: [
              records.assignment({ id: 0, classId: -1, subjectId: -1, teacherId: -1, periodsPerWeek: 8 }),
              records.assignment({ id: 0, classId: -2, subjectId: -1, teacherId: -1, periodsPerWeek: 8 }),
            ],
            combinedAssignments: [
              records.combined({
                id: 0,
                kind: "merge_classes",
                name: "Ghép Toán",
                periodsPerWeek: 1,
                items: [-1, -2, -3].map((classId, i) => ({ id: i, classId, subjectId: -1, teacherId: -1, roomId: null })),
              }),
            ],
            exceptions: [exception(0, "Chào cờ", 0), exception(0, "Sinh hoạt", 0), exception(0, "Trực ban", 0)],
          },
        },
      },
      { cmd: "validate_pcgd_cmd", args: {} },
    ]);
    project = answers[2].value as ProjectData;
    report = answers[3].value as PcgdReport;
  });

  it("builds the school", () => {
    expect(answers.map((a) => a.error ?? "ok")).toEqual(["ok", "ok", "ok", "ok"]);
  });

  it("shows one load for the teacher: dashboard, statistics and the assignment check", () => {
    const teacher = project.teachers.find((t) => t.code === "T1")!;
    const checked = report.teacherStats.find((t) => t.teacherId === teacher.id)!;
    const dashboard = overQuotaTeachers(project).find((t) => t.teacherId === teacher.id);
    const statistics = teacherLoads(project, []).find((l) => l.teacher.id === teacher.id)!;
    expect(checked.totalPeriods).toBe(18);
    expect({ dashboard: dashboard?.load, excess: dashboard?.excess, statistics: statistics.totalPcgd, diff: statistics.diff }).toEqual({
      dashboard: 18,
      excess: 1,
      statistics: 18,
      diff: 1,
    });
  });

  it("shows one load for each class: dashboard and the assignment check", () => {
    for (const c of project.classes)
      expect({ name: c.name, dashboard: classCapacity(project, c).load }).toEqual({
        name: c.name,
        dashboard: report.classStats.find((s) => s.classId === c.id)!.totalPeriods,
      });
  });

  it("shows one week for each class: dashboard, GDPT pre-check and the assignment check", () => {
    const shown = project.classes.map((c) => ({
      name: c.name,
      check: report.classStats.find((s) => s.classId === c.id)!.maxAvailablePeriods,
      dashboard: classCapacity(project, c).capacity,
      gdpt: weeklyBudget(project, c).capacity,
    }));
    expect(shown).toEqual([
      { name: "6A", check: 30, dashboard: 30, gdpt: 30 },
      { name: "6B", check: 54, dashboard: 54, gdpt: 54 },
      { name: "7A", check: 48, dashboard: 48, gdpt: 48 },
    ]);
  });
});

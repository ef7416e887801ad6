// @vitest-environment node
// Every option the coordination page offers, carried out on the real back
// end, leaves a timetable the issue list finds no error in: the class view's
// temporary swaps and substitutes ("Xem theo lớp (Dạy thay)") and the
// exchanges between two teachers ("Tìm phương án đổi tiết"), each judged by
// the back end's hard test before it is offered.
//
// The school is made so that the page's own look at free cells would offer
// options that break a rule: 10A's HOA in the lab could swap with 10A's
// TOAN into Tuesday's cell where 10B holds the lab, 10A's VAN is a required
// double that a swap would split, and T4 teaches Monday's first two periods
// at his limit of two in a row, so that taking 10A's TOAN at the third
// (as a substitute, or repaying T1) would make three.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Assignment, CoordinationProposal, DiagnosticIssue, ProjectData, ProposalVerdict, ScheduleSlot } from "../../../src/commands/generated";
import { classProposals, classWeek, substituteBreaks, substituteSuggestions, swapProposal, swapSuggestions } from "../../../src/pages/coordination/classSubstitutes";
import { buildCoordinationIndex, lessonsOfDay, type CoordinationIndex } from "../../../src/pages/coordination/coordinationIndex";
import { proposalJudge, proposalKey, type ProposalJudge } from "../../../src/pages/coordination/substituteOptions";
import { findSwaps, swapProposals } from "../../../src/pages/coordination/swapPlans";
import { cellOfKey } from "../../../src/lib/cellKey";
import * as records from "../../fixtures/records";

const invoke = process.env.KESTROVA_INVOKE ?? resolve(__dirname, "../../../../build/bin/kestrova-invoke");

type Line = { cmd: string; args: Record<string, unknown> };
type Answer = { ok: boolean; value: unknown; error?: string };

describe.runIf(existsSync(invoke))("coordination options carried out", { timeout: 180_000 }, () => {
  const dir = mkdtempSync(join(tmpdir(), "kestrova-coord-"));
  const env = { ...process.env, HOME: dir, XDG_DATA_HOME: join(dir, "data"), XDG_CONFIG_HOME: join(dir, "config") };
  afterAll(() => rmSync(dir, { recursive: true, force: true }));
  let files = 0;

  const call = (lines: Line[]): Answer[] =>
    execFileSync(invoke, { input: lines.map((l) => JSON.stringify(l)).join("\n") + "\n", env, maxBuffer: 64 << 20 })
      .toString()
      .trim()
      .split("\n")
      .map((line) => JSON.parse(line) as Answer);

  // Day, period: the morning of a five-day week.
  const at = (day: number, period: number) => ({ day, session: 0, period });
  const school = (): Line[] => [
    {
      cmd: "create_project_cmd",
      args: {
        path: join(dir, `coord-${files++}.qvt`),
        schoolInfo: records.schoolInfo({ daysPerWeek: 5, hasMorning: true, hasAfternoon: false, hasEvening: false, morningPeriods: 5 }),
        password: null,
      },
    },
    {
      cmd: "import_school_batch_cmd",
      args: {
        batch: {
          rooms: [records.room({ id: -1, code: "LAB1", name: "Phòng thí nghiệm" })],
          subjects: [
            records.subject({ id: -1, code: "TOAN", name: "Toán" }),
            records.subject({ id: -2, code: "VAN", name: "Văn" }),
            records.subject({ id: -3, code: "HOA", name: "Hóa" }),
          ],
          teachers: [1, 2, 3, 4, 5].map((n) => records.teacher({ id: -n, code: `T${n}`, lastName: "GV", firstName: `T${n}` })),
          classes: [
            records.schoolClass({ id: -1, code: "10A", name: "10A", grade: 10, sessionMode: "morning" }),
            records.schoolClass({ id: -2, code: "10B", name: "10B", grade: 10, sessionMode: "morning" }),
          ],
          assignments: [
            records.assignment({ id: 0, classId: -1, subjectId: -1, teacherId: -1, periodsPerWeek: 4 }),
            records.assignment({ id: 0, classId: -1, subjectId: -2, teacherId: -2, periodsPerWeek: 2 }),
            records.assignment({ id: 0, classId: -1, subjectId: -3, teacherId: -3, periodsPerWeek: 2, roomId: -1 }),
            records.assignment({ id: 0, classId: -2, subjectId: -1, teacherId: -4, periodsPerWeek: 3 }),
            records.assignment({ id: 0, classId: -2, subjectId: -2, teacherId: -4, periodsPerWeek: 2 }),
            records.assignment({ id: 0, classId: -2, subjectId: -3, teacherId: -5, periodsPerWeek: 1, roomId: -1 }),
          ],
          subjectConstraints: [
            {
              id: 0,
              subjectId: -2,
              classId: -1,
              doublePeriodSessions: 1,
              avoidDoubleAcrossBreak: false,
              avoidDoubleDays: [],
              alternateDays: false,
              sessionOnly: "any",
            },
          ],
          teacherConstraints: [
            {
              teacherId: -4,
              maxConsecutivePeriods: 2,
              oneLocationPerSession: false,
              gapBetweenLocations: false,
              noTwoLocationMoves: false,
              avoidFirstPeriod: false,
              avoidLastPeriod: false,
              weight: 100,
            },
          ],
        },
      },
    },
  ];

  let project: ProjectData;
  let baseSlots: ScheduleSlot[];
  const base = (): Line[] => [...school(), { cmd: "save_schedule_slots_cmd", args: { slots: baseSlots, qualityScore: null } }];
  const errorsOf = (answer: Answer) => ((answer.value as DiagnosticIssue[]) ?? []).filter((i) => i.severity === "error").map((i) => i.title);

  beforeAll(() => {
    const built = call([...school(), { cmd: "get_project_data_cmd", args: {} }]);
    expect(built.map((a) => a.error ?? "ok")).toEqual(["ok", "ok", "ok"]);
    const school0 = built[2].value as ProjectData;
    const id = (cls: string, subject: string) =>
      school0.assignments.find(
        (a) => school0.classes.find((c) => c.id === a.classId)?.name === cls && school0.subjects.find((s) => s.id === a.subjectId)?.code === subject,
      )!;
    const lab = school0.rooms[0].id;
    const lesson = (cls: string, subject: string, cell: { day: number; session: number; period: number }, room: number | null = null) =>
      records.slot({ ...cell, assignmentId: id(cls, subject).id, roomId: room });
    baseSlots = [
      lesson("10A", "TOAN", at(0, 2)),
      lesson("10A", "TOAN", at(1, 2)),
      lesson("10A", "TOAN", at(2, 0)),
      lesson("10A", "TOAN", at(3, 0)),
      lesson("10A", "VAN", at(4, 0)),
      lesson("10A", "VAN", at(4, 1)),
      lesson("10A", "HOA", at(0, 3), lab),
      lesson("10A", "HOA", at(2, 2), lab),
      lesson("10B", "TOAN", at(0, 0)),
      lesson("10B", "TOAN", at(1, 0)),
      lesson("10B", "TOAN", at(2, 0)),
      lesson("10B", "VAN", at(0, 1)),
      lesson("10B", "VAN", at(3, 1)),
      lesson("10B", "HOA", at(1, 2), lab),
    ];
    const stored = call([...base(), { cmd: "get_project_data_cmd", args: {} }, { cmd: "diagnose_timetable_cmd", args: {} }]);
    expect(stored.map((a) => a.error ?? "ok")).toEqual(["ok", "ok", "ok", "ok", "ok"]);
    project = stored[3].value as ProjectData;
    expect(errorsOf(stored[4])).toEqual([]);
  });

  const judgeOf = (proposals: CoordinationProposal[]): ProposalJudge => {
    if (proposals.length === 0) return () => undefined;
    const answers = call([...base(), { cmd: "evaluate_coordination_proposals_cmd", args: { proposals } }]);
    expect(answers[3].error).toBeUndefined();
    return proposalJudge(proposals, answers[3].value as ProposalVerdict[]);
  };

  // The proposal carried out on a fresh copy of the school, as the page
  // would save it: the periods at their cells and rooms, a period given away
  // as a one-period lesson of the substitute; then the issue list's errors.
  const carriedOut = (proposal: CoordinationProposal): string[] => {
    const slots = project.scheduleSlots.map((s) => ({ ...s }));
    for (const move of proposal.moves) {
      const slot = slots.find((s) => s.id === move.slotId)!;
      Object.assign(slot, { day: move.day, session: move.session, period: move.period, roomId: move.roomId ?? null });
    }
    const upserts: Line[] = [];
    let nextId = Math.max(...project.assignments.map((a) => a.id)) + 1;
    const lowered = new Map<number, Assignment>();
    for (const given of proposal.substitutes) {
      const slot = slots.find((s) => s.id === given.slotId)!;
      const own = lowered.get(slot.assignmentId!) ?? { ...project.assignments.find((a) => a.id === slot.assignmentId)! };
      own.periodsPerWeek -= 1;
      lowered.set(own.id, own);
      upserts.push({ cmd: "upsert_assignment_cmd", args: { item: { ...own, id: 0, teacherId: given.teacherId, periodsPerWeek: 1 } } });
      slot.assignmentId = nextId++;
    }
    // An assignment whose every period was given away goes: no assignment
    // of 0 periods is stored.
    for (const own of lowered.values())
      upserts.push(own.periodsPerWeek > 0 ? { cmd: "upsert_assignment_cmd", args: { item: own } } : { cmd: "delete_entity_cmd", args: { table: "assignments", id: own.id } });
    const answers = call([...base(), ...upserts, { cmd: "save_schedule_slots_cmd", args: { slots, qualityScore: null } }, { cmd: "diagnose_timetable_cmd", args: {} }]);
    const failed = answers.filter((a) => !a.ok).map((a) => a.error);
    expect(failed).toEqual([]);
    return errorsOf(answers[answers.length - 1]);
  };

  const expectEverySound = (offered: Map<string, CoordinationProposal>) => {
    for (const proposal of offered.values()) expect({ proposal, errors: carriedOut(proposal) }).toEqual({ proposal, errors: [] });
  };

  it("offers in the class view only swaps and substitutes that break no rule once made", () => {
    const index: CoordinationIndex = buildCoordinationIndex(project);
    const offered = new Map<string, CoordinationProposal>();
    const refusedSwaps: string[] = [];
    const markedSubstitutes: string[] = [];
    for (const schoolClass of project.classes) {
      for (const [key, lesson] of classWeek(index, schoolClass.id)) {
        const cell = cellOfKey(key);
        const free = substituteSuggestions(index, schoolClass.id, cell, "all", "").map((s) => s.teacher.id);
        const judge = judgeOf(classProposals(index, schoolClass.id, cell, free));
        const everySwap = swapSuggestions(index, schoolClass.id, cell, () => undefined, Number.POSITIVE_INFINITY);
        const swaps = swapSuggestions(index, schoolClass.id, cell, judge, Number.POSITIVE_INFINITY);
        for (const other of everySwap)
          if (!swaps.includes(other)) refusedSwaps.push(judge(swapProposal(lesson, other))?.hardRule?.kind ?? "?");
        for (const other of swaps) offered.set(proposalKey(swapProposal(lesson, other)), swapProposal(lesson, other));
        for (const teacherId of free) {
          const breaks = substituteBreaks(lesson, teacherId, judge);
          if (breaks) {
            markedSubstitutes.push(breaks);
            continue;
          }
          const proposal = { moves: [], substitutes: [{ slotId: lesson.view.slot.id, teacherId }] };
          offered.set(proposalKey(proposal), proposal);
        }
      }
    }
    // The lab taken at the other cell and the split double; T4 at his limit.
    expect(refusedSwaps).toContain("clash");
    expect(refusedSwaps).toContain("double_period");
    expect(markedSubstitutes.some((rule) => rule.includes("Vượt tối đa 2 tiết dạy liên tiếp"))).toBe(true);
    expect(offered.size).toBeGreaterThan(0);
    expectEverySound(offered);
  });

  it("offers between two teachers only exchanges and chains that break no rule once made", () => {
    const index: CoordinationIndex = buildCoordinationIndex(project);
    const offered = new Map<string, CoordinationProposal>();
    let found = 0;
    for (const a of index.teachers)
      for (const b of index.teachers) {
        if (a.key === b.key) continue;
        for (const day of index.weekdays) {
          const chosen = lessonsOfDay(index, b.key, day);
          if (chosen.length === 0) continue;
          const every = swapProposals(index, a.key, b.key, chosen, true);
          found += every.length;
          const result = findSwaps(index, a.key, b.key, chosen, true, judgeOf(every));
          for (const plan of [...result.direct, ...result.chainA, ...result.chainB]) offered.set(proposalKey(plan.proposal), plan.proposal);
        }
      }
    expect(found).toBeGreaterThan(offered.size);
    expect(offered.size).toBeGreaterThan(0);
    expectEverySound(offered);
  });
});

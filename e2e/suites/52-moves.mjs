// End-to-end suite: moves by hand judged by the solver's own rules.  The
// main grid of a sample's first class is set up through the commands (a
// few lessons, a teacher limit, a blocked period), the program restarted on
// it, and a lesson dragged: into a cell that would give its teacher one
// period too many in a row (refused, the rule named), and onto a lesson
// that cannot go back (the move planner's plan offered).
import { assert, waitFor, KEY_F2, saveScreenshot, openSampleFresh, INSTALL_PROBE, Session, DASHBOARD_READY } from "../harness.mjs";

// Stores the timetable and the teacher limit, then reopens the program on
// the file so that every page reads them.
async function prepare(context, build) {
  let session = context.session;
  await session.run(INSTALL_PROBE);
  const data = await session.runAsync(`return (await __e2e.outcome("get_project_data_cmd", {})).value;`);
  const plan = build(data);
  for (const [cmd, args] of plan.commands) {
    const answer = await session.runAsync(`return await __e2e.outcome(arguments[0], arguments[1]);`, cmd, args);
    assert(answer.ok, `${cmd}: ${JSON.stringify(answer).slice(0, 300)}`);
  }
  await session.end().catch(() => {});
  context.session = await Session.start();
  await waitFor(context.session, DASHBOARD_READY, "the dashboard again", 30000);
  session = context.session;
  await session.press(KEY_F2);
  await waitFor(session, `return document.querySelector("[data-timetable-home] [data-week-grid='home'] [data-lesson]") !== null;`, "the main grid with its lessons");
  return plan;
}

// Three assignments of one teacher in the first class, and a fourth one.
function teacherWithFourLessons(data) {
  const first = data.classes[0];
  const byTeacher = new Map();
  for (const a of data.assignments) {
    if (a.classId !== first.id || a.teacherId == null) continue;
    byTeacher.set(a.teacherId, [...(byTeacher.get(a.teacherId) ?? []), a]);
  }
  const found = [...byTeacher.entries()].find(([, list]) => list.length >= 4);
  assert(found, "a teacher with four assignments in the first class");
  return { classId: first.id, teacherId: found[0], assignments: found[1] };
}

const slotAt = (data, assignmentId, day, period) => ({
  id: 0,
  scenarioId: data.activeScenarioId,
  assignmentId,
  combinedId: null,
  day,
  session: 0,
  period,
  roomId: null,
  isLocked: false,
  colorTag: null,
});

const limitsOf = (teacherId, extra) => ({
  teacherId,
  oneSessionPerDay: false,
  noMorningLastAndAfternoonFirst: false,
  oneLocationPerSession: false,
  gapBetweenLocations: false,
  noTwoLocationMoves: false,
  avoidFirstPeriod: false,
  avoidLastPeriod: false,
  softAvoidSlots: [],
  weight: 5,
  ...extra,
});

export const tests = [
  [
    "a drag that gives a teacher one period too many in a row is refused with the rule named",
    async (session, context) => {
      await openSampleFresh(context, "tieu_hoc", "10");
      await prepare(context, (data) => {
        const { teacherId, assignments } = teacherWithFourLessons(data);
        // Monday periods 1-3 taught, the fourth lesson on Tuesday period 1.
        const slots = [0, 1, 2].map((p) => slotAt(data, assignments[p].id, 0, p));
        slots.push(slotAt(data, assignments[3].id, 1, 0));
        return {
          commands: [
            ["upsert_teacher_constraint_cmd", { item: limitsOf(teacherId, { maxConsecutivePeriods: 3 }) }],
            ["save_schedule_slots_cmd", { slots, qualityScore: null }],
          ],
        };
      });
      session = context.session;
      await session.pressOn(`td[data-cell="1-0-0"] [data-lesson]`);
      const tone = await waitFor(session, `if (!document.querySelector("[data-drag-status]")) return null;
        const cell = document.querySelector('[data-week-grid="home"] td[data-cell="0-0-3"]');
        return cell && cell.className.includes("outline-red-600") ? "red" : null;`, "Monday period 4 judged red while dragging");
      assert(tone === "red", "the cell after three periods in a row is red");
      await saveScreenshot(session, "moves-consecutive-dragging.png");
      await session.releaseOn(`td[data-cell="0-0-3"]`);
      const notice = await waitFor(session, `return document.querySelector("[data-blocked-notice]")?.textContent ?? null;`, "the refusal");
      assert(notice.includes("Vượt tối đa 3 tiết dạy liên tiếp"), `the refusal names the rule: ${notice}`);
      await saveScreenshot(session, "moves-consecutive-refused.png");
      const stayed = await session.run(`return document.querySelector('td[data-cell="1-0-0"] [data-lesson]') !== null
        && document.querySelector('td[data-cell="0-0-3"] [data-lesson]') === null;`);
      assert(stayed, "the lesson stays where it was");
    },
  ],
  [
    "a drop onto a lesson that cannot swap back gets the move planner's plan",
    async (session, context) => {
      await openSampleFresh(context, "tieu_hoc", "10");
      await prepare(context, (data) => {
        const { teacherId, assignments } = teacherWithFourLessons(data);
        // Another teacher's lesson on Thursday period 2; that teacher is
        // blocked on Wednesday period 2, where the dragged lesson stands.
        const other = data.assignments.find((a) => a.classId === data.classes[0].id && a.teacherId != null && a.teacherId !== teacherId);
        assert(other, "a lesson of another teacher in the first class");
        const slots = [slotAt(data, assignments[0].id, 2, 1), slotAt(data, other.id, 3, 1)];
        return {
          commands: [
            ["set_blocked_slots_cmd", { targetType: "teacher", targetId: other.teacherId, slots: [{ id: 0, targetType: "teacher", targetId: other.teacherId, day: 2, session: 0, period: 1, reason: "" }] }],
            ["save_schedule_slots_cmd", { slots, qualityScore: null }],
          ],
        };
      });
      session = context.session;
      await session.pressOn(`td[data-cell="2-0-1"] [data-lesson]`);
      await waitFor(session, `if (!document.querySelector("[data-drag-status]")) return null;
        const cell = document.querySelector('[data-week-grid="home"] td[data-cell="3-0-1"]');
        return cell && cell.className.includes("outline-red-600");`, "the occupied cell judged red (the way back is blocked)");
      await session.releaseOn(`td[data-cell="3-0-1"]`);
      const plan = await waitFor(session, `return document.querySelector("[data-move-plan]")?.textContent ?? null;`, "the move planner's plan");
      assert(plan.length > 0, "the plan panel opens");
      const refused = await session.run(`return document.querySelector("[data-blocked-notice]") !== null;`);
      assert(!refused, "the drop is not refused");
      await saveScreenshot(session, "moves-plan-offered.png");
    },
  ],
];

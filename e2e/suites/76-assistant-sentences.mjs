// End-to-end suite: the constraint assistant on a school whose teachers'
// short names read like day and session words.  The primary sample has a
// teacher "Thu" (like "thứ"); a second one is given the short name "Sang"
// (like "sáng") through the teacher command.  Two typed sentences must give
// exactly the proposals they say, pre-ticked, and nothing for the teachers
// whose names only look like the day words; a sentence of two clauses gives
// each teacher the days of its own clause.  Confirming several proposals is
// one write: when the second fails, the first is not kept either, and the
// page shows the project as the file holds it.
import { assert, assertEqual, waitFor, saveScreenshot, openSampleFresh, INSTALL_PROBE, DASHBOARD_READY, Session } from "../harness.mjs";

async function projectData(session) {
  await session.run(INSTALL_PROBE);
  const data = await session.runAsync(`return await __e2e.outcome("get_project_data_cmd", {});`);
  assert(data.ok, `project data: ${JSON.stringify(data).slice(0, 300)}`);
  return data.value;
}

export const tests = [
  [
    "the assistant reads sentences right when teachers' short names collide with day and session words",
    async (session, context) => {
      await openSampleFresh(context, "tieu_hoc", "10");
      session = context.session;
      const before = await projectData(session);
      const thu = before.teachers.find((t) => t.shortName === "Thu");
      assert(thu, "the sample has a teacher called Thu");
      const renamed = before.teachers.find((t) => t.code === "GV02");
      const saved = await session.runAsync(
        `return await __e2e.outcome("upsert_teacher_cmd", { item: arguments[0] });`,
        { ...renamed, shortName: "Sang" },
      );
      assert(saved.ok, `renaming GV02: ${JSON.stringify(saved).slice(0, 300)}`);
      // The page reads the renamed teacher after a restart on the same file.
      await session.end().catch(() => {});
      context.session = await Session.start();
      session = context.session;
      await waitFor(session, DASHBOARD_READY, "the dashboard", 30000);

      await session.click('[data-nav-group="constraints"]');
      await session.click('[data-tab="constraints_ai"]');
      await waitFor(session, `return document.querySelector("[data-constraints-ai-page]") !== null;`, "the assistant page");
      await session.type("[data-ai-request]", "Lớp 1A nghỉ học chiều thứ 6\uE007Thầy Sang nghỉ sáng thứ 2");
      await session.click("[data-ai-offline]");
      await waitFor(session, `return document.querySelectorAll("[data-ai-draft]").length > 0;`, "the proposals");
      const cards = await session.run(`return [...document.querySelectorAll("[data-ai-draft]")].map((card) => ({
        summary: card.querySelector("span.flex-1").textContent,
        target: card.querySelector("select").selectedOptions[0].textContent,
        ticked: card.querySelector('input[type="checkbox"]').checked,
      }));`);
      assertEqual(
        cards,
        [
          { summary: "Khóa 3 tiết nghỉ (Thứ 6 · Chiều)", target: "1A — 1A", ticked: true },
          { summary: "Khóa 4 tiết nghỉ (Thứ 2 · Sáng)", target: `GV02 — ${renamed.lastName} ${renamed.firstName}`, ticked: true },
        ],
        "the proposals",
      );
      assert(await session.run(`return document.querySelector("[data-ai-notes]") === null;`), "no line is left unread");
      await saveScreenshot(session, "assistant-colliding-names.png");

      await session.click("[data-ai-apply]");
      await waitFor(session, `return document.body.textContent.includes("Đã áp dụng 2 ràng buộc vào cơ sở dữ liệu!");`, "the applied notice");
      const after = await projectData(session);
      const cellsOf = (type, id) =>
        after.blockedSlots
          .filter((b) => b.targetType === type && b.targetId === id)
          .map((b) => [b.day, b.session, b.period])
          .sort();
      const classA = after.classes.find((c) => c.code === "1A");
      const added = (type, id) => {
        const old = new Set(before.blockedSlots.filter((b) => b.targetType === type && b.targetId === id).map((b) => `${b.day},${b.session},${b.period}`));
        return cellsOf(type, id).filter((c) => !old.has(c.join(",")));
      };
      assertEqual(added("class", classA.id), [[4, 1, 0], [4, 1, 1], [4, 1, 2]], "class 1A's new cells (Friday afternoon)");
      assertEqual(added("teacher", renamed.id), [[0, 0, 0], [0, 0, 1], [0, 0, 2], [0, 0, 3]], "GV02's new cells (Monday morning)");
      assertEqual(added("teacher", thu.id), [], "Thu's new cells");

      // Two clauses, each with its own teacher and days: Thursday stays with
      // Thu although it stands before "và cô Trang".
      const trang = after.teachers.find((t) => t.firstName === "Trang");
      assert(trang, "the sample has a teacher called Trang");
      await session.type("[data-ai-request]", "Cô Thu nghỉ thứ 3, thứ 5 và cô Trang nghỉ thứ 4");
      await session.click("[data-ai-offline]");
      await waitFor(session, `return document.querySelectorAll("[data-ai-draft]").length === 2;`, "the two proposals");
      await session.click("[data-ai-apply]");
      await waitFor(session, `return document.querySelector("[data-ai-draft]") === null;`, "the second sentence applied");
      const last = await projectData(session);
      const daysOf = (id) => [
        ...new Set(
          last.blockedSlots
            .filter((b) => b.targetType === "teacher" && b.targetId === id)
            .filter((b) => !after.blockedSlots.some((o) => o.targetType === "teacher" && o.targetId === id && o.day === b.day && o.session === b.session && o.period === b.period))
            .map((b) => b.day),
        ),
      ].sort();
      assertEqual(daysOf(thu.id), [1, 3], "Thu's new days (Thứ 3 and Thứ 5)");
      assertEqual(daysOf(trang.id), [2], "Trang's new days (Thứ 4)");
    },
  ],
  [
    "confirming several proposals writes all or none, and a failure shows the stored project",
    async (session, context) => {
      await openSampleFresh(context, "tieu_hoc", "10");
      session = context.session;
      const start = await projectData(session);
      const added = await session.runAsync(`return await __e2e.outcome("upsert_teacher_cmd", { item: arguments[0] });`, {
        ...start.teachers[0],
        id: 0,
        code: "GV99",
        lastName: "Tạ Văn",
        firstName: "Tạm",
        shortName: "Tạm",
        email: "",
      });
      assert(added.ok, `adding GV99: ${JSON.stringify(added).slice(0, 300)}`);
      await session.end().catch(() => {});
      context.session = await Session.start();
      session = context.session;
      await waitFor(session, DASHBOARD_READY, "the dashboard", 30000);
      const before = await projectData(session);
      const extra = before.teachers.find((t) => t.code === "GV99");
      const first = before.teachers.find((t) => t.code === "GV01");

      await session.click('[data-nav-group="constraints"]');
      await session.click('[data-tab="constraints_ai"]');
      await waitFor(session, `return document.querySelector("[data-constraints-ai-page]") !== null;`, "the assistant page");
      await session.type("[data-ai-request]", "GV01 nghỉ sáng thứ 2, tối đa 3 tiết liên tiếp\uE007GV99 tối đa 4 ngày/tuần");
      await session.click("[data-ai-offline]");
      await waitFor(session, `return document.querySelectorAll("[data-ai-draft]").length === 3;`, "the three proposals");
      assert(
        await session.run(`return [...document.querySelectorAll('[data-ai-draft] input[type="checkbox"]')].every((box) => box.checked);`),
        "every proposal is pre-ticked",
      );
      // GV99 leaves the file behind the page's back: the third card fails.
      await session.run(INSTALL_PROBE);
      const removed = await session.runAsync(`return await __e2e.outcome("delete_entity_cmd", { table: "teachers", id: arguments[0] });`, extra.id);
      assert(removed.ok, `removing GV99: ${JSON.stringify(removed).slice(0, 300)}`);
      await session.click("[data-ai-apply]");
      await waitFor(session, `return document.body.textContent.includes("nên thay đổi không được lưu");`, "the refusal");
      // The page reloaded the stored project: GV99 is no longer a target to pick.
      await waitFor(
        session,
        `return ![...document.querySelectorAll("[data-ai-draft] select option")].some((o) => o.textContent.startsWith("GV99"));`,
        "the reloaded project on the page",
      );
      assertEqual(await session.run(`return document.querySelectorAll("[data-ai-draft]").length;`), 3, "the proposals stay for the planner");
      const after = await projectData(session);
      const cellsOf = (data) => data.blockedSlots.filter((b) => b.targetType === "teacher" && b.targetId === first.id).map((b) => `${b.day}/${b.session}/${b.period}`).sort();
      assertEqual(cellsOf(after), cellsOf(before), "GV01's blocked cells (nothing of the batch was kept)");
      assertEqual(
        after.teacherConstraints.find((c) => c.teacherId === first.id) ?? null,
        before.teacherConstraints.find((c) => c.teacherId === first.id) ?? null,
        "GV01's limits (nothing of the batch was kept)",
      );
    },
  ],
];

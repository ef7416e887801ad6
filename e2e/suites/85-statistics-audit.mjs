// End-to-end suite: the statistics tabs over a solved sample, their Excel
// workbooks read back by openpyxl, and the audit log read, exported and
// cleared in the real window.
import { execFileSync } from "node:child_process";
import { existsSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { INSTALL_PROBE, Session, assert, assertEqual, projectFor, saveScreenshot, waitFor, waitForValue } from "../harness.mjs";

// Sheet names, the first rows and the frozen pane of every sheet.
const READER = `
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(json.dumps({ws.title: {"freeze": ws.freeze_panes, "rows": [[c.value for c in row] for row in ws.iter_rows()],
                             "count": ws.max_row, "font": ws["A1"].font.name} for ws in wb.worksheets}, ensure_ascii=False, default=str))
`;

function readWorkbook(path) {
  assert(existsSync(path), `the workbook ${path} is on disk`);
  return JSON.parse(execFileSync("/usr/bin/python3", ["-c", READER, path]).toString());
}

// The saved path from the success notice that starts with `prefix`.
async function savedPath(session, prefix) {
  const notice = await waitFor(
    session,
    `return [...document.querySelectorAll("[data-notice]")].map((n) => n.textContent).find((t) => t.includes(${JSON.stringify(prefix + ": ")})) ?? null;`,
    `the notice "${prefix}"`,
    20000,
  );
  const path = notice.slice(notice.indexOf(prefix + ": ") + prefix.length + 2).trim();
  assert(path.endsWith(".xlsx"), `saved path: ${notice}`);
  return path;
}

async function openTab(session, page) {
  await session.click(`[data-tab="${page}"]`);
  await waitFor(session, `return document.querySelector('[data-stats-view="${page}"]') !== null;`, `the ${page} view`);
}

// A sample solved in the back end with one substitution recorded; the
// program then restarts on it, as a planner would reopen the file.  Answers
// the file; the sample's records are kept in the context.
async function openStatisticsSample(context) {
  let session = context.session;
  await waitFor(session, `return window.__KESTROVA_CLIENT__ !== undefined;`, "the page's command client", 30000);
  await session.run(INSTALL_PROBE);
  const sample = await session.runAsync(`return await __e2e.outcome("create_sample_project_cmd", { kind: "thpt", customPath: null });`);
  assert(sample.ok, `sample: ${JSON.stringify(sample).slice(0, 300)}`);
  const solved = await session.runAsync(
    `return await __e2e.outcome("auto_solve_cmd", { config: { timeLimitSecs: 5, threads: 2, keepLocked: true, clearUnlocked: true, seed: 7 } });`,
  );
  assert(solved.ok && solved.value.slots.length > 0, `solve: ${JSON.stringify(solved).slice(0, 300)}`);
  const data = sample.value;
  const substitute = data.teachers[1];
  const logged = await session.runAsync(
    `return await __e2e.outcome("insert_substitution_log_cmd", { item: arguments[0] });`,
    { id: 0, date: "2026-12-07", day: 0, session: 0, period: 0, classId: data.classes[0].id, subjectId: data.subjects[0].id, absentTeacherId: data.teachers[0].id,
      substituteTeacherId: substitute.id, kind: "substitute", swapTargetInfo: "", note: "Ốm", createdAt: "" },
  );
  assert(logged.ok, `substitution: ${JSON.stringify(logged).slice(0, 300)}`);
  await session.run(`localStorage.setItem("kestrova_recent_files", JSON.stringify([arguments[0]])); localStorage.setItem("qv_export_auto_open", "false");`, data.filePath);
  await session.end().catch(() => {});
  context.session = await Session.start();
  session = context.session;
  await waitFor(session, `return document.querySelector('[data-counter="classes"] p:nth-child(2)')?.textContent === "15";`, "the dashboard of the solved sample", 30000);
  context.statisticsSample = data;
  return data.filePath;
}

// The solved sample as the test before left it, or a fresh one.
const statisticsSample = (context) => projectFor(context, "statistics", openStatisticsSample);

export const tests = [
  [
    "statistics: a solved upper-secondary sample shows its figures per period, session, group and teacher, and the workbooks read back",
    async (session, context) => {
      session = await statisticsSample(context);
      const data = context.statisticsSample;
      const substitute = data.teachers[1];

      await session.click('[data-nav-group="stats"]');
      await waitFor(session, `return document.querySelector('[data-stats-view="statistics"]') !== null;`, "the statistics overview");
      const tiles = await session.run(`return Object.fromEntries([...document.querySelectorAll("[data-stat-tile]")].map((t) => [t.dataset.statTile, t.querySelector("p:nth-child(2)").textContent]));`);
      assertEqual(tiles.rate, "100.0%", "placed rate tile");
      assertEqual(tiles.classes, "15", "classes tile");
      // Monday period 1 (the flag ceremony of the sample leaves it empty) in the form of every cell.
      const monday = await session.run(`return document.querySelector('[data-stat-cell="0-0-0"]').textContent;`);
      assert(/^\d+ lớp\d+ GV • \d+ P$/.test(monday), `density cell: ${monday}`);
      await session.click('[data-stat-cell="1-0-2"]');
      const side = await waitFor(session, `const h = document.querySelector('[data-side-list="free-teachers"] h3')?.textContent;
        return document.querySelector('[data-stat-cell="1-0-2"]').getAttribute("aria-selected") === "true" && h ? h : null;`, "the free teachers of Tuesday period 3");
      assert(/^Giáo viên đang rảnh \(\d+ GV\)$/.test(side), `side panel: ${side}`);
      const log = await session.run(`return [...document.querySelectorAll("[data-substitution-log] tbody td")].slice(0, 7).map((td) => td.textContent);`);
      // Shown in Vietnamese order; the workbook below keeps the stored day.
      assertEqual(log[0], "07/12/2026", "substitution date");
      assertEqual(log[1], "Dạy thay", "substitution kind");
      await saveScreenshot(session, "statistics-overview.png");

      await session.click("[data-stats-export]");
      const densityPath = await savedPath(session, "Đã xuất thống kê toàn trường");
      const density = readWorkbook(densityPath);
      assertEqual(Object.keys(density), ["MatDo_ToanTruong", "NhatKy_DayThay"], "density workbook sheets");
      assertEqual(density.MatDo_ToanTruong.rows[0][0], "THỐNG KÊ MẬT ĐỘ THỜI KHÓA BIỂU TOÀN TRƯỜNG", "density title");
      assertEqual(density.MatDo_ToanTruong.freeze, "A4", "density frozen pane");
      assertEqual(density.MatDo_ToanTruong.font, "Segoe UI", "density font");
      assertEqual(density.MatDo_ToanTruong.rows[3][0], "Sáng T1", "first period row");
      const [classes, teachers, rooms] = monday.match(/\d+/g);
      assertEqual(density.MatDo_ToanTruong.rows[3][1], `${classes} lớp / ${teachers} GV / ${rooms} P`, "Monday period 1 in the sheet and on the page");
      assertEqual(density.NhatKy_DayThay.rows[3].slice(0, 4), [1, "2026-12-07", "Dạy thay", data.classes[0].name], "the substitution row");

      // An export folder that cannot be made (its parent is a file): the
      // failure is an error notice with the back end's text, and no file.
      const blocker = join(process.env.HOME, "khong-phai-thu-muc");
      writeFileSync(blocker, "");
      await session.run(`localStorage.setItem("qv_export_dir", arguments[0]);`, join(blocker, "Xuat"));
      await session.click("[data-stats-export]");
      const failure = await waitFor(session, `return document.querySelector('[data-notice="error"]')?.textContent ?? null;`, "the error notice of the failed save");
      assert(failure.includes("Không thể tạo thư mục xuất"), `failed save notice: ${failure}`);
      assert(!existsSync(join(blocker, "Xuat")), "nothing written under the blocked folder");
      await saveScreenshot(session, "statistics-export-failed.png");
      await session.run(`localStorage.setItem("qv_export_dir", "");`);

      // The substitution row goes through its delete button.
      await session.click('[data-substitution-log] button[title="Xóa bản ghi"]');
      await waitFor(session, `return document.querySelector("[data-substitution-log]") === null
        && [...document.querySelectorAll("[data-notice]")].some((n) => n.textContent.includes("Đã xóa bản ghi dạy thay / đổi tiết."));`, "the deleted substitution row");

      await openTab(session, "stats_timeslot");
      await session.click('[data-choice="classes"]');
      const cellScript = `return document.querySelector('[data-stat-cell="0-0-0"]')?.textContent ?? null;`;
      const perPeriod = await waitForValue(session, cellScript, (text) => text === `${classes} / 15`, "the classes of Monday period 1")
        .catch(() => session.run(cellScript));
      assertEqual(perPeriod, `${classes} / 15`, "classes of Monday period 1 over all classes");
      await saveScreenshot(session, "statistics-timeslot.png");
      await session.click("[data-stats-export]");
      const timeslot = readWorkbook(await savedPath(session, "Đã xuất thống kê theo thời điểm"));
      assertEqual(timeslot.ThongKe_ThoiDiem.rows[3].slice(0, 5), ["Thứ 2", "Sáng", "Tiết 1", Number(classes), 15 - Number(classes)], "first row per period");

      await openTab(session, "stats_session");
      await waitFor(session, `return document.querySelector('[data-side-list="idle-teachers"]') !== null;`, "the teachers without a lesson");
      await saveScreenshot(session, "statistics-session.png");
      await session.click("[data-stats-export]");
      const perSession = readWorkbook(await savedPath(session, "Đã xuất thống kê theo buổi học"));
      assertEqual(perSession.ThongKe_BuoiHoc.rows[3].slice(0, 2), ["Thứ 2", "Buổi Sáng"], "first session row");

      await openTab(session, "stats_by_group");
      const first = await session.run(`return document.querySelector("[data-group-item]").textContent;`);
      assert(first.startsWith(data.subjects[0].code), `first subject: ${first}`);
      await waitFor(session, `return document.querySelectorAll("[data-group-detail] tbody tr").length > 0;`, "the lessons of the first subject");
      await saveScreenshot(session, "statistics-by-group.png");
      await session.click("[data-stats-export]");
      const groups = readWorkbook(await savedPath(session, "Đã xuất thống kê chi tiết theo môn/nhóm"));
      assertEqual(Object.keys(groups), ["TongHop_DanhMuc", "ChiTiet_TietHoc"], "group workbook sheets");
      assertEqual(groups.ChiTiet_TietHoc.rows[0][0], `CHI TIẾT CÁC TIẾT ĐÃ XẾP — ${data.subjects[0].name.toLocaleUpperCase("vi")}`, "detail title");

      await openTab(session, "stats_pcgd");
      const shown = await session.run(`return document.querySelectorAll("[data-load-row]").length;`);
      assertEqual(shown, data.teachers.length, "teachers in the load table");
      await session.type("[data-load-search]", substitute.code);
      await waitFor(session, `return document.querySelectorAll("[data-load-row]").length >= 1 && document.querySelectorAll("[data-load-row]").length < ${shown};`, "the search result");
      await saveScreenshot(session, "statistics-teacher-load.png");
      await session.click("[data-stats-export]");
      const load = readWorkbook(await savedPath(session, "Đã xuất thống kê PCGD & số tiết dạy"));
      const loadRows = load.ThongKe_PCGD_GV.rows.slice(3).filter((r) => r[0] !== null);
      assert(loadRows.some((r) => r[1] === substitute.code), `the searched teacher in the sheet: ${JSON.stringify(loadRows)}`);
      assert(loadRows.length < shown, "only the teachers shown are exported");
    },
  ],
  [
    "audit log: the solve and the substitution are listed, filtered, exported and cleared",
    async (session, context) => {
      session = await statisticsSample(context);
      await session.run(INSTALL_PROBE);
      if (!(await session.run(`return document.querySelector('[data-tab="audit_logs"]') !== null;`))) await session.click('[data-nav-group="stats"]');
      await session.click('[data-tab="audit_logs"]');
      await waitFor(session, `return document.querySelector("[data-audit-page]") !== null;`, "the audit log page");
      const heading = await session.run(`return document.querySelector("[data-audit-page] h1").textContent;`);
      assertEqual(heading, "Nhật ký thao tác hệ thống (2 bản ghi)", "audit heading");
      const labels = await session.run(`return [...document.querySelectorAll("[data-audit-row] td:nth-child(2)")].map((td) => td.textContent);`);
      assertEqual(labels, ["Phân công dạy thay", "Xếp TKB tự động"], "action labels, newest first");
      await saveScreenshot(session, "audit-log.png");

      await session.run(`const s = document.querySelector("[data-audit-action]");
        Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(s, "auto_solve");
        s.dispatchEvent(new Event("change", { bubbles: true }));`);
      await waitFor(session, `return document.querySelectorAll("[data-audit-row]").length === 1;`, "the solve row alone");
      await session.click("[data-stats-export]");
      const book = readWorkbook(await savedPath(session, "Đã xuất nhật ký thao tác"));
      const sheet = book.NhatKy_ThaoTac;
      assertEqual(sheet.rows[0][0], "NHẬT KÝ THAO TÁC HỆ THỐNG", "audit title");
      assertEqual(sheet.count, 4, "one exported row under the headings");
      assertEqual([sheet.rows[3][0], sheet.rows[3][2], sheet.rows[3][3]], [1, "Xếp TKB tự động", "Lưới TKB"], "the exported row (its scope in Vietnamese, as the page shows it)");

      await session.click("[data-audit-clear]");
      await waitFor(session, `return [...document.querySelectorAll('[role="dialog"]')].some((d) => d.textContent.includes("Bạn có chắc muốn xóa sạch lịch sử nhật ký thao tác trong tệp dự án này?"));`, "the question before clearing");
      await saveScreenshot(session, "audit-log-clear-question.png");
      await session.clickButton("Xác nhận xóa", '[role="dialog"]');
      await waitFor(session, `return document.querySelector("[data-audit-page] h1").textContent === "Nhật ký thao tác hệ thống (0 bản ghi)"
        && [...document.querySelectorAll("[data-notice]")].some((n) => n.textContent.includes("Đã xóa nhật ký hoạt động."));`, "the cleared log");
      const stored = await session.runAsync(`return (await __e2e.outcome("get_project_data_cmd", {})).value.auditLogs.length;`);
      assertEqual(stored, 0, "audit rows left in the project file");
      await saveScreenshot(session, "audit-log-cleared.png");
      await session.click('[data-nav-group="dashboard"]');
    },
  ],
];

// End-to-end suite: imports that would once have changed data silently, one
// file of each faulty kind through the real import buttons, and the forms
// that say what they refuse.  Runs on the lower-secondary sample that the
// import suite before it opened, or on a fresh one when run alone.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { INSTALL_PROBE, assert, assertEqual, importSample, saveScreenshot, waitFor } from "../harness.mjs";

const ExcelJS = createRequire(import.meta.url)("../../ui/node_modules/exceljs");

const noticeWith = (session, text, seen = [], timeoutMs = 20000) =>
  waitFor(
    session,
    `return [...document.querySelectorAll("[data-notice]")].map((n) => n.textContent).find((t) => t.includes(${JSON.stringify(text)}) && !${JSON.stringify(seen)}.includes(t)) ?? null;`,
    `the notice "${text}"`,
    timeoutMs,
  );

const shownNotices = (session) => session.run(`return [...document.querySelectorAll("[data-notice]")].map((n) => n.textContent);`);

async function chooseFile(session, inputCss, name, bytes) {
  await session.run(
    `const bytes = Uint8Array.from(atob(arguments[1]), (c) => c.charCodeAt(0));
     const transfer = new DataTransfer();
     transfer.items.add(new File([bytes], arguments[2]));
     const input = document.querySelector(arguments[0]);
     input.files = transfer.files;
     input.dispatchEvent(new Event("change", { bubbles: true }));`,
    inputCss,
    Buffer.from(bytes).toString("base64"),
    name,
  );
}

async function command(session, cmd, args = {}) {
  await session.run(INSTALL_PROBE);
  const answer = await session.runAsync(`return await __e2e.outcome(arguments[0], arguments[1]);`, cmd, args);
  assert(answer.ok, `${cmd}: ${JSON.stringify(answer).slice(0, 300)}`);
  return answer.value;
}

const projectData = (session) => command(session, "get_project_data_cmd");

const savedPath = (notice) => /(\/.*?\.xlsx)/.exec(notice)?.[1] ?? "";

// Saves the page's template through its button and loads it back.
async function template(session, group, tab, kind, savedText) {
  await session.click(`[data-nav-group="${group}"]`);
  await session.click(`[data-tab="${tab}"]`);
  await waitFor(session, `return document.querySelector('[data-excel-template="${kind}"]') !== null;`, `the template button of ${tab}`);
  const before = await shownNotices(session);
  await session.click(`[data-excel-template="${kind}"]`);
  const path = savedPath(await noticeWith(session, savedText, before));
  const book = new ExcelJS.Workbook();
  await book.xlsx.load(readFileSync(path));
  return book;
}

// The import report's rows, once it is open.
const reportText = (session, text) =>
  waitFor(session, `return [...document.querySelectorAll('[role="dialog"]')].map((d) => d.textContent).find((t) => t.includes(${JSON.stringify(text)})) ?? null;`, `the import report with "${text}"`);

const closeReport = (session) => session.run(`[...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent === "Đã hiểu")?.click();`);

// The first body row after the pre-filled ones.
function firstFreeRow(sheet) {
  for (let row = 4; row < 400; row++) if (sheet.getCell(row, 2).text.trim() === "" && sheet.getCell(row, 3).text.trim() === "") return row;
  throw new Error("no free row in the template");
}

export const tests = [
  [
    "import faults: a new teacher under an existing code is a refused row, and phone numbers keep their leading 0",
    async (session, context) => {
      session = await importSample(context);
      await session.run(`localStorage.setItem("qv_export_auto_open", "false");`);
      const before = await projectData(session);
      const owner = before.teachers[0];
      const book = await template(session, "data", "teachers", "teachers", "Đã lưu tệp Excel giáo viên: ");
      const sheet = book.worksheets[0];
      assertEqual([sheet.getCell(4, 2).numFmt, sheet.getCell(4, 8).numFmt], ["@", "@"], "code and phone cells typed as text");
      const row = firstFreeRow(sheet);
      // A new person under the first teacher's code.
      sheet.getCell(row, 2).value = owner.code;
      sheet.getCell(row, 3).value = "Hoàng Văn";
      sheet.getCell(row, 4).value = "Trùng";
      // Two new teachers: a phone stored as text, one stored as a number
      // (what a general cell makes of a typed 0912345678).
      sheet.getCell(row + 1, 2).value = "GVE2E1";
      sheet.getCell(row + 1, 3).value = "Lê Thị";
      sheet.getCell(row + 1, 4).value = "Mai";
      sheet.getCell(row + 1, 8).value = "0987654321";
      sheet.getCell(row + 2, 2).value = "GVE2E2";
      sheet.getCell(row + 2, 3).value = "Phan Văn";
      sheet.getCell(row + 2, 4).value = "Tú";
      sheet.getCell(row + 2, 8).value = 912345678;
      await chooseFile(session, '[data-excel-file="teachers"]', "DanhSachGiaoVien.xlsx", Buffer.from(await book.xlsx.writeBuffer()));
      await reportText(session, `Mã GV "${owner.code}" đã thuộc giáo viên`);
      await saveScreenshot(session, "import-fault-teacher-code.png");
      await closeReport(session);
      const after = await projectData(session);
      const kept = after.teachers.find((t) => t.id === owner.id);
      assertEqual([kept.lastName, kept.firstName], [owner.lastName, owner.firstName], "the existing teacher's name");
      assertEqual(after.teachers.length, before.teachers.length + 2, "teachers after the import");
      const phones = Object.fromEntries(after.teachers.filter((t) => t.code.startsWith("GVE2E")).map((t) => [t.code, t.phone]));
      assertEqual(phones, { GVE2E1: "0987654321", GVE2E2: "0912345678" }, "phones of the new teachers");
    },
  ],
  [
    "import faults: another teacher typed over a PCGD row changes that assignment instead of doubling the lesson",
    async (session, context) => {
      session = await importSample(context);
      const before = await projectData(session);
      const book = await template(session, "assignments", "assignments", "pcgd", "Đã tải tệp Excel PCGD (nhập theo mã): ");
      const sheet = book.worksheets[0];
      // Row 4 is the first pre-filled assignment: class, subject, teacher in
      // columns B, C, D.
      const teacherCell = sheet.getCell(4, 4);
      const oldCode = teacherCell.text.trim();
      const other = before.teachers.find((t) => t.code !== oldCode && !t.code.startsWith("GVE2E"));
      teacherCell.value = other.code;
      const className = sheet.getCell(4, 2).text.trim();
      await chooseFile(session, '[data-excel-file="pcgd"]', "BangPCGD.xlsx", Buffer.from(await book.xlsx.writeBuffer()));
      await reportText(session, "Đổi giáo viên của PCGD");
      await saveScreenshot(session, "import-fault-pcgd-teacher.png");
      await closeReport(session);
      await noticeWith(session, "dòng PCGD");
      const after = await projectData(session);
      assertEqual(after.assignments.length, before.assignments.length, "assignments after changing a teacher");
      const schoolClass = after.classes.find((c) => c.code === className || c.name === className);
      assert(after.assignments.some((a) => a.classId === schoolClass.id && a.teacherId === other.id), "the assignment now names the other teacher");
      const periods = (p) => p.assignments.reduce((sum, a) => sum + a.periodsPerWeek, 0);
      assertEqual(periods(after), periods(before), "weekly periods after the import");
    },
  ],
  [
    "import faults: a subject's category and difficulty edited in Excel are applied",
    async (session, context) => {
      session = await importSample(context);
      const before = await projectData(session);
      const subject = before.subjects[0];
      // First an elective of difficulty 3, then the sheet sets it back to
      // "Bắt buộc" and 2: the values the bulk import used to keep as they were.
      await command(session, "upsert_subject_cmd", { item: { ...subject, category: "lua_chon", difficulty: 3 } });
      const book = await template(session, "data", "subjects", "subjects", "Đã lưu tệp Excel môn học: ");
      const sheet = book.worksheets[0];
      let row = 4;
      while (sheet.getCell(row, 2).text.trim() !== subject.code) row++;
      sheet.getCell(row, 9).value = "Bắt buộc";
      sheet.getCell(row, 10).value = 2;
      await chooseFile(session, '[data-excel-file="subjects"]', "DanhSachMonHoc.xlsx", Buffer.from(await book.xlsx.writeBuffer()));
      await noticeWith(session, "môn học từ Excel");
      const after = (await projectData(session)).subjects.find((s) => s.id === subject.id);
      assertEqual([after.category, after.difficulty], ["bat_buoc", 2], "the subject's category and difficulty");
      await saveScreenshot(session, "import-fault-subject-category.png");
    },
  ],
  [
    "import faults: an exception on an unknown day is a reported row, not Monday",
    async (session, context) => {
      session = await importSample(context);
      const before = await projectData(session);
      const book = await template(session, "data", "exceptions", "exceptions", "Đã lưu tệp Excel dữ liệu ngoại lệ: ");
      const sheet = book.worksheets[0];
      const row = firstFreeRow(sheet);
      sheet.getCell(row, 2).value = "Họp E2E";
      sheet.getCell(row, 3).value = "Toàn trường";
      sheet.getCell(row, 5).value = "Thứ 9";
      sheet.getCell(row, 6).value = "Sáng";
      sheet.getCell(row, 7).value = "Tiết 2";
      await chooseFile(session, '[data-excel-file="exceptions"]', "DuLieuNgoaiLe.xlsx", Buffer.from(await book.xlsx.writeBuffer()));
      await reportText(session, 'Không hiểu thứ "Thứ 9"');
      await saveScreenshot(session, "import-fault-unknown-day.png");
      await closeReport(session);
      const after = await projectData(session);
      assert(!after.exceptions.some((e) => e.name === "Họp E2E"), "the row on an unknown day was imported");
      assertEqual(after.exceptions.length, before.exceptions.length, "exceptions after the import");
    },
  ],
  [
    "import faults: a file that is not a workbook gets a Vietnamese message",
    async (session, context) => {
      session = await importSample(context);
      await session.click('[data-nav-group="data"]');
      await session.click('[data-tab="locations_rooms"]');
      await waitFor(session, `return document.querySelector('[data-excel-file="rooms"]') !== null;`, "the rooms import");
      await chooseFile(session, '[data-excel-file="rooms"]', "PhongHoc.xlsx", Buffer.from("STT;Mã phòng;Tên phòng\n1;P1;Phòng 1\n", "utf8"));
      const notice = await noticeWith(session, "Lỗi đọc tệp Excel: ");
      assert(notice.includes("không phải bảng tính Excel"), `notice: ${notice}`);
      assert(!/zip|central directory/i.test(notice), `the library's own text leaked: ${notice}`);
      await saveScreenshot(session, "import-fault-not-a-workbook.png");
    },
  ],
  [
    "import faults: a FET year with groups keeps its whole-year lessons; the plain DOCTYPE is read, an internal subset refused",
    async (session, context) => {
      session = await importSample(context);
      const fet = `<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE FET>
<fet version="5.30.0">
<Subjects_List><Subject><Name>Chào cờ E2E</Name><Code>CCE2E</Code></Subject><Subject><Name>Toán E2E</Name><Code>TOANE2E</Code></Subject></Subjects_List>
<Students_List><Year><Name>Khối 8 E2E</Name><Group><Name>8E2E1</Name><Subgroup><Name>8E2E1 nhóm 1</Name></Subgroup></Group><Group><Name>8E2E2</Name></Group></Year></Students_List>
<Activities_List>
  <Activity><Subject>Chào cờ E2E</Subject><Students>Khối 8 E2E</Students><Duration>1</Duration><Active>true</Active></Activity>
  <Activity><Subject>Toán E2E</Subject><Students>8E2E1</Students><Duration>4</Duration><Active>true</Active></Activity>
  <Activity><Subject>Toán E2E</Subject><Students>8E2E1 nhóm 1</Students><Duration>1</Duration><Active>true</Active></Activity>
  <Activity><Subject>Toán E2E</Subject><Students>8E2E2</Students><Duration>4</Duration><Active>false</Active></Activity>
</Activities_List>
</fet>`;
      await session.click('[data-nav-group="export"]');
      await session.click('[data-tab="export_files"]');
      await waitFor(session, `return document.querySelector("[data-fet-import]") !== null;`, "the FET import button");
      await chooseFile(session, "[data-fet-file]", "cu.fet", Buffer.from(fet, "utf8"));
      const notice = await noticeWith(session, "Đã nhập từ FET XML: 2 lớp");
      assert(notice.includes("Bỏ qua 1 hoạt động đang tắt"), `summary: ${notice}`);
      await saveScreenshot(session, "import-fault-fet-year.png");
      const project = await projectData(session);
      const cc = project.subjects.find((s) => s.code === "CCE2E");
      const classes = project.classes.filter((c) => c.name.startsWith("8E2E")).map((c) => c.id);
      // The year's lesson is one lesson of both classes together; the
      // subgroup's a split-group lesson of its class.
      const yearLessons = project.combinedAssignments.filter((c) => c.items.some((i) => i.subjectId === cc.id));
      assertEqual(yearLessons.map((c) => c.items.map((i) => i.classId).sort().join(",")).join(";"), [...classes].sort().join(","), "the whole-year lesson of both classes");
      assertEqual(project.combinedAssignments.filter((c) => c.kind === "split_groups" && c.items.every((i) => classes.includes(i.classId))).length, 1, "the subgroup's split-group lesson");

      const seen = await shownNotices(session);
      await chooseFile(session, "[data-fet-file]", "xau.fet", Buffer.from(`<?xml version="1.0"?><!DOCTYPE FET [<!ENTITY a "b">]><fet><Subjects_List><Subject><Name>&a;</Name></Subject></Subjects_List></fet>`, "utf8"));
      await noticeWith(session, "Tệp XML không hợp lệ: ", seen);
    },
  ],
  [
    "forms: a blank school name is refused with a visible message, and a long code does not widen the teachers table",
    async (session, context) => {
      session = await importSample(context);
      await session.click('[data-nav-group="data"]');
      await session.click('[data-tab="school_info"]');
      await waitFor(session, `return document.querySelector("#si-name") !== null;`, "the school settings");
      await session.run(`const input = document.querySelector("#si-name");
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, "   ");
        input.dispatchEvent(new Event("input", { bubbles: true }));`);
      await session.click('button[type="submit"]');
      const notice = await noticeWith(session, "Vui lòng nhập tên trường");
      assert(notice.length > 0, "no notice");
      const shown = await session.run(`return document.querySelector("#si-name").closest("div").textContent;`);
      assert(shown.includes("Vui lòng nhập tên trường"), `no message at the field: ${shown}`);
      await saveScreenshot(session, "form-blank-school-name.png");
      // Leave the page without saving: the stored name stays.
      await session.click('[data-nav-group="dashboard"]');

      // A teacher with a code of 300 characters, imported through the page
      // so that its table shows it.
      const long = "X".repeat(300);
      const book = await template(session, "data", "teachers", "teachers", "Đã lưu tệp Excel giáo viên: ");
      const sheet = book.worksheets[0];
      const row = firstFreeRow(sheet);
      sheet.getCell(row, 2).value = long;
      sheet.getCell(row, 3).value = "Dài";
      sheet.getCell(row, 4).value = "Tên".repeat(60);
      await chooseFile(session, '[data-excel-file="teachers"]', "DanhSachGiaoVien.xlsx", Buffer.from(await book.xlsx.writeBuffer()));
      await noticeWith(session, "giáo viên từ Excel");
      await session.click('[data-nav-group="data"]');
      await session.click('[data-tab="teachers"]');
      await waitFor(session, `return document.querySelector("[data-teachers-page] table") !== null;`, "the teachers table");
      const width = await waitFor(session, `const t = document.querySelector("[data-teachers-page] table"); return t && [...t.querySelectorAll("td")].some((c) => c.textContent.includes("XXXXXXXX")) ? t.scrollWidth : null;`, "the long code in the table");
      await saveScreenshot(session, "form-long-name.png");
      assert(width < 2400, `teachers table ${width} px wide`);
      // Cut with an ellipsis, and whole on hover.
      const cut = await session.run(`const c = [...document.querySelectorAll("[data-teachers-page] [data-clipped]")].find((e) => e.title.includes("TênTên"));
        return c ? { ellipsis: getComputedStyle(c).textOverflow, clipped: c.scrollWidth > c.clientWidth, title: c.title.length } : null;`);
      assert(cut && cut.ellipsis === "ellipsis" && cut.clipped && cut.title > 180, `the long name: ${JSON.stringify(cut)}`);

      // The teacher requirements and the teaching-load table keep their
      // width too.
      const viewport = await session.run(`return window.innerWidth;`);
      await session.click('[data-nav-group="constraints"]');
      await session.click('[data-tab="constraints_teacher"]');
      const requirements = await waitFor(session, `const rows = [...document.querySelectorAll("[data-teacher-row]")]; const row = rows.find((r) => r.textContent.includes("XXXXXXXX")); return row ? row.closest("table").scrollWidth : null;`, "the long code among the requirements");
      await saveScreenshot(session, "form-long-name-requirements.png");
      assert(requirements <= viewport, `teacher requirements table ${requirements} px wide in a ${viewport} px window`);
      await session.click('[data-nav-group="stats"]');
      await session.click('[data-tab="stats_pcgd"]');
      const load = await waitFor(session, `const row = [...document.querySelectorAll("[data-load-row]")].find((r) => r.textContent.includes("XXXXXXXX")); return row ? row.closest("table").scrollWidth : null;`, "the long code in the load table");
      assert(load <= viewport, `teaching-load table ${load} px wide in a ${viewport} px window`);
    },
  ],
];

// End-to-end suite: the GDPT 2018 elective page.  Students of grade 10 are
// imported from an Excel file, split into running blocks, checked, synced
// into split-group combined lessons and solved; a student's personal week
// then shows his running classes.
import { createRequire } from "node:module";
import { assert, assertEqual, waitFor, saveScreenshot, openSampleFresh, INSTALL_PROBE, KEY_CTRL, KEY_ENTER } from "../harness.mjs";

const require = createRequire(new URL("../../ui/package.json", import.meta.url));
const ExcelJS = require("exceljs");

// Three pairs of wishes: the pairs never meet, so the split needs two
// blocks of three running classes each.
const PAIRS = [
  ["LY", "HOA"],
  ["DIA", "KTPL"],
  ["TIN", "SINH"],
];
const CLASSES = ["10A1", "10A2", "10A3", "10A4", "10A5"];
const NAMES = ["Nguyễn Thị Ánh", "Trần Văn Đức", "Lê Hoàng Yến", "Phạm Quốc Bảo", "Đỗ Minh Châu", "Vũ Thảo Nguyên"];
const STUDENTS = 30;

async function studentWorkbook() {
  const book = new ExcelJS.Workbook();
  const sheet = book.addWorksheet("HS_Khoi10");
  sheet.addRow(["DANH SÁCH HỌC SINH & MÔN LỰA CHỌN GDPT 2018 (KHỐI 10)"]);
  sheet.addRow(["Năm học 2026-2027"]);
  sheet.addRow(["STT", "Mã HS", "Họ và tên học sinh", "Lớp hành chính", "Email (HS/PH)", "SĐT / Zalo", "Ngày sinh (PIN)", "Môn lựa chọn (cách dấu phẩy)", "Chuyên đề (cách dấu phẩy)", "Ghi chú"]);
  for (let i = 0; i < STUDENTS; i++) {
    const code = `HS${String(i + 1).padStart(3, "0")}`;
    sheet.addRow([i + 1, code, `${NAMES[i % NAMES.length]} ${i + 1}`, CLASSES[i % CLASSES.length], `${code.toLowerCase()}@example.vn`, "", "2010-05-15", PAIRS[i % 3].join(", "), "", ""]);
  }
  return Buffer.from(await book.xlsx.writeBuffer()).toString("base64");
}

// Clicks once the element is drawn.
async function clickWhen(session, css) {
  await waitFor(session, `return document.querySelector(${JSON.stringify(css)}) !== null;`, css);
  await session.click(css);
}

const toast = (text) => `return [...document.querySelectorAll("[data-notice]")].some((n) => n.textContent.includes(${JSON.stringify(text)}));`;

export const tests = [
  [
    "the elective page imports students, splits them into blocks, syncs the blocks and the solved week shows running classes",
    async (session, context) => {
      await openSampleFresh(context, "thpt", "15");
      session = context.session;
      await session.run(INSTALL_PROBE);
      await session.run(`localStorage.setItem("qv_export_auto_open", "false");`);
      // Without running classes the page's tab is hidden: the palette reaches it.
      await session.press(KEY_CTRL, "k");
      await waitFor(session, `return document.querySelector("[cmdk-input]") !== null;`, "the palette");
      await session.type("[cmdk-input]", "xep lop to hop");
      await session.press(KEY_ENTER);
      await waitFor(session, `return document.querySelector("[data-gdpt-blocks]") !== null;`, "the elective page");

      // Import the student list through the page's file input.
      await clickWhen(session, '[data-page-tab="students"]');
      await waitFor(session, `return document.querySelector("[data-student-import]") !== null;`, "the students tab");
      await session.run(
        `const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
         const file = new File([bytes], "HocSinh_Khoi10.xlsx", { type: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" });
         const input = document.querySelector("[data-student-import]");
         const transfer = new DataTransfer();
         transfer.items.add(file);
         input.files = transfer.files;
         input.dispatchEvent(new Event("change", { bubbles: true }));`,
        await studentWorkbook(),
      );
      await waitFor(session, toast(`Đã nhập ${STUDENTS} học sinh (Cập nhật nếu trùng Mã HS).`), "the import notice");
      await waitFor(session, `return document.querySelectorAll("[data-student-row]").length === ${STUDENTS};`, "the imported students");
      const demand = await session.run(`return document.querySelector('[data-demand="TIN"]')?.textContent ?? "";`);
      assert(demand.includes("10 HS"), `TIN demand: ${demand}`);
      await saveScreenshot(session, "gdpt-students.png");

      // The split: two blocks, three running classes each, in level 3.
      await clickWhen(session, "[data-run-split]");
      await waitFor(session, toast("Đã tạo 6 lớp con chia vào 2 Kíp chạy"), "the split notice");
      await waitFor(session, `return document.querySelectorAll("[data-block-card]").length === 2;`, "two block cards");
      const cards = await session.run(`return [...document.querySelectorAll("[data-block-card]")].map((c) => [c.dataset.blockCard, c.querySelectorAll("[data-subclass]").length, c.querySelector("[data-coverage]")?.textContent]);`);
      assertEqual(cards, [["K10-LC-A", 3, "30/30 HS đã gán"], ["K10-LC-B", 3, "30/30 HS đã gán"]], "blocks after the split");
      assertEqual(await session.run(`return document.querySelector("[data-gdpt-mode]").dataset.gdptMode;`), "level3", "mode after the split");
      await saveScreenshot(session, "gdpt-blocks.png");

      // Pre-check: warnings only (no teacher yet), then the sync.
      await clickWhen(session, '[data-page-tab="precheck"]');
      await waitFor(session, `return document.querySelector("[data-gdpt-sync]") !== null;`, "the pre-check tab");
      const severities = await session.run(`return [...new Set([...document.querySelectorAll("[data-precheck-issues] li")].map((li) => li.dataset.severity))];`);
      assertEqual(severities, ["warning"], "pre-check severities");
      await clickWhen(session, "[data-gdpt-sync]");
      await waitFor(session, toast("Đã đồng bộ an toàn 2 Kíp chạy Khối 10 lên lưới TKB chính"), "the sync notice");
      await saveScreenshot(session, "gdpt-precheck.png");
      const synced = await session.runAsync(`const p = (await __e2e.outcome("get_project_data_cmd", {})).value;
        return p.combinedAssignments.filter((c) => c.note.startsWith("#GDPT_K10")).map((c) => [c.kind, c.items.length, c.items.some((i) => i.roomId !== null)]);`);
      assertEqual(synced.length, 2, "synced combined lessons");
      assert(synced.every(([kind, items]) => kind === "split_groups" && items >= 5), `synced lessons: ${JSON.stringify(synced)}`);
      assert(synced.some(([, , room]) => room), "the computing running class got a room of its group");

      // Solve and approve on the solver panel.
      await clickWhen(session, '[data-nav-group="timetable"]');
      await clickWhen(session, '[data-tab="solver_panel"]');
      await waitFor(session, `return document.querySelector("[data-solver-run]") !== null;`, "the solver panel");
      await clickWhen(session, "[data-solver-run]");
      await waitFor(session, `return document.querySelector("[data-solve-approve]") !== null;`, "the solve result", 90000);
      await clickWhen(session, "[data-solve-approve]");
      await waitFor(session, `return document.querySelector("[data-solve-approve]") === null;`, "the approval");
      const placed = await session.runAsync(`const p = (await __e2e.outcome("get_project_data_cmd", {})).value;
        const ids = new Set(p.combinedAssignments.filter((c) => c.note.startsWith("#GDPT_K10")).map((c) => c.id));
        return p.scheduleSlots.filter((s) => ids.has(s.combinedId)).length;`);
      assertEqual(placed, 4, "placed periods of the two blocks");

      // The personal week of the first student shows his running classes.
      await clickWhen(session, '[data-nav-group="assignments"]');
      await clickWhen(session, '[data-tab="gdpt_2018"]');
      await waitFor(session, `return document.querySelector('[data-page-tab="personal"]') !== null;`, "the elective page again");
      await clickWhen(session, '[data-page-tab="personal"]');
      await clickWhen(session, '[data-personal-student="HS001"]');
      const running = await waitFor(session, `const n = document.querySelectorAll('[data-personal-week] td[data-kind="running"]').length; return n > 0 ? n : null;`, "running cells in the personal week");
      assertEqual(running, 4, "running periods of HS001");
      const free = await session.run(`return document.querySelectorAll('[data-personal-week] td[data-kind="free"]').length;`);
      assertEqual(free, 0, "free block periods of HS001");
      await saveScreenshot(session, "gdpt-personal.png");

      // The class's personal timetables as print cards and calendar files.
      await clickWhen(session, "[data-export-cards]");
      const printed = await waitFor(session, `return [...document.querySelectorAll("[data-notice]")].map((n) => n.textContent).find((t) => t.includes("Đã tạo trang in PDF (2 phiếu/A4): ")) ?? null;`, "the cards notice");
      assert(printed.includes("PhieuTKB_HocSinh_2TrenTrang_Lop_10A1.html"), `cards notice: ${printed}`);
      await clickWhen(session, "[data-export-ics]");
      const ics = await waitFor(session, `return [...document.querySelectorAll("[data-notice]")].map((n) => n.textContent).find((t) => t.includes("Đã xuất file lịch .ics: ")) ?? null;`, "the calendar notice");
      assert(ics.includes(".zip"), `calendar notice: ${ics}`);
    },
  ],
];

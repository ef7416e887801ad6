// End-to-end suite: a data page's Excel template saved by the real back end
// and read back through the page's import button, and a FET file imported
// from the export page.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { INSTALL_PROBE, assert, importSample, leaveProject, openSampleFresh, saveScreenshot, waitFor } from "../harness.mjs";

// The first notice holding `text` that was not shown before (`seen`).
const noticeWith = (session, text, seen = [], timeoutMs = 20000) =>
  waitFor(
    session,
    `return [...document.querySelectorAll("[data-notice]")].map((n) => n.textContent).find((t) => t.includes(arguments[0]) && !arguments[1].includes(t)) ?? null;`.replace("arguments[0]", JSON.stringify(text)).replace("arguments[1]", JSON.stringify(seen)),
    `the notice "${text}"`,
    timeoutMs,
  );

const shownNotices = (session) => session.run(`return [...document.querySelectorAll("[data-notice]")].map((n) => n.textContent);`);

// Hands bytes to a page's hidden file input, as a chosen file would.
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

async function projectCount(session, list) {
  await session.run(INSTALL_PROBE);
  const answer = await session.runAsync(`return await __e2e.outcome("get_project_data_cmd", {});`);
  assert(answer.ok, `get_project_data_cmd: ${JSON.stringify(answer).slice(0, 200)}`);
  return answer.value[list].length;
}

// The interface's own workbook library fills a saved template as a user would.
const ExcelJS = createRequire(import.meta.url)("../../ui/node_modules/exceljs");

const savedPath = (notice) => /(\/.*?\.xlsx)/.exec(notice)?.[1] ?? "";

const TEMPLATE_PAGES = [
  ["data", "grades", "grades", "Đã tải tệp Excel khối học: "],
  ["data", "classes", "classes", "Đã lưu tệp Excel lớp học: "],
  ["data", "subjects", "subjects", "Đã lưu tệp Excel môn học: "],
  ["data", "subject_standards", "standards", "Đã tải tệp Excel tiết chuẩn: "],
  ["data", "exceptions", "exceptions", "Đã lưu tệp Excel dữ liệu ngoại lệ: "],
  ["assignments", "assignments", "pcgd", "Đã tải tệp Excel PCGD (nhập theo mã): "],
  ["assignments", "combined_assignments", "combined", "Đã lưu tệp Excel PCGD ghép: "],
];

const FET = `<?xml version="1.0" encoding="UTF-8"?>
<fet version="6.9.0">
<Subjects_List><Subject><Name>Tin học E2E</Name><Code>TINE2E</Code></Subject></Subjects_List>
<Teachers_List><Teacher><Name>Đặng Thu Hà</Name><Code>GVFET1</Code><Target_Number_of_Hours>18</Target_Number_of_Hours></Teacher></Teachers_List>
<Students_List><Year><Name>Khối 9</Name><Group><Name>9FET1</Name></Group><Group><Name>9FET2</Name></Group></Year></Students_List>
<Rooms_List><Room><Name>Phòng máy FET</Name><Code>PMFET</Code></Room></Rooms_List>
<Activities_List>
  <Activity><Teacher>Đặng Thu Hà</Teacher><Subject>Tin học E2E</Subject><Students>9FET1</Students><Students>9FET2</Students><Duration>2</Duration><Active>true</Active></Activity>
  <Activity><Teacher>Đặng Thu Hà</Teacher><Subject>Tin học E2E</Subject><Students>9FET1</Students><Duration>1</Duration><Active>true</Active></Activity>
</Activities_List>
</fet>`;

export const tests = [
  [
    "the rooms template saved from its page reads back through the import button without adding rooms",
    async (session, context) => {
      await openSampleFresh(context, "thcs", "12");
      await leaveProject(context, "import");
      session = context.session;
      await session.run(`localStorage.setItem("qv_export_auto_open", "false");`);
      await session.click('[data-nav-group="data"]');
      await session.click('[data-tab="locations_rooms"]');
      await waitFor(session, `return document.querySelector("[data-rooms-page]") !== null;`, "the rooms page");
      const before = await projectCount(session, "rooms");
      assert(before > 0, "the sample has no rooms");
      await session.click('[data-excel-template="rooms"]');
      const saved = await noticeWith(session, "Đã lưu tệp Excel phòng học: ");
      const path = savedPath(saved);
      assert(path.endsWith(".xlsx"), `saved path: ${path}`);
      await saveScreenshot(session, "import-rooms-template-saved.png");

      await chooseFile(session, '[data-excel-file="rooms"]', "DanhSachPhongHoc.xlsx", readFileSync(path));
      await noticeWith(session, `Đã nhập ${before} phòng học từ Excel.`);
      const after = await projectCount(session, "rooms");
      assert(after === before, `rooms before ${before}, after ${after}`);
    },
  ],
  [
    "the unchanged teachers template imports no teacher twice",
    async (session, context) => {
      session = await importSample(context);
      await session.click('[data-nav-group="data"]');
      await session.click('[data-tab="teachers"]');
      await waitFor(session, `return document.querySelector("[data-teachers-page]") !== null;`, "the teachers page");
      await session.click('[data-excel-template="teachers"]');
      const saved = await noticeWith(session, "Đã lưu tệp Excel giáo viên: ");
      const path = savedPath(saved);
      const teachers = await projectCount(session, "teachers");
      await chooseFile(session, '[data-excel-file="teachers"]', "DanhSachGiaoVien.xlsx", readFileSync(path));
      await noticeWith(session, "Không có thay đổi: ");
      const again = await projectCount(session, "teachers");
      assert(again === teachers, `teachers before ${teachers}, after ${again}`);
    },
  ],
  [
    "every other data page saves its template as a workbook with the data sheet first",
    async (session, context) => {
      session = await importSample(context);
      for (const [group, page, kind, notice] of TEMPLATE_PAGES) {
        await session.click(`[data-nav-group="${group}"]`);
        await session.click(`[data-tab="${page}"]`);
        await waitFor(session, `return document.querySelector('[data-excel-template="${kind}"]') !== null;`, `the template button of ${page}`);
        const before = await shownNotices(session);
        await session.click(`[data-excel-template="${kind}"]`);
        const path = savedPath(await noticeWith(session, notice, before));
        const book = new ExcelJS.Workbook();
        await book.xlsx.load(readFileSync(path));
        const names = book.worksheets.map((w) => w.name);
        assert(names[1] === "DanhMuc" && names[names.length - 1] === "Hướng dẫn nhập", `${page}: sheets ${names.join(", ")}`);
      }
    },
  ],
  [
    "a filled classes template imports its new class and shows the row findings",
    async (session, context) => {
      session = await importSample(context);
      await session.click('[data-nav-group="data"]');
      await session.click('[data-tab="classes"]');
      await waitFor(session, `return document.querySelector('[data-excel-template="classes"]') !== null;`, "the classes page");
      const before = await shownNotices(session);
      await session.click('[data-excel-template="classes"]');
      const path = savedPath(await noticeWith(session, "Đã lưu tệp Excel lớp học: ", before));
      const book = new ExcelJS.Workbook();
      await book.xlsx.load(readFileSync(path));
      const sheet = book.worksheets[0];
      const classes = await projectCount(session, "classes");
      const row = 4 + classes;
      sheet.getCell(row, 2).value = "9E2E";
      sheet.getCell(row, 3).value = "Khối 9";
      sheet.getCell(row, 4).value = "Sáng";
      sheet.getCell(row, 6).value = "Thầy Không Có";
      const filled = Buffer.from(await book.xlsx.writeBuffer());
      await chooseFile(session, '[data-excel-file="classes"]', "DanhSachLopHoc.xlsx", filled);
      await noticeWith(session, `Đã nhập ${classes + 1} lớp học từ Excel (1 cảnh báo dòng/cột).`);
      await waitFor(session, `return [...document.querySelectorAll('[role="dialog"]')].some((d) => d.textContent.includes('Không khớp tên/mã GVCN "Thầy Không Có".'));`, "the import report");
      await saveScreenshot(session, "import-classes-report.png");
      await session.clickButton("Đã hiểu", '[role="dialog"]');
      const after = await projectCount(session, "classes");
      assert(after === classes + 1, `classes before ${classes}, after ${after}`);
    },
  ],
  [
    "a FET file imported from the export page adds its classes, teacher, subject, room, assignment and combined lesson",
    async (session, context) => {
      session = await importSample(context);
      await session.click('[data-nav-group="export"]');
      await session.click('[data-tab="export_files"]');
      await waitFor(session, `return document.querySelector("[data-fet-import]") !== null;`, "the FET import button");
      await chooseFile(session, "[data-fet-file]", "truong.fet", Buffer.from(FET, "utf8"));
      // The lesson of both classes is one combined lesson, not a copy each.
      const notice = await noticeWith(session, "Đã nhập từ FET XML: 2 lớp, 1 GV, 1 môn, 1 phòng, 1 PCGD.");
      assert(notice.includes("Đã nhập thêm: 1 PCGD ghép"), `summary: ${notice}`);
      await saveScreenshot(session, "import-fet-done.png");
      await session.click('[data-nav-group="data"]');
      await session.click('[data-tab="classes"]');
      await waitFor(session, `return document.querySelector("[data-classes-page]")?.textContent.includes("9FET2") ?? false;`, "the imported class on the classes page");
      await saveScreenshot(session, "import-fet-classes.png");
    },
  ],
];

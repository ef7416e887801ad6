// End-to-end suite: an exam campaign planned on the exam page of the real
// window, from its staff to its workbooks.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { assert, assertEqual, waitFor, saveScreenshot, openSampleFresh } from "../harness.mjs";

const noticeWith = (session, text) =>
  waitFor(session, `return [...document.querySelectorAll("[data-notice]")].find((n) => n.textContent.includes(${JSON.stringify(text)}))?.textContent ?? null;`, `the notice "${text}"`);

// Waits for an element, then clicks it with the pointer.
const clickWhenThere = async (session, css) => {
  await waitFor(session, `return document.querySelector(${JSON.stringify(css)}) !== null;`, css);
  await session.click(css);
};

// Clicks the first button (inside `scope`) whose text is `text`.
const clickButton = async (session, text, scope = "body") => {
  const found = await session.run(
    `const b = [...document.querySelectorAll(arguments[0] + " button")].find((x) => x.textContent.trim() === arguments[1] && !x.disabled);
     if (b) b.click(); return b !== undefined;`,
    scope,
    text,
  );
  assert(found, `a button "${text}" to click`);
};

// The save dialog of the desktop shell cannot be driven over WebDriver:
// answer it the way a planner pressing "Lưu" would, with the suggested path
// in the export folder.  Every other message goes to the shell unchanged.
// The handler is held from the window, so the web view keeps this wrapper
// (and its patched method) instead of handing out a fresh one later.
const ANSWER_SAVE_DIALOG = `
  const handler = window.webkit.messageHandlers.kestrova;
  window.__examHandler = handler;
  if (handler.__examPatched) return;
  const post = handler.postMessage.bind(handler);
  handler.postMessage = (message) => {
    if (message.cmd !== "dialog|save") return post(message);
    const args = JSON.parse(message.args);
    setTimeout(() => window.__KESTROVA_BRIDGE__.settle(message.id, true, JSON.stringify(args.defaultPath)), 0);
  };
  handler.__examPatched = true;
  localStorage.setItem("qv_export_auto_open", "false");`;

const READ_BOOK = `
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(json.dumps({ws.title: [[c.value for c in row] for row in ws.iter_rows(max_row=6)] for ws in wb.worksheets}, ensure_ascii=False, default=str))`;

const WRITE_SCHEDULE = `
import sys, datetime, openpyxl
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "MauLichThi"
ws.append(["Ngày thi (YYYY-MM-DD)", "Buổi (Sáng/Chiều)", "Giờ bắt đầu", "Giờ kết thúc", "Cấp học", "Khối", "Môn thi", "Thời lượng (phút)", "Số GT/phòng (1-2)", "Danh sách Mã phòng", "Hành lang", "Số dự phòng", "Đệm nhận đề (phút)"])
ws.append([datetime.date(2027, 1, 5), "Chiều", datetime.time(14, 0), datetime.time(14, 45), "THCS", 7, "Tin học", 45, 1, "TIN", "", 0, 10])
wb.save(sys.argv[1])`;

export const tests = [
  [
    "an exam campaign is planned on the exam page: staff, slots, rules, pre-check, automatic and manual assignment, locks, substitution and workbooks",
    async (session, context) => {
      await openSampleFresh(context, "thcs", "12");
      session = context.session;
      await clickWhenThere(session, '[data-nav-group="exam_proctoring"]');
      await waitFor(session, `return document.querySelector("[data-exam-empty]") !== null;`, "the empty exam page");
      await saveScreenshot(session, "exam-empty.png");

      // A campaign: its staff come from the teachers.
      await clickButton(session, "Tạo đợt thi đầu tiên");
      await clickWhenThere(session, "[data-exam-create-campaign]");
      await noticeWith(session, "và tự động đồng bộ nhân sự.");
      await clickWhenThere(session, '[data-page-tab="staff"]');
      const staffRows = await waitFor(session, `const n = document.querySelectorAll("[data-exam-staff]").length; return n > 0 ? n : null;`, "the staff rows");
      assertEqual(staffRows, 18, "staff synced from the sample's teachers");
      await clickWhenThere(session, "[data-exam-add-staff]");
      await session.type("#exam-staff-name", "Nhân viên Thư viện");
      await clickButton(session, "Thêm", '[role="dialog"]');
      await noticeWith(session, 'Đã thêm nhân sự "Nhân viên Thư viện".');
      await waitFor(session, `return document.querySelector('[data-exam-staff="NV19"]') !== null;`, "the support staff member NV19");
      await saveScreenshot(session, "exam-staff.png");

      // Two exam slots on two rooms each, with a hallway and a standby.
      await clickWhenThere(session, '[data-page-tab="schedule"]');
      for (const [subject, start, end] of [
        ["Toán", "07:30", "09:00"],
        ["Ngữ văn", "09:30", "11:00"],
      ]) {
        await clickWhenThere(session, "[data-exam-add-slot]");
        await waitFor(session, `return document.querySelector("#exam-slot-name") !== null;`, "the slot editor");
        await session.run(
          `const set = (id, value) => { const el = document.getElementById(id);
             Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(el, value);
             el.dispatchEvent(new Event("input", { bubbles: true })); };
           set("exam-slot-start", arguments[0]); set("exam-slot-end", arguments[1]);`,
          start,
          end,
        );
        await session.type("#exam-slot-name", subject);
        await clickWhenThere(session, '[data-exam-room="KHTN1"]');
        await clickWhenThere(session, '[data-exam-room="KHTN2"]');
        await clickButton(session, "Tự sinh theo tỷ lệ 3 phòng / 1 GT", '[role="dialog"]');
        await clickWhenThere(session, "[data-exam-save-slot]");
        await noticeWith(session, "Đã thêm khung giờ thi mới.");
        await waitFor(session, `return document.querySelector('[data-exam-slot="${subject}"]') !== null;`, `the slot ${subject}`);
      }
      const tabText = await session.run(`return document.querySelector('[data-page-tab="assign"]').textContent;`);
      assertEqual(tabText, "4. Xếp lịch & Thay thế (0/12)", "posts of the two slots");
      await saveScreenshot(session, "exam-schedule.png");

      // A rule switched off and saved.
      await clickWhenThere(session, '[data-page-tab="rules"]');
      await clickWhenThere(session, '[data-exam-rule="forbidOwnSubject"]');
      await clickWhenThere(session, "[data-exam-save-rules]");
      await noticeWith(session, "Đã lưu cấu hình ràng buộc coi thi.");
      await saveScreenshot(session, "exam-rules.png");

      // Pre-check, then the automatic assignment.
      await clickWhenThere(session, '[data-page-tab="assign"]');
      await clickWhenThere(session, "[data-exam-precheck]");
      await waitFor(session, `return document.querySelector("[data-exam-issues]") !== null;`, "the pre-check result");
      await clickWhenThere(session, "[data-exam-auto]");
      const assigned = await noticeWith(session, "Đã xếp ");
      assert(/Đã xếp 12\/12 vị trí/.test(assigned), `every post assigned: ${assigned}`);

      // Lock one post, fill another by hand (which locks it), substitute a third.
      await clickWhenThere(session, '[data-exam-post^="Toán/gt1/KHTN1"] [data-exam-toggle-lock]');
      await waitFor(session, `return document.querySelector('[data-exam-post^="Toán/gt1/KHTN1"] [aria-label="Đã ghim"]') !== null;`, "the locked post");
      await clickWhenThere(session, '[data-exam-post^="Toán/gt2/KHTN2"] button');
      await waitFor(session, `return document.querySelector("[data-exam-candidates] [data-exam-candidate]") !== null;`, "the candidates");
      await saveScreenshot(session, "exam-candidates.png");
      await session.run(`[...document.querySelectorAll("[data-exam-candidates] li button")].find((b) => !b.disabled).click();`);
      await noticeWith(session, "Đã gán & ghim ");
      await waitFor(session, `return document.querySelector('[data-exam-post^="Toán/gt2/KHTN2"] [aria-label="Đã ghim"]') !== null;`, "the post chosen by hand, locked");
      await clickWhenThere(session, '[data-exam-post^="Ngữ văn/gt1/KHTN1"] [data-exam-substitute]');
      await waitFor(session, `return document.querySelector("#exam-sub-reason") !== null && document.querySelector("[data-exam-candidates] [data-exam-candidate]") !== null;`, "the substitution dialog");
      await session.type("#exam-sub-reason", "Ốm đột xuất");
      await session.run(`[...document.querySelectorAll("[data-exam-candidates] li button")].find((b) => !b.disabled).click();`);
      await noticeWith(session, "coi thay và cập nhật thống kê.");
      await saveScreenshot(session, "exam-assign.png");

      // Statistics and the two workbooks, read back by openpyxl.
      await clickWhenThere(session, '[data-page-tab="stats"]');
      await waitFor(session, `return document.querySelectorAll("[data-exam-stat]").length === 19;`, "a statistics row per staff member");
      const log = await session.run(`return document.body.textContent.includes("Nhật ký thay thế đột xuất (1)") && document.body.textContent.includes("Lý do: Ốm đột xuất");`);
      assert(log, "the substitution in the log");
      await session.run(ANSWER_SAVE_DIALOG);
      await clickWhenThere(session, "[data-exam-export-invigilation]");
      const saved = await noticeWith(session, "Đã xuất Excel Lịch coi thi (3 sheet): ");
      const path = saved.slice(saved.indexOf(": ") + 2).trim();
      assert(path.endsWith(".xlsx") && path.includes("LichCoiThi_Kiểm_tra_Giữa_kỳ_1"), `the invigilation workbook's path: ${path}`);
      const book = JSON.parse(execFileSync("/usr/bin/python3", ["-c", READ_BOOK, path]).toString());
      assertEqual(Object.keys(book), ["BangPhanCongTongHop", "LichCoiThiGiaoVien", "ThongKeSoCaCoiThi"], "sheets of the invigilation workbook");
      assertEqual(book.BangPhanCongTongHop[0][0], "BẢNG PHÂN CÔNG GIÁM THỊ COI THI — KIỂM TRA GIỮA KỲ 1", "title of the assignment table");
      assertEqual(book.BangPhanCongTongHop[3][4], "KHTN1 — Phòng Lab KHTN 1", "first room of the first slot");
      await session.run(ANSWER_SAVE_DIALOG);
      await clickWhenThere(session, "[data-exam-export-schedule]");
      const schedule = await noticeWith(session, "Đã xuất Excel Lịch kiểm tra: ");
      const schedulePath = schedule.slice(schedule.indexOf(": ") + 2).trim();
      const scheduleBook = JSON.parse(execFileSync("/usr/bin/python3", ["-c", READ_BOOK, schedulePath]).toString());
      assertEqual(scheduleBook.LichKiemTra[3].slice(2, 8), ["Sáng", "07:30 – 09:00", "THCS — Khối 6", "Toán", "60 phút", "KHTN1 — Phòng Lab KHTN 1, KHTN2 — Phòng Lab KHTN 2"], "first slot of the schedule");
      await saveScreenshot(session, "exam-stats.png");

      // A filled schedule template with a real date and time cells, chosen in
      // the file field: its one afternoon slot on the computer room is added.
      const dir = mkdtempSync(join(tmpdir(), "kestrova-exam-e2e-"));
      try {
        const file = join(dir, "LichThi.xlsx");
        execFileSync("/usr/bin/python3", ["-c", WRITE_SCHEDULE, file]);
        await clickWhenThere(session, '[data-page-tab="schedule"]');
        await waitFor(session, `return document.querySelector("[data-exam-import-file]") !== null;`, "the import field");
        await session.type("[data-exam-import-file]", file);
        await noticeWith(session, "Đã nhập 1 khung giờ thi từ Excel.");
        await waitFor(session, `return document.querySelector('[data-exam-slot="Tin học"]') !== null;`, "the imported slot");
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
      const imported = await session.run(`return document.querySelector('[data-page-tab="assign"]').textContent;`);
      assertEqual(imported, "4. Xếp lịch & Thay thế (11/13)", "posts after the import");
      await saveScreenshot(session, "exam-imported.png");

      // Locking the campaign keeps the assignment from changing.
      await clickWhenThere(session, "[data-exam-lock]");
      await noticeWith(session, "Đã chốt khóa đợt thi.");
      await clickWhenThere(session, '[data-page-tab="assign"]');
      const disabled = await waitFor(session, `const b = document.querySelector("[data-exam-auto]"); return b && b.disabled ? "yes" : null;`, "the automatic assignment disabled");
      assertEqual(disabled, "yes", "automatic assignment of a locked campaign");
    },
  ],
];

// Figures of the exam outputs on a large campaign: 60 exam slots on 12
// rooms with two invigilators each, a hallway per three rooms and two
// standbys (1,740 posts, every one filled by one of 150 staff), and a filled
// schedule template of 200 rows.  Aim: each well under a second, so the
// export and import buttons answer at once.  Run with
// `npx vitest bench --run bench/examWorkbooks.bench.ts`.
import ExcelJS from "exceljs";
import { bench, describe } from "./failingBench";
import type { ExamCampaignBundle, ExamSlot, ExamSlotPosition } from "../src/commands/generated";
import { readExamSchedule } from "../src/export/exam/examScheduleReader";
import { EXAM_TEMPLATE_HEADINGS } from "../src/export/exam/examTemplate";
import { buildInvigilationWorkbook } from "../src/export/exam/invigilationWorkbook";
import { buildSlotPositions } from "../src/export/exam/slotPositions";
import { workbookBytes } from "../src/export/excel/timetableWorkbook";
import { bundle as smallBundle, duty, examSlot, staff } from "../tests/fixtures/exam";
import { makeProject } from "../tests/fakeBridge";
import { room } from "../tests/fixtures/records";

const rooms = Array.from({ length: 12 }, (_, i) => room({ id: i + 1, code: `P${101 + i}`, name: `P${101 + i}` }));
const project = makeProject({ rooms });

function largeCampaign(): ExamCampaignBundle {
  const slots: ExamSlot[] = [];
  const positions: ExamSlotPosition[] = [];
  for (let s = 1; s <= 60; s++) {
    slots.push(examSlot(s, { date: `2026-10-${String(10 + Math.floor((s - 1) / 6)).padStart(2, "0")}`, session: s % 2, startTime: `0${7 + (s % 3)}:00`, standbyCount: 2 }));
    const posts = buildSlotPositions(
      { rooms: rooms.map((r) => ({ roomId: r.id, label: r.code, classId: null })), proctorsPerRoom: 2, hallwayLabels: ["Khu 1", "Khu 2", "Khu 3", "Khu 4"], standbyCount: 2, itTech: false },
      s,
    );
    for (const p of posts) positions.push({ ...p, id: positions.length + 1 });
  }
  return {
    ...smallBundle(),
    staffProfiles: Array.from({ length: 150 }, (_, i) => staff(i + 1)),
    slots,
    positions,
    assignments: positions.map((p, i) => duty(i + 1, p.id, (i % 150) + 1)),
    substitutions: [],
  };
}

const campaign = largeCampaign();

async function filledTemplate(rows: number): Promise<Uint8Array> {
  const book = new ExcelJS.Workbook();
  const sheet = book.addWorksheet("MauLichThi");
  sheet.addRow([...EXAM_TEMPLATE_HEADINGS]);
  for (let i = 0; i < rows; i++) sheet.addRow(["2026-10-20", i % 2 ? "Chiều" : "Sáng", "08:00", "09:30", "THCS", 6 + (i % 4), "Toán", 90, 2, "P101, P102, P103, P104", "Khu 1; Khu 2", 1, 15]);
  return workbookBytes(book);
}

const template = await filledTemplate(200);

describe("exam outputs of a large campaign", () => {
  bench("invigilation workbook (three sheets) built and written to bytes", async () => {
    await workbookBytes(buildInvigilationWorkbook(project, campaign));
  });
  bench("filled schedule template of 200 rows read and checked", async () => {
    await readExamSchedule(template, project, 1, 15);
  });
});

// @vitest-environment node
// Word timetable documents read back by python-docx: a landscape section
// per entity, header lines, the week table with its merged session cells
// and lunch-break rows, and the elective legend.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { buildTimetableDocument, documentBytes, timetableDocumentName } from "../../src/export/word/timetableDocument";
import { assignment, combined, project, room, schoolClass, schoolInfo, slot, subject, teacher } from "../fixtures/records";

const school = project({
  schoolInfo: schoolInfo({
    name: "THPT Kiểm Thử",
    semester: "Học kỳ 1",
    schoolYear: "2025-2026",
    daysPerWeek: 6,
    morningPeriods: 2,
    hasAfternoon: true,
    afternoonPeriods: 2,
  }),
  classes: [
    schoolClass({ id: 1, name: "10A1", homeroomTeacherId: 5, defaultRoomId: 30 }),
    schoolClass({ id: 2, name: "10A2" }),
  ],
  teachers: [teacher({ id: 5, code: "GV05", lastName: "Lê", firstName: "An" }), teacher({ id: 6, code: "GV06", lastName: "Hà", firstName: "Vy" })],
  subjects: [subject({ id: 20, code: "TOAN", name: "Toán", shortName: "Toán" }), subject({ id: 21, code: "LY", name: "Vật lý", shortName: "Lý" })],
  rooms: [room({ id: 30, code: "P201", name: "P.201" })],
  assignments: [assignment({ id: 100, classId: 1, subjectId: 20, teacherId: 5 })],
  combinedAssignments: [
    combined({
      id: 200,
      kind: "split_groups",
      blockCode: "K1",
      items: [
        { id: 1, classId: 1, subjectId: 20, teacherId: 5, roomId: 30 },
        { id: 2, classId: 2, subjectId: 21, teacherId: 6, roomId: null },
      ],
    }),
  ],
  scheduleSlots: [slot({ day: 0, session: 0, period: 1, assignmentId: 100 }), slot({ day: 2, session: 1, period: 0, combinedId: 200 })],
});

const python = "/usr/bin/python3";
const hasDocx = existsSync(python) && (() => {
  try {
    execFileSync(python, ["-c", "import docx"]);
    return true;
  } catch {
    return false;
  }
})();

const READER = `
import sys, json, docx
d = docx.Document(sys.argv[1])
body = d.element.body
out = {"sections": [], "tables": [], "paragraphs": [p.text for p in d.paragraphs]}
for s in d.sections:
    out["sections"].append([str(s.orientation), s.top_margin.twips if s.top_margin else None, s.left_margin.twips if s.left_margin else None])
for t in d.tables:
    rows = []
    for r in t.rows:
        rows.append([c.text for c in r.cells])
    vmerge = len(t._tbl.xpath('.//w:vMerge'))
    out["tables"].append({"rows": rows, "vmerge": vmerge})
print(json.dumps(out, ensure_ascii=False))
`;

async function readBack(target: "class" | "teacher" | "room", filter: string) {
  const dir = mkdtempSync(join(tmpdir(), "kestrova-docx-"));
  try {
    const file = join(dir, "tkb.docx");
    writeFileSync(file, await documentBytes(buildTimetableDocument(school, target, filter)));
    return JSON.parse(execFileSync(python, ["-c", READER, file]).toString());
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

describe("Word timetable document", { timeout: 60_000 }, () => {
  it("is named after the target and the school year", () => {
    expect(timetableDocumentName(school, "teacher")).toBe("TKB_teacher_2025-2026.docx");
  });

  it.runIf(hasDocx)("has a landscape section per class with header lines, table and legend", async () => {
    const doc = await readBack("class", "all");
    expect(doc.sections.length).toBe(2);
    expect(doc.sections[0]).toEqual(["LANDSCAPE (1)", 650, 720]);
    expect(doc.paragraphs).toContain("HỌC KỲ 1  •  NĂM HỌC 2025-2026");
    expect(doc.paragraphs).toContain("THỜI KHÓA BIỂU SỐ 1 — LỚP 10A1");
    expect(doc.paragraphs).toContain("GVCN: Lê An (GV05)  •  Phòng học: P.201");
    expect(doc.paragraphs).toContain("Chú thích Kíp chạy / Lớp tổ hợp GDPT 2018:");
    expect(doc.paragraphs).toContain("• K1 (10A1+10A2): Toán (Lê An – P.201) | Vật lý (Hà Vy – Chưa gán phòng)");
    expect(doc.paragraphs.at(-1)).toBe("THPT Kiểm Thử — Năm học 2025-2026");
    const table = doc.tables[0];
    expect(table.rows[0]).toEqual(["BUỔI", "TIẾT", "THỨ 2", "THỨ 3", "THỨ 4", "THỨ 5", "THỨ 6", "THỨ 7"]);
    expect(table.rows.length).toBe(1 + 2 + 1 + 2);
    expect(table.rows[1][0]).toBe("SÁNG");
    expect(table.rows[2][0]).toBe("SÁNG"); // merged down the session's periods
    expect(table.rows[2][2]).toBe("TOAN\nGV05 • P201");
    expect(table.rows[3].every((c: string) => c === "NGHỈ TRƯA")).toBe(true);
    expect(table.rows[4][4]).toBe("K1\nToán / Lý");
    expect(table.vmerge).toBeGreaterThan(0);
    // The second class has neither homeroom teacher nor room: its page has no meta line.
    expect(doc.paragraphs).toContain("THỜI KHÓA BIỂU SỐ 1 — LỚP 10A2");
  });

  it.runIf(hasDocx)("shows a teacher his own part of a combined lesson; a morning filter has no break row", async () => {
    const doc = await readBack("teacher", "morning");
    const table = doc.tables[1];
    expect(table.rows.length).toBe(1 + 2);
    expect(table.rows.some((r: string[]) => r.includes("NGHỈ TRƯA"))).toBe(false);
    const afternoon = (await readBack("teacher", "all")).tables[1];
    expect(afternoon.rows[4][4]).toBe("10A2\nLY");
  });
});

// Reading a student list from the first sheet of an Excel workbook: the
// student template (title, subtitle, header in row 3) or a plain sheet
// with its header in row 1.  Rows without a name or a code, and codes
// repeated in the file, are errors that stop the whole import; rows whose
// class is unknown are only counted.
import ExcelJS from "exceljs";
import type { GdptStudent, ProjectData, Subject } from "../../commands/generated";

export interface StudentReadResult {
  items: GdptStudent[];
  skipped: number;
  errors: string[];
}

const TEMPLATE_HEADER_WORDS = ["stt", "mã", "khối", "tên", "lớp", "môn"];

function subjectIds(text: string, subjects: readonly Subject[]): number[] {
  const ids: number[] = [];
  for (const raw of text.split(/[,;/]/)) {
    const token = raw.trim().toLowerCase();
    if (!token) continue;
    const subject = subjects.find(
      (s) => s.code.trim().toLowerCase() === token || (s.shortName.trim() !== "" && s.shortName.trim().toLowerCase() === token) || s.name.trim().toLowerCase() === token,
    );
    if (subject && !ids.includes(subject.id)) ids.push(subject.id);
  }
  return ids;
}

// The rows of a loaded sheet as displayed texts, by row number (from 1)
// and column (from 1).
export type SheetRows = Map<number, string[]>;

export function sheetRows(sheet: ExcelJS.Worksheet): SheetRows {
  const rows: SheetRows = new Map();
  sheet.eachRow({ includeEmpty: false }, (row, number) => {
    const texts: string[] = [];
    row.eachCell({ includeEmpty: true }, (cell, column) => {
      texts[column] = (cell.text ?? "").trim();
    });
    rows.set(number, Array.from(texts, (t) => t ?? ""));
  });
  return rows;
}

export function readStudentRows(rows: SheetRows, p: Pick<ProjectData, "classes" | "subjects">): StudentReadResult {
  const result: StudentReadResult = { items: [], skipped: 0, errors: [] };
  const a3 = (rows.get(3)?.[1] ?? "").toLowerCase();
  const template = TEMPLATE_HEADER_WORDS.some((w) => a3.includes(w));
  const first = template ? 4 : 2;
  const header = (rows.get(template ? 3 : 1) ?? []).map((t) => (t ?? "").toLowerCase());
  const shift = (header[1] ?? "").startsWith("stt") ? 1 : 0;
  const extended = header.some((t) => t && (t.includes("email") || t.includes("zalo") || t.includes("ngày sinh")));
  const seen = new Map<string, number>();
  const numbers = [...rows.keys()].filter((n) => n >= first).sort((a, b) => a - b);
  for (const number of numbers) {
    const cells = rows.get(number)!;
    const at = (k: number) => cells[k + shift] ?? "";
    const [code, fullName, className] = [at(1), at(2), at(3)];
    if (!code && !fullName && !className) continue;
    if (!fullName) {
      result.errors.push(`Dòng ${number}: Thiếu Họ và tên học sinh.`);
      continue;
    }
    if (!code) {
      result.errors.push(`Dòng ${number} (${fullName}): Thiếu Mã HS (bắt buộc).`);
      continue;
    }
    const key = code.toUpperCase();
    const earlier = seen.get(key);
    if (earlier !== undefined) {
      result.errors.push(`Dòng ${number}: Trùng Mã HS "${code}" với dòng ${earlier} trong tệp tải lên.`);
      continue;
    }
    seen.set(key, number);
    const wanted = className.toLowerCase();
    const schoolClass = p.classes.find((c) => c.name.trim().toLowerCase() === wanted || c.code.trim().toLowerCase() === wanted);
    if (!schoolClass) {
      result.skipped += 1;
      continue;
    }
    result.items.push({
      id: 0,
      code,
      fullName,
      classId: schoolClass.id,
      email: extended ? at(4) : "",
      phone: extended ? at(5) : "",
      birthDate: extended ? at(6) : "",
      electiveSubjectIds: subjectIds(extended ? at(7) : at(4), p.subjects),
      topicSubjectIds: extended ? subjectIds(at(8), p.subjects) : [],
      note: extended ? at(9) : at(5),
    });
  }
  return result;
}

export async function readStudentWorkbook(file: Blob, p: Pick<ProjectData, "classes" | "subjects">): Promise<StudentReadResult> {
  const workbook = new ExcelJS.Workbook();
  await workbook.xlsx.load(await file.arrayBuffer());
  const sheet = workbook.worksheets[0];
  if (!sheet) return { items: [], skipped: 0, errors: [] };
  return readStudentRows(sheetRows(sheet), p);
}

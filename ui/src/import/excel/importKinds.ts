// Each data page's Excel template and import in one table: the button
// labels, the reader, the commands that receive its records and the
// notices.  Plain functions over a commands object, so a script or a test
// can run an import without a page.
import type { GeneratedCommands, ProjectData } from "../../commands/generated";
import { readAssignments, readCombined, readExceptions, readStandards } from "./planReaders";
import { readClasses, readGrades, readRooms, readSubjects, readTeachers, subjectCorrections, type SubjectReadResult, type TeacherReadResult } from "./schoolReaders";
import type { ReadResult, RowIssue, WorkbookInput } from "./sheetReading";
import type { TemplateKind } from "./templateKinds";

export type ImportCommands = Pick<
  GeneratedCommands,
  | "bulkImportGrades"
  | "bulkImportRooms"
  | "bulkImportClasses"
  | "bulkImportTeachers"
  | "upsertTeacher"
  | "bulkImportSubjects"
  | "upsertSubject"
  | "bulkImportExceptions"
  | "bulkImportAssignments"
  | "bulkImportCombined"
>;

export type PageImportKind = Exclude<TemplateKind, "gdpt_students">;

type AnyResult = ReadResult<unknown> & Partial<Pick<TeacherReadResult, "updates">> & Partial<Pick<SubjectReadResult, "chosen">>;

export interface ImportKind {
  templateLabel: string;
  importLabel: string;
  savedText: (path: string) => string;
  reportTitle: string;
  read: (input: WorkbookInput, project: ProjectData) => Promise<AnyResult>;
  // Sends the records and resolves to the last project returned; `keep`
  // sees every project returned on the way, so a save of several records
  // that stops at a refusal still leaves the ones before it in view.
  send: (commands: ImportCommands, result: AnyResult, keep: (project: ProjectData) => void, refuseOverLessons?: boolean) => Promise<ProjectData>;
  // Records that may land on placed lessons (exceptions) are first sent
  // asking the back end to refuse them naming those lessons, as the form
  // does; the planner then confirms or not.
  asksOverLessons?: boolean;
  noneText: string;
  noneLevel: "info" | "error";
  doneText: (result: AnyResult) => string;
}

export const READ_FAILED = (message: string) => `Lỗi đọc tệp Excel: ${message}`;

// Records saved one at a time, each on the previous answer, stopping at the
// first refusal (whose text the caller shows).
async function oneByOne<T>(records: T[], save: (record: T) => Promise<ProjectData>, keep: (project: ProjectData) => void): Promise<ProjectData | null> {
  let last: ProjectData | null = null;
  for (const record of records) {
    last = await save(record);
    keep(last);
  }
  return last;
}

const skippedTail = (result: AnyResult) => (result.skipped > 0 ? ` Bỏ qua ${result.skipped} dòng lỗi (xem báo cáo).` : "");

const unchangedTail = (result: AnyResult, noun: string) => (result.unchanged > 0 ? ` ${result.unchanged} ${noun} không đổi.` : "");

// Most kinds are one bulk command over the rows read, with the notices
// worded around the noun of the page; a kind names only where it differs.
function bulkKind(noun: string, reportNoun: string, read: ImportKind["read"], send: ImportKind["send"], differences: Partial<ImportKind> = {}): ImportKind {
  return {
    templateLabel: "Xuất / Mẫu Excel",
    importLabel: "Nhập Excel",
    savedText: (path) => `Đã lưu tệp Excel ${noun}: ${path}`,
    reportTitle: `Báo cáo lỗi nhập Excel ${reportNoun}`,
    read,
    send,
    noneText: `Không tìm thấy dòng ${noun} hợp lệ trong tệp Excel.`,
    noneLevel: "info",
    doneText: (r) => `Đã nhập ${r.items.length} ${noun} từ Excel.${skippedTail(r)}`,
    ...differences,
  };
}

export const IMPORT_KINDS: Record<PageImportKind, ImportKind> = {
  grades: bulkKind("khối học", "Khối học", readGrades, (c, r) => c.bulkImportGrades(r.items as never), {
    savedText: (path) => `Đã tải tệp Excel khối học: ${path}`,
    noneLevel: "error",
  }),
  rooms: bulkKind("phòng học", "Phòng học", readRooms, (c, r) => c.bulkImportRooms(r.items as never)),
  classes: bulkKind("lớp học", "Lớp học", readClasses, (c, r) => c.bulkImportClasses(r.items as never), {
    doneText: (r) => `Đã nhập ${r.items.length} lớp học từ Excel${r.issues.length > 0 ? ` (${r.issues.length} cảnh báo dòng/cột)` : ""}.${skippedTail(r)}`,
  }),
  teachers: bulkKind(
    "giáo viên",
    "Giáo viên",
    readTeachers,
    // Edited teachers are saved under their own id first; the new ones go
    // to the bulk import, which makes their codes unique.
    async (c, r, keep) => {
      const updated = await oneByOne(r.updates ?? [], (t) => c.upsertTeacher(t), keep);
      if (r.items.length > 0 || !updated) return c.bulkImportTeachers(r.items as never);
      return updated;
    },
    {
      importLabel: "Nhập GV từ Excel",
      doneText: (r) =>
        `Đã nhập ${r.items.length + (r.updates?.length ?? 0)} giáo viên từ Excel (tự động xử lý mã trùng).${unchangedTail(r, "giáo viên")}${r.skipped > 0 ? ` Bỏ qua ${r.skipped} dòng lỗi (xem báo cáo).` : ""}`,
    },
  ),
  subjects: bulkKind(
    "môn học",
    "Môn học",
    readSubjects,
    // The bulk import keeps a matched subject's category and difficulty
    // when the record holds the defaults; what the sheet chose is saved
    // afterwards, subject by subject.
    async (c, r, keep) => {
      let project = await c.bulkImportSubjects(r.items as never);
      keep(project);
      const fixed = await oneByOne(subjectCorrections(project, r.chosen ?? []), (s) => c.upsertSubject(s), keep);
      if (fixed) project = fixed;
      return project;
    },
    {
      doneText: (r) => `Đã nhập ${r.items.length} môn học từ Excel${r.issues.length > 0 ? ` (${r.issues.length} cảnh báo dòng/cột)` : ""}.`,
    },
  ),
  standards: {
    templateLabel: "Xuất / Tải mẫu Excel",
    importLabel: "Nhập từ Excel",
    savedText: (path) => `Đã tải tệp Excel tiết chuẩn: ${path}`,
    reportTitle: "Báo cáo lỗi nhập Excel Tiết chuẩn",
    read: readStandards,
    send: async (c, r, keep) => (await oneByOne(r.items as never[], (s) => c.upsertSubject(s), keep))!,
    noneText: "Không tìm thấy môn học khớp trong tệp Excel.",
    noneLevel: "error",
    doneText: (r) => `Đã cập nhật tiết chuẩn cho ${r.items.length} môn học từ Excel.${r.issues.length > 0 ? ` ${r.issues.length} ô số tiết không hợp lệ được giữ nguyên (xem báo cáo).` : ""}`,
  },
  exceptions: {
    ...bulkKind("dữ liệu ngoại lệ", "Ngoại lệ", readExceptions, (c, r, _keep, refuse) => c.bulkImportExceptions(r.items as never, refuse ?? false), {
      noneText: "Không tìm thấy dòng ngoại lệ hợp lệ trong tệp Excel.",
    }),
    asksOverLessons: true,
  },
  pcgd: bulkKind("PCGD", "PCGD", readAssignments, (c, r) => c.bulkImportAssignments(r.items as never), {
    savedText: (path) => `Đã tải tệp Excel PCGD (nhập theo mã): ${path}`,
    noneText: "Không tìm thấy dòng PCGD hợp lệ nào (xem chi tiết lỗi dòng/cột).",
    noneLevel: "error",
    doneText: (r) =>
      `Đã nhập ${r.items.length} dòng PCGD${r.skipped > 0 ? ` (bỏ qua ${r.skipped} dòng lỗi)` : ""}${r.issues.length > 0 ? ` — ${r.issues.length} cảnh báo dòng/cột` : ""}.`,
  }),
  combined: bulkKind("PCGD ghép", "PCGD ghép", readCombined, (c, r) => c.bulkImportCombined(r.items as never), {
    doneText: (r) => `Đã nhập ${r.items.length} nhóm PCGD ghép từ Excel.${skippedTail(r)}`,
  }),
};

export function hasRecords(result: AnyResult): boolean {
  return result.items.length > 0 || (result.updates?.length ?? 0) > 0;
}

// Nothing to send because every row matched the project as it is.
export function unchangedText(result: AnyResult): string {
  return `Không có thay đổi: ${result.unchanged} dòng trong tệp trùng với dữ liệu hiện có.`;
}

export type { RowIssue };

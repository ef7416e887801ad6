// Each data page's Excel template and import in one table: the button
// labels, the reader, the commands that receive its records and the
// notices.  Plain functions over a commands object, so a script or a test
// can run an import without a page.
import type { GeneratedCommands, ProjectData } from "../../commands/generated";
import { readAssignments, readCombined, readExceptions, readStandards } from "./planReaders";
import { readClasses, readGrades, readRooms, readSubjects, readTeachers, type TeacherReadResult } from "./schoolReaders";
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

type AnyResult = ReadResult<unknown> & Partial<Pick<TeacherReadResult, "updates">>;

export interface ImportKind {
  templateLabel: string;
  importLabel: string;
  savedText: (path: string) => string;
  reportTitle: string;
  read: (input: WorkbookInput, project: ProjectData) => Promise<AnyResult>;
  // Sends the records and resolves to the last project returned; `keep`
  // sees every project returned on the way, so a save of several records
  // that stops at a refusal still leaves the ones before it in view.
  send: (commands: ImportCommands, result: AnyResult, keep: (project: ProjectData) => void) => Promise<ProjectData>;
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

const unchangedTail = (result: AnyResult, noun: string) => (result.unchanged > 0 ? ` ${result.unchanged} ${noun} không đổi.` : "");

export const IMPORT_KINDS: Record<PageImportKind, ImportKind> = {
  grades: {
    templateLabel: "Xuất / Mẫu Excel",
    importLabel: "Nhập Excel",
    savedText: (path) => `Đã tải tệp Excel khối học: ${path}`,
    reportTitle: "Báo cáo lỗi nhập Excel Khối học",
    read: readGrades,
    send: (c, r) => c.bulkImportGrades(r.items as never),
    noneText: "Không tìm thấy dòng khối học hợp lệ trong tệp Excel.",
    noneLevel: "error",
    doneText: (r) => `Đã nhập ${r.items.length} khối học từ Excel.`,
  },
  rooms: {
    templateLabel: "Xuất / Mẫu Excel",
    importLabel: "Nhập Excel",
    savedText: (path) => `Đã lưu tệp Excel phòng học: ${path}`,
    reportTitle: "Báo cáo lỗi nhập Excel Phòng học",
    read: readRooms,
    send: (c, r) => c.bulkImportRooms(r.items as never),
    noneText: "Không tìm thấy dòng phòng học hợp lệ trong tệp Excel.",
    noneLevel: "info",
    doneText: (r) => `Đã nhập ${r.items.length} phòng học từ Excel.`,
  },
  classes: {
    templateLabel: "Xuất / Mẫu Excel",
    importLabel: "Nhập Excel",
    savedText: (path) => `Đã lưu tệp Excel lớp học: ${path}`,
    reportTitle: "Báo cáo lỗi nhập Excel Lớp học",
    read: readClasses,
    send: (c, r) => c.bulkImportClasses(r.items as never),
    noneText: "Không tìm thấy dòng lớp học hợp lệ trong tệp Excel.",
    noneLevel: "info",
    doneText: (r) => `Đã nhập ${r.items.length} lớp học từ Excel${r.issues.length > 0 ? ` (${r.issues.length} cảnh báo dòng/cột)` : ""}.`,
  },
  teachers: {
    templateLabel: "Xuất / Mẫu Excel",
    importLabel: "Nhập GV từ Excel",
    savedText: (path) => `Đã lưu tệp Excel giáo viên: ${path}`,
    reportTitle: "Báo cáo lỗi nhập Excel Giáo viên",
    read: readTeachers,
    // Edited teachers are saved under their own id first; the new ones go
    // to the bulk import, which makes their codes unique.
    send: async (c, r, keep) => {
      const updated = await oneByOne(r.updates ?? [], (t) => c.upsertTeacher(t), keep);
      if (r.items.length > 0 || !updated) return c.bulkImportTeachers(r.items as never);
      return updated;
    },
    noneText: "Không tìm thấy dòng giáo viên hợp lệ trong tệp Excel.",
    noneLevel: "info",
    doneText: (r) => `Đã nhập ${r.items.length + (r.updates?.length ?? 0)} giáo viên từ Excel (tự động xử lý mã trùng).${unchangedTail(r, "giáo viên")}`,
  },
  subjects: {
    templateLabel: "Xuất / Mẫu Excel",
    importLabel: "Nhập Excel",
    savedText: (path) => `Đã lưu tệp Excel môn học: ${path}`,
    reportTitle: "Báo cáo lỗi nhập Excel Môn học",
    read: readSubjects,
    send: (c, r) => c.bulkImportSubjects(r.items as never),
    noneText: "Không tìm thấy dòng môn học hợp lệ trong tệp Excel.",
    noneLevel: "info",
    doneText: (r) => `Đã nhập ${r.items.length} môn học từ Excel.`,
  },
  standards: {
    templateLabel: "Xuất / Tải mẫu Excel",
    importLabel: "Nhập từ Excel",
    savedText: (path) => `Đã tải tệp Excel tiết chuẩn: ${path}`,
    reportTitle: "Báo cáo lỗi nhập Excel Tiết chuẩn",
    read: readStandards,
    send: async (c, r, keep) => (await oneByOne(r.items as never[], (s) => c.upsertSubject(s), keep))!,
    noneText: "Không tìm thấy môn học khớp trong tệp Excel.",
    noneLevel: "error",
    doneText: (r) => `Đã cập nhật tiết chuẩn cho ${r.items.length} môn học từ Excel.`,
  },
  exceptions: {
    templateLabel: "Xuất / Mẫu Excel",
    importLabel: "Nhập Excel",
    savedText: (path) => `Đã lưu tệp Excel dữ liệu ngoại lệ: ${path}`,
    reportTitle: "Báo cáo lỗi nhập Excel Ngoại lệ",
    read: readExceptions,
    send: (c, r) => c.bulkImportExceptions(r.items as never),
    noneText: "Không tìm thấy dòng ngoại lệ hợp lệ trong tệp Excel.",
    noneLevel: "info",
    doneText: (r) => `Đã nhập ${r.items.length} dữ liệu ngoại lệ từ Excel.`,
  },
  pcgd: {
    templateLabel: "Xuất / Mẫu Excel",
    importLabel: "Nhập Excel",
    savedText: (path) => `Đã tải tệp Excel PCGD (nhập theo mã): ${path}`,
    reportTitle: "Báo cáo lỗi nhập Excel PCGD",
    read: readAssignments,
    send: (c, r) => c.bulkImportAssignments(r.items as never),
    noneText: "Không tìm thấy dòng PCGD hợp lệ nào (xem chi tiết lỗi dòng/cột).",
    noneLevel: "error",
    doneText: (r) =>
      `Đã nhập ${r.items.length} dòng PCGD${r.skipped > 0 ? ` (bỏ qua ${r.skipped} dòng lỗi)` : ""}${r.issues.length > 0 ? ` — ${r.issues.length} cảnh báo dòng/cột` : ""}.`,
  },
  combined: {
    templateLabel: "Xuất / Mẫu Excel",
    importLabel: "Nhập Excel",
    savedText: (path) => `Đã lưu tệp Excel PCGD ghép: ${path}`,
    reportTitle: "Báo cáo lỗi nhập Excel PCGD ghép",
    read: readCombined,
    send: (c, r) => c.bulkImportCombined(r.items as never),
    noneText: "Không tìm thấy dòng PCGD ghép hợp lệ trong tệp Excel.",
    noneLevel: "info",
    doneText: (r) => `Đã nhập ${r.items.length} nhóm PCGD ghép từ Excel.`,
  },
};

export function hasRecords(result: AnyResult): boolean {
  return result.items.length > 0 || (result.updates?.length ?? 0) > 0;
}

// Nothing to send because every row matched the project as it is.
export function unchangedText(result: AnyResult): string {
  return `Không có thay đổi: ${result.unchanged} dòng trong tệp trùng với dữ liệu hiện có.`;
}

export type { RowIssue };

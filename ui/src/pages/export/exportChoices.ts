// The choices, labels and success texts of the export page, kept apart
// from the components so the rules (which choices appear, what a switch
// may do, what a notice says) can be checked without rendering.
import type { ProjectData, SchoolInfo } from "../../commands/generated";
import type { CellDisplayOptions } from "../../export/cellLabel";
import type { FspLevel, FspSheetMode } from "../../export/excel/fspWorkbook";

export type ExportSection = "print" | "files" | "web" | "notify";

const SECTION_OF_PAGE: Record<string, ExportSection> = {
  export_print: "print",
  export_files: "files",
  export_web: "web",
  export_notify: "notify",
};

export function sectionOfPage(pageId: string): ExportSection {
  return SECTION_OF_PAGE[pageId] ?? "files";
}

export interface Choice<T extends string = string> {
  id: T;
  label: string;
}

export const WORKBOOK_KINDS: Choice[] = [
  { id: "school_class", label: "TKB Toàn trường (theo Lớp học)" },
  { id: "school_teacher", label: "TKB Toàn trường (theo Giáo viên)" },
  { id: "school_room", label: "TKB Phòng học bộ môn" },
  { id: "by_location", label: "TKB theo Địa điểm / Phân hiệu" },
  { id: "by_teacher_group", label: "TKB theo từng Tổ chuyên môn" },
];

// The evening sheet is offered only to a school that teaches evenings.
export function sheetModeChoices(info: SchoolInfo): Choice[] {
  const choices: Choice[] = [
    { id: "three_sheets", label: "Xuất nhiều sheet (Tổng hợp + từng buổi riêng)" },
    { id: "all", label: "Chỉ 1 sheet gộp tất cả các buổi" },
    { id: "morning", label: "Chỉ buổi Sáng (TKB_S)" },
    { id: "afternoon", label: "Chỉ buổi Chiều (TKB_C)" },
  ];
  if (info.hasEvening) choices.push({ id: "evening", label: "Chỉ buổi Tối (TKB_T)" });
  return choices;
}

export interface LayoutChoice {
  id: string;
  title: string;
  description: string;
}

export const FSP_LAYOUT = "mau7_fsp";

export const WORKBOOK_LAYOUTS: LayoutChoice[] = [
  {
    id: "mau1",
    title: "Mẫu 1 — Thứ / Buổi / Tiết dọc, Lớp ngang (gộp ô Thứ & Buổi)",
    description: "Cố định cột Thứ, Buổi (S/C), Tiết bên trái; các lớp/GV trải ngang theo cột. 3 sheet: TKB_SC, TKB_S, TKB_C.",
  },
  {
    id: "mau2",
    title: "Mẫu 2 — Mỗi lớp 1 hàng ngang, Thứ -> Sáng/Chiều -> Tiết trải ngang",
    description: "Cố định cột TT, Lớp học bên trái; toàn bộ Thứ 2..n và các tiết Sáng/Chiều nằm trên 1 hàng dài cho mỗi lớp.",
  },
  {
    id: "mau3",
    title: "Mẫu 3 — Mỗi lớp 2 hàng (Sáng / Chiều), Thứ -> Tiết trải ngang",
    description: "Cố định TT, Lớp học (gộp 2 dòng), Buổi (S/C); các cột là Thứ 2..n chia theo tiết 1..p.",
  },
  {
    id: "mau4",
    title: "Mẫu 4 — Lớp gộp theo Tiết (1..p), mỗi Thứ chia 2 cột Sáng | Chiều",
    description: "Cố định TT, Lớp học, Tiết bên trái; các Thứ chia thành 2 cột Sáng và Chiều đặt cạnh nhau.",
  },
  {
    id: "mau5",
    title: "Mẫu 5 — Bảng phẳng chuẩn dữ liệu (không gộp ô, dễ lọc / Pivot)",
    description: "Cột TT | Lớp học | Buổi | Tiết | Thứ 2..n. Không gộp ô dữ liệu, thuận tiện lọc Excel hoặc đẩy hệ thống khác.",
  },
  {
    id: "mau6",
    title: "Mẫu 6 — Tiêu đề trường góc trái, Thứ / Tiết dọc, mỗi Lớp 2 cột Sáng | Chiều kèm GVCN",
    description: "Khối tên trường góc A1:E2, cố định Thứ & Tiết; mỗi lớp hiển thị tên lớp + mã GVCN với 2 cột Sáng | Chiều.",
  },
  {
    id: FSP_LAYOUT,
    title: "Mẫu 7 — Mẫu up TKB lên hệ thống FSP (FPT)",
    description:
      "Giữ đúng 14 cột template FSP (term, Academic Year, Day/Month/Year, Slot 1..8, Room, Teacher, subjectcode, classname...); ô trống để trắng, không thêm dòng tiêu đề.",
  },
];

export const FSP_SHEET_MODES: Choice<FspSheetMode>[] = [
  { id: "single_level", label: "Tải từng cấp" },
  { id: "one_file_by_level", label: "1 file tách theo cấp (TH / THCS / THPT)" },
  { id: "three_files", label: "Tải cả 3 cấp (3 file riêng)" },
];

// Class counts per level: grades up to 5, 6 to 9, from 10.
export function fspLevelChoices(project: ProjectData): Choice<FspLevel>[] {
  const count = (test: (grade: number) => boolean) => project.classes.filter((c) => test(c.grade)).length;
  return [
    { id: "TH", label: `Tiểu học (${count((g) => g <= 5)} lớp)` },
    { id: "THCS", label: `THCS (${count((g) => g >= 6 && g <= 9)} lớp)` },
    { id: "THPT", label: `THPT (${count((g) => g >= 10)} lớp)` },
  ];
}

export function excelButtonText(layout: string): string {
  if (layout === FSP_LAYOUT) return "Tải xuống tệp Excel mẫu FSP (Mẫu 7)";
  return `Tải xuống tệp Excel TKB (${layout.toUpperCase()})`;
}

export function workbookSuccessText(layout: string, path: string): string {
  return `Đã xuất tệp Excel (${layout.toUpperCase()}): ${path}`;
}

// Null when nothing was saved (every dialog cancelled).
export function fspSuccessText(paths: string[]): string | null {
  if (paths.length === 0) return null;
  if (paths.length === 1) return `Đã xuất tệp Excel chuẩn FSP (Mẫu 7): ${paths[0]}`;
  return `Đã xuất ${paths.length} tệp Excel mẫu FSP (${paths.join(" • ")})`;
}

export function wordTargetChoices(project: ProjectData): Choice<"class" | "teacher" | "room">[] {
  return [
    { id: "class", label: `TKB từng Lớp học (${project.classes.length} trang)` },
    { id: "teacher", label: `TKB từng Giáo viên (${project.teachers.length} trang)` },
    { id: "room", label: `TKB từng Phòng học (${project.rooms.length} trang)` },
  ];
}

export function wordSessionChoices(info: SchoolInfo): Choice[] {
  const choices: Choice[] = [
    { id: "all", label: "Tất cả các buổi (có dòng ngăn buổi)" },
    { id: "morning", label: "Chỉ buổi Sáng" },
    { id: "afternoon", label: "Chỉ buổi Chiều" },
  ];
  if (info.hasEvening) choices.push({ id: "evening", label: "Chỉ buổi Tối" });
  return choices;
}

export const WORD_LABEL_MODES: Choice<"code" | "name">[] = [
  { id: "code", label: "Theo Mã môn (VD: TOAN, HDTN)" },
  { id: "name", label: "Theo Tên môn học (VD: Toán, Hoạt động trải nghiệm)" },
];

type CellSwitch = "showSubject" | "showTeacher" | "showRoom";

// A cell must show something: switching off the last switch still on is
// ignored and the options come back unchanged.
export function toggleCellSwitch(options: CellDisplayOptions, key: CellSwitch, on: boolean): CellDisplayOptions {
  const next = { ...options, [key]: on };
  if (!next.showSubject && !next.showTeacher && !next.showRoom) return options;
  return next;
}

// Until the back end answers, the folder shown is the usual one.
export const FALLBACK_EXPORT_DIR = "Documents\\Kestrova\\Exports";

export function folderInUse(customDir: string, defaultDir: string): string {
  return customDir.trim() || defaultDir;
}

export const folderChangedText = (dir: string) => `Đã đổi thư mục xuất mặc định sang: ${dir}`;
export const folderResetText = (dir: string) => `Đã khôi phục thư mục xuất mặc định: ${dir}`;

export const NETLIFY_MISSING =
  "Vui lòng nhập đầy đủ Netlify Personal Access Token và Site ID trước khi xuất bản.";

export interface NetlifyRequest {
  apiToken: string;
  siteId: string;
}

// Null (and an error notice) when either value is blank: nothing is sent.
export function netlifyRequest(token: string, siteId: string): NetlifyRequest | null {
  const apiToken = token.trim();
  const site = siteId.trim();
  if (!apiToken || !site) return null;
  return { apiToken, siteId: site };
}

// The navigation groups of the sidebar, their tabs and badges, and the
// command palette's entries.  Pure data and look-ups: the sidebar, the tab
// bar, the palette and the page area all read these tables.
import type { ProjectData } from "../commands/generated";
import type { DialogId } from "../store";

export type GroupId =
  | "dashboard"
  | "data"
  | "assignments"
  | "constraints"
  | "timetable"
  | "coordination"
  | "exam_proctoring"
  | "stats"
  | "export";

export interface NavTab {
  page: string;
  label: string;
  // A count from the open project shown beside the label; a `hideZero`
  // badge is left off while it is 0 (the tab itself stays).
  badge?: (project: ProjectData) => number;
  hideZero?: boolean;
  hint?: string;
}

export interface NavGroup {
  id: GroupId;
  label: string;
  shortLabel: string;
  defaultPage: string;
  tabs: NavTab[];
}

export const NAV_GROUPS: NavGroup[] = [
  { id: "dashboard", label: "Tổng quan", shortLabel: "Tổng quan", defaultPage: "dashboard", tabs: [] },
  {
    id: "data",
    label: "Dữ liệu cơ sở",
    shortLabel: "Dữ liệu",
    defaultPage: "school_info",
    tabs: [
      { page: "school_info", label: "Thông tin chung" },
      { page: "grades", label: "Khối học", badge: (p) => p.grades.length },
      { page: "locations_rooms", label: "Cơ sở & Phòng", badge: (p) => p.rooms.length },
      { page: "classes", label: "Lớp học", badge: (p) => p.classes.length },
      { page: "teachers", label: "Giáo viên", badge: (p) => p.teachers.length },
      { page: "subjects", label: "Môn học", badge: (p) => p.subjects.length },
      { page: "subject_standards", label: "Tiết chuẩn" },
      { page: "exceptions", label: "Ngoại lệ", badge: (p) => p.exceptions.length },
    ],
  },
  {
    id: "assignments",
    label: "Phân công GD",
    shortLabel: "Phân công",
    defaultPage: "assignments",
    tabs: [
      { page: "assignments", label: "Bảng PCGD", badge: (p) => p.assignments.length },
      { page: "combined_assignments", label: "PCGD ghép / tổ hợp", badge: (p) => p.combinedAssignments.length },
      {
        page: "gdpt_2018",
        label: "Tổ hợp GDPT 2018",
        badge: (p) => (p.gdptRunningClasses ?? []).length,
        hideZero: true,
      },
    ],
  },
  {
    id: "constraints",
    label: "Ràng buộc TKB",
    shortLabel: "Ràng buộc",
    defaultPage: "constraints_blocked",
    tabs: [
      { page: "constraints_blocked", label: "Tiết nghỉ cố định", badge: (p) => p.blockedSlots.length },
      { page: "constraints_teacher", label: "Yêu cầu GV", badge: (p) => p.teacherConstraints.length },
      {
        page: "constraints_subject",
        label: "Yêu cầu Môn & Nhóm",
        badge: (p) => p.subjectConstraints.length + p.subjectGroupConstraints.length,
      },
      { page: "constraints_concurrent", label: "Giới hạn số tiết", badge: (p) => p.concurrentLimits.length },
      { page: "constraints_ai", label: "Trợ lý AI (Tiếng Việt)" },
      { page: "constraints_overview", label: "Tổng hợp ràng buộc" },
    ],
  },
  {
    id: "timetable",
    label: "Thời khóa biểu",
    shortLabel: "Xếp TKB",
    defaultPage: "timetable_home",
    tabs: [
      { page: "timetable_home", label: "Lịch chính", hint: "F2" },
      { page: "solver_panel", label: "Xếp tự động & Tối ưu" },
      { page: "timetable_school", label: "Toàn trường", hint: "F9" },
      { page: "timetable_multi", label: "4 khung song song", hint: "F5" },
      { page: "scenarios", label: "Phương án", badge: (p) => p.scenarios.length },
    ],
  },
  { id: "coordination", label: "Điều phối TKB", shortLabel: "Điều phối", defaultPage: "coordination", tabs: [] },
  {
    id: "exam_proctoring",
    label: "Phân công giám thị",
    shortLabel: "Giám thị",
    defaultPage: "exam_proctoring",
    tabs: [],
  },
  {
    id: "stats",
    label: "Thống kê TKB",
    shortLabel: "Thống kê",
    defaultPage: "statistics",
    tabs: [
      { page: "statistics", label: "TKB toàn trường" },
      { page: "stats_timeslot", label: "Theo 1 thời điểm" },
      { page: "stats_session", label: "Theo 1 buổi học" },
      { page: "stats_by_group", label: "Số tiết theo môn / nhóm" },
      { page: "stats_pcgd", label: "Bảng PCGD & Số tiết dạy" },
      { page: "audit_logs", label: "Nhật ký thao tác", badge: (p) => p.auditLogs.length, hideZero: true },
    ],
  },
  {
    id: "export",
    label: "Xuất & In TKB",
    shortLabel: "Xuất / In",
    // The group opens on the files page, which builds nothing until a
    // button asks: the print page builds and lays out a sheet per class.
    defaultPage: "export_files",
    tabs: [
      { page: "export_print", label: "In ấn & PDF" },
      { page: "export_files", label: "Xuất Excel & Word" },
      { page: "export_web", label: "Website TKB & Netlify" },
      { page: "export_notify", label: "Gửi Email & Zalo OA" },
    ],
  },
];

// The first group whose default page is the page or whose tabs hold it; a
// page of no group counts as the dashboard's.
export function groupOfPage(page: string): NavGroup {
  return (
    NAV_GROUPS.find((group) => group.defaultPage === page || group.tabs.some((tab) => tab.page === page)) ??
    NAV_GROUPS[0]
  );
}

// The tabs of a group as shown for a project, with their badges counted.
// A badge that means nothing at zero (no running classes, no audit rows
// yet) is left off, but its tab stays: the GDPT 2018 page is where the
// first running classes are made.
export function visibleTabs(group: NavGroup, project: ProjectData | null) {
  return group.tabs.map((tab) => {
    const counted = tab.badge && project ? tab.badge(project) : undefined;
    const count = tab.hideZero && !counted ? undefined : counted;
    return { ...tab, count };
  });
}

export interface PaletteEntry {
  id: string;
  label: string;
  group: string;
  dialog?: DialogId;
}

export const PALETTE_ENTRIES: PaletteEntry[] = [
  { id: "dashboard", label: "Tổng quan dự án & Tiến độ thiết lập TKB", group: "Tổng quan" },
  { id: "timetable_home", label: "Thời khóa biểu chính (1 lớp + 3 bảng đối chiếu)", group: "Thời khóa biểu" },
  { id: "school_info", label: "Thông tin chung & cấu hình buổi/tiết", group: "Dữ liệu cơ sở" },
  { id: "grades", label: "Dữ liệu khối học (Khối 1 – Khối 12)", group: "Dữ liệu cơ sở" },
  { id: "locations_rooms", label: "Địa điểm, cơ sở & phòng học bộ môn", group: "Dữ liệu cơ sở" },
  { id: "classes", label: "Danh sách lớp học & nhóm lớp", group: "Dữ liệu cơ sở" },
  { id: "teachers", label: "Danh sách giáo viên & tổ chuyên môn", group: "Dữ liệu cơ sở" },
  { id: "subjects", label: "Danh sách môn học & nhóm môn học", group: "Dữ liệu cơ sở" },
  { id: "exceptions", label: "Dữ liệu ngoại lệ (Chào cờ, Sinh hoạt lớp...)", group: "Dữ liệu cơ sở" },
  { id: "subject_standards", label: "Số tiết chuẩn của môn học theo khối", group: "Dữ liệu cơ sở" },
  { id: "assignments", label: "Bảng phân công giảng dạy (PCGD) & Kiểm tra lỗi", group: "Dữ liệu cơ sở" },
  { id: "combined_assignments", label: "Bảng phân công giảng dạy ghép / chia nhóm", group: "Dữ liệu cơ sở" },
  {
    id: "gdpt_2018",
    label: "Xếp lớp tổ hợp & Chuyên đề GDPT 2018 (Học sinh & Lớp chạy)",
    group: "Phân công GD",
  },
  { id: "constraints_blocked", label: "Cố định tiết nghỉ (Lớp / GV / Môn / Phòng)", group: "Ràng buộc TKB" },
  {
    id: "constraints_teacher",
    label: "Yêu cầu của giáo viên (số buổi, tiết trống, địa điểm)",
    group: "Ràng buộc TKB",
  },
  {
    id: "constraints_subject",
    label: "Yêu cầu của môn học & nhóm môn học (tiết đôi, cách ngày)",
    group: "Ràng buộc TKB",
  },
  { id: "constraints_concurrent", label: "Giới hạn số tiết theo thời điểm / buổi", group: "Ràng buộc TKB" },
  { id: "constraints_ai", label: "Trợ lý nhập ràng buộc bằng tiếng Việt (AI & Offline)", group: "Ràng buộc TKB" },
  { id: "constraints_overview", label: "Xem nhanh tất cả ràng buộc của 1 đối tượng", group: "Ràng buộc TKB" },
  { id: "solver_panel", label: "Soạn thảo, Tối ưu & Tinh chỉnh TKB tự động", group: "Soạn thảo TKB" },
  { id: "timetable_school", label: "Xem & xếp tay TKB toàn trường", group: "Soạn thảo TKB" },
  { id: "timetable_multi", label: "Xem đồng thời 4 khung TKB song song", group: "Soạn thảo TKB" },
  { id: "scenarios", label: "Quản lý 20 phương án TKB", group: "Soạn thảo TKB" },
  { id: "coordination", label: "Điều phối TKB (Dạy thay, đổi tiết & Lịch bận GV)", group: "Điều phối TKB" },
  {
    id: "exam_proctoring",
    label: "Phân công giám thị (Coi thi 3 cấp, Pre-check, Xuất Excel)",
    group: "Phân công giám thị",
  },
  { id: "statistics", label: "Thống kê TKB toàn trường & Tìm GV dạy thay", group: "Thống kê" },
  { id: "stats_timeslot", label: "Thống kê số lớp / GV / phòng theo 1 thời điểm", group: "Thống kê" },
  { id: "stats_session", label: "Thống kê số lớp / GV / phòng theo 1 buổi học", group: "Thống kê" },
  { id: "stats_by_group", label: "Thống kê số tiết theo môn học & nhóm (lớp/GV/môn/phòng)", group: "Thống kê" },
  { id: "stats_pcgd", label: "Thống kê bảng PCGD & Số tiết dạy / tiết trống GV", group: "Thống kê" },
  { id: "audit_logs", label: "Nhật ký thao tác hệ thống (Audit Log)", group: "Thống kê" },
  { id: "export_print", label: "In ấn & Xuất PDF (A3/A4/A5)", group: "Xuất & In TKB" },
  { id: "export_files", label: "Xuất Excel (7 mẫu TKB, PCGD tổng hợp GV) & Word (.docx)", group: "Xuất & In TKB" },
  { id: "export_web", label: "Website TKB tĩnh (HTML) & Xuất bản Netlify", group: "Xuất & In TKB" },
  { id: "export_notify", label: "Gửi thông báo TKB qua Email (SMTP) & Zalo OA", group: "Xuất & In TKB" },
  { id: "backup", label: "Sao lưu & phục hồi dự phòng", group: "Hệ thống", dialog: "backup" },
  { id: "merge", label: "Ghép nối dữ liệu từ phân hiệu khác", group: "Hệ thống", dialog: "merge" },
  { id: "password", label: "Đặt / đổi mật khẩu tệp dự án", group: "Hệ thống", dialog: "password" },
  { id: "rollover", label: "Chuyển năm học / Học kỳ mới (Copy & Rollover)", group: "Hệ thống", dialog: "rollover" },
];

// "Học kỳ 2" -> "HK2"; a semester without a term number stays as written.
export function shortSemester(semester: string): string {
  const text = semester.trim();
  const match = /(?:học\s*kỳ|hk)\s*([12])/iu.exec(text);
  if (!match) return text;
  return `HK${match[1]}`;
}

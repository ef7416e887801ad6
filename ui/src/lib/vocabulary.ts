// The small shared vocabulary every page shows: days, sessions, levels,
// categories and the other coded values of the school data.

export const DAY_LABELS = ["Thứ 2", "Thứ 3", "Thứ 4", "Thứ 5", "Thứ 6", "Thứ 7", "Chủ nhật"] as const;
export const SESSION_LABELS = ["Sáng", "Chiều", "Tối"] as const;

export const SCHOOL_LEVEL_LABELS: Record<string, string> = {
  tieu_hoc: "Tiểu học",
  thcs: "THCS",
  thpt: "THPT",
  gdtx: "GDTX",
  lien_cap: "Liên cấp",
  trung_tam: "Trung tâm",
  dai_hoc: "Đại học / Cao đẳng",
};

export const SUBJECT_CATEGORY_LABELS: Record<string, string> = {
  bat_buoc: "Bắt buộc",
  lua_chon: "Lựa chọn (GDPT 2018)",
  chuyen_de: "Chuyên đề",
  nang_khieu: "Năng khiếu",
  hdtn: "HĐTN / GDĐP",
};

export const SUBJECT_DIFFICULTY_LABELS: Record<number, string> = {
  1: "Nhẹ (Mức 1)",
  2: "Trung bình (Mức 2)",
  3: "Nặng (Mức 3)",
};

export const EMPLOYMENT_TYPE_LABELS: Record<string, string> = {
  co_huu: "Cơ hữu",
  lien_truong: "Liên trường",
  thinh_giang: "Thỉnh giảng",
};

export const EXAM_STAFF_ROLE_LABELS: Record<string, string> = {
  subject_teacher: "GV bộ môn",
  primary_homeroom: "GVCN Tiểu học",
  boarding_teacher: "GV bán trú",
  foreign_teacher: "GV nước ngoài",
  staff: "Giáo vụ / Nhân viên",
};

export const EXAM_LEVEL_LABELS: Record<string, string> = {
  tieu_hoc: "Tiểu học",
  thcs: "THCS",
  thpt: "THPT",
  all: "Liên cấp",
};

export const EXAM_POST_LABELS: Record<string, string> = {
  gt1: "GT1",
  gt2: "GT2",
  hallway: "Hành lang",
  standby: "Dự phòng",
  it_tech: "Trực IT",
};

// A level without a label shows as its code.
export function schoolLevelLabel(level: string): string {
  return SCHOOL_LEVEL_LABELS[level] ?? level;
}

export function dayLabel(day: number): string {
  return DAY_LABELS[day] ?? `Ngày ${day + 1}`;
}

export function sessionLabel(session: number): string {
  return SESSION_LABELS[session] ?? `Buổi ${session + 1}`;
}

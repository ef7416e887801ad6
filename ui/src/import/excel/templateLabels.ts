// The words a template writes for coded values, and the look-ups of names
// by id.  The readers turn the same words back into codes, so a pre-filled
// row reads back as the record it came from.
import type { ProjectData, Teacher } from "../../commands/generated";
import { personFullName } from "../../lib/labels";

export const TEMPLATE_DAYS = ["Thứ 2", "Thứ 3", "Thứ 4", "Thứ 5", "Thứ 6", "Thứ 7", "Chủ nhật"] as const;
export const TEMPLATE_SESSIONS = ["Sáng", "Chiều", "Tối"] as const;

export function sessionModeLabel(mode: string | undefined): string {
  switch (mode) {
    case "morning":
      return "Sáng";
    case "afternoon":
      return "Chiều";
    case "evening":
      return "Tối";
    case "both":
      return "2 buổi";
    case "all":
      return "Cả 3 buổi";
    default:
      return "Cả hai";
  }
}

export function sessionPrefLabel(pref: string | undefined): string {
  if (pref === "morning") return "Sáng";
  if (pref === "afternoon") return "Chiều";
  return "Cả hai";
}

export function employmentLabel(type: string | undefined): string {
  if (type === "lien_truong") return "Liên trường";
  if (type === "thinh_giang") return "Thỉnh giảng";
  return "Cơ hữu";
}

export function categoryLabel(category: string | undefined): string {
  switch (category) {
    case "lua_chon":
      return "Lựa chọn";
    case "chuyen_de":
      return "Chuyên đề";
    case "nang_khieu":
      return "Năng khiếu";
    case "hdtn":
      return "HĐTN";
    default:
      return "Bắt buộc";
  }
}

export const TARGET_LABELS = ["Toàn trường", "Lớp học", "Nhóm lớp", "Giáo viên", "Tổ chuyên môn"] as const;

export function targetLabel(targetType: string): string {
  switch (targetType) {
    case "school":
      return "Toàn trường";
    case "class":
      return "Lớp học";
    case "class_group":
      return "Nhóm lớp";
    case "teacher":
      return "Giáo viên";
    default:
      return "Tổ chuyên môn";
  }
}

export const roomKindLabel = (isSubjectRoom: boolean) => (isSubjectRoom ? "Phòng bộ môn" : "Phòng học thường");
export const combinedKindLabel = (kind: string) => (kind === "merge_classes" ? "Ghép lớp" : "Chia nhóm");
export const dayLabel = (day: number) => TEMPLATE_DAYS[day] ?? "Thứ 2";
export const sessionLabel = (session: number) => TEMPLATE_SESSIONS[session] ?? "Sáng";

export function teacherReference(teacher: Teacher): string {
  return `${teacher.code} - ${personFullName(teacher)}`.trim();
}

// Name look-ups by id; an id that is not found gives an empty text.
export function nameLookups(project: ProjectData) {
  const byId = <T extends { id: number }>(rows: readonly T[]) => new Map(rows.map((row) => [row.id, row]));
  const rooms = byId(project.rooms);
  const roomGroups = byId(project.roomGroups);
  const locations = byId(project.locations);
  const classes = byId(project.classes);
  const classGroups = byId(project.classGroups);
  const teachers = byId(project.teachers);
  const teacherGroups = byId(project.teacherGroups);
  const subjectGroups = byId(project.subjectGroups);
  const subjects = byId(project.subjects);
  const name = <T extends { name: string }>(map: Map<number, T>, id: number | null | undefined) => (id == null ? "" : (map.get(id)?.name ?? ""));
  return {
    room: (id: number | null | undefined) => name(rooms, id),
    roomGroup: (id: number | null | undefined) => name(roomGroups, id),
    location: (id: number | null | undefined) => name(locations, id),
    schoolClass: (id: number | null | undefined) => name(classes, id),
    classGroup: (id: number | null | undefined) => name(classGroups, id),
    teacherGroup: (id: number | null | undefined) => name(teacherGroups, id),
    subjectGroup: (id: number | null | undefined) => name(subjectGroups, id),
    subject: (id: number | null | undefined) => (id == null ? undefined : subjects.get(id)),
    teacher: (id: number | null | undefined) => (id == null ? undefined : teachers.get(id)),
    teacherRef: (id: number | null | undefined) => {
      const teacher = id == null ? undefined : teachers.get(id);
      return teacher ? teacherReference(teacher) : "";
    },
  };
}

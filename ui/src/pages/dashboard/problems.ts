// The timetable problem cards and the data warnings of the dashboard, as
// plain records built from the figures.
import type { DiagnosticIssue, ProjectData, QualityBreakdown } from "../../commands/generated";
import {
  assignmentsWithoutTeacher,
  classesOverCapacity,
  classesWithoutAssignment,
  classLoads,
  overQuotaTeachers,
  placedFigures,
  unplacedLessons,
  type PlacedFigures,
  type UnplacedLesson,
} from "./figures";

export type Severity = "error" | "warning" | "ok";

export type CardKey = "hard_errors" | "unplaced" | "teacher_gaps" | "single_sessions" | "cross_shift" | "exceed_limit" | "multi_location";

export interface ProblemCard {
  key: CardKey;
  label: string;
  number: number;
  subtext: string;
  severity: Severity;
  actionLabel: string;
  actionPage: string;
}

export interface ProblemData {
  unplaced: UnplacedLesson[];
  placed: PlacedFigures;
  // The errors of the issue list (the back end judges every stored lesson
  // by the solver's hard test); null until it answered, or when it failed.
  errors: DiagnosticIssue[] | null;
}

export function problemData(project: ProjectData, issues: readonly DiagnosticIssue[] | null = null): ProblemData {
  return { unplaced: unplacedLessons(project), placed: placedFigures(project), errors: issueListErrors(issues) };
}

// The issues a timetable must not keep: a clash, a lesson in a session the
// class no longer attends, a teacher over a hard limit.  The page is green
// only when the issue list holds none of them.
export function issueListErrors(issues: readonly DiagnosticIssue[] | null): DiagnosticIssue[] | null {
  return issues === null ? null : issues.filter((issue) => issue.severity === "error");
}

// The detail line of the teacher pillar.  Its campus-change figure is the
// one the "GV chuyển 2 cơ sở trong 1 buổi" card shows (teachers whose
// lessons of one session lie at two locations): the score's own count of
// broken location rules sees only teachers who have such a rule, and two
// figures for one fact on one page disagreed (14 against 0).  A change of
// campus breaks no hard rule (a teacher's own location rule is judged in
// the issue list), so it is named as what it is, not as an error.
export function teacherPillarDetail(health: Pick<QualityBreakdown, "teacherGaps" | "singlePeriodSessions">, data: ProblemData): string {
  return `${health.teacherGaps} tiết trống · ${health.singlePeriodSessions} buổi lẻ · ${data.placed.locationChanges.length} GV chuyển CS`;
}

// The periods the timetable still lacks, as the "Tiết chưa xếp đủ" card
// counts them.
export function missingPeriodCount(data: ProblemData): number {
  return sum(data.unplaced.map((u) => u.missing));
}

// The pillar of teachers is marked while its detail names a campus change,
// in the colour of the campus card beside it.
export function teacherPillarWarns(data: ProblemData): boolean {
  return data.placed.locationChanges.length > 0;
}

function card(
  key: CardKey,
  label: string,
  number: number,
  some: string,
  none: string,
  severity: Severity,
  actionLabel: string,
  actionPage: string,
): ProblemCard {
  return { key, label, number, subtext: number > 0 ? some : none, severity: number > 0 ? severity : "ok", actionLabel, actionPage };
}

const sum = (values: number[]) => values.reduce((a, b) => a + b, 0);

export function problemCards(project: ProjectData, data: ProblemData): ProblemCard[] {
  const { unplaced, placed, errors } = data;
  const cards: ProblemCard[] = [];
  if (errors !== null) {
    cards.push(card("hard_errors", "Lỗi trong danh sách vấn đề", errors.length, `${errors.length} lỗi phải sửa (trùng lịch, sai buổi học…)`, "Không có lỗi ràng buộc cứng", "error", "Xem danh sách vấn đề", "solver_panel"));
  }
  cards.push(
    card("unplaced", "Tiết chưa xếp đủ", sum(unplaced.map((u) => u.missing)), `${unplaced.length} mục PCGD thiếu tiết`, errors && errors.length > 0 ? "Đủ số tiết trên lưới, nhưng còn lỗi" : "Đã xếp đủ 100%", "error", "Mở Lịch chính", "timetable_home"),
    card("teacher_gaps", "GV bị tiết trống giữa giờ", placed.teacherGaps.length, `Tổng ${sum(placed.teacherGaps.map((t) => t.gaps))} tiết trống`, "Không có tiết trống", "warning", "Tối ưu TKB", "solver_panel"),
    card("single_sessions", "GV dạy lẻ 1 tiết / buổi", placed.singleSessions.length, `${sum(placed.singleSessions.map((t) => t.count))} buổi lẻ 1 tiết`, "Không có buổi lẻ", "warning", "Tối ưu TKB", "solver_panel"),
    card("cross_shift", "GV dạy giao ca (cuối sáng + đầu chiều)", placed.crossShift.length, `${sum(placed.crossShift.map((t) => t.count))} lượt giao ca`, "Không bị giao ca", "warning", "Yêu cầu GV", "constraints_teacher"),
    card("exceed_limit", "Môn vượt giới hạn tiết / 1 buổi", placed.overLimit.length, `${placed.overLimit.length} buổi vượt mức`, "Đạt chuẩn giới hạn", "error", "Xem Tiết chuẩn", "subject_standards"),
  );
  if (project.locations.length > 1) {
    cards.push(card("multi_location", "GV chuyển 2 cơ sở trong 1 buổi", placed.locationChanges.length, `${placed.locationChanges.length} GV bị chuyển CS`, "Ổn định cơ sở", "warning", "Yêu cầu GV", "constraints_teacher"));
  }
  return cards;
}

// The card shown in detail: the clicked one, else the first with a number.
export function detailCard(cards: ProblemCard[], clicked: CardKey | null): ProblemCard | undefined {
  return cards.find((c) => c.key === clicked) ?? cards.find((c) => c.number > 0);
}

export type WarningKey = "timetable_errors" | "missing_base" | "classes_over_cap" | "unassigned_teacher" | "classes_no_pcgd" | "over_quota";

export interface DataWarning {
  key: WarningKey;
  kind: "warning" | "info";
  text: string;
  actionLabel: string;
  actionPage: string;
}

export interface WarningData {
  errors: DiagnosticIssue[] | null;
  overCapacity: ReturnType<typeof classesOverCapacity>;
  withoutTeacher: ReturnType<typeof assignmentsWithoutTeacher>;
  withoutAssignment: ReturnType<typeof classesWithoutAssignment>;
  overQuota: ReturnType<typeof overQuotaTeachers>;
}

export function warningData(project: ProjectData, issues: readonly DiagnosticIssue[] | null = null): WarningData {
  const loads = classLoads(project);
  return {
    errors: issueListErrors(issues),
    overCapacity: classesOverCapacity(project),
    withoutTeacher: assignmentsWithoutTeacher(project),
    withoutAssignment: classesWithoutAssignment(project, loads),
    overQuota: overQuotaTeachers(project),
  };
}

export function dataWarnings(project: ProjectData, data: WarningData): DataWarning[] {
  const list: DataWarning[] = [];
  if (data.errors && data.errors.length > 0) {
    list.push({ key: "timetable_errors", kind: "warning", text: `Thời khóa biểu có ${data.errors.length} lỗi trong danh sách vấn đề (trùng lịch, tiết ở buổi lớp không học, vượt giới hạn cứng…).`, actionLabel: "Xem danh sách vấn đề", actionPage: "solver_panel" });
  }
  if (project.classes.length === 0 || project.teachers.length === 0 || project.subjects.length === 0) {
    list.push({ key: "missing_base", kind: "warning", text: "Dữ liệu cơ sở chưa đủ (cần có Lớp học, Giáo viên và Môn học).", actionLabel: "Dữ liệu cơ sở", actionPage: "school_info" });
  }
  if (data.overCapacity.length > 0) {
    list.push({ key: "classes_over_cap", kind: "warning", text: `${data.overCapacity.length} lớp có tổng tiết PCGD vượt quá số tiết tối đa trong tuần.`, actionLabel: "Sửa PCGD", actionPage: "assignments" });
  }
  if (data.withoutTeacher.length > 0) {
    list.push({ key: "unassigned_teacher", kind: "warning", text: `${data.withoutTeacher.length} mục phân công chưa gán giáo viên giảng dạy.`, actionLabel: "Gán GV ngay", actionPage: "assignments" });
  }
  if (data.withoutAssignment.length > 0) {
    list.push({ key: "classes_no_pcgd", kind: "warning", text: `${data.withoutAssignment.length} lớp chưa có phân công giảng dạy nào.`, actionLabel: "Nhập PCGD", actionPage: "assignments" });
  }
  if (data.overQuota.length > 0) {
    list.push({ key: "over_quota", kind: "info", text: `${data.overQuota.length} giáo viên có tổng số tiết phân công vượt định mức tuần.`, actionLabel: "Sửa PCGD", actionPage: "assignments" });
  }
  return list;
}

// The words a proposal card says of the limits it will write.  A card must
// say what its patch writes, never what the text that produced it claimed
// (a language-model reply can summarise "Hạn chế tiết 1 (mềm)" over a patch
// setting the days per week), so the language-model path builds its card
// text here from the patch itself; the labels are the offline parser's.
import { DAY_LABELS } from "../../lib/vocabulary";
import type { SubjectPatch, TeacherPatch } from "./constraintDraft";

type Label = (value: number) => string;

const TEACHER_FLAGS: Record<string, string> = {
  avoidFirstPeriod: "Hạn chế tiết 1 (mềm)",
  avoidLastPeriod: "Hạn chế tiết cuối (mềm)",
  oneSessionPerDay: "Chỉ dạy 1 buổi/ngày",
  noMorningLastAndAfternoonFirst: "Không dạy cuối sáng + đầu chiều",
  oneLocationPerSession: "Một cơ sở mỗi buổi",
  gapBetweenLocations: "Có tiết trống khi đổi cơ sở",
  noTwoLocationMoves: "Không đổi cơ sở hai lần trong ngày",
};

const TEACHER_COUNTS: Record<string, Label> = {
  maxDaysPerWeek: (n) => `Tối đa ${n} ngày/tuần`,
  minDaysPerWeek: (n) => `Tối thiểu ${n} ngày/tuần`,
  maxSessionsPerWeek: (n) => `Tối đa ${n} buổi/tuần`,
  minSessionsPerWeek: (n) => `Tối thiểu ${n} buổi/tuần`,
  maxPeriodsPerSession: (n) => `Tối đa ${n} tiết/buổi`,
  minPeriodsPerSession: (n) => `Tối thiểu ${n} tiết/buổi`,
  maxConsecutivePeriods: (n) => `Tối đa ${n} tiết liên tiếp`,
  maxPeriodsPerDay: (n) => `Tối đa ${n} tiết/ngày`,
  maxPeriodsPerSessionPerClass: (n) => `Tối đa ${n} tiết/buổi với một lớp`,
  maxLessonPlansPerSession: (n) => `Tối đa ${n} giáo án/buổi`,
  maxGapsPerSession: (n) => `Tối đa ${n} tiết trống/buổi`,
  maxMorningSessions: (n) => `Tối đa ${n} buổi sáng/tuần`,
  maxAfternoonSessions: (n) => `Tối đa ${n} buổi chiều/tuần`,
  weight: (n) => `Mức ưu tiên ${n}`,
};

const SUBJECT_FLAGS: Record<string, [string, string]> = {
  alternateDays: ["Học cách ngày", "Không cần học cách ngày"],
  avoidDoubleAcrossBreak: ["Tránh tiết đôi qua giờ ra chơi", "Cho phép tiết đôi qua giờ ra chơi"],
  avoidDouble23: ["Tránh tiết đôi 2-3", "Cho phép tiết đôi 2-3"],
  avoidDouble34: ["Tránh tiết đôi 3-4", "Cho phép tiết đôi 3-4"],
};

const SUBJECT_COUNTS: Record<string, Label> = {
  doublePeriodSessions: (n) => (n === 0 ? "Không xếp tiết đôi" : `${n} buổi tiết đôi`),
  maxPeriodsPerSession: (n) => `Tối đa ${n} tiết/buổi`,
  minPeriodsPerSession: (n) => `Tối thiểu ${n} tiết/buổi`,
  maxSessionsPerWeek: (n) => `Tối đa ${n} buổi/tuần`,
  minSessionsPerWeek: (n) => `Tối thiểu ${n} buổi/tuần`,
  maxMorningPeriodsPerWeek: (n) => `Tối đa ${n} tiết sáng/tuần`,
  maxAfternoonPeriodsPerWeek: (n) => `Tối đa ${n} tiết chiều/tuần`,
};

const SESSION_ONLY: Record<string, string> = {
  morning: "Chỉ học buổi sáng",
  afternoon: "Chỉ học buổi chiều",
  evening: "Chỉ học buổi tối",
  any: "Học buổi nào cũng được",
};

export function teacherPatchLabels(patch: TeacherPatch): string[] {
  const labels: string[] = [];
  for (const [key, value] of Object.entries(patch)) {
    if (typeof value === "boolean" && key in TEACHER_FLAGS) labels.push(value ? TEACHER_FLAGS[key] : `Bỏ: ${TEACHER_FLAGS[key]}`);
    else if (typeof value === "number" && key in TEACHER_COUNTS) labels.push(TEACHER_COUNTS[key](value));
  }
  return labels;
}

export function subjectPatchLabels(patch: SubjectPatch): string[] {
  const labels: string[] = [];
  for (const [key, value] of Object.entries(patch)) {
    if (typeof value === "boolean" && key in SUBJECT_FLAGS) labels.push(SUBJECT_FLAGS[key][value ? 0 : 1]);
    else if (typeof value === "number" && key in SUBJECT_COUNTS) labels.push(SUBJECT_COUNTS[key](value));
    else if (key === "sessionOnly" && typeof value === "string" && value in SESSION_ONLY) labels.push(SESSION_ONLY[value]);
    else if (key === "avoidDoubleDays" && Array.isArray(value))
      labels.push(value.length === 0 ? "Không tránh tiết đôi ngày nào" : `Tránh tiết đôi vào ${value.map((d) => DAY_LABELS[d]).join(", ")}`);
  }
  return labels;
}

// Templates of the planning data: standard periods per grade, exceptions,
// the teaching assignment (with its code look-up sheet), combined lessons
// and the students of one grade for the elective blocks.
import type { ProjectData } from "../../commands/generated";
import { dataSheet } from "./schoolTemplates";
import {
  combinedKindLabel,
  dayLabel,
  nameLookups,
  sessionLabel,
  sessionPrefLabel,
  targetLabel,
  TARGET_LABELS,
  TEMPLATE_DAYS,
} from "./templateLabels";
import type { CellText, TemplateColumn, TemplateSpec } from "./templateSheets";
import { personFullName } from "../../lib/labels";
import { MAX_WEEKLY_PERIODS } from "../../lib/weeklyPeriods";

const col = (header: string, width: number, centred = false): TemplateColumn => ({ header, width, centred });
const textCol = (header: string, width: number, centred = false): TemplateColumn => ({ header, width, centred, text: true });
const positive = (value: number | undefined) => (value !== undefined && value > 0 ? value : "");

// The grades of the standards sheet: those of the grades and the classes,
// ascending; 10, 11 and 12 when the project has none.
export function standardGrades(project: ProjectData): number[] {
  const numbers = new Set<number>([...project.grades.map((g) => g.gradeNumber), ...project.classes.map((c) => c.grade)]);
  const sorted = [...numbers].sort((a, b) => a - b);
  return sorted.length > 0 ? sorted : [10, 11, 12];
}

export function standardsTemplate(project: ProjectData): TemplateSpec {
  const grades = standardGrades(project);
  const rows: CellText[][] = [];
  for (const g of grades) {
    const key = String(g);
    for (const s of project.subjects) {
      rows.push([
        rows.length + 1,
        `Khối ${g}`,
        s.code,
        s.name,
        positive(s.standardPeriods[key]),
        positive(s.maxPeriodsPerSessionByGrade?.[key]),
        s.standardNotesByGrade?.[key] ?? "",
      ]);
    }
  }
  return {
    data: dataSheet(project, {
      name: "TietChuan",
      title: "TIẾT CHUẨN & GIỚI HẠN SỐ TIẾT/BUỔI THEO KHỐI",
      subtitle: "Nhập số tiết/tuần và giới hạn số tiết tối đa trong 1 buổi (sáng hoặc chiều) cho từng khối",
      columns: [
        col("STT", 8, true),
        col("Khối học", 13, true),
        col("Mã môn", 14, true),
        col("Môn học", 26),
        col("Số tiết/1 tuần", 16, true),
        col("Giới hạn số tiết/1 buổi", 22, true),
        col("Ghi chú", 28),
      ],
      rows,
      spareRows: 10,
    }),
    lists: [
      { name: "Khoi", values: grades.map((g) => `Khối ${g}`), columns: [2] },
      { name: "MaMon", values: project.subjects.map((s) => s.code), columns: [3] },
    ],
    guideTopic: "Số tiết chuẩn môn học theo khối",
    guide: [
      ["Khối học", "Bắt buộc", "Chọn Khối học (VD: Khối 1, Khối 6, Khối 10 hoặc số 1..12)"],
      ["Mã môn", "Bắt buộc", "Mã môn học đã khai báo trong phần mềm (ưu tiên khớp theo mã)"],
      ["Môn học", "Tham khảo", "Tên môn học tương ứng (dùng dự phòng nếu để trống Mã môn)"],
      ["Số tiết/1 tuần", "Tùy chọn", `Số nguyên từ 1 đến ${MAX_WEEKLY_PERIODS}; để trống hoặc 0 nếu khối không học môn này`],
      ["Giới hạn số tiết/1 buổi", "Tùy chọn", "Số tiết tối đa của môn trong 1 buổi (Sáng hoặc Chiều). Để trống = mặc định"],
      ["Ghi chú", "Tùy chọn", "Ghi chú riêng cho môn học tại khối tương ứng"],
    ],
  };
}

export function exceptionTargetName(project: ProjectData, targetType: string, targetId: number | null | undefined): string {
  const names = nameLookups(project);
  switch (targetType) {
    case "class":
      return names.schoolClass(targetId);
    case "class_group":
      return names.classGroup(targetId);
    case "teacher":
      return names.teacherRef(targetId);
    case "school":
      return "";
    default:
      return names.teacherGroup(targetId);
  }
}

export function exceptionsTemplate(project: ProjectData): TemplateSpec {
  const days = Math.max(0, Math.min(7, project.schoolInfo.daysPerWeek));
  return {
    data: dataSheet(project, {
      name: "NgoaiLe",
      title: "DỮ LIỆU NGOẠI LỆ",
      subtitle: "Dùng cho Chào cờ, Sinh hoạt lớp, họp tổ chuyên môn...",
      columns: [
        col("STT", 8, true),
        col("Tên ngoại lệ", 24),
        col("Phạm vi áp dụng", 18, true),
        col("Đối tượng cụ thể", 24),
        col("Thứ", 12, true),
        col("Buổi", 12, true),
        col("Tiết", 12, true),
        col("Có tiết", 12, true),
        col("Ghi chú", 22),
      ],
      rows: project.exceptions.map((e, i) => [
        i + 1,
        e.name,
        targetLabel(e.targetType),
        exceptionTargetName(project, e.targetType, e.targetId),
        dayLabel(e.day),
        sessionLabel(e.session),
        `Tiết ${e.period + 1}`,
        e.countsAsPeriod ? "Có" : "Không",
        e.note,
      ]),
      spareRows: 20,
    }),
    lists: [
      { name: "PhamVi", values: TARGET_LABELS, columns: [3] },
      { name: "Thu", values: TEMPLATE_DAYS.slice(0, days), columns: [5] },
      { name: "Buoi", values: ["Sáng", "Chiều"], columns: [6] },
      { name: "Tiet", values: ["Tiết 1", "Tiết 2", "Tiết 3", "Tiết 4", "Tiết 5", "Tiết 6"], columns: [7] },
      { name: "CoKhong", values: ["Có", "Không"], columns: [8] },
    ],
    guideTopic: "Dữ liệu ngoại lệ",
    guide: [
      ["Tên ngoại lệ", "Bắt buộc", "VD: Chào cờ, Sinh hoạt lớp, Họp tổ Toán"],
      ["Phạm vi áp dụng", "Bắt buộc", "Chọn: Toàn trường, Lớp học, Nhóm lớp, Giáo viên hoặc Tổ chuyên môn"],
      ["Đối tượng cụ thể", "Tùy phạm vi", "Để trống nếu Toàn trường; ngược lại điền tên Lớp/Nhóm/Mã GV/Tổ"],
      ["Thứ / Buổi / Tiết", "Bắt buộc", "Chọn từ danh sách thả xuống"],
      ["Có tiết", "Bắt buộc", "Chọn 'Có' để tính như tiết thực tế (in đậm màu tím trên TKB)"],
    ],
  };
}

export function pcgdTemplate(project: ProjectData): TemplateSpec {
  const names = nameLookups(project);
  const lookUpRows: CellText[][] = [];
  const lookUpCount = Math.max(project.subjects.length, project.teachers.length);
  for (let k = 0; k < lookUpCount; k += 1) {
    const s = project.subjects[k];
    const t = project.teachers[k];
    lookUpRows.push([s?.code ?? "", s?.name ?? "", "", t?.code ?? "", t ? personFullName(t) : "", t ? names.teacherGroup(t.groupId) : ""]);
  }
  const info = project.schoolInfo;
  return {
    data: dataSheet(project, {
      name: "BangPCGD",
      title: "BẢNG PHÂN CÔNG GIẢNG DẠY (PCGD)",
      subtitle: 'Mặc định nhập theo MÃ MÔN và MÃ GIÁO VIÊN để tránh trùng tên (xem sheet "Tra cứu mã")',
      columns: [
        col("STT", 8, true),
        col("Lớp học", 14, true),
        col("Mã môn học", 18, true),
        col("Mã giáo viên", 18, true),
        col("Số tiết/tuần", 14, true),
        col("Buổi ưu tiên", 15, true),
        col("Phòng học riêng", 20),
        col("Ghi chú", 24),
      ],
      rows: project.assignments.map((a, i) => [
        i + 1,
        names.schoolClass(a.classId),
        names.subject(a.subjectId)?.code ?? "",
        names.teacher(a.teacherId)?.code ?? "",
        a.periodsPerWeek,
        sessionPrefLabel(a.sessionPref),
        names.room(a.roomId),
        a.note,
      ]),
      spareRows: 40,
    }),
    lists: [
      { name: "Lop", values: project.classes.map((c) => c.name), columns: [2] },
      { name: "MaMon", values: project.subjects.map((s) => s.code), columns: [3] },
      { name: "MaGV", values: project.teachers.map((t) => t.code), columns: [4] },
      { name: "Buoi", values: ["Cả hai", "Sáng", "Chiều"], columns: [6] },
      { name: "Phong", values: project.rooms.map((r) => r.name), columns: [7] },
    ],
    extra: {
      name: "Tra cứu mã",
      title: `BẢNG TRA CỨU MÃ MÔN HỌC & MÃ GIÁO VIÊN — ${info.name.toUpperCase()}`,
      subtitle: 'Dùng các mã dưới đây để điền vào cột "Mã môn học" và "Mã giáo viên" ở trang BangPCGD',
      columns: [col("Mã môn", 16, true), col("Tên môn học", 28), col("", 4, true), col("Mã giáo viên", 16, true), col("Họ và tên giáo viên", 26), col("Tổ chuyên môn", 22)],
      rows: lookUpRows,
      spareRows: 0,
    },
    guideTopic: "Bảng phân công giảng dạy (PCGD)",
    guide: [
      ["Lớp học", "Bắt buộc", "Chọn từ danh sách lớp học đã khai báo trong phần mềm (VD: 1A1, 10A1)"],
      ["Mã môn học", "Bắt buộc", "Khuyến nghị nhập/chọn theo MÃ MÔN (xem trang 'Tra cứu mã') để tránh trùng tên"],
      ["Mã giáo viên", "Tùy chọn", "Khuyến nghị nhập/chọn theo MÃ GIÁO VIÊN (vẫn hỗ trợ tên đầy đủ nếu không trùng)"],
      ["Số tiết/tuần", "Bắt buộc", `Số nguyên từ 1 đến ${MAX_WEEKLY_PERIODS} (muốn bỏ một phân công, hãy xóa nó ở trang Phân công giảng dạy)`],
      ["Buổi ưu tiên", "Tùy chọn", "Chọn: Cả hai, Sáng hoặc Chiều"],
      ["Phòng học riêng", "Tùy chọn", "Để trống nếu học tại phòng lớp/phòng mặc định của môn"],
    ],
  };
}

const distinct = (values: string[]) => [...new Set(values.filter((v) => v !== ""))];

export function combinedTemplate(project: ProjectData): TemplateSpec {
  const names = nameLookups(project);
  return {
    data: dataSheet(project, {
      name: "PCGDGhep",
      title: "BẢNG PHÂN CÔNG GIẢNG DẠY GHÉP / TỔ HỢP",
      subtitle: "Nhập nhiều lớp hoặc nhiều mã GV cách nhau bằng dấu phẩy",
      columns: [
        col("STT", 8, true),
        col("Tên nhóm ghép", 26),
        col("Hình thức", 16, true),
        col("Các lớp học (cách dấu phẩy)", 24),
        col("Môn học", 20),
        col("Mã GV (cách dấu phẩy)", 22),
        col("Số tiết/tuần", 14, true),
        col("Buổi ưu tiên", 14, true),
        col("Ghi chú", 22),
      ],
      rows: project.combinedAssignments.map((c, i) => [
        i + 1,
        c.name,
        combinedKindLabel(c.kind),
        c.items
          .map((item) => names.schoolClass(item.classId))
          .filter((n) => n !== "")
          .join(", "),
        distinct(c.items.map((item) => names.subject(item.subjectId)?.name ?? "")).join(", "),
        distinct(c.items.map((item) => names.teacher(item.teacherId)?.code ?? "")).join(", "),
        c.periodsPerWeek,
        sessionPrefLabel(c.sessionPref),
        c.note,
      ]),
      spareRows: 15,
    }),
    lists: [
      { name: "HinhThuc", values: ["Ghép lớp", "Chia nhóm"], columns: [3] },
      { name: "Mon", values: project.subjects.map((s) => s.name), columns: [5] },
      { name: "Buoi", values: ["Cả hai", "Sáng", "Chiều"], columns: [8] },
    ],
    guideTopic: "PCGD ghép / tổ hợp",
    guide: [
      ["Tên nhóm ghép", "Bắt buộc", "VD: Ghép GDTC 10A1 + 10A2"],
      ["Hình thức", "Bắt buộc", "Chọn: Ghép lớp hoặc Chia nhóm"],
      ["Các lớp học", "Bắt buộc", "Nhập các tên lớp cách nhau dấu phẩy, VD: 10A1, 10A2"],
      ["Môn học", "Bắt buộc", "Chọn hoặc nhập tên/mã môn học"],
      ["Mã GV", "Tùy chọn", "Nhập mã giáo viên (nếu chia nhóm nhiều GV, cách nhau dấu phẩy)"],
    ],
  };
}

const SAMPLE_STUDENT = "Nguyễn Minh An";

export function gdptStudentsTemplate(project: ProjectData, grade: number): TemplateSpec {
  const names = nameLookups(project);
  const gradeClasses = project.classes.filter((c) => c.grade === grade);
  const classIds = new Set(gradeClasses.map((c) => c.id));
  const students = (project.gdptStudents ?? []).filter((s) => classIds.has(s.classId));
  const electives = project.subjects.filter((s) => s.category === "lua_chon" || s.category === "chuyen_de");
  const choices = electives.length > 0 ? electives : project.subjects;
  const codes = (ids: number[]) => ids.map((id) => names.subject(id)?.code ?? "").filter((c) => c !== "").join(", ");
  const rows: CellText[][] = students.map((s, i) => [
    i + 1,
    s.code,
    s.fullName,
    names.schoolClass(s.classId),
    s.email ?? "",
    s.phone ?? "",
    s.birthDate ?? "",
    codes(s.electiveSubjectIds),
    codes(s.topicSubjectIds),
    s.note,
  ]);
  if (gradeClasses.length > 0 && students.length === 0) {
    rows.push([
      1,
      "HS001",
      SAMPLE_STUDENT,
      gradeClasses[0].name,
      "phuhuynh.hs001@example.com",
      "0912345678",
      "2010-05-15",
      choices
        .slice(0, 4)
        .map((s) => s.code)
        .join(", "),
      "",
      "Dòng mẫu (có thể xóa)",
    ]);
  }
  const classNames = gradeClasses.map((c) => c.name).join(", ") || "VD: 10A1";
  const subjectHint = choices.length > 0 ? choices.slice(0, 12).map((s) => `${s.code} (${s.name})`).join("; ") : "Theo danh mục Môn học";
  return {
    data: dataSheet(project, {
      name: `HS_Khoi${grade}`,
      title: `DANH SÁCH HỌC SINH & MÔN LỰA CHỌN GDPT 2018 (KHỐI ${grade})`,
      subtitle: "Hỗ trợ Email, SĐT/Zalo, Ngày sinh (PIN tra cứu) và danh sách môn lựa chọn / chuyên đề cách dấu phẩy",
      columns: [
        col("STT", 7, true),
        textCol("Mã HS", 13, true),
        col("Họ và tên học sinh", 26),
        col("Lớp hành chính", 15, true),
        col("Email (HS/PH)", 24),
        textCol("SĐT / Zalo", 15, true),
        col("Ngày sinh (PIN)", 15, true),
        col("Môn lựa chọn (cách dấu phẩy)", 34),
        col("Chuyên đề (cách dấu phẩy)", 28),
        col("Ghi chú", 20),
      ],
      rows,
      spareRows: 40,
    }),
    lists: [{ name: "LopKhoi", values: gradeClasses.map((c) => c.name), columns: [4] }],
    guideTopic: `Học sinh GDPT 2018 — Khối ${grade}`,
    guide: [
      ["STT", "Tùy chọn", "Số thứ tự dòng (1, 2, 3...)"],
      ["Mã HS", "Tùy chọn", "Mã định danh học sinh (VD: HS001). Nếu để trống, phần mềm tự sinh mã."],
      ["Họ và tên học sinh", "Bắt buộc", `Nhập đầy đủ họ và tên học sinh (VD: ${SAMPLE_STUDENT})`],
      ["Lớp hành chính", "Bắt buộc", `Chọn lớp từ danh sách thả xuống thuộc Khối ${grade} (${classNames})`],
      ["Email (HS/PH)", "Tùy chọn", "Dùng để gửi TKB cá nhân tự động qua Email"],
      ["SĐT / Zalo", "Tùy chọn", "Dùng để gửi TKB qua Zalo OA hoặc liên hệ phụ huynh"],
      ["Ngày sinh (PIN)", "Tùy chọn", "VD: 2010-05-15 hoặc 15/05/2010 — dùng làm mã bảo mật khi tra cứu online"],
      ["Môn lựa chọn", "Tùy chọn (Mức 3: Bắt buộc)", `Nhập mã hoặc tên môn cách nhau dấu phẩy. Các môn hiện có: ${subjectHint}`],
      ["Chuyên đề", "Tùy chọn", "Nhập mã hoặc tên cụm chuyên đề đăng ký (cách nhau dấu phẩy)"],
      ["Ghi chú", "Tùy chọn", "Thông tin bổ sung về học sinh hoặc tổ hợp đăng ký"],
    ],
  };
}

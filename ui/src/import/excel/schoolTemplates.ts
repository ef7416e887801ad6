// Templates of the basic school data: grades, rooms, classes, teachers and
// subjects.  Each is pre-filled with the project's records, followed by
// spare rows, with drop-down lists of the names the project knows.
import type { ProjectData } from "../../commands/generated";
import {
  categoryLabel,
  employmentLabel,
  nameLookups,
  roomKindLabel,
  sessionModeLabel,
  teacherReference,
} from "./templateLabels";
import type { DataSheetSpec, TemplateColumn, TemplateSpec } from "./templateSheets";

const col = (header: string, width: number, centred = false): TemplateColumn => ({ header, width, centred });
const textCol = (header: string, width: number, centred = false): TemplateColumn => ({ header, width, centred, text: true });

// The data sheet with the common title ending and subtitle beginning.
export function dataSheet(project: ProjectData, spec: DataSheetSpec): DataSheetSpec {
  const info = project.schoolInfo;
  return {
    ...spec,
    title: `${spec.title} — ${info.name.toUpperCase()}`,
    subtitle: `Năm học ${info.schoolYear} • ${spec.subtitle}`,
  };
}

export const GRADE_NUMBERS = Array.from({ length: 12 }, (_, i) => `Khối ${i + 1}`);

export function gradesTemplate(project: ProjectData): TemplateSpec {
  return {
    data: dataSheet(project, {
      name: "KhoiHoc",
      title: "DANH SÁCH KHỐI HỌC",
      subtitle: "Chọn Khối từ danh sách thả xuống (Khối 1 đến Khối 12)",
      columns: [col("STT", 8, true), col("Khối học", 18, true), col("Buổi học mặc định", 22, true), col("Ghi chú", 34)],
      rows: project.grades.map((g, i) => [i + 1, `Khối ${g.gradeNumber}`, sessionModeLabel(g.defaultSessionMode), g.note]),
      spareRows: 12,
    }),
    lists: [
      { name: "Khoi", values: GRADE_NUMBERS, columns: [2] },
      { name: "Buoi", values: ["Sáng", "Chiều", "2 buổi"], columns: [3] },
    ],
    guideTopic: "Khối học",
    guide: [
      ["STT", "Tùy chọn", "Số thứ tự dòng (1, 2, 3...)"],
      ["Khối học", "Bắt buộc", "Chọn từ danh sách Khối 1 đến Khối 12 (hoặc nhập số 1..12)"],
      ["Buổi học mặc định", "Bắt buộc", "Chọn 1 trong 3 giá trị: Sáng, Chiều, 2 buổi"],
      ["Ghi chú", "Tùy chọn", "Ghi chú thêm về khối học"],
    ],
  };
}

export function roomsTemplate(project: ProjectData): TemplateSpec {
  const names = nameLookups(project);
  return {
    data: dataSheet(project, {
      name: "PhongHoc",
      title: "DANH SÁCH PHÒNG HỌC",
      subtitle: 'Xem hướng dẫn nhập ở trang "Hướng dẫn nhập"',
      columns: [
        col("STT", 8, true),
        col("Mã phòng", 14, true),
        col("Tên phòng học", 24),
        col("Nhóm phòng", 20),
        col("Địa điểm / Cơ sở", 24),
        col("Sức chứa", 12, true),
        col("Loại phòng", 20, true),
        col("Ghi chú", 26),
      ],
      rows: project.rooms.map((r, i) => [
        i + 1,
        r.code,
        r.name,
        names.roomGroup(r.groupId),
        names.location(r.locationId),
        r.capacity,
        roomKindLabel(r.isSubjectRoom),
        r.note,
      ]),
      spareRows: 25,
    }),
    lists: [
      { name: "NhomPhong", values: project.roomGroups.map((g) => g.name), columns: [4] },
      { name: "DiaDiem", values: project.locations.map((l) => l.name), columns: [5] },
      { name: "LoaiPhong", values: ["Phòng bộ môn", "Phòng học thường"], columns: [7] },
    ],
    guideTopic: "Phòng học",
    guide: [
      ["Mã phòng", "Bắt buộc", "Mã ngắn không trùng, VD: PM1, LAB-LY, P101"],
      ["Tên phòng học", "Bắt buộc", "Tên hiển thị của phòng, VD: Phòng máy tính 1"],
      ["Nhóm phòng", "Tùy chọn", "Chọn từ danh sách Nhóm phòng đã tạo trong phần mềm"],
      ["Địa điểm / Cơ sở", "Tùy chọn", "Chọn từ danh sách Địa điểm / Cơ sở đã khai báo"],
      ["Sức chứa", "Tùy chọn", "Số học sinh tối đa (mặc định 45)"],
      ["Loại phòng", "Bắt buộc", "Chọn: Phòng bộ môn hoặc Phòng học thường"],
    ],
  };
}

export function classesTemplate(project: ProjectData): TemplateSpec {
  const names = nameLookups(project);
  const grades = project.grades.length > 0 ? project.grades.map((g) => `Khối ${g.gradeNumber}`) : GRADE_NUMBERS;
  return {
    data: dataSheet(project, {
      name: "LopHoc",
      title: "DANH SÁCH LỚP HỌC",
      subtitle: "Dữ liệu hiện có đã được điền sẵn, có danh sách chọn cho Khối, Buổi học, GVCN, Địa điểm, Phòng chính",
      columns: [
        col("STT", 8, true),
        col("Tên lớp", 14, true),
        col("Khối học", 14, true),
        col("Buổi học", 16, true),
        col("Nhóm lớp", 18),
        col("Giáo viên chủ nhiệm", 26),
        col("Địa điểm / Cơ sở", 22),
        col("Ghi chú", 24),
        col("Phòng chính", 20),
      ],
      rows: project.classes.map((c, i) => [
        i + 1,
        c.name,
        `Khối ${c.grade}`,
        sessionModeLabel(c.sessionMode),
        names.classGroup(c.groupId),
        names.teacherRef(c.homeroomTeacherId),
        names.location(c.locationId),
        c.note,
        names.room(c.defaultRoomId),
      ]),
      spareRows: 25,
    }),
    lists: [
      { name: "Khoi", values: grades, columns: [3] },
      { name: "Buoi", values: ["Sáng", "Chiều", "Tối", "2 buổi", "Cả 3 buổi"], columns: [4] },
      { name: "NhomLop", values: project.classGroups.map((g) => g.name), columns: [5] },
      { name: "GV", values: project.teachers.map(teacherReference), columns: [6] },
      { name: "DiaDiem", values: project.locations.map((l) => l.name), columns: [7] },
      { name: "Phong", values: project.rooms.map((r) => r.name), columns: [9] },
    ],
    guideTopic: "Lớp học",
    guide: [
      ["Tên lớp", "Bắt buộc", "Tên lớp học, VD: 1A, 6A1, 10A1"],
      ["Khối học", "Bắt buộc", "Chọn Khối 1..Khối 12 (hoặc nhập số khối 1..12)"],
      ["Buổi học", "Bắt buộc", "Chọn 1 trong 3 giá trị tiếng Việt: Sáng, Chiều, 2 buổi"],
      ["Nhóm lớp", "Tùy chọn", "Chọn nhóm lớp đã tạo (VD: Khối 10, Tổ hợp KHTN)"],
      ["Giáo viên chủ nhiệm", "Tùy chọn", "Chọn từ danh sách giáo viên hiện có hoặc nhập mã GV"],
      ["Địa điểm / Cơ sở", "Tùy chọn", "Chọn địa điểm học của lớp"],
    ],
  };
}

// The texts of a teacher's pre-filled row; the reader compares a row with
// them to tell an unchanged teacher from an edited one.
export function teacherRowTexts(project: ProjectData, index: number): (string | number)[] {
  const names = nameLookups(project);
  const t = project.teachers[index];
  return [
    index + 1,
    t.code,
    t.lastName,
    t.firstName,
    t.shortName,
    names.teacherGroup(t.groupId),
    t.email,
    t.phone,
    t.quotaPeriods,
    t.note,
    t.concurrentDutyPeriods ?? 0,
    employmentLabel(t.employmentType),
  ];
}

export function teachersTemplate(project: ProjectData): TemplateSpec {
  return {
    data: dataSheet(project, {
      name: "GiaoVien",
      title: "DANH SÁCH GIÁO VIÊN",
      subtitle: 'Có thể nhập gộp Họ và tên vào cột "Họ đệm" nếu để trống cột "Tên", phần mềm sẽ tự tách',
      columns: [
        col("STT", 8, true),
        textCol("Mã GV", 12, true),
        col("Họ đệm", 20),
        col("Tên", 14),
        col("Tên hiển thị TKB", 18),
        col("Tổ chuyên môn", 22),
        col("Email", 26),
        textCol("Số điện thoại", 16),
        col("Định mức tiết", 14, true),
        col("Ghi chú", 22),
        col("Tiết kiêm nhiệm", 15, true),
        col("Loại hình GV", 16, true),
      ],
      rows: project.teachers.map((_, i) => teacherRowTexts(project, i)),
      spareRows: 30,
    }),
    lists: [
      { name: "ToCM", values: project.teacherGroups.map((g) => g.name), columns: [6] },
      { name: "LoaiGV", values: ["Cơ hữu", "Liên trường", "Thỉnh giảng"], columns: [12] },
    ],
    guideTopic: "Giáo viên",
    guide: [
      ["Mã GV", "Tùy chọn", "Mã ngắn không trùng (để trống hệ thống tự sinh và tự xử lý mã trùng)"],
      ["Họ đệm & Tên", "Bắt buộc", "Nhập riêng Họ đệm và Tên, hoặc nhập cả Họ tên vào cột Họ đệm (tự tách)"],
      ["Tên hiển thị TKB", "Tùy chọn", "Tên gọn in trên lưới TKB, VD: An (Toán), Hương"],
      ["Tổ chuyên môn", "Tùy chọn", "Chọn từ danh sách Tổ chuyên môn hiện có"],
      ["Email / SĐT", "Tùy chọn", "Dùng để gửi thông báo TKB qua Email / Zalo OA"],
      ["Định mức tiết", "Tùy chọn", "Số tiết chuẩn/tuần (Tiểu học 23, THCS 19, THPT 17)"],
    ],
  };
}

export function subjectsTemplate(project: ProjectData): TemplateSpec {
  const names = nameLookups(project);
  return {
    data: dataSheet(project, {
      name: "MonHoc",
      title: "DANH SÁCH MÔN HỌC",
      subtitle: "Dữ liệu môn học hiện có đã điền sẵn kèm danh sách chọn Nhóm môn, Phòng bộ môn, Loại môn",
      columns: [
        col("STT", 8, true),
        col("Mã môn", 14, true),
        col("Tên môn học", 26),
        col("Tên viết tắt", 16, true),
        col("Nhóm môn học", 22),
        col("Phòng bộ môn riêng", 22),
        col("Hoặc Nhóm phòng", 20),
        col("Ghi chú", 24),
        col("Loại môn", 15, true),
        col("Độ khó (1-3)", 13, true),
      ],
      rows: project.subjects.map((s, i) => [
        i + 1,
        s.code,
        s.name,
        s.shortName,
        names.subjectGroup(s.groupId),
        names.room(s.requiresRoomId),
        names.roomGroup(s.requiresRoomGroupId),
        s.note,
        categoryLabel(s.category),
        s.difficulty ?? 2,
      ]),
      spareRows: 20,
    }),
    lists: [
      { name: "NhomMon", values: project.subjectGroups.map((g) => g.name), columns: [5] },
      { name: "Phong", values: project.rooms.map((r) => r.name), columns: [6] },
      { name: "NhomPhong", values: project.roomGroups.map((g) => g.name), columns: [7] },
      { name: "LoaiMon", values: ["Bắt buộc", "Lựa chọn", "Chuyên đề", "Năng khiếu", "HĐTN"], columns: [9] },
    ],
    guideTopic: "Môn học",
    guide: [
      ["Mã môn", "Bắt buộc", "Mã ngắn không dấu, VD: TOAN, VAN, ANH, TIN"],
      ["Tên môn học", "Bắt buộc", "Tên đầy đủ của môn học, VD: Ngữ văn, Khoa học tự nhiên"],
      ["Tên viết tắt", "Tùy chọn", "Tên gọn in lên ô TKB, VD: Văn, KHTN"],
      ["Nhóm môn học", "Tùy chọn", "Chọn từ danh sách Nhóm môn đã tạo"],
      ["Phòng bộ môn / Nhóm phòng", "Tùy chọn", "Chọn nếu môn học bắt buộc phải học tại phòng chuyên dụng"],
    ],
  };
}

// The user guide's sections: prose for the planner, searchable without
// regard to accents.
import { matchesQuery } from "../../lib/text";

export interface GuideSection {
  id: string;
  module: string;
  title: string;
  summary: string;
  steps: string[];
  tips?: string[];
  keywords: string[];
}

export const GUIDE_SECTIONS: GuideSection[] = [
  {
    id: "overview",
    module: "Tổng quan",
    title: "Bắt đầu nhanh & Bảng điều khiển Tổng quan",
    summary: "Trang Tổng quan tóm tắt dữ liệu, tiến độ xếp lịch và các vấn đề cần xử lý của tệp đang mở.",
    steps: [
      "Mở chương trình: tệp gần nhất được mở lại tự động, hoặc tệp mặc định được tạo.",
      "Với tệp trống, bấm một trong ba nút dữ liệu mẫu để xem thử một trường hoàn chỉnh.",
      "Bấm vào từng thẻ số liệu để chuyển tới trang tương ứng.",
      "Bấm vào các chỉ số vấn đề để xem danh sách chi tiết và chuyển nhanh tới chức năng sửa.",
    ],
    tips: ["Ctrl+K mở Lối tắt để đi tới bất kỳ chức năng nào bằng cách gõ tên."],
    keywords: ["tong quan", "bat dau", "du lieu mau", "dashboard"],
  },
  {
    id: "base_data",
    module: "Dữ liệu cơ sở",
    title: "Khai báo Thông tin trường, Khối, Phòng, Lớp, Giáo viên, Môn học",
    summary: "Nhập thông tin chung của trường và các danh mục dùng để xếp thời khóa biểu.",
    steps: [
      "Vào Dữ liệu cơ sở → Thông tin chung: đặt tên trường, cấp học, số ngày học và các buổi Sáng/Chiều/Tối.",
      "Khai báo khối học và khung giờ từng tiết tại mục Khối học.",
      "Nhập cơ sở, phòng học, lớp, giáo viên và môn học ở các thẻ tương ứng.",
    ],
    keywords: ["thong tin truong", "khoi", "phong", "lop", "giao vien", "mon hoc"],
  },
  {
    id: "assignments",
    module: "Phân công GD",
    title: "Bảng PCGD, PCGD ghép & Tổ hợp GDPT 2018",
    summary: "Giao môn và số tiết mỗi tuần của từng lớp cho giáo viên.",
    steps: [
      "Mở Phân công GD → Bảng PCGD và chọn giáo viên, số tiết cho từng lớp – môn.",
      "Dùng PCGD ghép / tổ hợp cho tiết học chung của nhiều lớp hoặc chia nhóm.",
      "Kiểm tra lỗi phân công trước khi xếp lịch.",
    ],
    keywords: ["pcgd", "phan cong", "ghep lop", "gdpt 2018", "to hop"],
  },
  {
    id: "constraints",
    module: "Ràng buộc TKB",
    title: "Thiết lập Tiết nghỉ cố định, Yêu cầu GV, Môn học & Trợ lý tiếng Việt",
    summary: "Các yêu cầu mà thời khóa biểu phải tôn trọng hoặc nên tránh.",
    steps: [
      "Đặt tiết nghỉ cố định cho lớp, giáo viên, môn hoặc phòng.",
      "Khai báo yêu cầu của giáo viên: số buổi, tiết trống, địa điểm.",
      "Khai báo yêu cầu của môn học: tiết đôi, cách ngày, số tiết mỗi buổi.",
      "Gõ yêu cầu bằng tiếng Việt cho Trợ lý để tạo nhanh ràng buộc.",
    ],
    keywords: ["rang buoc", "tiet nghi", "tiet doi", "cach ngay", "tro ly"],
  },
  {
    id: "timetable",
    module: "Thời khóa biểu",
    title: "Xếp tự động, Tối ưu hóa, Kéo thả dịch chuyển & Quản lý Phương án",
    summary: "Tạo thời khóa biểu tự động, chỉnh tay và lưu nhiều phương án.",
    steps: [
      "Vào Xếp tự động & Tối ưu để chạy bộ xếp lịch; xem trước kết quả rồi mới lưu.",
      "Chỉnh tay trên Lịch chính bằng kéo thả; Ctrl+Z và Ctrl+Y để hoàn tác và làm lại.",
      "Lưu phương án hiện tại và so sánh hai phương án ở trang Phương án.",
    ],
    tips: ["F2 mở Lịch chính, F5 mở 4 khung song song, F9 mở TKB toàn trường."],
    keywords: ["xep tu dong", "toi uu", "keo tha", "phuong an", "hoan tac"],
  },
  {
    id: "coordination",
    module: "Điều phối TKB",
    title: "Tìm giáo viên dạy thay, Đổi tiết tạm & Lịch bận riêng",
    summary: "Xử lý khi giáo viên vắng: tìm người dạy thay và ghi nhận đổi tiết.",
    steps: ["Chọn giáo viên vắng và ngày.", "Xem danh sách giáo viên có thể dạy thay, xếp theo mức phù hợp.", "Ghi nhận và sao chép thông báo."],
    keywords: ["day thay", "doi tiet", "lich ban", "dieu phoi"],
  },
  {
    id: "stats_export",
    module: "Thống kê & Xuất/In",
    title: "Thống kê TKB, In ấn PDF, Xuất Excel/Word, Website & Thông báo",
    summary: "Xem số liệu của thời khóa biểu và gửi nó tới giáo viên, học sinh.",
    steps: ["Xem thống kê theo thời điểm, buổi, môn và nhóm.", "In hoặc xuất Excel, Word, website.", "Gửi thông báo qua Email hoặc Zalo OA."],
    keywords: ["thong ke", "in an", "pdf", "excel", "word", "website", "email", "zalo"],
  },
  {
    id: "file_backup",
    module: "Tệp & Sao lưu",
    title: "Quản lý tệp .qvt, Sao lưu dự phòng & Bảo mật mật khẩu",
    summary: "Mỗi trường là một tệp .qvt; dữ liệu được lưu ngay khi thay đổi.",
    steps: [
      "Dùng menu Tệp dữ liệu để tạo, mở tệp và mở lại tệp gần đây.",
      "Sao lưu ngay hoặc sao lưu vào vị trí khác trong Sao lưu & Phục hồi dự phòng.",
      "Đặt mật khẩu để chặn việc mở tệp trong chương trình.",
      "Chuyển năm học mới bằng Rollover; ghép dữ liệu phân hiệu bằng Ghép dữ liệu.",
    ],
    keywords: ["tep", "qvt", "sao luu", "phuc hoi", "mat khau", "rollover", "ghep"],
  },
  {
    id: "shortcuts",
    module: "Phím tắt",
    title: "Bảng phím tắt thao tác nhanh",
    summary: "Các phím tắt dùng được trong cửa sổ chương trình.",
    steps: [
      "Ctrl+K: mở Lối tắt (bảng chức năng).",
      "Ctrl+N: tạo tệp mới; Ctrl+O: mở tệp khác.",
      "F2: Lịch chính; F5, F6, F7: 4 khung song song; F9, F10, F11: TKB toàn trường.",
      "Ctrl+Z: hoàn tác; Ctrl+Y hoặc Ctrl+Shift+Z: làm lại (trên các trang lưới TKB).",
      "Esc: đóng hộp thoại, menu, Lối tắt hoặc Hướng dẫn.",
    ],
    keywords: ["phim tat", "ctrl", "f2", "f5", "f9", "esc"],
  },
];

export function matchingSections(query: string): GuideSection[] {
  return GUIDE_SECTIONS.filter((section) =>
    matchesQuery(query, [section.module, section.title, section.summary, ...section.steps, ...(section.tips ?? []), ...section.keywords]),
  );
}

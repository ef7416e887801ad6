// Xuất & In TKB: one page in four sections chosen from the sidebar (print,
// files, web, notify).  The display options are shared by the sections and
// live in page state only; nothing shows without an open project.
import { useEffect, useState } from "react";
import { PageTitle } from "../../components/PageTitle";
import { DEFAULT_CELL_OPTIONS, type CellDisplayOptions } from "../../export/cellLabel";
import { releaseExportWorker } from "../../export/worker/offThread";
import { useAppStore } from "../../store";
import { ExportFolderBar } from "./ExportFolderBar";
import { sectionOfPage } from "./exportChoices";
import { FilesSection } from "./FilesSection";
import { NotifySection } from "./NotifySection";
import { PrintSection } from "./PrintSection";
import { WebSection } from "./WebSection";

export default function ExportPage() {
  const project = useAppStore((s) => s.project);
  const section = sectionOfPage(useAppStore((s) => s.activePage));
  const [options, setOptions] = useState<CellDisplayOptions>(DEFAULT_CELL_OPTIONS);
  // Leaving the export pages gives the worker's memory back.
  useEffect(() => releaseExportWorker, []);

  if (!project) return null;

  if (section === "print") {
    return (
      <div className="mx-auto max-w-6xl">
        <PageTitle
          title="In ấn & Xuất PDF Thời khóa biểu"
          description="Bố cục gọn sạch, căn giữa trang giấy với cột Buổi/Tiết rõ ràng và dòng Nghỉ trưa ngăn cách 2 buổi."
        />
        <PrintSection project={project} options={options} onOptions={setOptions} />
      </div>
    );
  }

  if (section === "web") {
    return (
      <div className="mx-auto max-w-5xl" data-export-section="web">
        <PageTitle
          title="Website Thời khóa biểu & Xuất bản Netlify"
          description="Tạo trang web tra cứu thời khóa biểu tĩnh gọn nhẹ hoặc đẩy trực tiếp lên Netlify để học sinh và giáo viên xem trên điện thoại."
        />
        <ExportFolderBar />
        <WebSection project={project} />
      </div>
    );
  }

  if (section === "notify") {
    return (
      <div className="mx-auto max-w-5xl">
        <PageTitle
          title="Gửi thông báo TKB qua Email & Zalo OA"
          description="Gửi thời khóa biểu cá nhân trực tiếp tới từng giáo viên, giáo viên chủ nhiệm hoặc tổ trưởng chuyên môn."
        />
        <ExportFolderBar />
        <NotifySection project={project} />
      </div>
    );
  }

  return (
    <div className="mx-auto max-w-5xl" data-export-section="files">
      <PageTitle
        title="Xuất tệp Excel (.xlsx) & Word (.docx)"
        description="Hỗ trợ 7 cấu trúc xuất Excel thời khóa biểu (bao gồm Mẫu 7 chuẩn up hệ thống FSP - FPT), tùy chọn hiển thị Môn/Giáo viên/Phòng, xuất mẫu PCGD tổng hợp GV và xuất Word có ngăn Nghỉ trưa."
      />
      <ExportFolderBar />
      <FilesSection project={project} options={options} onOptions={setOptions} />
    </div>
  );
}

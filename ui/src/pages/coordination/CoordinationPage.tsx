// Điều phối TKB: day-to-day changes without touching the timetable —
// substitutes and exchanges for an absent teacher, exchanges between two
// teachers, free teachers, extra busy marks, extra subjects, and the log of
// substitutions and temporary swaps.  Every search runs here on the open
// project; only the marks, the extra subjects and the log are saved.
import { useMemo, useState } from "react";
import { PageTabs } from "../../components/PageTabs";
import { PageTitle } from "../../components/PageTitle";
import { useAppStore } from "../../store";
import { BusyTab, ExceptionsTab } from "./BusyAndExceptionsTabs";
import { ByClassTab } from "./ByClassTab";
import { buildCoordinationIndex } from "./coordinationIndex";
import { FindTab } from "./FindTab";
import { FreeTab } from "./FreeTab";
import { SwapTab } from "./SwapTab";

type Tab = "by_class" | "find" | "swap" | "free" | "busy" | "exceptions";

const TABS: { id: Tab; label: string }[] = [
  { id: "by_class", label: "Xem theo lớp (Dạy thay)" },
  { id: "find", label: "Tìm phương án" },
  { id: "swap", label: "Tìm phương án đổi tiết" },
  { id: "free", label: "Giáo viên trống tiết" },
  { id: "busy", label: "Lịch bận GV" },
  { id: "exceptions", label: "Ngoại lệ môn học" },
];

export default function CoordinationPage() {
  const project = useAppStore((s) => s.project);
  const [tab, setTab] = useState<Tab>("by_class");
  const index = useMemo(() => (project ? buildCoordinationIndex(project) : null), [project]);
  if (!index) return null;
  return (
    <div className="mx-auto flex max-w-7xl flex-col" data-coordination-page>
      <PageTitle
        title="Điều phối TKB"
        description="Tra cứu giáo viên dạy thay, đổi tiết và giáo viên trống tiết dựa trên TKB chính hiện tại."
        actions={
          <span className="rounded-md bg-emerald-50 px-2 py-1 text-xs font-medium text-emerald-700">
            Chế độ đề xuất độc lập — không làm thay đổi dữ liệu TKB chính.
          </span>
        }
      />
      <PageTabs tabs={TABS} active={tab} onChange={setTab} />
      {tab === "by_class" && <ByClassTab index={index} />}
      {tab === "find" && <FindTab index={index} />}
      {tab === "swap" && <SwapTab index={index} />}
      {tab === "free" && <FreeTab index={index} />}
      {tab === "busy" && <BusyTab index={index} />}
      {tab === "exceptions" && <ExceptionsTab index={index} />}
    </div>
  );
}

// "Vấn đề tồn đọng": the problem cards of the placed timetable and the
// detail list of the chosen card.
import { useState } from "react";
import { Wand2 } from "lucide-react";
import { Button } from "../../components/Button";
import { Panel } from "../../components/PageTitle";
import { useAppStore } from "../../store";
import { detailCard, type CardKey, type ProblemCard, type ProblemData, type Severity } from "./problems";

const SEVERITY_STYLE: Record<Severity, string> = {
  error: "border-red-200 bg-red-50 text-red-700",
  warning: "border-amber-200 bg-amber-50 text-amber-700",
  ok: "border-emerald-200 bg-emerald-50 text-emerald-700",
};

function Table({ head, rows, empty }: { head: string[]; rows: (string | number)[][]; empty: string }) {
  if (rows.length === 0) return <p className="py-3 text-[13px] text-slate-600">{empty}</p>;
  return (
    <div className="max-h-72 overflow-y-auto">
      <table className="w-full text-[13px]">
        <thead className="sticky top-0 bg-white text-left text-slate-600">
          <tr className="border-b border-slate-200">
            {head.map((h) => (
              <th key={h} className="py-1.5 pr-3 font-medium">
                {h}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((row, i) => (
            <tr key={i} className="h-8 border-b border-slate-100 hover:bg-slate-50">
              {row.map((cell, j) => (
                <td key={j} className="pr-3 tabular-nums">
                  {cell}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function Detail({ card, data }: { card: ProblemCard; data: ProblemData }) {
  const p = data.placed;
  switch (card.key) {
    case "hard_errors":
      return <Table head={["Vấn đề", "Chi tiết"]} rows={(data.errors ?? []).map((issue) => [issue.title, issue.detail])} empty="Danh sách vấn đề không có lỗi nào." />;
    case "unplaced":
      return <Table head={["Lớp", "Môn học", "Giáo viên", "Thiếu"]} rows={data.unplaced.map((u) => [u.classes, u.subject, u.teacher, `${u.missing}/${u.total}`])} empty="Tất cả tiết học đã được xếp đủ 100%." />;
    case "teacher_gaps":
      return <Table head={["Mã GV", "Giáo viên", "Số buổi bị trống", "Tổng tiết trống"]} rows={p.teacherGaps.map((t) => [t.code, t.name, `${t.gapSessions} buổi`, `${t.gaps} tiết`])} empty="Không có giáo viên nào bị tiết trống giữa giờ." />;
    case "single_sessions":
      return <Table head={["Giáo viên", "Các buổi lẻ 1 tiết", "Số buổi"]} rows={p.singleSessions.map((t) => [`${t.code} — ${t.name}`, t.sessions, t.count])} empty="Không có giáo viên nào bị lẻ 1 tiết/buổi." />;
    case "cross_shift":
      return <Table head={["Giáo viên", "Các ngày bị giao ca", "Số lượt"]} rows={p.crossShift.map((t) => [`${t.code} — ${t.name}`, t.days, t.count])} empty="Không có giáo viên nào phải dạy giao ca (cuối sáng + đầu chiều)." />;
    case "exceed_limit":
      return <Table head={["Lớp", "Môn", "Buổi", "Xếp / Giới hạn"]} rows={p.overLimit.map((o) => [o.className, o.subjectCode, o.session, `${o.count} / ${o.limit}`])} empty="Không có lớp nào có môn học vượt giới hạn số tiết trong 1 buổi." />;
    case "multi_location":
      return <Table head={["Giáo viên", "Buổi bị chuyển cơ sở", "Số buổi"]} rows={p.locationChanges.map((t) => [`${t.code} — ${t.name}`, t.days, t.count])} empty="Không có giáo viên nào phải chuyển giữa 2 cơ sở trong cùng 1 buổi." />;
  }
}

export function ProblemsPanel({ hasSlots, cards, data }: { hasSlots: boolean; cards: ProblemCard[]; data: ProblemData }) {
  const setActivePage = useAppStore((s) => s.setActivePage);
  const [clicked, setClicked] = useState<CardKey | null>(null);
  const shown = detailCard(cards, clicked);
  return (
    <Panel
      title="Vấn đề tồn đọng của Thời khóa biểu"
      aside={
        hasSlots && (
          <Button size="sm" icon={Wand2} onClick={() => setActivePage("solver_panel")}>
            Tối ưu TKB
          </Button>
        )
      }
    >
      <p className="mb-3 text-[13px] text-slate-600">
        Bấm vào từng chỉ số để xem danh sách chi tiết đối tượng bị ảnh hưởng và chuyển nhanh tới chức năng tinh chỉnh.
      </p>
      {!hasSlots ? (
        <div className="rounded-md border border-dashed border-slate-300 p-4 text-center">
          <p className="mb-3 text-[13px] text-slate-700">Phương án hiện tại chưa có tiết học nào được xếp trên lưới thời khóa biểu.</p>
          <div className="flex justify-center gap-2">
            <Button onClick={() => setActivePage("timetable_home")}>Xếp tay trên Lịch chính</Button>
            <Button variant="primary" onClick={() => setActivePage("solver_panel")}>
              Chạy Xếp tự động
            </Button>
          </div>
        </div>
      ) : (
        <>
          <div className="grid grid-cols-2 gap-2 xl:grid-cols-3">
            {cards.map((c) => (
              <button
                key={c.key}
                type="button"
                data-card={c.key}
                onClick={() => setClicked(c.key)}
                className={`rounded-lg border p-3 text-left transition-shadow hover:shadow-sm focus-visible:outline-2 focus-visible:outline-sky-500 ${SEVERITY_STYLE[c.severity]} ${shown?.key === c.key ? "ring-2 ring-sky-500" : ""}`}
              >
                <p className="text-xs font-medium">{c.label}</p>
                <p className="mt-1 text-2xl font-semibold text-slate-900 tabular-nums">{c.number}</p>
                <p className="text-xs">{c.subtext}</p>
              </button>
            ))}
          </div>
          {shown && (
            <div className="mt-4 rounded-md border border-slate-200 p-3">
              <div className="mb-2 flex items-center justify-between gap-2">
                <h3 className="text-[13px] font-semibold">
                  Chi tiết: {shown.label} ({shown.number})
                </h3>
                <Button size="sm" onClick={() => setActivePage(shown.actionPage)}>
                  {shown.actionLabel}
                </Button>
              </div>
              <Detail card={shown} data={data} />
            </div>
          )}
        </>
      )}
    </Panel>
  );
}

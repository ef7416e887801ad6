// "Cảnh báo dữ liệu & PCGD": the data and assignment warnings, each with
// its page and, but the first, a detail list.
import { useState } from "react";
import { CircleCheck, Info, TriangleExclamationPoint } from "lucide-react";
import { Button } from "../../components/Button";
import { Panel } from "../../components/PageTitle";
import { useAppStore } from "../../store";
import type { DataWarning, WarningData, WarningKey } from "./problems";

function Rows({ head, rows }: { head: string[]; rows: (string | number)[][] }) {
  return (
    <table className="mt-2 w-full text-[13px]">
      <thead className="text-left text-slate-600">
        <tr>
          {head.map((h) => (
            <th key={h} className="py-1 pr-3 font-medium">
              {h}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {rows.map((row, i) => (
          <tr key={i} className="border-t border-slate-100">
            {row.map((cell, j) => (
              <td key={j} className="py-1 pr-3 tabular-nums">
                {cell}
              </td>
            ))}
          </tr>
        ))}
      </tbody>
    </table>
  );
}

function WarningDetail({ warning, data }: { warning: WarningKey; data: WarningData }) {
  switch (warning) {
    case "timetable_errors":
      return <Rows head={["Vấn đề", "Chi tiết"]} rows={(data.errors ?? []).map((issue) => [issue.title, issue.detail])} />;
    case "over_quota":
      return <Rows head={["Giáo viên", "PCGD / Định mức", "Vượt"]} rows={data.overQuota.map((t) => [`${t.code} — ${t.name}`, `${t.load} / ${t.quota}`, `+${t.excess} tiết`])} />;
    case "unassigned_teacher":
      return <Rows head={["Lớp", "Môn học", "Số tiết"]} rows={data.withoutTeacher.map((a) => [a.className, `${a.subjectCode} — ${a.subjectName}`, a.periods])} />;
    case "classes_no_pcgd":
      return (
        <div className="mt-2 flex flex-wrap gap-1">
          {data.withoutAssignment.map((c) => (
            <span key={c.id} className="rounded bg-slate-100 px-1.5 py-0.5 text-xs">
              Lớp {c.name}
            </span>
          ))}
        </div>
      );
    case "classes_over_cap":
      return <Rows head={["Lớp", "Tổng PCGD / Tối đa tuần"]} rows={data.overCapacity.map((c) => [c.className, `${c.load} / ${c.capacity} tiết`])} />;
    default:
      return null;
  }
}

export function WarningsPanel({ warnings, data }: { warnings: DataWarning[]; data: WarningData }) {
  const setActivePage = useAppStore((s) => s.setActivePage);
  const [open, setOpen] = useState<WarningKey | null>(null);
  return (
    <Panel title="Cảnh báo dữ liệu & PCGD" aside={warnings.length > 0 && <span className="text-xs text-amber-700">{warnings.length} cảnh báo</span>}>
      {warnings.length === 0 && data.errors === null ? (
        // The issue list has not answered: nothing may be called stable yet.
        <p className="text-[13px] text-slate-600" data-issue-list-pending>
          Chưa có kết quả kiểm tra danh sách vấn đề của Thời khóa biểu.
        </p>
      ) : warnings.length === 0 ? (
        <div data-data-stable className="flex items-start gap-2 text-emerald-700">
          <CircleCheck className="mt-0.5 h-4 w-4" aria-hidden="true" />
          <div>
            <p className="text-sm font-medium">Dữ liệu ổn định</p>
            <p className="text-[13px] text-slate-600">Không phát hiện cảnh báo thiếu hụt hay vượt định mức trong dữ liệu và PCGD.</p>
          </div>
        </div>
      ) : (
        <ul className="space-y-2">
          {warnings.map((w) => {
            const Icon = w.kind === "info" ? Info : TriangleExclamationPoint;
            return (
              <li key={w.key} data-warning={w.key} className={`rounded-md border p-2.5 ${w.kind === "info" ? "border-indigo-200 bg-indigo-50" : "border-amber-200 bg-amber-50"}`}>
                <div className="flex items-start gap-2">
                  <Icon className={`mt-0.5 h-4 w-4 shrink-0 ${w.kind === "info" ? "text-indigo-700" : "text-amber-600"}`} aria-hidden="true" />
                  <p className={`flex-1 text-[13px] ${w.kind === "info" ? "text-indigo-800" : "text-amber-700"}`}>{w.text}</p>
                </div>
                <div className="mt-2 flex gap-2 pl-6">
                  <Button size="sm" onClick={() => setActivePage(w.actionPage)}>
                    {w.actionLabel}
                  </Button>
                  {w.key !== "missing_base" && (
                    <Button size="sm" variant="quiet" onClick={() => setOpen(open === w.key ? null : w.key)}>
                      {open === w.key ? "Thu gọn" : "Xem chi tiết"}
                    </Button>
                  )}
                </div>
                {open === w.key && (
                  <div className="pl-6">
                    <WarningDetail warning={w.key} data={data} />
                  </div>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </Panel>
  );
}

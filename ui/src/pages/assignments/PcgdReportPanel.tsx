// The report of the assignment check: its issues, the teachers' loads
// against their quotas and the classes' periods against what their week
// can hold.
import type { PcgdReport } from "../../commands/generated";
import { Button } from "../../components/Button";
import { TD } from "../../components/DataTable";
import { labelColumns, RecordTable } from "../../components/RecordTable";
import { effectiveQuota, quotaExcess } from "../../lib/teacherQuota";

const TEACHER_COLUMNS = labelColumns(["Giáo viên", "Tổ", "Lớp", "Tổng tiết", "Định mức thực"]);
const CLASS_COLUMNS = labelColumns(["Lớp", "PCGD", "Ghép", "Ngoại lệ", "Tổng / Tối đa"]);

// The report's headline: green only when the check raised nothing and no
// row of the teacher table is over quota, else the counts of what follows,
// over-quota teachers named by number, so the line never contradicts the
// red rows under it.
export function pcgdHeadline(report: PcgdReport): { tone: "ok" | "warning" | "error"; text: string } {
  const errors = report.issues.filter((issue) => issue.severity === "error").length;
  const warnings = report.issues.length - errors;
  const overQuota = report.teacherStats.filter((t) => quotaExcess(t, t.totalPeriods) > 0).length;
  if (errors === 0 && warnings === 0 && overQuota === 0) return { tone: "ok", text: "Không phát hiện lỗi xung đột hoặc quá tải trong bảng PCGD." };
  const parts = [errors > 0 ? `${errors} lỗi` : "", warnings > 0 ? `${warnings} cảnh báo` : ""].filter(Boolean);
  const found = parts.length > 0 ? `Phát hiện ${parts.join(" và ")}` : "Không phát hiện lỗi xung đột";
  const quota = overQuota > 0 ? `; ${overQuota} giáo viên vượt định mức` : "; không giáo viên nào vượt định mức";
  return { tone: errors > 0 ? "error" : "warning", text: `${found}${quota}.` };
}

const HEADLINE_TONE = { ok: "bg-emerald-50 text-emerald-700", warning: "bg-amber-50 text-amber-800", error: "bg-red-50 text-red-700" };

export function PcgdReportPanel({ report, onClose }: { report: PcgdReport; onClose: () => void }) {
  const headline = pcgdHeadline(report);
  return (
    <section className="mb-4 rounded-lg border border-slate-200 bg-white p-4" data-pcgd-report>
      <div className="mb-3 flex items-center justify-between gap-2">
        <h2 className="text-sm font-semibold">
          Kết quả kiểm tra & Thống kê PCGD ({report.totalAssignments} phân công — {report.totalPeriods} tiết/tuần)
        </h2>
        <Button size="sm" onClick={onClose}>
          Đóng báo cáo
        </Button>
      </div>
      <p className={`mb-3 rounded-md px-3 py-2 text-[13px] ${HEADLINE_TONE[headline.tone]}`} data-pcgd-headline={headline.tone}>
        {headline.text}
      </p>
      {report.issues.length > 0 && (
        <ul className="mb-3 flex max-h-48 flex-col gap-1 overflow-auto">
          {report.issues.map((issue, index) => (
            <li
              key={index}
              className={`rounded-md px-3 py-1.5 text-[13px] ${issue.severity === "error" ? "bg-red-50 text-red-700" : "bg-amber-50 text-amber-700"}`}
            >
              [{issue.category}] {issue.message}
            </li>
          ))}
        </ul>
      )}
      <div className="grid gap-4 lg:grid-cols-2">
        <RecordTable
          columns={TEACHER_COLUMNS}
          rows={report.teacherStats}
          rowId={(t) => t.teacherId}
          height="max-h-80"
          boxed={false}
          // Over quota is any load above the effective quota, as the
          // check's own warnings above count it.
          look={(t) => ({ tone: quotaExcess(t, t.totalPeriods) > 0 ? "alert" : undefined })}
          cells={(t) => (
            <>
              <td className={TD}>{t.teacherName}</td>
              <td className={TD}>{t.groupName || "—"}</td>
              <td className={TD}>{t.classCount}</td>
              <td className={TD}>{t.totalPeriods}</td>
              <td className={TD} title="Định mức chuẩn - Kiêm nhiệm" data-quota-excess={quotaExcess(t, t.totalPeriods)}>
                {effectiveQuota(t)}
                {quotaExcess(t, t.totalPeriods) > 0 && <span className="ml-1 font-semibold text-red-700">(vượt +{quotaExcess(t, t.totalPeriods)})</span>}
              </td>
            </>
          )}
        />
        <RecordTable
          columns={CLASS_COLUMNS}
          rows={report.classStats}
          rowId={(c) => c.classId}
          height="max-h-80"
          boxed={false}
          look={(c) => ({ tone: c.totalPeriods > c.maxAvailablePeriods ? "alert" : undefined })}
          cells={(c) => (
            <>
              <td className={TD}>{c.className}</td>
              <td className={TD}>{c.assignedPeriods}</td>
              <td className={TD}>{c.combinedPeriods}</td>
              <td className={TD}>{c.exceptionPeriods}</td>
              <td className={TD}>
                {c.totalPeriods} / {c.maxAvailablePeriods}
              </td>
            </>
          )}
        />
      </div>
    </section>
  );
}

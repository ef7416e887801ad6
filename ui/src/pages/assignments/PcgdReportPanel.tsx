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

export function PcgdReportPanel({ report, onClose }: { report: PcgdReport; onClose: () => void }) {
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
      {report.issues.length === 0 ? (
        <p className="mb-3 rounded-md bg-emerald-50 px-3 py-2 text-[13px] text-emerald-700">Không phát hiện lỗi xung đột hoặc quá tải trong bảng PCGD.</p>
      ) : (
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
          // Over quota is any load above the effective quota; the check's
          // own warning above waits for a margin of 4 periods.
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

// The report of the assignment check: its issues, the teachers' loads
// against their quotas and the classes' periods against what their week
// can hold.
import type { PcgdReport } from "../../commands/generated";
import { Button } from "../../components/Button";
import { TABLE, TD, TH, THEAD, TR } from "../../components/DataTable";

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
        <div className="max-h-80 overflow-auto">
          <table className={TABLE}>
            <thead className={THEAD}>
              <tr>
                <th className={TH}>Giáo viên</th>
                <th className={TH}>Tổ</th>
                <th className={TH}>Lớp</th>
                <th className={TH}>Tổng tiết</th>
                <th className={TH}>Định mức</th>
              </tr>
            </thead>
            <tbody>
              {report.teacherStats.map((t) => (
                <tr key={t.teacherId} className={TR}>
                  <td className={TD}>{t.teacherName}</td>
                  <td className={TD}>{t.groupName || "—"}</td>
                  <td className={TD}>{t.classCount}</td>
                  <td className={TD}>{t.totalPeriods}</td>
                  <td className={TD}>{t.quotaPeriods}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
        <div className="max-h-80 overflow-auto">
          <table className={TABLE}>
            <thead className={THEAD}>
              <tr>
                <th className={TH}>Lớp</th>
                <th className={TH}>PCGD</th>
                <th className={TH}>Ghép</th>
                <th className={TH}>Ngoại lệ</th>
                <th className={TH}>Tổng / Tối đa</th>
              </tr>
            </thead>
            <tbody>
              {report.classStats.map((c) => {
                const over = c.totalPeriods > c.maxAvailablePeriods;
                return (
                  <tr key={c.classId} className={over ? "h-8 bg-red-50 text-red-700" : TR}>
                    <td className={TD}>{c.className}</td>
                    <td className={TD}>{c.assignedPeriods}</td>
                    <td className={TD}>{c.combinedPeriods}</td>
                    <td className={TD}>{c.exceptionPeriods}</td>
                    <td className={TD}>
                      {c.totalPeriods} / {c.maxAvailablePeriods}
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
      </div>
    </section>
  );
}

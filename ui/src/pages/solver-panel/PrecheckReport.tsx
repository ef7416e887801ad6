// The pre-solve check's report: the class and teacher period budgets, the
// rooms and the teachers' rules, each fault with its severity.
import { Button } from "../../components/Button";
import { Panel } from "../../components/PageTitle";
import { appStore, useAppStore } from "../../store";

export function PrecheckReport() {
  const report = useAppStore((s) => s.solverPanel.report);
  if (!report) return null;
  return (
    <Panel title={`Kết quả kiểm tra tiền khả thi (${report.totalPeriods} tiết PCGD)`} aside={<Button size="sm" onClick={() => appStore.getState().setSolverPanel({ report: null })}>Đóng</Button>}>
      {report.issues.length === 0 ? (
        <p className="text-[13px] text-emerald-700">
          Tất cả kiểm tra (quỹ tiết lớp, định mức GV sau kiêm nhiệm, phòng học/phòng cố định, ràng buộc GV) đều hợp lệ!
        </p>
      ) : (
        report.issues.map((issue, i) => (
          <p key={i} className={`text-[13px] ${issue.severity === "error" ? "text-red-700" : "text-amber-700"}`}>
            [{issue.category}] {issue.message}
          </p>
        ))
      )}
    </Panel>
  );
}

// The findings of an import by row and column; shown only when there are
// some.
import { Button } from "./Button";
import { Modal } from "./Modal";

export interface ImportIssue {
  row: number;
  column: string;
  severity: "error" | "warning";
  message: string;
}

export function ImportReportDialog({ title, issues, onClose }: { title: string; issues: ImportIssue[]; onClose: () => void }) {
  if (issues.length === 0) return null;
  return (
    <Modal
      open
      onClose={onClose}
      width={760}
      title={`${title} (${issues.length} lỗi/cảnh báo theo dòng & cột)`}
      footer={
        <Button variant="primary" onClick={onClose}>
          Đã hiểu
        </Button>
      }
    >
      <table className="w-full text-[13px]">
        <thead className="sticky top-0 bg-white text-left text-slate-600">
          <tr className="border-b border-slate-200">
            <th className="py-1.5 pr-3 font-medium">Dòng</th>
            <th className="py-1.5 pr-3 font-medium">Cột</th>
            <th className="py-1.5 pr-3 font-medium">Mức độ</th>
            <th className="py-1.5 font-medium">Chi tiết</th>
          </tr>
        </thead>
        <tbody>
          {issues.map((issue, index) => (
            <tr key={index} className="h-8 border-b border-slate-100">
              <td className="pr-3 tabular-nums">#{issue.row}</td>
              <td className="pr-3">{issue.column}</td>
              <td className={`pr-3 ${issue.severity === "error" ? "text-red-700" : "text-amber-700"}`}>
                {issue.severity === "error" ? "Lỗi" : "Cảnh báo"}
              </td>
              <td>{issue.message}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </Modal>
  );
}

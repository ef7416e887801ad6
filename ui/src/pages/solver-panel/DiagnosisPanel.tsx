// Step 3 of the solver panel: the diagnosis of the timetable, its issues
// filtered by kind with their one-click fixes (confirmed first), and the
// minimal relaxations ranked by impact.
import { ScanSearch } from "lucide-react";
import { Button } from "../../components/Button";
import { ConfirmDialog } from "../../components/ConfirmDialog";
import { Panel } from "../../components/PageTitle";
import { appStore, useAppStore } from "../../store";

// Filter chips of the issue list; other categories show only under "all".
export const ISSUE_FILTERS: [string, string, string | null][] = [
  ["all", "Tất cả", null],
  ["double", "Lớp chưa có tiết xếp liền", "Thiếu tiết đôi"],
  ["unplaced", "GV chưa xếp xong", "Chưa xếp đủ tiết"],
  ["gap2", "GV có buổi ≥ 2 tiết trống", "Buổi có ≥ 2 tiết trống"],
  ["gaps", "GV nhiều buổi trống tiết", "Nhiều buổi trống tiết"],
  ["edges", "GV nhiều tiết đầu & cuối buổi", "Nhiều tiết đầu & cuối buổi"],
];

export function DiagnosisPanel() {
  const issues = useAppStore((s) => s.solverPanel.issues);
  const relaxations = useAppStore((s) => s.solverPanel.relaxations);
  const issueFilter = useAppStore((s) => s.solverPanel.issueFilter);
  const { setSolverPanel, scanTimetable, applyRelaxation } = appStore.getState();
  const filterCategory = ISSUE_FILTERS.find(([key]) => key === issueFilter)?.[2] ?? null;
  const shownIssues = issues === null ? null : filterCategory === null ? issues : issues.filter((i) => i.category === filterCategory);
  return (
    <Panel title="Bước 3: Chẩn đoán & Tinh chỉnh TKB tự động" aside={<Button size="sm" icon={ScanSearch} onClick={() => void scanTimetable()}>Quét & Phân tích ngay</Button>}>
      {issues === null && <p className="text-[13px] text-slate-600">Bấm Quét & Phân tích ngay để chẩn đoán TKB hiện tại.</p>}
      {issues !== null && (
        <div className="mb-2 flex flex-wrap gap-1">
          {ISSUE_FILTERS.map(([key, label, category]) => (
            <Button key={key} size="sm" variant={issueFilter === key ? "primary" : "secondary"} onClick={() => setSolverPanel({ issueFilter: key })}>
              {label} ({category === null ? issues.length : issues.filter((i) => i.category === category).length})
            </Button>
          ))}
        </div>
      )}
      {shownIssues !== null && shownIssues.length === 0 && <p className="text-[13px] text-slate-600">Không phát hiện vấn đề nào trong nhóm lọc này.</p>}
      {shownIssues?.map((issue) => (
        <div key={issue.id} className={`border-t border-slate-200 py-1.5 text-[13px] first:border-t-0 ${issue.severity === "error" ? "text-red-700" : "text-amber-700"}`}>
          <p className="font-medium">
            [{issue.category}] {issue.title}
          </p>
          <p>{issue.detail}</p>
          {issue.fixAction && (
            <Button size="sm" className="mt-1" onClick={() => setSolverPanel({ fixing: issue })}>
              {issue.fixAction.label}
            </Button>
          )}
        </div>
      ))}
      {relaxations.length > 0 && (
        <div className="mt-3">
          <p className="text-[13px] font-semibold">Gợi ý nới lỏng tối thiểu (xếp hạng tác động thấp nhất để đạt 100%)</p>
          {relaxations.map((r) => (
            <div key={r.id} className="mt-2 rounded-md border border-slate-200 p-2 text-[13px]">
              <p className="font-medium">
                Phương án #{r.rank} • Mức ảnh hưởng: {r.impactScore}
              </p>
              <p>{r.title}</p>
              <p className="text-slate-600">{r.description}</p>
              <Button size="sm" className="mt-1" onClick={() => void applyRelaxation(r)}>
                Áp dụng nới lỏng này
              </Button>
            </div>
          ))}
        </div>
      )}
    </Panel>
  );
}

// The confirmation of an issue's one-click fix.
export function IssueFixDialog() {
  const fixing = useAppStore((s) => s.solverPanel.fixing);
  const { setSolverPanel, applyIssueFix } = appStore.getState();
  if (!fixing?.fixAction) return null;
  return (
    <ConfirmDialog
      open
      title="Xác nhận nới lỏng ràng buộc"
      message={`Áp dụng thao tác "${fixing.fixAction.label}" cho vấn đề "${fixing.title}"? Thao tác sẽ điều chỉnh trường ràng buộc cụ thể trong dự án.`}
      confirmLabel="Áp dụng"
      danger={false}
      onConfirm={() => void applyIssueFix(fixing)}
      onCancel={() => setSolverPanel({ fixing: null })}
    />
  );
}

// Step 1 of the solver panel: the whole-school solve's settings (time
// limit, CPU threads, locked lessons kept, minimal change), its start
// button and inline progress with the early stop, and the soft weights.
import { Play, Square } from "lucide-react";
import type { SoftWeights } from "../../commands/generated";
import { Button } from "../../components/Button";
import { Panel } from "../../components/PageTitle";
import { percentText } from "../../lib/timetable/completeness";
import type { SolveRun } from "../../components/timetable/useSolveRun";
import { appStore, useAppStore } from "../../store";
import { DEFAULT_WEIGHTS } from "../../store/solverPanelSlice";

const WEIGHT_ROWS: [keyof SoftWeights, string, string][] = [
  ["teacherGaps", "Giảm tiết trống GV", "Hạn chế GV ngồi chờ giữa các tiết"],
  ["singleSession", "Tránh buổi dạy 1 tiết", "Hạn chế GV đi dạy lẻ 1 tiết/buổi"],
  ["compactDays", "Dồn buổi dạy / tăng ngày nghỉ", "Gom lịch GV gọn số buổi trong tuần"],
  ["fairnessIndex", "Công bằng phân bổ (Fairness)", "Không dồn toàn bộ tiết xấu cho 1 GV"],
  ["teacherPreferences", "Nguyện vọng mềm GV", "Tránh tiết 1, tiết cuối, ô né mềm"],
  ["subjectSpread", "Rải đều môn trong tuần", "Tránh dồn/tách môn vô lý trong buổi"],
  ["heavySubjectBalance", "Cân bằng môn nặng", "Tránh dồn >2 môn nặng/buổi hoặc tiết cuối"],
];

const one = (n: number) => n.toFixed(1);

export function SolveSettings({ solve, onRun }: { solve: SolveRun; onRun: () => Promise<void> }) {
  const timeLimit = useAppStore((s) => s.solverPanel.timeLimit);
  const threads = useAppStore((s) => s.solverPanel.threads);
  const keepLocked = useAppStore((s) => s.solverPanel.keepLocked);
  const minimal = useAppStore((s) => s.solverPanel.minimal);
  const weightsOpen = useAppStore((s) => s.solverPanel.weightsOpen);
  const weights = useAppStore((s) => s.solverPanel.weights);
  const { setSolverPanel, setSolverThreads, setSolverWeight } = appStore.getState();
  const p = solve.progress;
  return (
    <Panel title="Bước 1: Soạn thảo TKB tự động (Đa lõi chạy nền)">
      <div className="flex flex-wrap items-end gap-4 text-[13px]">
        <label className="flex flex-col gap-1">
          Thời gian tối đa (giây)
          <input type="number" min={2} max={120} value={timeLimit} onChange={(e) => setSolverPanel({ timeLimit: Number(e.target.value) })} className="h-8 w-24 rounded-md border border-slate-300 px-2" />
        </label>
        <label className="flex flex-col gap-1">
          Số luồng CPU (0 = Tự động)
          <input type="number" min={0} max={16} value={threads} onChange={(e) => setSolverThreads(Number(e.target.value))} className="h-8 w-24 rounded-md border border-slate-300 px-2" />
        </label>
        <label className="flex items-center gap-2">
          <input type="checkbox" checked={keepLocked} onChange={(e) => setSolverPanel({ keepLocked: e.target.checked })} />
          Giữ nguyên tất cả tiết đã Cố định (màu xanh đậm)
        </label>
        <label className="flex items-center gap-2">
          <input type="checkbox" checked={minimal} onChange={(e) => setSolverPanel({ minimal: e.target.checked })} />
          Chế độ Tác động tối thiểu (giữ TKB gần lịch cũ nhất khi xếp lại giữa kỳ)
        </label>
        <Button variant="primary" icon={Play} data-solver-run disabled={solve.running} onClick={() => void onRun()}>
          {solve.running ? "Đang chạy xếp TKB nền..." : "Chạy Xếp TKB tự động"}
        </Button>
      </div>
      {solve.running && p && (
        <div className="mt-3 rounded-md border border-sky-200 bg-sky-50 p-3 text-[13px]" data-solver-inline-progress>
          <div className="flex items-center justify-between">
            <span>{p.phase}</span>
            <Button size="sm" icon={Square} onClick={() => void solve.cancel()}>
              Dừng sớm & lấy kết quả tốt nhất
            </Button>
          </div>
          <div className="mt-2 h-2 rounded bg-white">
            <div className="h-2 rounded bg-sky-600" style={{ width: `${Math.max(8, Math.min(100, p.placementRate))}%` }} />
          </div>
          <p className="mt-1 tabular-nums">
            Đã xếp: {p.placedLessons}/{p.totalLessons} tiết ({percentText(p.placementRate, p.complete)}) • Điểm chất lượng tạm tính: {one(p.qualityScore)}/100 • Thời gian chạy:{" "}
            {one(p.elapsedMs / 1000)}s
          </p>
        </div>
      )}
      <div className="mt-3">
        <Button size="sm" variant="quiet" onClick={() => setSolverPanel({ weightsOpen: !weightsOpen })}>
          Trọng số ràng buộc mềm
        </Button>
        {weightsOpen && (
          <div className="mt-2 grid gap-2 md:grid-cols-2">
            {WEIGHT_ROWS.map(([key, label, hint]) => (
              <label key={key} className="text-[13px]">
                <span className="flex justify-between">
                  <span>{label}</span>
                  <span className="tabular-nums">{weights[key]}%</span>
                </span>
                <input
                  type="range"
                  min={0}
                  max={100}
                  step={5}
                  value={weights[key]}
                  onChange={(e) => setSolverWeight(key, Number(e.target.value))}
                  className="w-full"
                />
                <span className="text-slate-600">{hint}</span>
              </label>
            ))}
            <Button size="sm" onClick={() => setSolverPanel({ weights: DEFAULT_WEIGHTS })}>
              Khôi phục trọng số mặc định
            </Button>
          </div>
        )}
      </div>
    </Panel>
  );
}

// The solver panel: the whole-school solve in the background with live
// progress, cancel and a preview that the planner approves before anything
// is saved; the optimisation run; the pre-solve check and the diagnosis with
// its one-click fixes and ranked relaxations; re-solving chosen subjects or
// the homeroom teachers' periods; the bottleneck heat map.
//
// The page shows the timetable's figures and puts together its parts (the
// solve settings, the optimisation, the partial solves, the heat map, the
// pre-check's report, the diagnosis); their shared state is the store's
// solver panel slice, reset when the page closes.
import { useEffect } from "react";
import { Flame, ShieldCheck } from "lucide-react";
import { Button } from "../../components/Button";
import { SolveProgressDialog, SolveResultPreview } from "../../components/timetable/SolveDialogs";
import { percentText, shownVerdict, validBadgeText } from "../../lib/timetable/completeness";
import { seedNow } from "../../lib/timetable/solveRun";
import { appStore, useAppStore } from "../../store";
import { DiagnosisPanel, IssueFixDialog } from "./DiagnosisPanel";
import { HeatMapSection } from "./HeatMapSection";
import { OptimiseSettings } from "./OptimiseSettings";
import { PartialSolves } from "./PartialSolves";
import { PrecheckReport } from "./PrecheckReport";
import { SolveSettings } from "./SolveSettings";
import { useSolverRun } from "./useSolverRun";

const one = (n: number) => n.toFixed(1);

export default function SolverPanelPage() {
  const project = useAppStore((s) => s.project);
  const lastResult = useAppStore((s) => s.lastSolveResult);
  const banner = useAppStore((s) => s.solverPanel.banner);
  const preview = useAppStore((s) => s.solverPanel.preview);
  const heatShown = useAppStore((s) => s.solverPanel.heatShown);
  const heatCells = useAppStore((s) => s.solverPanel.heatCells);
  const { solve, run, approve } = useSolverRun();
  // A fresh panel on every visit, as when this state lived in the page.
  useEffect(() => () => appStore.getState().resetSolverPanel(), []);

  if (!project) return null;
  const slots = project.scheduleSlots.length;
  const scenario = project.scenarios.find((s) => s.id === project.activeScenarioId);
  const shown = shownVerdict(lastResult, scenario?.placementRate);
  const score = lastResult?.qualityScore ?? scenario?.qualityScore ?? 0;
  const breakdown = lastResult?.qualityBreakdown;
  const { setSolverPanel, runPrecheck, showHeatMap } = appStore.getState();
  const setPreview = (next: null) => setSolverPanel({ preview: next });

  return (
    <div className="space-y-4" data-solver-panel>
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h1 className="text-xl font-semibold text-slate-900">Soạn thảo, Tối ưu & Chẩn đoán TKB tự động</h1>
          <p className="mt-1 text-[13px] text-slate-600">
            Bộ xếp đa lõi chạy nền không làm treo giao diện; hỗ trợ trọng số mềm, tác động tối thiểu và chẩn đoán điểm nghẽn.
          </p>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          {slots > 0 && (
            <span
              data-valid-badge
              className={`rounded px-2 py-1 text-[13px] font-semibold ${shown.complete ? "bg-emerald-50 text-emerald-700" : "bg-amber-50 text-amber-700"}`}
            >
              {validBadgeText(shown)}
            </span>
          )}
          <Button icon={ShieldCheck} onClick={() => void runPrecheck()}>
            Kiểm tra tiền khả thi (Pre-check)
          </Button>
          <Button icon={Flame} data-heat-open onClick={() => void showHeatMap()}>
            Bản đồ nhiệt điểm nghẽn
          </Button>
          <Button onClick={() => appStore.getState().setActivePage("timetable_school")}>Lưới toàn trường</Button>
        </div>
      </div>

      {banner && (
        <div
          data-solver-banner
          className={`rounded-lg border px-3 py-2 text-[13px] ${banner.kind === "success" ? "border-emerald-200 bg-emerald-50 text-emerald-800" : "border-amber-200 bg-amber-50 text-amber-700"}`}
        >
          <p className="font-semibold">{banner.title}</p>
          <p>{banner.detail}</p>
        </div>
      )}

      <div className="grid grid-cols-2 gap-3 md:grid-cols-5">
        <Figure label="Tỷ lệ xếp kín" value={percentText(shown.rate, shown.complete)} note={lastResult ? `${lastResult.placedLessons} / ${lastResult.totalLessons} tiết` : `${slots} tiết đã xếp`} />
        <Figure
          label="Điểm chất lượng TKB"
          value={one(score)}
          note={lastResult ? `Hoàn tất trong ${(lastResult.elapsedMs / 1000).toFixed(2)}s` : "Chạy tối ưu để cải thiện"}
        />
        <Figure label="Độ Công bằng (Fairness)" value={breakdown ? `${breakdown.fairnessScore.toFixed(0)}/100` : "—"} note="Cân bằng lịch xấu giữa các GV" />
        <Figure label="Tiết trống giữa giờ (GV)" value={breakdown ? String(breakdown.teacherGaps) : "—"} note="Càng thấp càng gọn lịch GV" />
        <Figure
          label="Buổi dạy 1 tiết / Xáo trộn"
          value={breakdown ? `${breakdown.singlePeriodSessions}${breakdown.perturbedSlots > 0 ? ` (đổi ${breakdown.perturbedSlots})` : ""}` : "—"}
          note="Số buổi lẻ 1 tiết của GV"
        />
      </div>

      <PrecheckReport />

      <SolveSettings solve={solve} onRun={() => run()} />

      <OptimiseSettings slots={slots} running={solve.running} />

      <PartialSolves project={project} disabled={solve.running} onResult={(result) => setSolverPanel({ preview: { result, mode: "solve", pending: false } })} />

      {heatShown && <HeatMapSection info={project.schoolInfo} cells={heatCells} onHide={() => setSolverPanel({ heatShown: false })} />}

      <DiagnosisPanel />

      <IssueFixDialog />
      <SolveProgressDialog open={solve.running} progress={solve.progress} onCancel={() => void solve.cancel()} />
      {preview && (
        <SolveResultPreview
          result={preview.result}
          mode={preview.mode}
          pending={preview.pending}
          onApprove={preview.pending ? () => void approve(preview.result) : undefined}
          onRetry={
            preview.mode === "solve"
              ? () => {
                  setPreview(null);
                  void run(seedNow());
                }
              : undefined
          }
          onClose={() => setPreview(null)}
        />
      )}
    </div>
  );
}

function Figure({ label, value, note }: { label: string; value: string; note: string }) {
  return (
    <div className="rounded-lg border border-slate-200 bg-white p-3">
      <p className="text-[13px] text-slate-600">{label}</p>
      <p className="text-xl font-semibold tabular-nums text-slate-900">{value}</p>
      <p className="text-[12px] text-slate-600">{note}</p>
    </div>
  );
}

// The solver panel: the whole-school solve in the background with live
// progress, cancel and a preview that the planner approves before anything
// is saved; the optimisation run; the pre-solve check and the diagnosis with
// its one-click fixes and ranked relaxations; re-solving chosen subjects or
// the homeroom teachers' periods; the bottleneck heat map.
import { useState } from "react";
import { Flame, Play, ScanSearch, ShieldCheck, Square } from "lucide-react";
import type { DiagnosticIssue, PcgdReport, RelaxationSuggestion, SlotPressure, SoftWeights, SolveResult } from "../../commands/generated";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { ConfirmDialog } from "../../components/ConfirmDialog";
import { Panel } from "../../components/PageTitle";
import { SolveProgressDialog, SolveResultPreview } from "../../components/timetable/SolveDialogs";
import { totalRequiredPeriods, validBadgeText } from "../../lib/timetable/gridLayout";
import { approveSolveResult, useSolveRun } from "../../components/timetable/useSolveRun";
import { seedNow, type ApprovalBanner } from "../../lib/timetable/solveRun";
import { appStore, useAppStore } from "../../store";
import { readSolverThreads, writeSolverThreads } from "../../store/solverPrefs";
import { HeatMapSection } from "./HeatMapSection";
import { PartialSolves } from "./PartialSolves";

export const DEFAULT_WEIGHTS: Required<SoftWeights> = {
  teacherGaps: 80,
  singleSession: 75,
  compactDays: 60,
  fairnessIndex: 70,
  teacherPreferences: 65,
  subjectSpread: 70,
  heavySubjectBalance: 65,
};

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

// Filter chips of the issue list; other categories show only under "all".
export const ISSUE_FILTERS: [string, string, string | null][] = [
  ["all", "Tất cả", null],
  ["double", "Lớp chưa có tiết xếp liền", "Thiếu tiết đôi"],
  ["unplaced", "GV chưa xếp xong", "Chưa xếp đủ tiết"],
  ["gap2", "GV có buổi ≥ 2 tiết trống", "Buổi có ≥ 2 tiết trống"],
  ["gaps", "GV nhiều buổi trống tiết", "Nhiều buổi trống tiết"],
  ["edges", "GV nhiều tiết đầu & cuối buổi", "Nhiều tiết đầu & cuối buổi"],
];

export default function SolverPanelPage() {
  const project = useAppStore((s) => s.project);
  const lastResult = useAppStore((s) => s.lastSolveResult);
  const solve = useSolveRun();
  const [weights, setWeights] = useState<Required<SoftWeights>>(DEFAULT_WEIGHTS);
  const [weightsOpen, setWeightsOpen] = useState(false);
  const [timeLimit, setTimeLimit] = useState(12);
  const [threads, setThreadsState] = useState(readSolverThreads);
  const setThreads = (value: number) => {
    setThreadsState(value);
    writeSolverThreads(value);
  };
  const [keepLocked, setKeepLocked] = useState(true);
  const [minimal, setMinimal] = useState(false);
  const [optSeconds, setOptSeconds] = useState(8);
  const [phases, setPhases] = useState([true, true, true, true]);
  const [preview, setPreview] = useState<{ result: SolveResult; mode: "solve" | "optimize"; pending: boolean } | null>(null);
  const [banner, setBanner] = useState<ApprovalBanner | null>(null);
  const [report, setReport] = useState<PcgdReport | null>(null);
  const [issues, setIssues] = useState<DiagnosticIssue[] | null>(null);
  const [relaxations, setRelaxations] = useState<RelaxationSuggestion[]>([]);
  const [issueFilter, setIssueFilter] = useState("all");
  const [fixing, setFixing] = useState<DiagnosticIssue | null>(null);
  const [heatCells, setHeatCells] = useState<SlotPressure[]>([]);
  const [heatShown, setHeatShown] = useState(false);

  if (!project) return null;
  const slots = project.scheduleSlots.length;
  const scenario = project.scenarios.find((s) => s.id === project.activeScenarioId);
  const rate = lastResult?.placementRate ?? scenario?.placementRate ?? 0;
  const score = lastResult?.qualityScore ?? scenario?.qualityScore ?? 0;
  const breakdown = lastResult?.qualityBreakdown;

  async function run(seed?: number) {
    const result = await solve.start(
      { timeLimitSecs: timeLimit, threads, keepLocked, clearUnlocked: true, seed: seed ?? seedNow(), minimalPerturbation: minimal, softWeights: weights },
      "Đang khởi động lõi xếp TKB nền...",
      totalRequiredPeriods(project!),
    );
    if (result) setPreview({ result, mode: "solve", pending: true });
  }

  async function refreshDiagnosis() {
    const found = await appStore.getState().runAction(() => Promise.all([client.diagnoseTimetable(), client.suggestMinimalRelaxations()]));
    if (!found) return;
    setIssues(found[0]);
    setRelaxations(found[1]);
  }

  // The scan runs diagnosis, relaxations and the heat map in one go; the
  // heat-map cells are kept but the map stays closed.
  async function scan() {
    const found = await appStore
      .getState()
      .runAction(() => Promise.all([client.diagnoseTimetable(), client.suggestMinimalRelaxations(), client.computeBottleneckHeatmap()]));
    if (!found) return;
    setIssues(found[0]);
    setRelaxations(found[1]);
    setHeatCells(found[2]);
  }

  async function showHeatMap() {
    const found = await appStore.getState().runAction(() => client.computeBottleneckHeatmap());
    if (!found) return;
    setHeatCells(found);
    setHeatShown(true);
  }

  async function approve(result: SolveResult) {
    const shown = await approveSolveResult(result);
    if (!shown) return;
    setBanner(shown);
    setPreview(null);
    await refreshDiagnosis();
  }

  async function optimise() {
    const store = appStore.getState();
    const result = await store.runAction(() =>
      client.autoOptimize({
        phaseBalanceSessions: phases[0],
        phaseCompactDays: phases[1],
        phaseReduceGaps: phases[2],
        phaseClassQuality: phases[3],
        timeLimitSecs: optSeconds,
        softWeights: weights,
      }),
    );
    if (!result) return;
    const fresh = await store.runAction(() => client.getProjectData());
    if (!fresh) return;
    // The optimisation saved already: the undo entry holds the slots of before.
    store.pushUndoSnapshot("Tối ưu hóa TKB");
    store.setLastSolveResult(result);
    store.setProject(fresh);
    const text = `Đã tối ưu TKB: chất lượng ${one(result.qualityScore)}/100, công bằng ${result.qualityBreakdown.fairnessScore.toFixed(0)}/100, còn ${result.qualityBreakdown.teacherGaps} tiết trống GV (${(result.elapsedMs / 1000).toFixed(2)}s).`;
    store.showToast("success", text);
    setBanner({ kind: "success", title: "Hoàn tất tối ưu hóa thời khóa biểu", detail: text });
    setPreview({ result, mode: "optimize", pending: false });
    await refreshDiagnosis();
  }

  async function precheck() {
    const found = await appStore.getState().runAction(() => client.validatePcgd());
    if (!found) return;
    setReport(found);
    const errors = found.issues.filter((i) => i.severity === "error").length;
    if (errors === 0) appStore.getState().showToast("success", "Kiểm tra tiền khả thi: Không có lỗi cứng nghiêm trọng, sẵn sàng xếp TKB.");
    else appStore.getState().showToast("error", `Phát hiện ${errors} lỗi tiền khả thi cần xử lý trước khi xếp.`);
  }

  const filterCategory = ISSUE_FILTERS.find(([key]) => key === issueFilter)?.[2] ?? null;
  const shownIssues = issues === null ? null : filterCategory === null ? issues : issues.filter((i) => i.category === filterCategory);

  async function applyFix(issue: DiagnosticIssue) {
    setFixing(null);
    const fix = issue.fixAction;
    if (!fix) return;
    const saved = await appStore.getState().runAction(() => client.applyRelaxation(fix.actionType, fix.payloadJson), `Đã áp dụng: ${fix.label}`);
    if (!saved) return;
    appStore.getState().setProject(saved);
    await refreshDiagnosis();
  }

  const p = solve.progress;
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
              className={`rounded px-2 py-1 text-[13px] font-semibold ${rate >= 99.99 ? "bg-emerald-50 text-emerald-700" : "bg-amber-50 text-amber-700"}`}
            >
              {validBadgeText(rate)}
            </span>
          )}
          <Button icon={ShieldCheck} onClick={() => void precheck()}>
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
        <Figure label="Tỷ lệ xếp kín" value={`${one(rate)}%`} note={lastResult ? `${lastResult.placedLessons} / ${lastResult.totalLessons} tiết` : `${slots} tiết đã xếp`} />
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

      {report && (
        <Panel title={`Kết quả kiểm tra tiền khả thi (${report.totalPeriods} tiết PCGD)`} aside={<Button size="sm" onClick={() => setReport(null)}>Đóng</Button>}>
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
      )}

      <Panel title="Bước 1: Soạn thảo TKB tự động (Đa lõi chạy nền)">
        <div className="flex flex-wrap items-end gap-4 text-[13px]">
          <label className="flex flex-col gap-1">
            Thời gian tối đa (giây)
            <input type="number" min={2} max={120} value={timeLimit} onChange={(e) => setTimeLimit(Number(e.target.value))} className="h-8 w-24 rounded-md border border-slate-300 px-2" />
          </label>
          <label className="flex flex-col gap-1">
            Số luồng CPU (0 = Tự động)
            <input type="number" min={0} max={16} value={threads} onChange={(e) => setThreads(Number(e.target.value))} className="h-8 w-24 rounded-md border border-slate-300 px-2" />
          </label>
          <label className="flex items-center gap-2">
            <input type="checkbox" checked={keepLocked} onChange={(e) => setKeepLocked(e.target.checked)} />
            Giữ nguyên tất cả tiết đã Cố định (màu xanh đậm)
          </label>
          <label className="flex items-center gap-2">
            <input type="checkbox" checked={minimal} onChange={(e) => setMinimal(e.target.checked)} />
            Chế độ Tác động tối thiểu (giữ TKB gần lịch cũ nhất khi xếp lại giữa kỳ)
          </label>
          <Button variant="primary" icon={Play} data-solver-run disabled={solve.running} onClick={() => void run()}>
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
              Đã xếp: {p.placedLessons}/{p.totalLessons} tiết ({one(p.placementRate)}%) • Điểm chất lượng tạm tính: {one(p.qualityScore)}/100 • Thời gian chạy:{" "}
              {one(p.elapsedMs / 1000)}s
            </p>
          </div>
        )}
        <div className="mt-3">
          <Button size="sm" variant="quiet" onClick={() => setWeightsOpen(!weightsOpen)}>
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
                    onChange={(e) => setWeights({ ...weights, [key]: Number(e.target.value) })}
                    className="w-full"
                  />
                  <span className="text-slate-600">{hint}</span>
                </label>
              ))}
              <Button size="sm" onClick={() => setWeights(DEFAULT_WEIGHTS)}>
                Khôi phục trọng số mặc định
              </Button>
            </div>
          )}
        </div>
      </Panel>

      <Panel title="Bước 2: Tối ưu TKB tự động (Làm đẹp & Công bằng)">
        <div className="flex flex-col gap-1 text-[13px]">
          {[
            "Pha 1: Rải đều số tiết/buổi (hạn chế dạy 1 tiết/buổi)",
            "Pha 2: Dồn buổi dạy/tuần (tăng ngày nghỉ cho giáo viên)",
            "Pha 3: Dồn tiết dạy/buổi & tối ưu độ Công bằng (Fairness)",
            "Pha 4: Tối ưu TKB lớp (rải đều môn, cân bằng môn nặng)",
          ].map((label, i) => (
            <label key={label} className="flex items-center gap-2">
              <input type="checkbox" checked={phases[i]} onChange={(e) => setPhases(phases.map((v, k) => (k === i ? e.target.checked : v)))} />
              {label}
            </label>
          ))}
          <div className="mt-2 flex items-end gap-3">
            <label className="flex flex-col gap-1">
              Thời gian (giây):
              <input type="number" min={2} max={60} value={optSeconds} onChange={(e) => setOptSeconds(Number(e.target.value))} className="h-8 w-24 rounded-md border border-slate-300 px-2" />
            </label>
            <Button
              onClick={() => void optimise()}
              disabled={slots === 0 || solve.running}
              title={slots === 0 ? "Chưa có tiết nào trên lưới TKB để tối ưu." : undefined}
            >
              Chạy Tối ưu TKB
            </Button>
          </div>
        </div>
      </Panel>

      <PartialSolves project={project} disabled={solve.running} onResult={(result) => setPreview({ result, mode: "solve", pending: false })} />

      {heatShown && <HeatMapSection info={project.schoolInfo} cells={heatCells} onHide={() => setHeatShown(false)} />}

      <Panel title="Bước 3: Chẩn đoán & Tinh chỉnh TKB tự động" aside={<Button size="sm" icon={ScanSearch} onClick={() => void scan()}>Quét & Phân tích ngay</Button>}>
        {issues === null && <p className="text-[13px] text-slate-600">Bấm Quét & Phân tích ngay để chẩn đoán TKB hiện tại.</p>}
        {issues !== null && (
          <div className="mb-2 flex flex-wrap gap-1">
            {ISSUE_FILTERS.map(([key, label, category]) => (
              <Button key={key} size="sm" variant={issueFilter === key ? "primary" : "secondary"} onClick={() => setIssueFilter(key)}>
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
              <Button size="sm" className="mt-1" onClick={() => setFixing(issue)}>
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
                <Button
                  size="sm"
                  className="mt-1"
                  onClick={async () => {
                    const saved = await appStore
                      .getState()
                      .runAction(() => client.applyRelaxation(r.actionType, r.payloadJson), `Đã áp dụng phương án #${r.rank}: ${r.title}. Bấm Chạy Xếp TKB lại để kiểm tra.`);
                    if (saved) {
                      appStore.getState().setProject(saved);
                      await refreshDiagnosis();
                    }
                  }}
                >
                  Áp dụng nới lỏng này
                </Button>
              </div>
            ))}
          </div>
        )}
      </Panel>

      {fixing?.fixAction && (
        <ConfirmDialog
          open
          title="Xác nhận nới lỏng ràng buộc"
          message={`Áp dụng thao tác "${fixing.fixAction.label}" cho vấn đề "${fixing.title}"? Thao tác sẽ điều chỉnh trường ràng buộc cụ thể trong dự án.`}
          confirmLabel="Áp dụng"
          danger={false}
          onConfirm={() => void applyFix(fixing)}
          onCancel={() => setFixing(null)}
        />
      )}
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

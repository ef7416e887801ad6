// Step 2 of the solver panel: the optimisation run with its four phases
// and its time, on a timetable that has lessons placed.
import { Button } from "../../components/Button";
import { Panel } from "../../components/PageTitle";
import { appStore, useAppStore } from "../../store";

export function OptimiseSettings({ slots, running }: { slots: number; running: boolean }) {
  const phases = useAppStore((s) => s.solverPanel.phases);
  const optSeconds = useAppStore((s) => s.solverPanel.optSeconds);
  const { setSolverPanel, setOptimisePhase, optimiseTimetable } = appStore.getState();
  return (
    <Panel title="Bước 2: Tối ưu TKB tự động (Làm đẹp & Công bằng)">
      <div className="flex flex-col gap-1 text-[13px]">
        {[
          "Pha 1: Rải đều số tiết/buổi (hạn chế dạy 1 tiết/buổi)",
          "Pha 2: Dồn buổi dạy/tuần (tăng ngày nghỉ cho giáo viên)",
          "Pha 3: Dồn tiết dạy/buổi & tối ưu độ Công bằng (Fairness)",
          "Pha 4: Tối ưu TKB lớp (rải đều môn, cân bằng môn nặng)",
        ].map((label, i) => (
          <label key={label} className="flex items-center gap-2">
            <input type="checkbox" checked={phases[i]} onChange={(e) => setOptimisePhase(i, e.target.checked)} />
            {label}
          </label>
        ))}
        <div className="mt-2 flex items-end gap-3">
          <label className="flex flex-col gap-1">
            Thời gian (giây):
            <input type="number" min={2} max={60} value={optSeconds} onChange={(e) => setSolverPanel({ optSeconds: Number(e.target.value) })} className="h-8 w-24 rounded-md border border-slate-300 px-2" />
          </label>
          <Button
            onClick={() => void optimiseTimetable()}
            disabled={slots === 0 || running}
            title={slots === 0 ? "Chưa có tiết nào trên lưới TKB để tối ưu." : undefined}
          >
            Chạy Tối ưu TKB
          </Button>
        </div>
      </div>
    </Panel>
  );
}

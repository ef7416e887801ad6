// Re-solving parts of the timetable before the whole school: chosen
// subjects (keeping the others), or the homeroom teachers' own periods in
// their classes.  Each run saves at the back end; the page then reads the
// project back and pushes an undo entry holding the slots of before, so
// undo restores them.
import { useState } from "react";
import type { ProjectData, SolveResult } from "../../commands/generated";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { Panel } from "../../components/PageTitle";
import { appStore } from "../../store";

// After a saved partial run: the fresh project, its undo entry, the result.
async function adoptSavedRun(result: SolveResult, undoLabel: string, notice: string): Promise<boolean> {
  const store = appStore.getState();
  const fresh = await store.runAction(() => client.getProjectData());
  if (!fresh) return false;
  store.pushUndoSnapshot(undoLabel);
  store.setLastSolveResult(result);
  store.setProject(fresh);
  store.showToast("success", notice);
  return true;
}

export function partialNotice(head: string, lockAfter: boolean, elapsedMs: number): string {
  return `${head}${lockAfter ? " và tự động cố định" : ""} (${elapsedMs}ms).`;
}

export function PartialSolves({ project, disabled, onResult }: { project: ProjectData; disabled: boolean; onResult: (result: SolveResult) => void }) {
  const [chosen, setChosen] = useState<number[]>([]);
  const [lockSubjects, setLockSubjects] = useState(true);
  const [edgeDays, setEdgeDays] = useState(true);
  const [lockHomeroom, setLockHomeroom] = useState(true);
  const [busy, setBusy] = useState(false);

  async function runSubjects() {
    if (chosen.length === 0) {
      appStore.getState().showToast("error", "Vui lòng chọn ít nhất 1 môn học để xếp trước.");
      return;
    }
    setBusy(true);
    try {
      const result = await appStore.getState().runAction(() => client.solveForSubjects(chosen, lockSubjects));
      if (!result) return;
      if (await adoptSavedRun(result, "Xếp trước theo môn học", partialNotice("Đã xếp xong môn đã chọn", lockSubjects, result.elapsedMs))) onResult(result);
    } finally {
      setBusy(false);
    }
  }

  async function runHomeroom() {
    setBusy(true);
    try {
      const result = await appStore.getState().runAction(() => client.solveForHomeroom(edgeDays, lockHomeroom));
      if (!result) return;
      if (await adoptSavedRun(result, "Xếp trước tiết GVCN", partialNotice("Đã xếp trước tiết dạy của GVCN", lockHomeroom, result.elapsedMs))) onResult(result);
    } finally {
      setBusy(false);
    }
  }

  const off = disabled || busy;
  return (
    <div className="grid gap-3 md:grid-cols-2">
      <Panel title="Xếp trước theo Môn học (giữ nguyên môn khác)">
        <div className="flex flex-wrap gap-1" data-subject-chips>
          {project.subjects.map((s) => {
            const on = chosen.includes(s.id);
            return (
              <button
                key={s.id}
                type="button"
                aria-pressed={on}
                title={s.name}
                onClick={() => setChosen(on ? chosen.filter((id) => id !== s.id) : [...chosen, s.id])}
                className={`rounded-full border px-2 py-0.5 text-[12px] ${on ? "border-sky-600 bg-sky-600 text-white" : "border-slate-300 text-slate-700 hover:bg-slate-50"}`}
              >
                {s.shortName || s.code}
              </button>
            );
          })}
        </div>
        <label className="mt-2 flex items-center gap-2 text-[13px]">
          <input type="checkbox" checked={lockSubjects} onChange={(e) => setLockSubjects(e.target.checked)} />
          Tự động cố định sau khi xếp
        </label>
        <Button className="mt-2" size="sm" disabled={off} data-solve-subjects onClick={() => void runSubjects()}>
          Xếp môn đã chọn
        </Button>
      </Panel>
      <Panel title="Xếp trước tiết dạy của Giáo viên chủ nhiệm">
        <p className="text-[13px] text-slate-600">
          Ưu tiên xếp các tiết môn mà GVCN trực tiếp giảng dạy tại lớp mình chủ nhiệm trước khi chạy xếp toàn trường.
        </p>
        <label className="mt-2 flex items-center gap-2 text-[13px]">
          <input type="checkbox" checked={edgeDays} onChange={(e) => setEdgeDays(e.target.checked)} />
          Ưu tiên xếp đầu tuần (Thứ 2) hoặc cuối tuần (Thứ 7)
        </label>
        <label className="mt-1 flex items-center gap-2 text-[13px]">
          <input type="checkbox" checked={lockHomeroom} onChange={(e) => setLockHomeroom(e.target.checked)} />
          Tự động cố định các tiết GVCN sau khi xếp
        </label>
        <Button className="mt-2" size="sm" disabled={off} onClick={() => void runHomeroom()}>
          Xếp tiết dạy của GVCN
        </Button>
      </Panel>
    </div>
  );
}

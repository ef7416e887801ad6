// Scenarios: alternative timetables of the project.  Save the current one
// as a snapshot, activate another, edit names, dates and the history lock,
// delete, and compare two cell by cell.
import { useState } from "react";
import { Check, GitCompare, Lock, LockOpen, Pencil, Play, Save, Trash, X } from "lucide-react";
import { client } from "../../commands/client";
import type { Scenario } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { PendingConfirmDialog } from "../../components/ConfirmDialog";
import type { PendingConfirm } from "../../components/useProjectCommand";
import { Switch, TextInput } from "../../components/Field";
import { PageTitle, Panel } from "../../components/PageTitle";
import { percentText } from "../../lib/timetable/completeness";
import { blankNameText } from "../../lib/text";
import { useAppStore } from "../../store";
import { ScenarioCompare, type CompareState } from "./ScenarioCompare";
import { comparisonPair, deletableSelection, isDeletable, SCENARIO_LIMIT, snapshotName, statusText, validityProblem, validityText } from "./scenarioRules";
import { DateInput } from "../../components/DateInput";

interface EditDraft {
  id: number;
  name: string;
  description: string;
  from: string;
  to: string;
  locked: boolean;
}

export default function ScenariosPage() {
  const project = useAppStore((s) => s.project);
  const runAction = useAppStore((s) => s.runAction);
  const setProject = useAppStore((s) => s.setProject);
  const showToast = useAppStore((s) => s.showToast);
  const [name, setName] = useState("");
  const [description, setDescription] = useState("");
  const [restore, setRestore] = useState(true);
  const [edit, setEdit] = useState<EditDraft | null>(null);
  const [fromProblem, setFromProblem] = useState<string | null>(null);
  const [toProblem, setToProblem] = useState<string | null>(null);
  const [selected, setSelected] = useState<Set<number>>(new Set());
  const [confirm, setConfirm] = useState<PendingConfirm | null>(null);
  const [compare, setCompare] = useState<CompareState | null>(null);
  const [compareOpen, setCompareOpen] = useState(false);
  if (!project) return null;
  const scenarios = project.scenarios;
  const count = scenarios.length;
  const deletable = scenarios.filter(isDeletable);

  const apply = async (work: () => Promise<Parameters<typeof setProject>[0]>, text: string) => {
    const next = await runAction(work, text);
    if (next) setProject(next);
    return next !== null;
  };

  const snapshot = async () => {
    const n = snapshotName(name, count);
    if (await apply(() => client.saveScenarioSnapshot(n, description.trim()), `Đã sao lưu phương án "${n}" (kèm toàn bộ ràng buộc).`)) {
      setName("");
      setDescription("");
    }
  };

  const activate = (s: Scenario) => apply(() => client.activateScenario(s.id, restore), `Đã chuyển sang phương án "${s.name}".`);

  const saveEdit = async (s: Scenario) => {
    if (!edit) return;
    if (!edit.name.trim()) {
      showToast("error", blankNameText("phương án"));
      return;
    }
    // A date field whose text names no day still holds the older day.
    const dateProblem = fromProblem ?? toProblem ?? validityProblem(edit.from, edit.to);
    if (dateProblem) {
      showToast("error", dateProblem);
      return;
    }
    const ok = await apply(
      () => client.updateScenarioMeta(s.id, edit.name.trim(), edit.description.trim(), s.sortOrder, edit.from, edit.to, edit.locked),
      "Đã cập nhật thông tin & hiệu lực phương án.",
    );
    if (ok) setEdit(null);
  };

  const toggleLock = (s: Scenario) =>
    apply(
      () => client.updateScenarioMeta(s.id, s.name, s.description, s.sortOrder, s.effectiveFrom ?? null, s.effectiveTo ?? null, !s.isLockedHistory),
      s.isLockedHistory ? `Đã mở khóa phương án "${s.name}".` : `Đã khóa lịch sử phương án "${s.name}" (bảo vệ không bị ghi đè).`,
    );

  const deleteOne = (s: Scenario) => {
    if (s.isLockedHistory) {
      showToast("error", `Phương án "${s.name}" đang khóa lịch sử, không thể xóa. Hãy mở khóa trước.`);
      return;
    }
    setConfirm({
      title: "Xóa phương án TKB",
      message: `Bạn có chắc muốn xóa phương án "${s.name}"?`,
      run: async () => {
        if (await apply(() => client.deleteEntity("scenarios", s.id), "Đã xóa phương án.")) {
          setSelected((current) => new Set([...current].filter((id) => id !== s.id)));
        }
      },
    });
  };

  const deleteSelected = () => {
    const ids = deletableSelection(scenarios, selected);
    if (ids.length === 0) return;
    setConfirm({
      title: "Xóa các phương án đã chọn",
      message: `Xóa ${ids.length} phương án đã chọn (phương án đang kích hoạt và phương án khóa lịch sử sẽ được giữ lại)?`,
      run: async () => {
        if (await apply(() => client.deleteEntities("scenarios", ids), `Đã xóa ${ids.length} phương án.`)) setSelected(new Set());
      },
    });
  };

  const deleteSecondary = () => {
    const ids = deletable.map((s) => s.id);
    setConfirm({
      title: "Xóa tất cả phương án phụ",
      message: `Xóa toàn bộ ${ids.length} phương án phụ chưa khóa lịch sử (giữ lại phương án hiện tại và các phương án đã khóa lịch sử)?`,
      run: async () => {
        if (await apply(() => client.deleteEntities("scenarios", ids), `Đã xóa ${ids.length} phương án phụ.`)) setSelected(new Set());
      },
    });
  };

  const loadComparison = async (a: number, b: number, classId: number | null) => {
    const lists = await runAction(() => Promise.all([client.loadScenarioSlots(a), client.loadScenarioSlots(b)]));
    if (!lists) return;
    setCompare({ a, b, classId: classId ?? project.classes[0]?.id ?? null, slotsA: lists[0], slotsB: lists[1] });
    setCompareOpen(true);
  };

  const openComparison = () => {
    if (count < 2) {
      showToast("info", "Cần ít nhất 2 phương án TKB để so sánh.");
      return;
    }
    const pair = comparisonPair(scenarios, compare?.a ?? null, compare?.b ?? null);
    if (pair) void loadComparison(pair[0], pair[1], compare?.classId ?? null);
  };

  const allSelected = deletable.length > 0 && deletable.every((s) => selected.has(s.id));
  const full = count >= SCENARIO_LIMIT;

  return (
    <div className="mx-auto flex max-w-7xl flex-col gap-4">
      <PageTitle
        title={`Quản lý Phương án & Phiên bản hiệu lực (${count} / ${SCENARIO_LIMIT})`}
        description="Lưu trữ, gán ngày hiệu lực, khóa lịch sử chống ghi đè và so sánh trực quan (Visual Diff) giữa 2 phương án TKB."
        actions={
          <>
            {selected.size > 0 && (
              <Button variant="danger" icon={Trash} onClick={deleteSelected}>
                Xóa đã chọn ({selected.size})
              </Button>
            )}
            {deletable.length > 0 && (
              <Button variant="danger" onClick={deleteSecondary}>
                Xóa tất cả phương án phụ
              </Button>
            )}
            <Button icon={GitCompare} disabled={count < 2} title={count < 2 ? "Cần ít nhất 2 phương án TKB để so sánh." : undefined} onClick={openComparison}>
              So sánh 2 phương án (Visual Diff)
            </Button>
          </>
        }
      />
      <Panel>
        <form
          className="flex flex-wrap items-end gap-2"
          onSubmit={(event) => {
            event.preventDefault();
            if (!full) void snapshot();
          }}
        >
          <TextInput className="w-96" placeholder={`Tên phương án mới (VD: TKB Đợt ${count + 1} - Từ 15/10)`} value={name} onChange={(e) => setName(e.target.value)} aria-label="Tên phương án mới" />
          <TextInput className="min-w-48 flex-1" placeholder="Ghi chú / mô tả ngắn..." value={description} onChange={(e) => setDescription(e.target.value)} aria-label="Mô tả" />
          <Button variant="primary" type="submit" icon={Save} disabled={full} title={full ? `Đã đủ ${SCENARIO_LIMIT} phương án.` : undefined}>
            Sao lưu phương án hiện tại
          </Button>
        </form>
        <div className="mt-3">
          <Switch checked={restore} onChange={setRestore} label="Khi chuyển/phục hồi phương án, khôi phục cả bộ ràng buộc đã lưu kèm" />
        </div>
      </Panel>
      <div className="overflow-x-auto rounded-lg border border-slate-200 bg-white">
        <table className="w-full text-[13px]">
          <thead className="sticky top-0 bg-slate-50 text-left text-slate-600">
            <tr className="border-b border-slate-200">
              <th className="w-8 px-3 py-2">
                <input
                  type="checkbox"
                  aria-label="Chọn tất cả phương án có thể xóa"
                  disabled={deletable.length === 0}
                  checked={allSelected}
                  onChange={() => setSelected(allSelected ? new Set() : new Set(deletable.map((s) => s.id)))}
                />
              </th>
              <th className="px-2 py-2 font-medium">Tên phương án</th>
              <th className="px-2 py-2 font-medium">Mô tả</th>
              <th className="px-2 py-2 font-medium">Hiệu lực (Từ → Đến)</th>
              <th className="px-2 py-2 text-right font-medium">Xếp kín</th>
              <th className="px-2 py-2 text-right font-medium">Chất lượng</th>
              <th className="px-2 py-2 font-medium">Trạng thái</th>
              <th className="px-2 py-2 text-right font-medium">Thao tác</th>
            </tr>
          </thead>
          <tbody>
            {scenarios.map((s) => {
              const editing = edit?.id === s.id ? edit : null;
              return (
                <tr key={s.id} data-scenario={s.id} className={`h-9 border-b border-slate-100 ${s.isActive ? "bg-sky-50" : "hover:bg-slate-50"}`}>
                  <td className="px-3">
                    <input
                      type="checkbox"
                      aria-label={`Chọn ${s.name}`}
                      disabled={!isDeletable(s)}
                      checked={selected.has(s.id)}
                      onChange={(e) => {
                        const next = new Set(selected);
                        if (e.target.checked) next.add(s.id);
                        else next.delete(s.id);
                        setSelected(next);
                      }}
                    />
                  </td>
                  {editing ? (
                    <>
                      <td className="px-2">
                        <TextInput className="w-full" value={editing.name} onChange={(e) => setEdit({ ...editing, name: e.target.value })} aria-label="Tên phương án" />
                      </td>
                      <td className="px-2">
                        <TextInput className="w-full" value={editing.description} onChange={(e) => setEdit({ ...editing, description: e.target.value })} aria-label="Mô tả" />
                      </td>
                      <td className="px-2">
                        <div className="flex items-center gap-1">
                          <DateInput value={editing.from} onChange={(v) => setEdit({ ...editing, from: v })} onProblem={setFromProblem} aria-label="Từ ngày" />
                          <DateInput value={editing.to} onChange={(v) => setEdit({ ...editing, to: v })} onProblem={setToProblem} aria-label="Đến ngày" />
                        </div>
                      </td>
                    </>
                  ) : (
                    <>
                      <td className="px-2 font-medium">
                        {s.name}
                        {s.isActive && <span className="ml-2 rounded bg-sky-600 px-1.5 py-0.5 text-[11px] text-white">Đang dùng</span>}
                      </td>
                      <td className="px-2 text-slate-600">{s.description || "—"}</td>
                      <td className="px-2 whitespace-nowrap tabular-nums">{validityText(s)}</td>
                    </>
                  )}
                  <td className="px-2 text-right tabular-nums">{percentText(s.placementRate ?? 0)}</td>
                  <td className="px-2 text-right tabular-nums">{(s.qualityScore ?? 0).toFixed(1)}/100</td>
                  <td className="px-2">
                    {editing ? (
                      <Switch checked={editing.locked} onChange={(v) => setEdit({ ...editing, locked: v })} label="Khóa" />
                    ) : (
                      <span className={s.isLockedHistory ? "text-amber-700" : s.isValid ? "text-emerald-700" : "text-slate-600"}>{statusText(s)}</span>
                    )}
                  </td>
                  <td className="px-2">
                    <div className="flex items-center justify-end gap-1">
                      {editing ? (
                        <>
                          <IconButton icon={Check} title="Lưu" onClick={() => void saveEdit(s)} />
                          <IconButton icon={X} title="Hủy" onClick={() => setEdit(null)} />
                        </>
                      ) : (
                        <>
                          {!s.isActive && (
                            <Button size="sm" icon={Play} onClick={() => void activate(s)}>
                              Kích hoạt
                            </Button>
                          )}
                          <IconButton
                            icon={s.isLockedHistory ? LockOpen : Lock}
                            title={s.isLockedHistory ? "Mở khóa lịch sử" : "Khóa lịch sử (chỉ đọc, không cho ghi đè)"}
                            onClick={() => void toggleLock(s)}
                          />
                          <IconButton
                            icon={Pencil}
                            title="Đổi tên / ngày hiệu lực / khóa"
                            onClick={() => setEdit({ id: s.id, name: s.name, description: s.description, from: s.effectiveFrom ?? "", to: s.effectiveTo ?? "", locked: s.isLockedHistory })}
                          />
                          {isDeletable(s) && count > 1 && <IconButton icon={Trash} title="Xóa phương án" className="hover:text-red-600" onClick={() => deleteOne(s)} />}
                        </>
                      )}
                    </div>
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
      {compareOpen && compare && (
        <ScenarioCompare
          project={project}
          state={compare}
          onChoose={(a, b) => void loadComparison(a, b, compare.classId)}
          onClass={(classId) => setCompare({ ...compare, classId })}
          onClose={() => setCompareOpen(false)}
        />
      )}
      <PendingConfirmDialog pending={confirm} onClose={() => setConfirm(null)} />
    </div>
  );
}

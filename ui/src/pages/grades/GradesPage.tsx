// Grades: each grade's default session mode, its own period counts and,
// when it needs them, its own clock times; below, the clock times per
// school level.
import { useState } from "react";
import { Pencil, Plus, Trash } from "lucide-react";
import { client } from "../../commands/client";
import type { GradeInfo } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { ConfirmDialog } from "../../components/ConfirmDialog";
import { CELL_INPUT, CHECKBOX, headTickState, TABLE, TD, TH, THEAD, toggleAll, toggleOne, TR, TR_EDITING, TR_SELECTED } from "../../components/DataTable";
import { Modal } from "../../components/Modal";
import { PageTitle } from "../../components/PageTitle";
import { useProjectCommand, type PendingConfirm } from "../../components/useProjectCommand";
import { levelOfGrade, sessionsInUse } from "../../lib/calendar";
import { useAppStore } from "../../store";
import { cleanTimes, gradeToSave, levelLabel, MODE_CHOICES, modeLabel, newGrade, periodCell, templateTimes, timesButtonLabel, type TimeMap } from "./gradeRules";
import { LevelTimesSection } from "./LevelTimesSection";
import { PeriodTimeBoxes } from "./PeriodTimeBoxes";

const NUMBERS = (n: number) => Array.from({ length: n }, (_, i) => i + 1);

export default function GradesPage() {
  const project = useAppStore((s) => s.project);
  const apply = useProjectCommand();
  const [draft, setDraft] = useState<GradeInfo | null>(null);
  const [ticked, setTicked] = useState<Set<number>>(new Set());
  const [timesOf, setTimesOf] = useState<{ grade: GradeInfo; times: TimeMap } | null>(null);
  const [confirm, setConfirm] = useState<PendingConfirm | null>(null);
  if (!project) return null;
  const info = project.schoolInfo;
  const grades = project.grades;
  const ids = grades.map((g) => g.id);
  const tickedIds = ids.filter((id) => ticked.has(id));
  const headState = headTickState(ids, ticked);

  const save = async (record: GradeInfo) => {
    const item = gradeToSave(record);
    const text = record.id === 0 ? `Đã thêm ${item.name}.` : `Đã cập nhật ${item.name}.`;
    if (await apply(() => client.upsertGrade(item), text)) setDraft(null);
  };
  const onKey = (e: React.KeyboardEvent) => {
    if (!draft) return;
    if (e.key === "Enter") {
      e.preventDefault();
      void save(draft);
    } else if (e.key === "Escape") {
      e.preventDefault();
      setDraft(null);
    }
  };
  const set = (fields: Partial<GradeInfo>) => draft && setDraft({ ...draft, ...fields });
  const count = (value: string) => (value ? Number(value) : null);
  const saveTimes = async () => {
    if (!timesOf) return;
    const { grade, times } = timesOf;
    if (await apply(() => client.upsertGrade({ ...grade, periodTimes: cleanTimes(times) }), `Đã lưu khung giờ riêng cho Khối ${grade.gradeNumber}.`)) setTimesOf(null);
  };

  const editor = (r: GradeInfo) => (
    <tr key={r.id === 0 ? "new" : r.id} className={TR_EDITING}>
      <td className={TD} colSpan={2}>
        {r.id === 0 && <span className="rounded bg-emerald-100 px-1 text-xs text-emerald-700">Mới</span>}
      </td>
      <td className={TD}>
        <select className={CELL_INPUT} autoFocus value={r.gradeNumber} aria-label="Khối học" onChange={(e) => set({ gradeNumber: Number(e.target.value) })}>
          {NUMBERS(12).map((n) => (
            <option key={n} value={n}>
              Khối {n}
            </option>
          ))}
        </select>
      </td>
      <td className={TD}>
        <select className={CELL_INPUT} value={r.defaultSessionMode} aria-label="Buổi học mặc định" onChange={(e) => set({ defaultSessionMode: e.target.value })}>
          {MODE_CHOICES.map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </td>
      {(
        [
          ["morningPeriods", 6, info.morningPeriods],
          ["afternoonPeriods", 6, info.afternoonPeriods],
          ["eveningPeriods", 5, info.eveningPeriods ?? 3],
        ] as const
      ).map(([key, max, school]) => (
        <td key={key} className={TD}>
          <select className={CELL_INPUT} value={r[key] ?? ""} aria-label={key} onChange={(e) => set({ [key]: count(e.target.value) })}>
            <option value="">Mặc định ({school})</option>
            {NUMBERS(max).map((n) => (
              <option key={n} value={n}>
                {n}
              </option>
            ))}
          </select>
        </td>
      ))}
      <td className={`${TD} text-slate-600`}>{r.id === 0 ? "Kế thừa theo cấp" : Object.keys(r.periodTimes ?? {}).length > 0 ? "Ghi đè riêng" : "Theo cấp"}</td>
      <td className={TD}>
        <input className={CELL_INPUT} value={r.note} placeholder={r.id === 0 ? "Ghi chú (tùy chọn)..." : undefined} aria-label="Ghi chú" onChange={(e) => set({ note: e.target.value })} />
      </td>
      <td className={TD}>
        <div className="flex gap-1">
          <Button size="sm" variant="primary" onClick={() => void save(r)}>
            Lưu (Enter)
          </Button>
          <Button size="sm" onClick={() => setDraft(null)}>
            Hủy (Esc)
          </Button>
        </div>
      </td>
    </tr>
  );

  const dialogGrade = timesOf?.grade;
  return (
    <div data-grades-page>
      <PageTitle
        title={`Khối học (${grades.length})`}
        description="Bấm trực tiếp vào hàng hoặc nút Sửa để chỉnh tại chỗ (Enter để lưu, Esc để hủy)."
        actions={
          <>
            {tickedIds.length > 0 && (
              <Button
                variant="danger"
                icon={Trash}
                onClick={() =>
                  setConfirm({
                    title: "Xóa các khối học đã chọn",
                    message: `Bạn có chắc muốn xóa ${tickedIds.length} khối học đã chọn không?`,
                    run: async () => {
                      if (await apply(() => client.deleteEntities("grades", tickedIds), `Đã xóa ${tickedIds.length} khối học.`)) setTicked(new Set());
                    },
                  })
                }
              >
                Xóa đã chọn ({tickedIds.length})
              </Button>
            )}
            {grades.length > 0 && (
              <Button
                icon={Trash}
                onClick={() =>
                  setConfirm({
                    title: "Xóa tất cả khối học",
                    message: `Thao tác này sẽ xóa toàn bộ ${grades.length} khối học đang khai báo. Bạn có chắc chắn tiếp tục?`,
                    run: async () => {
                      if (await apply(() => client.clearEntities("grades"), "Đã xóa toàn bộ khối học.")) setTicked(new Set());
                    },
                  })
                }
              >
                Xóa tất cả
              </Button>
            )}
            <Button variant="primary" icon={Plus} onClick={() => setDraft(newGrade(grades))}>
              Thêm khối học
            </Button>
          </>
        }
      />
      <div className="overflow-auto rounded-lg border border-slate-200 bg-white" onKeyDown={onKey}>
        <table className={TABLE}>
          <thead className={THEAD}>
            <tr>
              <th className={`${TH} w-8`}>
                <input
                  type="checkbox"
                  className={CHECKBOX}
                  aria-label="Chọn tất cả"
                  checked={headState === "all"}
                  ref={(el) => {
                    if (el) el.indeterminate = headState === "some";
                  }}
                  onChange={() => setTicked(toggleAll(ids, ticked))}
                />
              </th>
              <th className={TH}>STT</th>
              <th className={TH}>Khối học</th>
              <th className={TH}>Buổi học mặc định</th>
              <th className={TH}>Tiết sáng</th>
              <th className={TH}>Tiết chiều</th>
              <th className={TH}>Tiết tối</th>
              <th className={TH}>Khung giờ tiết</th>
              <th className={TH}>Ghi chú</th>
              <th className={TH}>Thao tác</th>
            </tr>
          </thead>
          <tbody>
            {draft?.id === 0 && editor(draft)}
            {grades.map((g, index) =>
              draft?.id === g.id ? (
                editor(draft)
              ) : (
                <tr key={g.id} className={ticked.has(g.id) ? TR_SELECTED : TR} onDoubleClick={() => setDraft({ ...g })}>
                  <td className={TD}>
                    <input type="checkbox" className={CHECKBOX} aria-label={`Chọn Khối ${g.gradeNumber}`} checked={ticked.has(g.id)} onChange={() => setTicked(toggleOne(g.id, ticked))} />
                  </td>
                  <td className={TD}>{index + 1}</td>
                  <td className={`${TD} font-medium`}>
                    <button type="button" className="hover:text-sky-700" onClick={() => setDraft({ ...g })}>
                      Khối {g.gradeNumber}
                    </button>
                  </td>
                  <td className={TD}>{modeLabel(g.defaultSessionMode)}</td>
                  <td className={TD}>{periodCell(g.morningPeriods, info.morningPeriods, 0)}</td>
                  <td className={TD}>{periodCell(g.afternoonPeriods, info.afternoonPeriods, 1)}</td>
                  <td className={TD}>{periodCell(g.eveningPeriods, info.eveningPeriods ?? 3, 2)}</td>
                  <td className={TD}>
                    <Button size="sm" title="Thiết lập khung giờ bắt đầu – kết thúc riêng cho khối này" onClick={() => setTimesOf({ grade: g, times: { ...(g.periodTimes ?? {}) } })}>
                      {timesButtonLabel(g, levelOfGrade(g.gradeNumber))}
                    </Button>
                  </td>
                  <td className={TD}>{g.note || "—"}</td>
                  <td className={TD}>
                    <div className="flex gap-0.5">
                      <IconButton icon={Pencil} title="Sửa trực tiếp" onClick={() => setDraft({ ...g })} />
                      <IconButton icon={Trash} title="Xóa" onClick={() => void apply(() => client.deleteEntity("grades", g.id), "Đã xóa khối học.")} />
                    </div>
                  </td>
                </tr>
              ),
            )}
          </tbody>
        </table>
        {grades.length === 0 && draft?.id !== 0 && <p className="p-4 text-[13px] text-slate-600">Chưa khai báo khối học nào. Bấm "Thêm khối học" để bắt đầu.</p>}
      </div>
      <LevelTimesSection project={project} apply={apply} />
      {timesOf && dialogGrade && (
        <Modal
          open
          width={900}
          onClose={() => setTimesOf(null)}
          title={`Khung giờ tiết riêng cho Khối ${dialogGrade.gradeNumber}`}
          subtitle={`Để trống các ô nếu muốn Khối ${dialogGrade.gradeNumber} kế thừa khung giờ của cấp ${levelLabel(levelOfGrade(dialogGrade.gradeNumber))}.`}
          footer={
            <>
              <Button onClick={() => setTimesOf(null)}>Hủy</Button>
              <Button variant="primary" onClick={() => void saveTimes()}>
                Lưu khung giờ Khối {dialogGrade.gradeNumber}
              </Button>
            </>
          }
        >
          <div className="mb-3 flex flex-wrap gap-2">
            <Button size="sm" onClick={() => setTimesOf({ ...timesOf, times: templateTimes(info, 35) })}>
              Điền mẫu 35 phút
            </Button>
            <Button size="sm" onClick={() => setTimesOf({ ...timesOf, times: templateTimes(info, 45) })}>
              Điền mẫu 45 phút
            </Button>
            <Button size="sm" onClick={() => setTimesOf({ ...timesOf, times: {} })}>
              Xóa ghi đè (dùng theo cấp)
            </Button>
          </div>
          <PeriodTimeBoxes sessions={sessionsInUse(info)} times={timesOf.times} onChange={(times) => setTimesOf({ ...timesOf, times })} showCount={false} />
        </Modal>
      )}
      <ConfirmDialog
        open={confirm !== null}
        title={confirm?.title ?? ""}
        message={confirm?.message ?? ""}
        onCancel={() => setConfirm(null)}
        onConfirm={() => {
          const run = confirm?.run;
          setConfirm(null);
          void run?.();
        }}
      />
    </div>
  );
}

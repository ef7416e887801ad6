// Grades: each grade's default session mode, its own period counts and,
// when it needs them, its own clock times; below, the clock times per
// school level.
import { useState } from "react";
import { client } from "../../commands/client";
import type { GradeInfo } from "../../commands/generated";
import { Button } from "../../components/Button";
import { PendingConfirmDialog } from "../../components/ConfirmDialog";
import { CELL_INPUT, TD } from "../../components/DataTable";
import { Modal } from "../../components/Modal";
import { PageTitle } from "../../components/PageTitle";
import { EditDeleteActions, labelColumns, RecordTable } from "../../components/RecordTable";
import { RecordTools } from "../../components/RecordTools";
import { useRecordList } from "../../components/useRecordList";
import { levelOfGrade, sessionsInUse } from "../../lib/calendar";
import { useAppStore } from "../../store";
import { cleanTimes, gradeToSave, levelLabel, MODE_CHOICES, modeLabel, newGrade, periodCell, templateTimes, timesButtonLabel, type TimeMap } from "./gradeRules";
import { LevelTimesSection } from "./LevelTimesSection";
import { PeriodTimeBoxes } from "./PeriodTimeBoxes";
import { ExcelTemplateButtons } from "../../components/ExcelTemplateButtons";

const NUMBERS = (n: number) => Array.from({ length: n }, (_, i) => i + 1);
const COLUMNS = labelColumns(["STT", "Khối học", "Buổi học mặc định", "Tiết sáng", "Tiết chiều", "Tiết tối", "Khung giờ tiết", "Ghi chú", "Thao tác"]);

export default function GradesPage() {
  const project = useAppStore((s) => s.project);
  const list = useRecordList<GradeInfo>();
  const { apply, draft, setDraft, ticked, setTicked } = list;
  const [timesOf, setTimesOf] = useState<{ grade: GradeInfo; times: TimeMap } | null>(null);
  if (!project) return null;
  const info = project.schoolInfo;
  const grades = project.grades;
  const tickedIds = grades.map((g) => g.id).filter((id) => ticked.has(id));

  const save = async (record: GradeInfo) => {
    const item = gradeToSave(record);
    const text = record.id === 0 ? `Đã thêm ${item.name}.` : `Đã cập nhật ${item.name}.`;
    if (await apply(() => client.upsertGrade(item), text)) setDraft(null);
  };
  const set = (fields: Partial<GradeInfo>) => draft && setDraft({ ...draft, ...fields });
  const count = (value: string) => (value ? Number(value) : null);
  const saveTimes = async () => {
    if (!timesOf) return;
    const { grade, times } = timesOf;
    if (await apply(() => client.upsertGrade({ ...grade, periodTimes: cleanTimes(times) }), `Đã lưu khung giờ riêng cho Khối ${grade.gradeNumber}.`)) setTimesOf(null);
  };

  const editorCells = (r: GradeInfo) => (
    <>
      <td className={TD} />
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
    </>
  );

  const dialogGrade = timesOf?.grade;
  return (
    <div data-grades-page>
      <PageTitle
        title={`Khối học (${grades.length})`}
        description="Bấm trực tiếp vào hàng hoặc nút Sửa để chỉnh tại chỗ (Enter để lưu, Esc để hủy)."
        actions={
          <RecordTools
            tickedCount={tickedIds.length}
            onDeleteTicked={() =>
              list.askThenRun(
                { title: "Xóa các khối học đã chọn", message: `Bạn có chắc muốn xóa ${tickedIds.length} khối học đã chọn không?` },
                () => client.deleteEntities("grades", tickedIds),
                `Đã xóa ${tickedIds.length} khối học.`,
              )
            }
            total={grades.length}
            onDeleteAll={() =>
              list.askThenRun(
                { title: "Xóa tất cả khối học", message: `Thao tác này sẽ xóa toàn bộ ${grades.length} khối học đang khai báo. Bạn có chắc chắn tiếp tục?` },
                () => client.clearEntities("grades"),
                "Đã xóa toàn bộ khối học.",
              )
            }
            addLabel="Thêm khối học"
            onAdd={() => setDraft(newGrade(grades))}
          >
            <ExcelTemplateButtons kind="grades" />
          </RecordTools>
        }
      />
      <RecordTable
        columns={COLUMNS}
        rows={grades}
        rowId={(g) => g.id}
        tick={{ ticked, onChange: setTicked, label: (g) => `Chọn Khối ${g.gradeNumber}` }}
        editor={draft && { id: draft.id, cells: editorCells(draft), onSave: () => void save(draft), onCancel: () => setDraft(null) }}
        onEdit={(g) => setDraft({ ...g })}
        cells={(g, index) => (
          <>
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
          </>
        )}
        actions={(g) => <EditDeleteActions onEdit={() => setDraft({ ...g })} onDelete={() => void apply(() => client.deleteEntity("grades", g.id), "Đã xóa khối học.")} />}
        empty='Chưa khai báo khối học nào. Bấm "Thêm khối học" để bắt đầu.'
        height=""
      />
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
      <PendingConfirmDialog pending={list.confirm} onClose={list.closeConfirm} />
    </div>
  );
}

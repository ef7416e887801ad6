// One running block as a card: its header with coverage and fixed cells,
// the settings line saved into every running class, the fixed-cell
// picker, and the table of running classes edited in place.
import { useState } from "react";
import { Grid3x3, Plus, Trash, Users } from "lucide-react";
import type { GdptRunningClass } from "../../commands/generated";
import { client } from "../../commands/client";
import { Button, IconButton } from "../../components/Button";
import { CELL_INPUT, TABLE, TD, TH, THEAD, TR } from "../../components/DataTable";
import { SearchSelect } from "../../components/SearchSelect";
import { applyBlockSettings, renameRunningClass, toggleId, type BlockSettings } from "./blockForms";
import { describeFixedCells } from "./fixedCells";
import { FixedCellPicker } from "./FixedCellPicker";
import { clampInt, gradeClasses, type RunningBlock } from "./gdptRules";
import { ClassToggle } from "./NewBlockForm";
import { idOrNull, roomOptions, subjectOptions, teacherOptions } from "./options";
import type { GdptContext } from "./pageContext";

export function BlockCard({ ctx, block, onAdd, onAssign }: { ctx: GdptContext; block: RunningBlock; onAdd: () => void; onAssign: () => void }) {
  const { project, grade } = ctx;
  const [pickerOpen, setPickerOpen] = useState(false);
  const classes = gradeClasses(project, grade);
  const names = new Map(project.classes.map((c) => [c.id, c.name]));
  const students = block.subClasses.reduce((n, rc) => n + rc.studentIds.length, 0);
  const fixedText = describeFixedCells(block.fixedSlots, block.periodsPerWeek);
  const complete = block.assignedStudentCount >= block.sourceStudentCount;

  const saveSettings = (change: BlockSettings) =>
    ctx.apply(() => client.bulkSaveGdptRunningClasses(applyBlockSettings(block, change), null), `Đã cập nhật cấu hình Kíp "${block.name}".`);
  const saveOne = (item: GdptRunningClass, text: string) => ctx.apply(() => client.upsertGdptRunningClass(item), text);

  return (
    <section
      className="rounded-lg border border-slate-200 bg-white"
      style={{ borderLeft: `4px solid ${block.color}` }}
      data-block-card={block.code}
    >
      <header className="flex flex-wrap items-center gap-2 rounded-tr-lg px-3 py-2" style={{ background: `${block.color}14` }}>
        <span className="rounded px-1.5 py-0.5 text-xs font-semibold text-white" style={{ background: block.color }}>
          {block.code}
        </span>
        <h3 className="text-sm font-semibold text-slate-900">{block.name}</h3>
        <span className="text-xs text-slate-600">
          {block.periodsPerWeek} tiết/tuần{block.doubleSessions > 0 ? ` (${block.doubleSessions} buổi tiết đôi)` : " (tiết đơn)"}
        </span>
        <span className="text-xs text-slate-600">
          Lớp nguồn: {block.sourceClassIds.length > 0 ? block.sourceClassIds.map((id) => names.get(id) ?? "?").join(", ") : "Chưa chọn"}
        </span>
        {students > 0 && <span className="text-xs text-slate-600">{students} HS đã gán</span>}
        {block.sourceStudentCount > 0 && (
          <span
            title="Tỷ lệ học sinh thuộc lớp nguồn đã được gán vào lớp con của Kíp"
            className={`rounded-full px-2 py-0.5 text-xs font-medium ${complete ? "bg-emerald-50 text-emerald-700" : "bg-red-50 text-red-700"}`}
            data-coverage
          >
            {block.assignedStudentCount}/{block.sourceStudentCount} HS đã gán
          </span>
        )}
        <div className="ml-auto flex flex-wrap items-center gap-1.5">
          <Button size="sm" icon={Grid3x3} title={fixedText} onClick={() => setPickerOpen(!pickerOpen)}>
            {block.fixedSlots.length > 0 ? `Khung tiết (${block.fixedSlots.length})` : "Khung tiết: Tự động"}
          </Button>
          <Button size="sm" icon={Plus} onClick={onAdd}>
            Thêm lớp con
          </Button>
          <Button size="sm" icon={Users} title="Gán học sinh vào lớp con hoặc chuyển 1 học sinh giữa năm học (không cần xếp lại TKB)" onClick={onAssign} data-assign-open>
            Gán / Chuyển HS
          </Button>
          <IconButton
            icon={Trash}
            title="Xóa cả kíp này"
            onClick={() =>
              ctx.ask({
                title: `Xóa cả Kíp "${block.name}"`,
                message: `Xóa toàn bộ ${block.subClasses.length} lớp con thuộc Kíp "${block.name}"?`,
                run: () => ctx.apply(() => client.deleteEntities("gdpt_running_classes", block.subClasses.map((rc) => rc.id)), `Đã xóa Kíp "${block.name}".`),
              })
            }
          />
        </div>
      </header>
      <div className="flex flex-wrap items-center gap-3 border-t border-slate-100 px-3 py-2 text-[13px]">
        <label className="inline-flex items-center gap-1 whitespace-nowrap">
          Số tiết:
          <input
            type="number"
            min={1}
            max={10}
            className={`${CELL_INPUT} w-14`}
            value={block.periodsPerWeek}
            onChange={(e) => void saveSettings({ periodsPerWeek: clampInt(e.target.value, 1, 10) })}
          />
        </label>
        <label className="inline-flex items-center gap-1 whitespace-nowrap">
          Tiết đôi:
          <input
            type="number"
            min={0}
            max={Math.floor(block.periodsPerWeek / 2)}
            className={`${CELL_INPUT} w-14`}
            value={block.doubleSessions}
            onChange={(e) => void saveSettings({ doubleSessions: clampInt(e.target.value, 0, Math.floor(block.periodsPerWeek / 2)) })}
          />
        </label>
        <span className="inline-flex flex-wrap items-center gap-1 whitespace-nowrap">
          Lớp nguồn:
          {classes.map((c) => (
            <ClassToggle
              key={c.id}
              name={c.name}
              on={block.sourceClassIds.includes(c.id)}
              onClick={() => void saveSettings({ sourceClassIds: toggleId(block.sourceClassIds, c.id) })}
            />
          ))}
        </span>
      </div>
      {(block.fixedSlots.length > 0 || pickerOpen) && (
        <div className="border-t border-slate-100 px-3 py-2">
          <div className="flex flex-wrap items-center gap-2 text-[13px]">
            <span className={block.fixedSlots.length > 0 && block.fixedSlots.length < block.periodsPerWeek ? "font-medium text-red-700" : "text-slate-700"}>{fixedText}</span>
            {pickerOpen ? (
              <Button size="sm" variant="quiet" onClick={() => setPickerOpen(false)}>
                Đóng lưới khung tiết
              </Button>
            ) : (
              <Button size="sm" variant="quiet" onClick={() => setPickerOpen(true)}>
                Chỉnh khung tiết
              </Button>
            )}
          </div>
          {pickerOpen && (
            <div className="mt-2">
              <FixedCellPicker project={project} periodsPerWeek={block.periodsPerWeek} cells={block.fixedSlots} onChange={(fixedSlots) => void saveSettings({ fixedSlots })} />
            </div>
          )}
        </div>
      )}
      <div className="overflow-x-auto border-t border-slate-100">
        <table className={TABLE}>
          <thead className={THEAD}>
            <tr>
              <th className={TH}>Tên lớp con</th>
              <th className={TH}>Môn học</th>
              <th className={TH}>Giáo viên giảng dạy</th>
              <th className={TH}>Phòng học (Mã phòng)</th>
              <th className={TH}>Sĩ số</th>
              <th className={TH}>Xóa</th>
            </tr>
          </thead>
          <tbody>
            {block.subClasses.map((rc) => (
              <SubClassRow key={rc.id} ctx={ctx} block={block} rc={rc} saveOne={saveOne} />
            ))}
          </tbody>
        </table>
      </div>
    </section>
  );
}

function SubClassRow({
  ctx,
  block,
  rc,
  saveOne,
}: {
  ctx: GdptContext;
  block: RunningBlock;
  rc: GdptRunningClass;
  saveOne: (item: GdptRunningClass, text: string) => Promise<boolean>;
}) {
  const { project } = ctx;
  const [typed, setTyped] = useState<string | null>(null);
  const room = project.rooms.find((r) => r.id === rc.roomId);
  const size = rc.studentIds.length;
  const over = size > rc.maxStudents || (room !== undefined && room.capacity > 0 && size > room.capacity);

  const commitName = () => {
    if (typed === null) return;
    const outcome = renameRunningClass(block, rc, typed);
    setTyped(null);
    if (outcome.kind === "refused") ctx.toast("error", outcome.error);
    if (outcome.kind === "save") void saveOne(outcome.item, `Đã cập nhật ${outcome.item.name}.`);
  };

  const changeSubject = (subjectId: number | null) => {
    if (subjectId === null || subjectId === rc.subjectId) return;
    const subject = project.subjects.find((s) => s.id === subjectId);
    const run = () => saveOne({ ...rc, subjectId }, `Đã cập nhật ${rc.name}.`);
    if (rc.studentIds.length === 0) {
      void run();
      return;
    }
    ctx.ask({
      title: "Xác nhận đổi môn học lớp con",
      message: `Lớp con "${rc.name}" hiện đã có ${rc.studentIds.length} học sinh được gán. Đổi sang môn "${subject?.name ?? ""}" sẽ áp dụng cho toàn bộ học sinh đang học lớp này. Bạn có chắc muốn đổi?`,
      confirmLabel: "Đổi môn học",
      danger: false,
      run,
    });
  };

  return (
    <tr className={TR} data-subclass={rc.code}>
      <td className={TD}>
        <input
          className={`${CELL_INPUT} w-40`}
          title="Bấm để sửa tên lớp con (Enter hoặc rời ô để lưu)"
          value={typed ?? rc.name}
          onChange={(e) => setTyped(e.target.value)}
          onBlur={commitName}
          onKeyDown={(e) => {
            if (e.key === "Enter") (e.target as HTMLInputElement).blur();
            if (e.key === "Escape") setTyped(null);
          }}
        />
      </td>
      <td className={`${TD} min-w-48`}>
        <SearchSelect compact clearable={false} options={subjectOptions(project)} value={rc.subjectId} placeholder="-- Chọn môn --" onChange={(v) => changeSubject(idOrNull(v))} />
      </td>
      <td className={`${TD} min-w-48`}>
        <SearchSelect
          compact
          options={teacherOptions(project)}
          value={rc.teacherId ?? null}
          placeholder="-- Chọn GV --"
          emptyLabel="-- Chưa gán GV --"
          onChange={(v) => void saveOne({ ...rc, teacherId: idOrNull(v) }, `Đã cập nhật ${rc.name}.`)}
        />
      </td>
      <td className={`${TD} min-w-44`}>
        <SearchSelect
          compact
          options={roomOptions(project)}
          value={rc.roomId ?? null}
          placeholder="-- Mã phòng --"
          emptyLabel="-- Tự động chọn phòng --"
          onChange={(v) => void saveOne({ ...rc, roomId: idOrNull(v) }, `Đã cập nhật ${rc.name}.`)}
        />
      </td>
      <td className={`${TD} ${over ? "font-semibold text-red-700" : ""}`} data-size>
        {size}/{rc.maxStudents}
      </td>
      <td className={TD}>
        <IconButton icon={Trash} title="Xóa lớp con" onClick={() => void ctx.apply(() => client.deleteEntity("gdpt_running_classes", rc.id), "Đã xóa lớp con.")} />
      </td>
    </tr>
  );
}

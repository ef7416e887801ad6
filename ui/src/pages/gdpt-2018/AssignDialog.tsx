// The dialog that puts students into a block's running classes: filters,
// ticks with Shift-click ranges, one target for the ticked students, a
// per-row move, and the automatic assignment by wishes.
import { useState } from "react";
import { Wand } from "lucide-react";
import type { GdptRunningClass } from "../../commands/generated";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { CHECKBOX, CELL_INPUT, TABLE, TD, TH, THEAD, TR, TR_SELECTED } from "../../components/DataTable";
import { SelectInput, TextInput } from "../../components/Field";
import { Modal } from "../../components/Modal";
import { codeNameLabel } from "../../lib/labels";
import { matchesQuery } from "../../lib/text";
import { gradeClasses, type RunningBlock } from "./gdptRules";
import type { GdptContext } from "./pageContext";
import { applyToTicked, autoAssignByWishes, blockStudents, moveStudent, roomCapacity, seatLimit, subClassOf, tickRow, type StudentFilter } from "./studentAssignment";

const UNASSIGN = "unassign";

export function AssignDialog({ ctx, block, onClose }: { ctx: GdptContext; block: RunningBlock; onClose: () => void }) {
  const { project, grade } = ctx;
  const [filter, setFilter] = useState<StudentFilter>({ search: "", classId: null, status: null });
  const [ticked, setTicked] = useState<Set<number>>(new Set());
  const [lastIndex, setLastIndex] = useState<number | null>(null);
  const [target, setTarget] = useState<string>(block.subClasses[0] ? String(block.subClasses[0].id) : UNASSIGN);
  const classNames = new Map(project.classes.map((c) => [c.id, c.name]));
  const filterClasses = block.sourceClassIds.length > 0 ? gradeClasses(project, grade).filter((c) => block.sourceClassIds.includes(c.id)) : gradeClasses(project, grade);
  const students = blockStudents(project, grade, block).filter((s) => {
    if (!matchesQuery(filter.search, [s.code, s.fullName, classNames.get(s.classId)])) return false;
    if (filter.classId !== null && s.classId !== filter.classId) return false;
    const current = subClassOf(block, s.id);
    if (filter.status === "unassigned") return current === undefined;
    if (typeof filter.status === "number") return current?.id === filter.status;
    return true;
  });
  const filteredIds = students.map((s) => s.id);
  const tickedInOrder = blockStudents(project, grade, block)
    .map((s) => s.id)
    .filter((id) => ticked.has(id));
  const allTicked = filteredIds.length > 0 && filteredIds.every((id) => ticked.has(id));
  const count = (rc: GdptRunningClass) => `${rc.studentIds.length}/${rc.maxStudents}`;

  const save = (items: GdptRunningClass[], text: string) => ctx.apply(() => client.bulkSaveGdptRunningClasses(items, null), text);

  const moveOne = (studentId: number, value: string) => {
    const outcome = moveStudent(block, project.rooms, studentId, value === "" ? null : Number(value));
    if (outcome.changed.length === 0) return;
    if (outcome.info) ctx.toast("info", outcome.info);
    void save(outcome.changed, "Đã cập nhật chuyển lớp con cho học sinh (không cần xếp lại TKB chính).");
  };

  const applyTicked = () => {
    const targetId = target === UNASSIGN ? null : Number(target);
    const outcome = applyToTicked(block, project.rooms, tickedInOrder, targetId);
    const n = tickedInOrder.length;
    const run = async () => {
      const text = targetId === null ? `Đã bỏ gán ${n} học sinh khỏi kíp.` : `Đã gán ${n} học sinh vào lớp con.`;
      if (outcome.changed.length === 0 || (await save(outcome.changed, text))) setTicked(new Set());
    };
    if (outcome.confirm) ctx.ask({ title: "Cảnh báo vượt sĩ số / sức chứa", message: outcome.confirm, confirmLabel: "Vẫn gán", danger: false, run });
    else void run();
  };

  const autoAssign = () => {
    const outcome = autoAssignByWishes(project, grade, block);
    if (outcome.kind === "none-unassigned") ctx.toast("info", "Tất cả học sinh thuộc lớp nguồn trong kíp này đã được gán lớp con.");
    else if (outcome.kind === "no-match") ctx.toast("info", "Không có học sinh chưa gán nào khớp môn nguyện vọng với các lớp con của kíp.");
    else void save(outcome.items, `Đã gán tự động ${outcome.assigned}/${outcome.unassigned} học sinh theo nguyện vọng.`);
  };

  return (
    <Modal
      open
      onClose={onClose}
      width={960}
      title={`Gán & Chuyển học sinh giữa lớp con — ${block.name} (${block.code})`}
      subtitle="Hỗ trợ tích chọn nhiều học sinh (Shift + Click để chọn nhanh một dải), lọc theo lớp hành chính / trạng thái và gán hàng loạt trong 1 lần bấm."
      footer={<Button onClick={onClose}>Đóng</Button>}
    >
      <div className="flex flex-col gap-3" data-assign-dialog>
        <div className="flex flex-wrap items-center gap-2">
          <TextInput className="w-56" placeholder="Tìm mã HS, họ tên..." value={filter.search} onChange={(e) => setFilter({ ...filter, search: e.target.value })} />
          <SelectInput aria-label="Lớp hành chính" value={filter.classId ?? ""} onChange={(e) => setFilter({ ...filter, classId: e.target.value ? Number(e.target.value) : null })}>
            <option value="">Tất cả lớp HC</option>
            {filterClasses.map((c) => (
              <option key={c.id} value={c.id}>
                Lớp {c.name}
              </option>
            ))}
          </SelectInput>
          <SelectInput
            aria-label="Trạng thái"
            value={filter.status === null ? "" : String(filter.status)}
            onChange={(e) => {
              const v = e.target.value;
              setFilter({ ...filter, status: v === "" ? null : v === "unassigned" ? "unassigned" : Number(v) });
            }}
          >
            <option value="">Tất cả trạng thái</option>
            <option value="unassigned">Chưa gán</option>
            {block.subClasses.map((rc) => (
              <option key={rc.id} value={rc.id}>
                {rc.name} ({count(rc)})
              </option>
            ))}
          </SelectInput>
          <Button icon={Wand} className="ml-auto" title="Tự động gán các học sinh chưa gán vào lớp con khớp môn nguyện vọng đã đăng ký" onClick={autoAssign} data-auto-assign>
            Gán tự động theo nguyện vọng
          </Button>
        </div>
        <div className="flex flex-wrap gap-1.5">
          {block.subClasses.map((rc) => {
            const { room, capacity } = roomCapacity(project.rooms, rc.roomId);
            const over = rc.studentIds.length > seatLimit(project.rooms, rc);
            return (
              <span key={rc.id} className={`rounded-full px-2 py-0.5 text-xs ${over ? "bg-red-50 text-red-700" : "bg-slate-100 text-slate-700"}`}>
                {rc.name}: {rc.studentIds.length}/{rc.maxStudents}
                {room && capacity > 0 ? ` (Phòng ${codeNameLabel(room)}: ${capacity})` : ""}
              </span>
            );
          })}
        </div>
        {tickedInOrder.length > 0 && (
          <div className="flex flex-wrap items-center gap-2 rounded-md border border-sky-200 bg-sky-50 px-3 py-2 text-[13px]" data-selection-bar>
            <span className="font-medium">Đang chọn {tickedInOrder.length} học sinh</span>
            <SelectInput aria-label="Lớp con đích" value={target} onChange={(e) => setTarget(e.target.value)}>
              <option value={UNASSIGN}>— Bỏ gán khỏi kíp —</option>
              {block.subClasses.map((rc) => (
                <option key={rc.id} value={rc.id}>
                  Gán vào: {rc.name} ({rc.studentIds.length}/{rc.maxStudents} HS)
                </option>
              ))}
            </SelectInput>
            <Button size="sm" variant="primary" onClick={applyTicked}>
              Áp dụng cho {tickedInOrder.length} HS
            </Button>
            <Button size="sm" variant="quiet" onClick={() => setTicked(new Set())}>
              Bỏ chọn
            </Button>
          </div>
        )}
        <div className="max-h-[50vh] overflow-y-auto rounded-md border border-slate-200">
          <table className={TABLE}>
            <thead className={THEAD}>
              <tr>
                <th className={TH}>
                  <input
                    type="checkbox"
                    className={CHECKBOX}
                    title="Chọn tất cả theo bộ lọc hiện tại"
                    aria-label="Chọn tất cả theo bộ lọc hiện tại"
                    checked={allTicked}
                    onChange={() => {
                      const next = new Set(ticked);
                      for (const id of filteredIds) (allTicked ? next.delete(id) : next.add(id));
                      setTicked(next);
                    }}
                  />
                </th>
                <th className={TH}>Mã HS</th>
                <th className={TH}>Họ và tên</th>
                <th className={TH}>Lớp HC</th>
                <th className={TH}>Lớp con đang học trong kíp</th>
              </tr>
            </thead>
            <tbody>
              {students.map((s, index) => {
                const current = subClassOf(block, s.id);
                return (
                  <tr key={s.id} className={ticked.has(s.id) ? TR_SELECTED : TR} data-assign-row={s.code}>
                    <td className={TD}>
                      <input
                        type="checkbox"
                        className={CHECKBOX}
                        aria-label={`Chọn ${s.fullName}`}
                        checked={ticked.has(s.id)}
                        onChange={() => {}}
                        onClick={(e) => {
                          const next = tickRow(filteredIds, ticked, lastIndex, index, e.shiftKey);
                          setTicked(next.ticked);
                          setLastIndex(next.lastIndex);
                        }}
                      />
                    </td>
                    <td className={TD}>{s.code}</td>
                    <td className={TD}>{s.fullName}</td>
                    <td className={TD}>{classNames.get(s.classId) ?? "?"}</td>
                    <td className={TD}>
                      <select className={CELL_INPUT} aria-label={`Lớp con của ${s.fullName}`} value={current ? String(current.id) : ""} onChange={(e) => moveOne(s.id, e.target.value)}>
                        <option value="">— Chưa gán (Trống tiết) —</option>
                        {block.subClasses.map((rc) => (
                          <option key={rc.id} value={rc.id}>
                            {rc.name} ({rc.studentIds.length}/{rc.maxStudents} HS)
                          </option>
                        ))}
                      </select>
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
          {students.length === 0 && <p className="p-3 text-[13px] text-slate-600">Không có học sinh nào phù hợp điều kiện lọc hiện tại.</p>}
        </div>
      </div>
    </Modal>
  );
}

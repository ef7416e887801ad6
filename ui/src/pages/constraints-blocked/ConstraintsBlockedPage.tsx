// Blocked periods: the cells in which a teacher, class, subject, subject
// group or room may not be scheduled.  Every click replaces the target's
// whole list through one command, so the grid always shows what is stored.
// Clicks are queued: each builds on the list the click before it asked for
// (two quick clicks built on the same stored list, and the second answer
// dropped the first cell), the grid shows the asked list at once, and the
// commands go one after the other; after a refusal the queued ones are
// dropped and the grid shows what is stored.
import { useRef, useState } from "react";
import { client } from "../../commands/client";
import type { BlockedSlot } from "../../commands/generated";
import { Button } from "../../components/Button";
import { TextInput } from "../../components/Field";
import { PageTitle, Panel } from "../../components/PageTitle";
import { cellKey } from "../../lib/cellKey";
import { matchesQuery } from "../../lib/text";
import { dayLabel, sessionLabel } from "../../lib/vocabulary";
import { useAppStore } from "../../store";
import { cellsOf } from "../../lib/blockedCells";
import { blockedTargets, gridShape, invertCells, isBlocked, pasteCells, toggleCell, toggleDay, togglePeriod, type BlockedTargetType } from "./blockedGrid";

const TYPES: [BlockedTargetType, string][] = [
  ["teacher", "Giáo viên"],
  ["class", "Lớp học"],
  ["subject", "Môn học"],
  ["subject_group", "Nhóm môn học"],
  ["room", "Phòng học"],
];

export default function ConstraintsBlockedPage() {
  const project = useAppStore((s) => s.project);
  const runAction = useAppStore((s) => s.runAction);
  const setProject = useAppStore((s) => s.setProject);
  const showToast = useAppStore((s) => s.showToast);
  const [type, setType] = useState<BlockedTargetType>("teacher");
  const [chosen, setChosen] = useState<number | null>(null);
  const [query, setQuery] = useState("");
  const [reason, setReason] = useState("Cố định nghỉ");
  const [copied, setCopied] = useState<BlockedSlot[]>([]);
  const queue = useRef<{ key: string; slots: BlockedSlot[]; done: Promise<boolean> } | null>(null);
  const [asked, setAsked] = useState<{ key: string; slots: BlockedSlot[] } | null>(null);
  if (!project) return null;

  const targets = blockedTargets(project, type).filter((t) => matchesQuery(query, t.fields));
  const target = targets.find((t) => t.id === chosen) ?? targets[0];
  const shape = gridShape(project.schoolInfo);
  const targetKey = `${type}:${target?.id ?? 0}`;
  const stored = target ? cellsOf(project.blockedSlots, type, target.id) : [];
  const cells = asked?.key === targetKey ? asked.slots : stored;
  const ctx = { type, id: target?.id ?? 0, reason };

  const send = (edit: (current: BlockedSlot[]) => BlockedSlot[], text?: string) => {
    if (!target) return;
    const waiting = queue.current?.key === targetKey ? queue.current : null;
    const slots = edit(waiting ? waiting.slots : stored);
    const targetType = type;
    const targetId = target.id;
    const done = (waiting ? waiting.done : Promise.resolve(true)).then(async (ok) => {
      if (!ok) return false;
      const next = await runAction(() => client.setBlockedSlots(targetType, targetId, slots), text);
      if (next) setProject(next);
      return next !== null;
    });
    const entry = { key: targetKey, slots, done };
    queue.current = entry;
    setAsked({ key: targetKey, slots });
    void done.then(() => {
      if (queue.current !== entry) return;
      queue.current = null;
      setAsked(null);
    });
  };

  return (
    <div className="mx-auto flex max-w-7xl flex-col gap-4" data-blocked-page>
      <PageTitle title="Cố định tiết nghỉ (Không xếp TKB)" description="Nhấp ô để khóa/mở tiết nghỉ. Nhấp tiêu đề Thứ hoặc Tiết để chọn nhanh cả buổi hoặc cả hàng." />
      <div className="flex flex-wrap gap-1">
        {TYPES.map(([key, label]) => (
          <Button
            key={key}
            variant={key === type ? "primary" : "secondary"}
            data-target-type={key}
            onClick={() => {
              setType(key);
              setChosen(null);
            }}
          >
            {label}
          </Button>
        ))}
      </div>
      <div className="grid grid-cols-[260px_1fr] gap-4">
        <Panel>
          <TextInput className="mb-2 w-full" placeholder="Tìm nhanh..." value={query} onChange={(e) => setQuery(e.target.value)} aria-label="Tìm nhanh" />
          <ul className="max-h-[60vh] overflow-y-auto text-[13px]">
            {targets.map((t) => {
              const count = cellsOf(project.blockedSlots, type, t.id).length;
              return (
                <li key={t.id}>
                  <button
                    type="button"
                    data-target={t.id}
                    className={`flex w-full items-center justify-between rounded-md px-2 py-1.5 text-left ${t.id === target?.id ? "bg-sky-50 font-medium text-sky-800" : "hover:bg-slate-50"}`}
                    onClick={() => setChosen(t.id)}
                  >
                    <span className="truncate">{t.label}</span>
                    {count > 0 && <span className="rounded-full bg-red-600 px-1.5 text-[11px] text-white tabular-nums">{count}</span>}
                  </button>
                </li>
              );
            })}
          </ul>
        </Panel>
        {!target ? (
          <Panel>
            <p className="text-slate-600">Chưa có dữ liệu đối tượng để thiết lập.</p>
          </Panel>
        ) : (
          <Panel>
            <div className="mb-3 flex flex-wrap items-center gap-2">
              <h2 className="mr-auto font-semibold" data-blocked-header>
                {target.label} <span className="font-normal text-slate-600">({cells.length} tiết nghỉ)</span>
              </h2>
              <TextInput className="w-56" placeholder="Lý do (VD: Nghỉ thứ 4)" value={reason} onChange={(e) => setReason(e.target.value)} aria-label="Lý do" />
              <Button
                onClick={() => {
                  setCopied(cells);
                  showToast("info", "Đã sao chép lịch nghỉ của đối tượng này.");
                }}
              >
                Sao chép
              </Button>
              {copied.length > 0 && <Button onClick={() => void send(() => pasteCells(copied, ctx), "Đã dán lịch nghỉ.")}>Dán lịch nghỉ</Button>}
              <Button
                title="Dành cho GV liên trường / thỉnh giảng: chọn các ô ĐƯỢC PHÉP dạy rồi bấm nút này để khóa cứng toàn bộ các ô bận còn lại"
                onClick={() => void send((c) => invertCells(c, ctx, shape), "Đã đảo ngược lịch nghỉ/rảnh (khóa toàn bộ các tiết không chọn).")}
              >
                Đảo ngược (chọn ô rảnh)
              </Button>
              <Button variant="danger" onClick={() => void send(() => [], "Đã xóa toàn bộ tiết nghỉ của đối tượng này.")}>
                Xóa hết
              </Button>
            </div>
            <div className="flex flex-col gap-4">
              {shape.sessions.map(({ session, periods }) => (
                <div key={session}>
                  <h3 className="mb-1 text-[13px] font-semibold">Buổi {sessionLabel(session)}</h3>
                  <table className="w-full table-fixed border-collapse text-[13px]">
                    <thead>
                      <tr>
                        <th className="w-24 border border-slate-200 bg-slate-50 px-2 py-1 text-left font-medium">Tiết \ Thứ</th>
                        {Array.from({ length: shape.days }, (_, day) => (
                          <th key={day} className="border border-slate-200 bg-slate-50 p-0 font-medium">
                            <button type="button" className="w-full px-2 py-1 hover:bg-slate-100" title="Nhấp để chọn/bỏ cả buổi của thứ này" onClick={() => void send((c) => toggleDay(c, ctx, shape, day, session))}>
                              {dayLabel(day)}
                            </button>
                          </th>
                        ))}
                      </tr>
                    </thead>
                    <tbody>
                      {Array.from({ length: periods }, (_, period) => (
                        <tr key={period}>
                          <th className="border border-slate-200 bg-slate-50 p-0 text-left font-medium">
                            <button type="button" className="w-full px-2 py-1 text-left hover:bg-slate-100" title="Nhấp để chọn/bỏ tiết này ở mọi thứ" onClick={() => void send((c) => togglePeriod(c, ctx, shape, session, period))}>
                              Tiết {period + 1}
                            </button>
                          </th>
                          {Array.from({ length: shape.days }, (_, day) => {
                            const blocked = isBlocked(cells, { day, session, period });
                            return (
                              <td key={day} className="border border-slate-200 p-0">
                                <button
                                  type="button"
                                  data-cell={cellKey(day, session, period)}
                                  aria-pressed={blocked}
                                  className={`h-8 w-full ${blocked ? "bg-red-50 font-medium text-red-700" : "text-slate-400 hover:bg-slate-50"}`}
                                  onClick={() => void send((c) => toggleCell(c, ctx, { day, session, period }))}
                                >
                                  {blocked ? "X (Nghỉ)" : "Trống"}
                                </button>
                              </td>
                            );
                          })}
                        </tr>
                      ))}
                    </tbody>
                  </table>
                </div>
              ))}
            </div>
          </Panel>
        )}
      </div>
    </div>
  );
}

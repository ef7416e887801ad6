// The grid on which a block's fixed cells are chosen: a toggle per cell,
// a whole-session toggle per day, the state line against the block's
// periods per week, and "Về Tự động" to clear it.
import type { FixedSlotCoord, ProjectData } from "../../commands/generated";
import { cellKey } from "../../lib/cellKey";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";
import { hasCell, pickerShape, pickerState, sessionInitial, toggleCell, toggleSession, wholeSessionChosen } from "./fixedCells";

export function FixedCellPicker({
  project,
  periodsPerWeek,
  cells,
  onChange,
  compact = false,
}: {
  project: ProjectData;
  periodsPerWeek: number;
  cells: FixedSlotCoord[];
  onChange: (next: FixedSlotCoord[]) => void;
  compact?: boolean;
}) {
  const shape = pickerShape(project.schoolInfo);
  const state = pickerState(cells.length, periodsPerWeek);
  const size = compact ? "h-6 min-w-6 text-[11px]" : "h-7 min-w-8 text-xs";
  return (
    <div className="rounded-lg border border-slate-200 bg-white p-2" data-fixed-picker>
      <div className="mb-1.5 flex flex-wrap items-center gap-2">
        <h4 className="text-[13px] font-semibold text-slate-800">Khung tiết cố định / Gom buổi cho Kíp</h4>
        <span className={`text-xs ${state.short ? "font-medium text-red-700" : "text-slate-600"}`} data-picker-state>
          {state.text}
        </span>
        <button
          type="button"
          className="ml-auto rounded-md border border-slate-300 px-2 py-0.5 text-xs text-slate-700 hover:bg-slate-50 disabled:opacity-50"
          title="Xóa khung tiết để chuyển về chế độ Tự động"
          disabled={cells.length === 0}
          onClick={() => cells.length > 0 && onChange([])}
        >
          Về Tự động
        </button>
      </div>
      <div className="overflow-x-auto">
        <table className="border-collapse text-xs tabular-nums">
          <thead>
            <tr>
              <th className="px-1 py-0.5 text-left font-medium text-slate-600">Buổi / Tiết</th>
              {shape.days.map((d) => (
                <th key={d} className="px-1 py-0.5 font-medium text-slate-600">
                  {DAY_LABELS[d]}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {shape.sessions.map((s) => (
              <SessionRows key={s.session} s={s} days={shape.days} cells={cells} onChange={onChange} size={size} />
            ))}
          </tbody>
        </table>
      </div>
    </div>
  );
}

function SessionRows({
  s,
  days,
  cells,
  onChange,
  size,
}: {
  s: { session: number; periods: number };
  days: number[];
  cells: FixedSlotCoord[];
  onChange: (next: FixedSlotCoord[]) => void;
  size: string;
}) {
  const name = SESSION_LABELS[s.session] ?? "";
  return (
    <>
      <tr className="bg-slate-50">
        <td className="px-1 py-0.5 font-medium text-slate-700">Cả {name}</td>
        {days.map((d) => {
          const whole = wholeSessionChosen(cells, d, s);
          return (
            <td key={d} className="px-0.5 py-0.5 text-center">
              <button
                type="button"
                title={`Chọn / bỏ chọn toàn bộ buổi ${name} ${DAY_LABELS[d]}`}
                className={`rounded px-1 py-0.5 text-[11px] ${whole ? "bg-sky-600 text-white" : "border border-slate-300 text-slate-600 hover:bg-white"}`}
                onClick={() => onChange(toggleSession(cells, d, s))}
              >
                {whole ? "✓ Cả buổi" : "+ Cả buổi"}
              </button>
            </td>
          );
        })}
      </tr>
      {Array.from({ length: s.periods }, (_, period) => (
        <tr key={period}>
          <td className="px-1 py-0.5 text-slate-600">
            {sessionInitial(s.session)}
            {period + 1}
          </td>
          {days.map((d) => {
            const cell = { day: d, session: s.session, period };
            const on = hasCell(cells, cell);
            return (
              <td key={d} className="px-0.5 py-0.5 text-center">
                <button
                  type="button"
                  data-fixed-cell={cellKey(d, s.session, period)}
                  aria-pressed={on}
                  className={`${size} rounded ${on ? "bg-violet-600 font-semibold text-white" : "border border-slate-200 text-slate-400 hover:bg-slate-100"}`}
                  onClick={() => onChange(toggleCell(cells, cell))}
                >
                  {on ? "✓" : "·"}
                </button>
              </td>
            );
          })}
        </tr>
      ))}
    </>
  );
}

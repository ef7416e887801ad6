// Pieces the five statistics views share: the figure tile, the segmented
// switch, the week grid
// with selectable cells, the chosen period, and the side-panel lists.
import { useState, type ReactNode } from "react";
import { Button } from "../../components/Button";
import { useAppStore } from "../../store";
import type { ProjectData, Room } from "../../commands/generated";
import { cellKey, sessionKey } from "../../lib/cellKey";
import { dayName, firstCell, sessionName, type CellFigure, type StatWeek } from "../../lib/statistics/cellFigures";

// Which figures the period and session grids show.
export type FigureSwitch = "all" | "classes" | "teachers" | "rooms";

export const FIGURE_SWITCHES: [FigureSwitch, string][] = [
  ["all", "Tổng hợp cả 3"],
  ["classes", "Số lớp học"],
  ["teachers", "Số giáo viên"],
  ["rooms", "Số phòng học"],
];

export function Tile({ label, value, sub, id }: { label: string; value: ReactNode; sub: ReactNode; id: string }) {
  return (
    <div className="rounded-lg border border-slate-200 bg-white px-4 py-3" data-stat-tile={id}>
      <p className="text-[13px] text-slate-600">{label}</p>
      <p className="mt-1 text-2xl font-semibold text-slate-900 tabular-nums">{value}</p>
      <p className="mt-0.5 text-xs text-slate-600 tabular-nums">{sub}</p>
    </div>
  );
}

export function Segmented<T extends string>({ value, choices, onChange, name }: { value: T; choices: [T, string][]; onChange: (next: T) => void; name: string }) {
  return (
    <div role="radiogroup" aria-label={name} className="inline-flex rounded-md border border-slate-300 bg-white p-0.5">
      {choices.map(([key, label]) => (
        <button
          key={key}
          type="button"
          role="radio"
          aria-checked={value === key}
          data-choice={key}
          onClick={() => onChange(key)}
          className={`h-7 rounded px-2.5 text-[13px] font-medium focus-visible:outline-2 focus-visible:outline-sky-500 ${value === key ? "bg-sky-600 text-white" : "text-slate-700 hover:bg-slate-100"}`}
        >
          {label}
        </button>
      ))}
    </div>
  );
}

export interface GridSelection {
  day: number;
  session: number;
  period: number | null;
}

// The period the planner clicked, or the week's first one while nothing is
// chosen or the chosen one is gone; with its figures when it has any.
export function useChosenPeriod(project: ProjectData, cells: Map<string, CellFigure>) {
  const [chosen, setChosen] = useState<GridSelection | null>(null);
  const at = chosen && cells.has(cellKey(chosen.day, chosen.session, chosen.period ?? 0)) ? chosen : firstCell(project);
  const cell = at ? cells.get(cellKey(at.day, at.session, at.period ?? 0)) : undefined;
  return { at, cell, setChosen };
}

// "Thứ Hai — Sáng Tiết 1": the heading of a chosen period's side panel.
export function periodTitle(at: GridSelection): string {
  return `${dayName(at.day)} — ${sessionName(at.session)} Tiết ${(at.period ?? 0) + 1}`;
}

// A period's classes over its teachers and rooms, as the grid cells show them.
export function CellCounts({ cell }: { cell: CellFigure }) {
  return (
    <>
      <div className="font-semibold text-slate-900">{cell.classIds.size} lớp</div>
      <div className="text-xs text-slate-600">
        {cell.teacherIds.size} GV • {cell.roomIds.size} P
      </div>
    </>
  );
}

// Days across, the sessions' periods (or the sessions themselves) down;
// `render` draws a cell's figures, a click selects it.
export function WeekGrid({
  week,
  perSession,
  selected,
  onSelect,
  render,
  name,
}: {
  week: StatWeek;
  perSession: boolean;
  selected: GridSelection | null;
  onSelect: (at: GridSelection) => void;
  render: (at: GridSelection) => ReactNode;
  name: string;
}) {
  const rows: { session: number; period: number | null }[] = perSession
    ? week.sessions.map((s) => ({ session: s.session, period: null }))
    : week.sessions.flatMap((s) => Array.from({ length: s.periods }, (_, period) => ({ session: s.session, period })));
  const isSelected = (day: number, session: number, period: number | null) =>
    selected !== null && selected.day === day && selected.session === session && selected.period === period;
  return (
    <div className="overflow-auto rounded-lg border border-slate-200 bg-white">
      <table className="w-full border-collapse text-[13px] tabular-nums" data-stats-grid={name}>
        <thead className="sticky top-0 z-10 bg-slate-50 text-slate-600">
          <tr>
            <th className="w-24 border-b border-slate-200 px-2 py-1.5 text-left font-medium">{perSession ? "Buổi" : "Buổi / Tiết"}</th>
            {week.days.map((d) => (
              <th key={d} className="border-b border-l border-slate-200 px-2 py-1.5 font-medium">
                {dayName(d)}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map(({ session, period }) => (
            <tr key={`${session}-${period}`} className={period === 0 && session !== week.sessions[0]?.session ? "border-t-2 border-slate-300" : ""}>
              <th scope="row" className="border-b border-slate-100 bg-slate-50 px-2 py-1 text-left font-medium whitespace-nowrap text-slate-700">
                {period === null ? `Buổi ${sessionName(session)}` : (
                  <>
                    {sessionName(session)} <span className="text-slate-500">T{period + 1}</span>
                  </>
                )}
              </th>
              {week.days.map((day) => {
                const chosen = isSelected(day, session, period);
                return (
                  <td
                    key={day}
                    data-stat-cell={period === null ? sessionKey(day, session) : cellKey(day, session, period)}
                    aria-selected={chosen}
                    tabIndex={0}
                    onClick={() => onSelect({ day, session, period })}
                    onKeyDown={(e) => {
                      if (e.key === "Enter" || e.key === " ") {
                        e.preventDefault();
                        onSelect({ day, session, period });
                      }
                    }}
                    className={`cursor-pointer border-b border-l border-slate-100 px-2 py-1 text-center align-middle focus-visible:outline-2 focus-visible:outline-sky-500 ${chosen ? "bg-sky-50 outline-2 -outline-offset-2 outline-sky-600" : "hover:bg-slate-50"}`}
                  >
                    {render({ day, session, period })}
                  </td>
                );
              })}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

export function SideList({ title, empty, items, name }: { title: string; empty: string; items: ReactNode[]; name: string }) {
  return (
    <div data-side-list={name}>
      <h3 className="mb-1 text-[13px] font-semibold text-slate-900">{title}</h3>
      {items.length === 0 ? (
        <p className="text-[13px] text-slate-600">{empty}</p>
      ) : (
        <ul className="max-h-72 space-y-0.5 overflow-auto text-[13px] text-slate-800">{items}</ul>
      )}
    </div>
  );
}

// A name in a side list that wraps like a row of tags.
export function Chip({ children }: { children: ReactNode }) {
  return <li className="mr-1 mb-1 inline-block rounded border border-slate-200 bg-slate-50 px-1.5 text-xs">{children}</li>;
}

export function FreeRoomsList({ rooms }: { rooms: Room[] }) {
  return <SideList name="free-rooms" title={`Phòng học đang trống (${rooms.length})`} empty="Không có phòng trống." items={rooms.map((r) => <Chip key={r.id}>{r.name || r.code}</Chip>)} />;
}

// No day or no session in use: nothing to count until the school's week is set.
export function EmptyWeek() {
  const setActivePage = useAppStore((s) => s.setActivePage);
  return (
    <div className="flex flex-wrap items-center justify-between gap-3 rounded-lg border border-slate-200 bg-white p-4" data-empty-week>
      <p className="text-sm text-slate-600">Chưa bật buổi học hoặc ngày học nào trong Thông tin chung, nên chưa có số liệu thống kê.</p>
      <Button onClick={() => setActivePage("school_info")}>Mở Thông tin chung</Button>
    </div>
  );
}

// The bottleneck heat map of the solver panel: days across, the periods of
// the sessions in use down, each cell the pressure of locks and soft
// avoidances at that period.
import type { SchoolInfo, SlotPressure } from "../../commands/generated";
import { Button } from "../../components/Button";
import { Panel } from "../../components/PageTitle";
import { gridDayCount } from "../../lib/timetable/gridLayout";
import { heatCellLines, heatCellTitle, heatRows, PRESSURE_CLASSES, pressureAt, pressureTone } from "../../lib/timetable/heatMap";
import { dayLabel, sessionLabel } from "../../lib/vocabulary";

export function HeatMapSection({ info, cells, onHide }: { info: SchoolInfo; cells: SlotPressure[]; onHide: () => void }) {
  const days = Array.from({ length: gridDayCount(info) }, (_, d) => d);
  return (
    <Panel
      title="Bản đồ nhiệt điểm nghẽn (Áp lực khóa lịch & né tiết theo từng khung giờ)"
      aside={
        <Button size="sm" onClick={onHide}>
          Ẩn bản đồ nhiệt
        </Button>
      }
    >
      {cells.length > 0 && (
        <table className="w-full table-fixed border-collapse text-[12px]" data-heat-map>
          <thead>
            <tr>
              <th className="w-24 border border-slate-200 bg-slate-50 px-1 text-left font-medium text-slate-600">Buổi / Tiết</th>
              {days.map((d) => (
                <th key={d} className="border border-slate-200 bg-slate-50 py-1 font-semibold text-slate-700">
                  {dayLabel(d)}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {heatRows(info).map(({ session, period }) => (
              <tr key={`${session}-${period}`}>
                <th className="border border-slate-200 bg-slate-50 px-1 text-left font-medium whitespace-nowrap text-slate-600">
                  {sessionLabel(session)} T{period + 1}
                </th>
                {days.map((day) => {
                  const cell = pressureAt(cells, day, session, period);
                  const [first, second] = heatCellLines(cell);
                  return (
                    <td key={day} title={heatCellTitle(cell)} className={`border border-slate-200 px-1 py-0.5 text-center ${PRESSURE_CLASSES[pressureTone(cell?.pressureScore ?? 0)]}`}>
                      <div className="font-semibold tabular-nums">{first}</div>
                      {second && <div className="truncate">{second}</div>}
                    </td>
                  );
                })}
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </Panel>
  );
}

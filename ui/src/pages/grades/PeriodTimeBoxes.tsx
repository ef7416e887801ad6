// The start and end fields of every period of the sessions in use, one box
// per session; shared by the level times and a grade's own times.
import type { SessionInUse } from "../../lib/calendar";
import { CELL_INPUT } from "../../components/DataTable";
import { SESSION_LABELS } from "../../lib/vocabulary";
import { lengthText, withTime, type TimeMap } from "./gradeRules";

export function PeriodTimeBoxes({ sessions, times, onChange, showCount }: { sessions: SessionInUse[]; times: TimeMap; onChange: (next: TimeMap) => void; showCount: boolean }) {
  return (
    <div className="grid gap-3 md:grid-cols-3">
      {sessions.map(({ session, periods }) => (
        <div key={session} className="rounded-md border border-slate-200 p-2">
          <h4 className="mb-1.5 text-[13px] font-semibold">
            Buổi {SESSION_LABELS[session]}
            {showCount && ` (${periods} tiết)`}
          </h4>
          {Array.from({ length: periods }, (_, period) => {
            const key = `${session}_${period}`;
            const range = times[key];
            return (
              <div key={key} className="mb-1 grid grid-cols-[64px_1fr_1fr_56px] items-center gap-1 text-[13px]">
                <span>
                  {SESSION_LABELS[session]} {period + 1}
                </span>
                <input
                  className={CELL_INPUT}
                  placeholder="07:30"
                  aria-label={`Bắt đầu ${SESSION_LABELS[session]} ${period + 1}`}
                  value={range?.start ?? ""}
                  onChange={(e) => onChange(withTime(times, key, "start", e.target.value))}
                />
                <input
                  className={CELL_INPUT}
                  placeholder="08:05"
                  aria-label={`Kết thúc ${SESSION_LABELS[session]} ${period + 1}`}
                  value={range?.end ?? ""}
                  onChange={(e) => onChange(withTime(times, key, "end", e.target.value))}
                />
                <span className="text-right text-slate-600 tabular-nums">{lengthText(range)}</span>
              </div>
            );
          })}
        </div>
      ))}
    </div>
  );
}

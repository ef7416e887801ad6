// Tab "Giáo viên trống tiết": who is free on a day at one period, a whole
// morning or afternoon, or at several periods of one session at once.
import { useState } from "react";
import { Field, SelectInput } from "../../components/Field";
import { Panel } from "../../components/PageTitle";
import { DAY_LABELS } from "../../lib/vocabulary";
import { freeTeachers, usualSubjects, type FreeMode } from "./classSubstitutes";
import { dayPeriodNumber, SESSION_WORDS, sessionPeriods, type CoordinationIndex } from "./coordinationIndex";

export function FreeTab({ index }: { index: CoordinationIndex }) {
  const { morning: m, afternoon: a } = index.counts;
  const [day, setDay] = useState(index.weekdays[0] ?? 0);
  const [mode, setMode] = useState<FreeMode>("period");
  const [periodNumber, setPeriodNumber] = useState(1);
  const [session, setSession] = useState(0);
  const [periods, setPeriods] = useState<number[]>([0]);
  const shownDay = index.weekdays.includes(day) ? day : (index.weekdays[0] ?? 0);
  const teachers = freeTeachers(index, shownDay, mode, periodNumber, session, periods);
  const noneChosen = mode === "periods" && periods.length === 0;

  return (
    <Panel>
      <div className="grid gap-3 md:grid-cols-3" data-coord-free>
        <Field label="Thứ" htmlFor="coord-free-day">
          <SelectInput id="coord-free-day" value={shownDay} onChange={(e) => setDay(Number(e.target.value))}>
            {index.weekdays.map((d) => (
              <option key={d} value={d}>{DAY_LABELS[d]}</option>
            ))}
          </SelectInput>
        </Field>
        <Field label="Khung giờ" htmlFor="coord-free-mode">
          <SelectInput id="coord-free-mode" value={mode} onChange={(e) => setMode(e.target.value as FreeMode)}>
            <option value="period">{`1 tiết cụ thể (Tiết 1–${m + a})`}</option>
            <option value="morning">Nguyên buổi sáng</option>
            <option value="afternoon">Nguyên buổi chiều</option>
            <option value="periods">Chọn nhiều tiết trong buổi</option>
          </SelectInput>
        </Field>
        {mode === "period" && (
          <Field label="Tiết" htmlFor="coord-free-period">
            <SelectInput id="coord-free-period" value={periodNumber} onChange={(e) => setPeriodNumber(Number(e.target.value))}>
              {Array.from({ length: m + a }, (_, i) => (
                <option key={i} value={i + 1}>{`Tiết ${i + 1}`}</option>
              ))}
            </SelectInput>
          </Field>
        )}
        {mode === "periods" && (
          <Field label="Buổi" htmlFor="coord-free-session">
            <SelectInput
              id="coord-free-session"
              value={session}
              onChange={(e) => {
                setSession(Number(e.target.value));
                setPeriods([0]);
              }}
            >
              <option value={0}>{`Buổi sáng (Tiết 1–${m})`}</option>
              <option value={1}>{`Buổi chiều (Tiết ${m + 1}–${m + a})`}</option>
            </SelectInput>
          </Field>
        )}
      </div>
      {mode === "periods" && (
        <div className="mt-3 text-[13px]">
          <div className="mb-1 font-medium text-slate-700">Tích các tiết cần trống đồng thời:</div>
          <div className="flex flex-wrap gap-2">
            {Array.from({ length: sessionPeriods(index.counts, session) }, (_, p) => (
              <label key={p} className="flex items-center gap-1 rounded-full border border-slate-200 px-2 py-0.5">
                <input
                  type="checkbox"
                  className="accent-sky-600"
                  checked={periods.includes(p)}
                  onChange={(e) => setPeriods(e.target.checked ? [...periods, p].sort((x, y) => x - y) : periods.filter((x) => x !== p))}
                />
                {`Tiết ${dayPeriodNumber(index.counts, session, p)} (${SESSION_WORDS[session]})`}
              </label>
            ))}
          </div>
        </div>
      )}
      <h3 className="mt-4 mb-2 text-sm font-semibold text-slate-900">{`Danh sách giáo viên trống tiết (${noneChosen ? 0 : teachers.length} GV)`}</h3>
      {noneChosen ? (
        <p className="text-[13px] text-slate-600">Chưa chọn tiết nào — tích chọn ít nhất 1 tiết ở trên để tìm giáo viên trống cả các tiết đó.</p>
      ) : teachers.length === 0 ? (
        <p className="text-[13px] text-slate-600">Không có giáo viên trống ở khung giờ này.</p>
      ) : (
        <table className="w-full text-[13px]" data-coord-free-list>
          <thead className="text-left text-slate-600">
            <tr className="border-b border-slate-200">
              <th className="py-1.5 pr-2">Mã GV</th>
              <th className="py-1.5 pr-2">Họ và tên</th>
              <th className="py-1.5">Môn hay dạy</th>
            </tr>
          </thead>
          <tbody>
            {teachers.map((t) => (
              <tr key={t.key} className="border-b border-slate-100 hover:bg-slate-50">
                <td className="py-1 pr-2 font-medium">{t.key}</td>
                <td className="py-1 pr-2">{t.full}</td>
                <td className="py-1">{usualSubjects(t)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </Panel>
  );
}

// The fields of the teacher requirement drawer.
import type { SchoolInfo, TeacherConstraint } from "../../commands/generated";
import { sessionsInUse } from "../../lib/calendar";
import { dayLabel, sessionLabel } from "../../lib/vocabulary";
import { LimitInput } from "../../components/LimitInput";
import { WeightInput } from "./WeightInput";
import { calendarBounds, clampWeight, limitSpecs, toggleSoftSlot, type LimitField } from "./teacherRules";

export interface FormState {
  record: TeacherConstraint;
  edited: Set<keyof TeacherConstraint>;
  invalid: Set<string>;
}

type Flag = "oneSessionPerDay" | "noMorningLastAndAfternoonFirst" | "oneLocationPerSession" | "gapBetweenLocations" | "noTwoLocationMoves" | "avoidFirstPeriod" | "avoidLastPeriod";

export function TeacherForm({ info, state, onChange }: { info: SchoolInfo; state: FormState; onChange: (next: FormState) => void }) {
  const specs = new Map(limitSpecs(calendarBounds(info)).map((s) => [s.field, s]));
  const r = state.record;
  const set = <K extends keyof TeacherConstraint>(key: K, value: TeacherConstraint[K]) =>
    onChange({ ...state, record: { ...r, [key]: value }, edited: new Set([...state.edited, key]) });
  const limit = (field: LimitField) => {
    const spec = specs.get(field)!;
    return (
      <LimitInput
        key={field}
        {...spec}
        value={r[field]}
        onChange={(value, valid) => {
          const invalid = new Set(state.invalid);
          if (valid) invalid.delete(field);
          else invalid.add(field);
          onChange({ ...state, record: { ...r, [field]: value }, edited: new Set([...state.edited, field]), invalid });
        }}
      />
    );
  };
  const flag = (key: Flag, label: string) => (
    <label className="flex items-center gap-2 text-[13px]">
      <input type="checkbox" checked={Boolean(r[key])} onChange={(e) => set(key, e.target.checked)} />
      {label}
    </label>
  );
  const sessions = sessionsInUse(info);
  const soft = r.softAvoidSlots ?? [];

  return (
    <div className="flex flex-col gap-4">
      <div className="grid grid-cols-3 gap-3">
        {limit("maxDaysPerWeek")}
        {limit("maxSessionsPerWeek")}
        <label className="flex flex-col gap-1 text-[13px] font-medium text-slate-700">
          Ưu tiên (1–9, mặc định 5)
          <WeightInput value={clampWeight(r.weight)} onChange={(weight) => set("weight", weight)} />
          <span className="text-xs font-normal text-slate-600">
            Mức <b>5</b> là tiêu chuẩn (mặc định). Giảm ưu tiên: <b>1–4</b>; tăng ưu tiên: <b>6–9</b>.
          </span>
        </label>
        {limit("minPeriodsPerSession")}
        {limit("maxPeriodsPerSession")}
        {limit("maxPeriodsPerDay")}
        {limit("maxPeriodsPerSessionPerClass")}
        {limit("maxLessonPlansPerSession")}
        {limit("maxGapsPerSession")}
        {limit("maxConsecutivePeriods")}
      </div>
      <fieldset className="rounded-lg border border-slate-200 p-3">
        <legend className="px-1 text-[13px] font-semibold">Nguyện vọng mềm (tránh khung giờ — phạt theo độ ưu tiên, không chặn cứng):</legend>
        <div className="flex flex-wrap gap-4">
          {flag("avoidFirstPeriod", "Hạn chế tiết đầu buổi (Tiết 1)")}
          {flag("avoidLastPeriod", "Hạn chế tiết cuối buổi")}
        </div>
        <p className="my-2 text-[13px] text-slate-600">Bấm vào ô bên dưới để đánh dấu khung giờ GV muốn né mềm ({soft.length} ô đã chọn):</p>
        <table className="border-collapse text-xs">
          <thead>
            <tr>
              <th className="border border-slate-200 bg-slate-50 px-2 py-1">Buổi / Tiết</th>
              {Array.from({ length: info.daysPerWeek }, (_, d) => (
                <th key={d} className="border border-slate-200 bg-slate-50 px-2 py-1 font-medium">
                  {dayLabel(d)}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {sessions.flatMap(({ session, periods }) =>
              Array.from({ length: periods }, (_, p) => (
                <tr key={`${session}-${p}`}>
                  <th className="border border-slate-200 bg-slate-50 px-2 py-0.5 text-left font-medium">
                    {sessionLabel(session)} T{p + 1}
                  </th>
                  {Array.from({ length: info.daysPerWeek }, (_, d) => {
                    const on = soft.some((s) => s.day === d && s.session === session && s.period === p);
                    return (
                      <td key={d} className="border border-slate-200 p-0">
                        <button type="button" aria-pressed={on} className={`h-6 w-full px-2 ${on ? "bg-amber-50 font-medium text-amber-700" : "text-slate-400 hover:bg-slate-50"}`} onClick={() => set("softAvoidSlots", toggleSoftSlot(r, d, session, p).softAvoidSlots)}>
                          {on ? "Né" : "·"}
                        </button>
                      </td>
                    );
                  })}
                </tr>
              )),
            )}
          </tbody>
        </table>
      </fieldset>
      <fieldset className="rounded-lg border border-slate-200 p-3">
        <legend className="px-1 text-[13px] font-semibold">Giáo viên dạy 2 ca (Sáng & Chiều):</legend>
        <div className="mb-2 grid grid-cols-2 gap-3">
          {limit("maxMorningSessions")}
          {limit("maxAfternoonSessions")}
        </div>
        <div className="flex flex-col gap-1">
          {flag("oneSessionPerDay", "Chỉ dạy 1 buổi / 1 ngày")}
          {flag("noMorningLastAndAfternoonFirst", "Không dạy tiết cuối buổi sáng & tiết đầu buổi chiều")}
        </div>
      </fieldset>
      <fieldset className="rounded-lg border border-slate-200 p-3">
        <legend className="px-1 text-[13px] font-semibold">Ràng buộc nhiều địa điểm:</legend>
        <div className="flex flex-col gap-1">
          {flag("oneLocationPerSession", "Chỉ dạy 1 địa điểm / 1 buổi")}
          {flag("gapBetweenLocations", "Có tiết trống đệm giữa 2 địa điểm")}
          {flag("noTwoLocationMoves", "Không di chuyển 2 lần / 1 buổi")}
        </div>
      </fieldset>
    </div>
  );
}

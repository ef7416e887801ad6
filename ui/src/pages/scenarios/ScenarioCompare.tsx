// "So sánh trực quan 2 phương án (Visual Diff)": two scenarios side by side
// for one class, with the school-wide figures.
import type { ProjectData, Scenario, ScheduleSlot } from "../../commands/generated";
import { Button } from "../../components/Button";
import { SelectInput } from "../../components/Field";
import { Panel } from "../../components/PageTitle";
import { sessionsInUse } from "../../lib/calendar";
import { dayLabel, sessionLabel } from "../../lib/vocabulary";
import { cellKey } from "../../lib/cellKey";
import { changedCellCount, classCellTexts } from "./comparison";
import { signedOneDecimal } from "./scenarioRules";

export interface CompareState {
  a: number;
  b: number;
  classId: number | null;
  slotsA: ScheduleSlot[];
  slotsB: ScheduleSlot[];
}

function Figure({ label, value, tone }: { label: string; value: string; tone?: "good" | "bad" }) {
  const color = tone === "good" ? "text-emerald-600" : tone === "bad" ? "text-red-600" : "text-slate-900";
  return (
    <div className="rounded-md border border-slate-200 p-3">
      <p className="text-xs text-slate-600">{label}</p>
      <p className={`mt-1 text-lg font-semibold tabular-nums ${color}`}>{value}</p>
    </div>
  );
}

export function ScenarioCompare({
  project,
  state,
  onChoose,
  onClass,
  onClose,
}: {
  project: ProjectData;
  state: CompareState;
  onChoose: (a: number, b: number) => void;
  onClass: (classId: number) => void;
  onClose: () => void;
}) {
  const scenarioA = project.scenarios.find((s) => s.id === state.a);
  const scenarioB = project.scenarios.find((s) => s.id === state.b);
  if (!scenarioA || !scenarioB) return null;
  const classId = project.classes.some((c) => c.id === state.classId) ? state.classId : (project.classes[0]?.id ?? null);
  const textsA = classId !== null ? classCellTexts(project, state.slotsA, classId) : new Map<string, string>();
  const textsB = classId !== null ? classCellTexts(project, state.slotsB, classId) : new Map<string, string>();
  const changed = changedCellCount(project, state.slotsA, state.slotsB);
  const rateDiff = (scenarioB.placementRate ?? 0) - (scenarioA.placementRate ?? 0);
  const scoreDiff = (scenarioB.qualityScore ?? 0) - (scenarioA.qualityScore ?? 0);
  const days = Array.from({ length: project.schoolInfo.daysPerWeek }, (_, d) => d);
  const option = (s: Scenario) => (
    <option key={s.id} value={s.id}>
      {`${s.name} (${(s.qualityScore ?? 0).toFixed(1)}đ)`}
    </option>
  );

  return (
    <Panel
      title="So sánh trực quan 2 phương án (Visual Diff)"
      aside={
        <Button size="sm" onClick={onClose}>
          Đóng so sánh
        </Button>
      }
    >
      <div className="mb-3 flex flex-wrap items-end gap-3">
        <label className="flex flex-col gap-1 text-[13px] font-medium">
          Phương án A:
          <SelectInput value={state.a} onChange={(e) => onChoose(Number(e.target.value), state.b)}>
            {project.scenarios.map(option)}
          </SelectInput>
        </label>
        <label className="flex flex-col gap-1 text-[13px] font-medium">
          Phương án B:
          <SelectInput value={state.b} onChange={(e) => onChoose(state.a, Number(e.target.value))}>
            {project.scenarios.map(option)}
          </SelectInput>
        </label>
        <label className="flex flex-col gap-1 text-[13px] font-medium">
          Xem lớp:
          <SelectInput value={classId ?? ""} onChange={(e) => onClass(Number(e.target.value))}>
            {project.classes.map((c) => (
              <option key={c.id} value={c.id}>{`Lớp ${c.name}`}</option>
            ))}
          </SelectInput>
        </label>
      </div>
      <div className="mb-3 grid gap-3 md:grid-cols-3">
        <Figure label="Số ô tiết thay đổi toàn trường" value={`${changed} ô`} />
        <Figure label="Chênh lệch tỷ lệ xếp kín (B − A)" value={`${signedOneDecimal(rateDiff)}%`} />
        <Figure label="Chênh lệch điểm chất lượng (B − A)" value={`${signedOneDecimal(scoreDiff)} điểm`} tone={scoreDiff >= 0 ? "good" : "bad"} />
      </div>
      <div className="overflow-x-auto">
        <table className="w-full border-collapse text-[13px]">
          <thead>
            <tr className="bg-slate-50">
              <th className="border border-slate-200 px-2 py-1.5 text-left font-medium">Buổi / Tiết</th>
              {days.map((d) => (
                <th key={d} className="border border-slate-200 px-2 py-1.5 font-medium">
                  {dayLabel(d)}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {sessionsInUse(project.schoolInfo).flatMap(({ session, periods }) =>
              Array.from({ length: periods }, (_, period) => (
                <tr key={`${session}-${period}`}>
                  <th className="border border-slate-200 px-2 py-1 text-left font-medium whitespace-nowrap">{`${sessionLabel(session)} T${period + 1}`}</th>
                  {days.map((day) => {
                    const key = cellKey(day, session, period);
                    const a = textsA.get(key) ?? "—";
                    const b = textsB.get(key) ?? "—";
                    if (a === b) {
                      return (
                        <td key={day} className="border border-slate-200 px-2 py-1 text-center">
                          {a}
                        </td>
                      );
                    }
                    return (
                      <td key={day} className="border border-amber-300 bg-amber-50 px-2 py-1 text-center" data-diff>
                        <div className="text-red-600 line-through">A: {a}</div>
                        <div className="text-emerald-600">B: {b}</div>
                      </td>
                    );
                  })}
                </tr>
              )),
            )}
          </tbody>
        </table>
      </div>
    </Panel>
  );
}

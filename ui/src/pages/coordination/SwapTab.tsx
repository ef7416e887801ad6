// Tab "Tìm phương án đổi tiết": teacher A owes periods to teacher B; the
// planner ticks B's lessons of a day and gets direct exchanges and, when
// allowed, one-step chains inside one class.
import { useState } from "react";
import { Button } from "../../components/Button";
import { Field, SelectInput } from "../../components/Field";
import { Panel } from "../../components/PageTitle";
import { DAY_LABELS } from "../../lib/vocabulary";
import { cellLabel, lessonsOfDay, type CoordinationIndex } from "./coordinationIndex";
import { StepsTable } from "./FindTab";
import { client } from "../../commands/client";
import { noProposalJudge, proposalJudge, type ProposalJudge } from "./substituteOptions";
import { findSwaps, swapCheck, swapProposals, type SwapPlan, type SwapResult } from "./swapPlans";
import { TeacherPicker } from "./TeacherPicker";

const idOf = (c: { slotId: number; className: string }) => `${c.slotId}|${c.className}`;

export function SwapTab({ index }: { index: CoordinationIndex }) {
  const [a, setA] = useState("");
  const [b, setB] = useState("");
  const [day, setDay] = useState(index.weekdays[0] ?? 0);
  const [mode, setMode] = useState<"direct_only" | "chain_1">("direct_only");
  const [chosen, setChosen] = useState<Set<string>>(new Set());
  const [error, setError] = useState<string | null>(null);
  const [result, setResult] = useState<SwapResult | null>(null);
  const shownDay = index.weekdays.includes(day) ? day : (index.weekdays[0] ?? 0);
  const lessons = index.teacherByKey.has(b) ? lessonsOfDay(index, b, shownDay) : [];
  const chains = mode === "chain_1";

  // Every plan is first asked of the back end's hard test as it would be
  // carried out; only plans it accepts (or could not judge) are offered.
  const run = async () => {
    const picked = lessons.filter((l) => chosen.has(idOf(l)));
    const problem = swapCheck(index, a, b, shownDay, lessons.length, picked.length);
    setError(problem);
    if (problem) {
      setResult(null);
      return;
    }
    const proposals = swapProposals(index, a, b, picked, chains);
    let judge: ProposalJudge = noProposalJudge;
    if (proposals.length > 0) {
      try {
        judge = proposalJudge(proposals, await client.evaluateCoordinationProposals(proposals));
      } catch {
        judge = noProposalJudge;
      }
    }
    setResult(findSwaps(index, a, b, picked, chains, judge));
  };

  const group = (title: string, plans: SwapPlan[]) => (
    <section className="rounded-lg border border-slate-200 p-3" key={title}>
      <h3 className="mb-2 text-sm font-semibold text-slate-900">{`${title} (${plans.length})`}</h3>
      {plans.length === 0 && <p className="text-[13px] text-slate-600">Không có phương án nào thuộc nhóm này trong ngày đã chọn.</p>}
      <ol className="flex flex-col gap-2">
        {plans.map((p, k) => (
          <li key={k} className="rounded-md border border-slate-100 p-2 text-[13px]">
            <div className="mb-1 font-medium">{`Phương án ${k + 1}: ${p.summary}`}</div>
            <StepsTable steps={p.steps} />
          </li>
        ))}
      </ol>
    </section>
  );

  return (
    <div className="flex flex-col gap-4" data-coord-swap>
      <Panel>
        <div className="grid gap-3 md:grid-cols-2 xl:grid-cols-[minmax(0,1fr)_minmax(0,1fr)_140px_minmax(0,1.4fr)]">
          <Field label="Giáo viên nợ tiết (GV A) *">
            <TeacherPicker label="Giáo viên nợ tiết (GV A)" teachers={index.teachers} value={a} onChange={(key) => { setA(key); setResult(null); }} />
          </Field>
          <Field label="Giáo viên cần trả (GV B) *">
            <TeacherPicker
              label="Giáo viên cần trả (GV B)"
              teachers={index.teachers}
              value={b}
              onChange={(key) => {
                setB(key);
                setChosen(new Set());
                setResult(null);
              }}
            />
          </Field>
          <Field label="Thứ" htmlFor="coord-swap-day">
            <SelectInput id="coord-swap-day" value={shownDay} onChange={(e) => { setDay(Number(e.target.value)); setChosen(new Set()); setResult(null); }}>
              {index.weekdays.map((d) => (
                <option key={d} value={d}>{DAY_LABELS[d]}</option>
              ))}
            </SelectInput>
          </Field>
          <Field label="Cách đổi" htmlFor="coord-swap-mode">
            <SelectInput id="coord-swap-mode" value={mode} onChange={(e) => { setMode(e.target.value as typeof mode); setResult(null); }}>
              <option value="direct_only">Chỉ đổi tiết trống (Trực tiếp)</option>
              <option value="chain_1">Cho phép đổi 1 bước (Đổi chuyền cùng lớp)</option>
            </SelectInput>
          </Field>
        </div>
        {index.teacherByKey.has(b) && (
          <div className="mt-3 text-[13px]">
            <div className="mb-1 font-medium text-slate-700">{`Tiết của GV ${b} vào ${DAY_LABELS[shownDay]} — tích đúng lớp/tiết cần trả (${lessons.filter((l) => chosen.has(idOf(l))).length}/${lessons.length})`}</div>
            {lessons.length === 0 ? (
              <p className="text-slate-600">{`GV ${b} không có tiết nào vào ${DAY_LABELS[shownDay]}.`}</p>
            ) : (
              <div className="flex flex-wrap gap-2">
                {lessons.map((l) => (
                  <label key={idOf(l)} className="flex items-center gap-2 rounded-md border border-slate-200 px-2 py-1">
                    <input
                      type="checkbox"
                      className="accent-sky-600"
                      checked={chosen.has(idOf(l))}
                      onChange={(e) => {
                        const next = new Set(chosen);
                        if (e.target.checked) next.add(idOf(l));
                        else next.delete(idOf(l));
                        setChosen(next);
                        setResult(null);
                      }}
                    />
                    <span>{cellLabel(index.counts, l.day, l.session, l.period)}</span>
                    <span>{`Lớp ${l.className}`}</span>
                    <span className="text-slate-600">{l.subjectCode || "chưa rõ môn"}</span>
                  </label>
                ))}
              </div>
            )}
          </div>
        )}
        <div className="mt-3 flex justify-end">
          <Button variant="primary" onClick={() => void run()}>
            Tìm phương án đổi tiết
          </Button>
        </div>
        {error && <div className="mt-3 rounded-md border border-red-200 bg-red-50 px-3 py-2 text-[13px] text-red-700">{error}</div>}
      </Panel>
      {result && (
        <Panel title={`Tìm được ${result.direct.length + result.chainA.length + result.chainB.length} phương án (Đổi trực tiếp: ${result.direct.length} · Đổi chuyền GV A: ${result.chainA.length} · Đổi chuyền GV B: ${result.chainB.length})`}>
          {result.reasons.length > 0 && (
            <div className="mb-3 rounded-md border border-amber-200 bg-amber-50 px-3 py-2 text-[13px] text-amber-800">
              <div className="font-medium">Lý do các tiết đã chọn không đổi trực tiếp được:</div>
              {result.reasons.map((r) => (
                <div key={r}>{`• ${r}`}</div>
              ))}
            </div>
          )}
          <div className="flex flex-col gap-3">
            {group("1. Đổi trực tiếp", result.direct)}
            {chains && group("2. Đổi chuyền GV A (cùng lớp, đổi giờ)", result.chainA)}
            {chains && group("3. Đổi chuyền GV B (cùng lớp, đổi giờ)", result.chainB)}
          </div>
        </Panel>
      )}
    </div>
  );
}

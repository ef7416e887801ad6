// Tab "Tìm phương án": the lessons of one teacher on one day, and for them
// the ranked options (one lesson) or a combined plan (several lessons),
// with the details of each option and the plan copied as text.
import { useState } from "react";
import { Copy } from "lucide-react";
import { Button } from "../../components/Button";
import { ChoiceField, Field, SelectInput, TextInput } from "../../components/Field";
import { Modal } from "../../components/Modal";
import { Panel } from "../../components/PageTitle";
import { DAY_LABELS } from "../../lib/vocabulary";
import { client } from "../../commands/client";
import { useAppStore } from "../../store";
import { COPIED, COPY_REFUSED, copyText } from "./clipboard";
import { cellLabel, lessonsOfDay, type CoordLessonCell, type CoordinationIndex } from "./coordinationIndex";
import { periodLabel, planDay, planText, singleLessonText, type PlanRow } from "./dayPlan";
import {
  candidateProposals,
  KIND_TITLES,
  kindOrder,
  movableLessons,
  moveJudge,
  noProposalJudge,
  optionsForLesson,
  proposalJudge,
  type MoveJudge,
  type ProposalJudge,
  type OptionsByKind,
  type Priority,
  type Situation,
  type SubstituteOption,
} from "./substituteOptions";
import { TeacherPicker } from "./TeacherPicker";

const lessonId = (c: CoordLessonCell) => `${c.slotId}|${c.className}`;

const SITUATION_CHOICES: { id: Situation; label: string }[] = [
  { id: "absent", label: "Thầy/Cô vắng — cần người dạy thay" },
  { id: "need_free", label: "Thầy/Cô cần trống tiết — đổi giờ dạy" },
];

const PRIORITY_CHOICES: { id: Priority; label: string }[] = [
  { id: "school", label: "Ưu tiên đổi tiết" },
  { id: "personal", label: "Ưu tiên dạy thay" },
];

type Result = { kind: "single"; lesson: CoordLessonCell; byKind: OptionsByKind } | { kind: "plan"; rows: PlanRow[] };

// The back end's verdicts for every lesson an option may move, so that no
// exchange or moved lesson breaks a rule the timetable keeps.  A failed
// question leaves those moves unjudged.
async function judgeMoves(index: CoordinationIndex, picked: CoordLessonCell[], situation: Situation): Promise<MoveJudge> {
  const lessons = new Map<number, CoordLessonCell>();
  for (const lesson of picked) for (const l of movableLessons(index, lesson, situation)) lessons.set(l.slotId, l);
  const answers = await Promise.all(
    [...lessons.values()].map(async (l) => {
      try {
        return [l.slotId, await client.evaluateMoveCells("class", l.classId, l.slotId)] as const;
      } catch {
        return null;
      }
    }),
  );
  return moveJudge(new Map(answers.filter((a) => a !== null)), new Map(index.cells.map((c) => [c.slotId, c])));
}

// The back end's hard test on every option the search could offer, carried
// out as it stands (substitutes included), so that only options that break
// no rule the timetable keeps are offered.  A failed question leaves them
// unjudged.
async function judgeProposals(index: CoordinationIndex, picked: CoordLessonCell[], situation: Situation, moves: MoveJudge): Promise<ProposalJudge> {
  const proposals = candidateProposals(index, picked, situation, moves);
  if (proposals.length === 0) return noProposalJudge;
  try {
    return proposalJudge(proposals, await client.evaluateCoordinationProposals(proposals));
  } catch {
    return noProposalJudge;
  }
}

export function FindTab({ index }: { index: CoordinationIndex }) {
  const showToast = useAppStore((s) => s.showToast);
  const [teacherKey, setTeacherKey] = useState("");
  const [day, setDay] = useState(index.weekdays[0] ?? 0);
  const [situation, setSituation] = useState<Situation>("absent");
  const [priority, setPriority] = useState<Priority>("school");
  const [note, setNote] = useState("");
  const [chosen, setChosen] = useState<Set<string>>(new Set());
  const [result, setResult] = useState<Result | null>(null);
  const [picks, setPicks] = useState<Map<number, string>>(new Map());
  const [detail, setDetail] = useState<SubstituteOption | null>(null);
  const [alternatives, setAlternatives] = useState<PlanRow | null>(null);
  const [expanded, setExpanded] = useState(false);

  const shownDay = index.weekdays.includes(day) ? day : (index.weekdays[0] ?? 0);
  const teacher = index.teacherByKey.get(teacherKey);
  const lessons = teacher ? lessonsOfDay(index, teacher.key, shownDay) : [];
  const order = kindOrder(situation, priority);

  const reset = () => {
    setResult(null);
    setPicks(new Map());
    setExpanded(false);
  };
  const selectAll = (key: string, d: number) => setChosen(new Set(index.teacherByKey.has(key) ? lessonsOfDay(index, key, d).map(lessonId) : []));

  const search = async (nextPicks: Map<number, string> = picks) => {
    const picked = lessons.filter((l) => chosen.has(lessonId(l)));
    const judge = await judgeMoves(index, picked, situation);
    const proposals = await judgeProposals(index, picked, situation, judge);
    if (picked.length === 1) setResult({ kind: "single", lesson: picked[0], byKind: optionsForLesson(index, picked[0], situation, judge, proposals) });
    else if (picked.length > 1) setResult({ kind: "plan", rows: planDay(index, picked, situation, priority, nextPicks, judge, proposals) });
  };

  const header = { day: shownDay, teacherKey, situation, priority, note };
  const copy = async (text: string) => {
    if (await copyText(text)) showToast("success", COPIED);
    else showToast("error", COPY_REFUSED);
  };

  return (
    <div className="flex flex-col gap-4" data-coord-find>
      <Panel>
        <div className="grid gap-3 md:grid-cols-2 xl:grid-cols-[minmax(0,1.2fr)_140px_minmax(0,1.5fr)_minmax(0,1fr)]">
          <Field label="Giáo viên cần đổi *">
            <TeacherPicker
              label="Giáo viên cần đổi"
              teachers={index.teachers}
              value={teacherKey}
              placeholder="Tìm mã hoặc tên GV..."
              onChange={(key) => {
                setTeacherKey(key);
                selectAll(key, shownDay);
                reset();
              }}
            />
          </Field>
          <Field label="Thứ trong tuần" htmlFor="coord-find-day">
            <SelectInput
              id="coord-find-day"
              value={shownDay}
              onChange={(e) => {
                const d = Number(e.target.value);
                setDay(d);
                selectAll(teacherKey, d);
                reset();
              }}
            >
              {index.weekdays.map((d) => (
                <option key={d} value={d}>
                  {DAY_LABELS[d]}
                </option>
              ))}
            </SelectInput>
          </Field>
          <ChoiceField
            label="Tình huống"
            id="coord-find-situation"
            value={situation}
            choices={SITUATION_CHOICES}
            onChange={(next) => {
              setSituation(next);
              reset();
            }}
          />
          <ChoiceField
            label="Ưu tiên điều phối"
            id="coord-find-priority"
            value={priority}
            choices={PRIORITY_CHOICES}
            onChange={(next) => {
              setPriority(next);
              reset();
            }}
          />
        </div>
        <div className="mt-3">
          <Field label="Ghi chú lý do (tùy chọn — đưa vào bản sao chép)" htmlFor="coord-find-note">
            <TextInput id="coord-find-note" placeholder="VD: Đi tập huấn Sở GD, nghỉ ốm..." value={note} onChange={(e) => setNote(e.target.value)} />
          </Field>
        </div>
      </Panel>

      {teacher && (
        <Panel
          title={`Các tiết của GV ${teacher.key} vào ${DAY_LABELS[shownDay]} (${lessons.length} tiết)`}
          aside={
            <div className="flex gap-2">
              <Button size="sm" onClick={() => { setChosen(new Set(lessons.map(lessonId))); reset(); }}>
                Chọn tất cả
              </Button>
              <Button size="sm" onClick={() => { setChosen(new Set()); reset(); }}>
                Bỏ chọn tất cả
              </Button>
            </div>
          }
        >
          {lessons.length === 0 ? (
            <p className="text-[13px] text-slate-600">{`GV ${teacher.key} không có tiết dạy nào vào ${DAY_LABELS[shownDay]}.`}</p>
          ) : (
            <div className="flex flex-wrap gap-2">
              {lessons.map((l) => (
                <label key={lessonId(l)} className="flex cursor-pointer items-center gap-2 rounded-md border border-slate-200 px-2 py-1 text-[13px]" data-coord-lesson={lessonId(l)}>
                  <input
                    type="checkbox"
                    className="accent-sky-600"
                    checked={chosen.has(lessonId(l))}
                    onChange={(e) => {
                      const next = new Set(chosen);
                      if (e.target.checked) next.add(lessonId(l));
                      else next.delete(lessonId(l));
                      setChosen(next);
                      reset();
                    }}
                  />
                  <span className="font-medium">{periodLabel(index, l)}</span>
                  <span>Lớp {l.className}</span>
                  <span className="text-slate-600">{l.subjectCode || "chưa rõ môn"}</span>
                  <span className="text-slate-500">{l.subjectName}</span>
                </label>
              ))}
            </div>
          )}
          <div className="mt-3 flex justify-end">
            <Button variant="primary" disabled={lessons.every((l) => !chosen.has(lessonId(l)))} onClick={() => void search()} data-coord-search>
              {`Tìm phương án (${lessons.filter((l) => chosen.has(lessonId(l))).length} tiết)`}
            </Button>
          </div>
        </Panel>
      )}

      {result?.kind === "single" && (
        <Panel
          title={`Tìm được ${order.reduce((n, k) => n + result.byKind[k].length, 0)} phương án cho Lớp ${result.lesson.className} — ${result.lesson.subjectCode || "chưa rõ"} (${cellLabel(index.counts, result.lesson.day, result.lesson.session, result.lesson.period)})`}
          aside={
            <Button size="sm" icon={Copy} onClick={() => void copy(singleLessonText(index, header, result.lesson, order.flatMap((k) => result.byKind[k])))}>
              Sao chép kết quả
            </Button>
          }
        >
          <div className="mb-3 flex flex-wrap gap-2 text-xs">
            {order.map((k) => (
              <span key={k} className="rounded-full bg-slate-100 px-2 py-0.5 text-slate-700">{`Loại ${k}: ${result.byKind[k].length}`}</span>
            ))}
          </div>
          <div className="flex flex-col gap-3">
            {order.map((k) => {
              const options = result.byKind[k];
              const visible = k === 1 && !expanded ? options.slice(0, 3) : options;
              return (
                <section key={k} className="rounded-lg border border-slate-200 p-3" data-coord-kind={k}>
                  <h3 className="mb-2 text-sm font-semibold text-slate-900">{`${KIND_TITLES[k]} (${options.length})`}</h3>
                  {options.length === 0 && (
                    <p className="text-[13px] text-slate-600">
                      {k === 1
                        ? "Không có GV cùng môn, khớp cấp đang trống tiết (dạy thay khác môn không được đề xuất để giữ đúng số tiết)."
                        : "Không tìm thấy phương án khả thi thuộc nhóm này."}
                    </p>
                  )}
                  <ol className="flex flex-col gap-2">
                    {visible.map((o, i) => (
                      <OptionCard key={o.id} option={o} number={i + 1} onDetail={() => setDetail(o)} />
                    ))}
                  </ol>
                  {k === 1 && options.length > 3 && (
                    <Button size="sm" variant="quiet" onClick={() => setExpanded(!expanded)}>
                      {expanded ? "Thu gọn" : `Xem thêm (${options.length - 3})`}
                    </Button>
                  )}
                </section>
              );
            })}
          </div>
        </Panel>
      )}

      {result?.kind === "plan" && (
        <Panel
          title={`Kế hoạch điều phối gộp (${result.rows.filter((r) => r.decision).length}/${result.rows.length} tiết có phương án)`}
          aside={
            <Button size="sm" icon={Copy} onClick={() => void copy(planText(index, header, result.rows))} data-coord-copy-plan>
              Sao chép kế hoạch
            </Button>
          }
        >
          <table className="w-full text-[13px]" data-coord-plan>
            <thead className="text-left text-slate-600">
              <tr className="border-b border-slate-200">
                <th className="py-1.5 pr-2">Tiết gốc</th>
                <th className="py-1.5 pr-2">Loại phương án</th>
                <th className="py-1.5 pr-2">Nội dung đề xuất</th>
                <th className="py-1.5">Thao tác</th>
              </tr>
            </thead>
            <tbody>
              {result.rows.map((row) => (
                <tr key={lessonId(row.lesson)} className="border-b border-slate-100 align-top">
                  <td className="py-1.5 pr-2">
                    <div className="font-medium">{periodLabel(index, row.lesson)}</div>
                    <div className="text-slate-600">{`Lớp ${row.lesson.className} • ${row.lesson.subjectCode || "?"}`}</div>
                  </td>
                  <td className="py-1.5 pr-2">{row.decision ? row.decision.typeLabel : "Chưa có phương án"}</td>
                  <td className="py-1.5 pr-2">
                    {row.decision ? (
                      <>
                        <div>{row.decision.summary}</div>
                        {row.decision.s2Label && <div className="text-slate-600">{`Tiết trả/dời: ${row.decision.s2Label}`}</div>}
                      </>
                    ) : (
                      <div className="text-red-700">{row.failure}</div>
                    )}
                    {[...(row.decision?.warnings ?? []), ...row.warnings].map((w) => (
                      <div key={w} className="text-amber-700">{w}</div>
                    ))}
                  </td>
                  <td className="py-1.5">
                    <div className="flex flex-col items-start gap-1">
                      {row.decision && (
                        <Button size="sm" variant="quiet" onClick={() => setDetail(row.decision)}>
                          Chi tiết
                        </Button>
                      )}
                      {row.options.length > 1 && (
                        <Button size="sm" variant="quiet" onClick={() => setAlternatives(row)}>
                          {`Phương án khác (${row.options.length})`}
                        </Button>
                      )}
                    </div>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </Panel>
      )}

      <Modal open={detail !== null} onClose={() => setDetail(null)} title={detail?.typeLabel ?? ""} width={720} footer={<Button onClick={() => setDetail(null)}>Đóng</Button>}>
        {detail && <OptionDetail option={detail} />}
      </Modal>
      <Modal open={alternatives !== null} onClose={() => setAlternatives(null)} title="Chọn phương án thay thế cho tiết" width={760}>
        {alternatives && (
          <ol className="flex flex-col gap-2">
            {alternatives.options.map((o, i) => (
              <li key={o.id} className="rounded-md border border-slate-200 p-2 text-[13px]">
                <div className="font-medium">{`${i + 1}. [${o.typeLabel}] ${o.summary}`}</div>
                <Button
                  size="sm"
                  className="mt-1"
                  onClick={() => {
                    const next = new Map(picks).set(alternatives.lesson.slotId, o.id);
                    setPicks(next);
                    setAlternatives(null);
                    void search(next);
                  }}
                >
                  Dùng phương án này
                </Button>
              </li>
            ))}
          </ol>
        )}
      </Modal>
    </div>
  );
}

function OptionCard({ option, number, onDetail }: { option: SubstituteOption; number: number; onDetail: () => void }) {
  return (
    <li className="rounded-md border border-slate-200 bg-white p-2 text-[13px]" data-coord-option={option.id}>
      <div className="flex items-start gap-2">
        <span className="font-semibold text-sky-700 tabular-nums">{number}.</span>
        <span className="flex-1 text-slate-900">{option.summary}</span>
        <Button size="sm" variant="quiet" onClick={onDetail}>
          Xem chi tiết
        </Button>
      </div>
      {option.balanceNote && <div className="mt-1 text-slate-600">{option.balanceNote}</div>}
      <div className="mt-1 flex flex-wrap gap-3 text-slate-600">
        <span>{`GV liên quan: ${option.teachersInvolved.join(", ")}`}</span>
        <span>{`Ảnh hưởng: ${option.affectedTeachersCount} GV / ${option.affectedSlotsCount} slot`}</span>
        <span className={option.evidence === "Đủ căn cứ TKB" ? "text-emerald-700" : "text-amber-700"}>{option.evidence}</span>
      </div>
      {option.warnings.map((w) => (
        <div key={w} className="mt-1 text-amber-700">{w}</div>
      ))}
    </li>
  );
}

export function OptionDetail({ option }: { option: SubstituteOption }) {
  return (
    <div className="flex flex-col gap-2 text-[13px]">
      <p className="text-slate-900">{option.summary}</p>
      {option.balanceNote && <p className="text-slate-600">{option.balanceNote}</p>}
      <StepsTable steps={option.steps} />
    </div>
  );
}

export function StepsTable({ steps }: { steps: SubstituteOption["steps"] }) {
  return (
    <table className="w-full text-[13px]">
      <thead className="text-left text-slate-600">
        <tr className="border-b border-slate-200">
          <th className="py-1 pr-2">Khung giờ / Lớp</th>
          <th className="py-1 pr-2">Trước khi đổi</th>
          <th className="py-1">Sau khi đổi</th>
        </tr>
      </thead>
      <tbody>
        {steps.map((s, i) => (
          <tr key={i} className="border-b border-slate-100">
            <td className="py-1 pr-2">{s.context}</td>
            <td className="py-1 pr-2">{s.before}</td>
            <td className="py-1">{s.after}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

// Tab "Xem theo lớp (Dạy thay)": one class's week; a click on a lesson
// lists the free teachers ranked as substitutes and the lessons of the
// class that could be swapped for the day, and records the choice in the
// substitution log, which is listed below.
import { useEffect, useMemo, useState } from "react";
import { Trash2 } from "lucide-react";
import { client } from "../../commands/client";
import { Button, IconButton } from "../../components/Button";
import { Field, SelectInput, TextInput } from "../../components/Field";
import { Panel } from "../../components/PageTitle";
import { useProjectCommand } from "../../components/useProjectCommand";
import { exceptionAt, sessionsInUse } from "../../lib/calendar";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";
import { useAppStore } from "../../store";
import {
  classProposals,
  classWeek,
  shortCellText,
  substituteBreaks,
  substituteSuggestions,
  substitutionRecord,
  swapRecord,
  swapSuggestions,
  type ClassCell,
  type ClassLesson,
  type SubstituteFilter,
} from "./classSubstitutes";
import { cellKey } from "../../lib/cellKey";
import { clampedDays, type CoordinationIndex } from "./coordinationIndex";
import { noProposalJudge, proposalJudge, type ProposalJudge } from "./substituteOptions";
import { DateInput } from "../../components/DateInput";
import { isoToVietnamese, todayLocal } from "../../lib/dates";


// The back end's hard test on every swap and substitute the side panel may
// offer for the chosen cell, each carried out as it stands; until it
// answers (or when the question fails) nothing is known against them.
function useProposalJudge(index: CoordinationIndex, classId: number | null, cell: ClassCell): { judge: ProposalJudge; answered: boolean } {
  const [answer, setAnswer] = useState<{ key: string; judge: ProposalJudge } | null>(null);
  const key = `${classId}|${cell.day}|${cell.session}|${cell.period}`;
  useEffect(() => {
    let current = true;
    // The free teachers of the cell, whatever filter is shown.
    const free = classId === null ? [] : substituteSuggestions(index, classId, cell, "all", "").map((s) => s.teacher.id);
    const proposals = classId === null ? [] : classProposals(index, classId, cell, free);
    const settle = (judge: ProposalJudge) => {
      if (current) setAnswer({ key, judge });
    };
    if (proposals.length === 0) settle(noProposalJudge);
    else
      client.evaluateCoordinationProposals(proposals).then(
        (verdicts) => settle(proposalJudge(proposals, verdicts)),
        () => settle(noProposalJudge),
      );
    return () => {
      current = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [index, key]);
  return answer && answer.key === key ? { judge: answer.judge, answered: true } : { judge: noProposalJudge, answered: false };
}

export function ByClassTab({ index }: { index: CoordinationIndex }) {
  const project = index.project;
  const run = useProjectCommand();
  const showToast = useAppStore((s) => s.showToast);
  const [classChoice, setClassChoice] = useState<number | null>(null);
  const sessions = sessionsInUse(project.schoolInfo);
  const [cell, setCell] = useState<ClassCell>({ day: 0, session: sessions[0]?.session ?? 0, period: 0 });
  const [date, setDate] = useState(() => todayLocal());
  const [note, setNote] = useState("");
  const [filter, setFilter] = useState<SubstituteFilter>("all");

  const schoolClass = project.classes.find((c) => c.id === classChoice) ?? project.classes[0];
  const days = clampedDays(project.schoolInfo.daysPerWeek);
  const week = useMemo(() => (schoolClass ? classWeek(index, schoolClass.id) : new Map<string, ClassLesson>()), [index, schoolClass]);
  const lesson = week.get(cellKey(cell.day, cell.session, cell.period)) ?? null;
  const classId = schoolClass?.id ?? null;
  const judge = useProposalJudge(index, classId, cell);
  const suggestions = schoolClass ? substituteSuggestions(index, schoolClass.id, cell, filter, date) : [];
  const swaps = schoolClass ? swapSuggestions(index, schoolClass.id, cell, judge.judge) : [];

  const record = async (substituteTeacherId: number) => {
    if (!lesson || !schoolClass) {
      showToast("error", "Hãy chọn một ô tiết học cụ thể của lớp trước khi ghi sổ dạy thay.");
      return;
    }
    const item = substitutionRecord(lesson, schoolClass.id, cell, date, substituteTeacherId, note);
    if (await run(() => client.insertSubstitutionLog(item), "Đã lưu phân công dạy thay vào nhật ký.")) setNote("");
  };

  const recordSwap = async (other: (typeof swaps)[number]) => {
    if (!lesson || !schoolClass) {
      showToast("error", "Hãy chọn một ô tiết học cụ thể của lớp trước khi ghi sổ dạy thay.");
      return;
    }
    const item = swapRecord(lesson, schoolClass.id, cell, date, other, note);
    if (await run(() => client.insertSubstitutionLog(item), "Đã ghi nhận đổi tiết tạm thời giữa 2 giáo viên.")) setNote("");
  };

  const className = (id: number) => project.classes.find((c) => c.id === id)?.name ?? "?";
  const subjectCode = (id: number) => project.subjects.find((s) => s.id === id)?.code ?? "?";
  const teacherCode = (id: number | null | undefined) => (id != null ? (project.teachers.find((t) => t.id === id)?.code ?? "?") : "?");

  return (
    <div className="flex flex-col gap-4" data-coord-by-class>
      {schoolClass ? (
        <div className="grid gap-4 lg:grid-cols-[minmax(0,1fr)_380px]">
          <Panel>
            <div className="mb-2 flex flex-wrap items-center gap-2">
              <label htmlFor="coord-class" className="text-[13px] font-medium text-slate-700">
                Chọn lớp cần tra cứu dạy thay:
              </label>
              <SelectInput id="coord-class" value={schoolClass.id} onChange={(e) => setClassChoice(Number(e.target.value))}>
                {project.classes.map((c) => (
                  <option key={c.id} value={c.id}>{`Lớp ${c.name}`}</option>
                ))}
              </SelectInput>
            </div>
            <p className="mb-2 text-xs text-slate-600">Nhấp vào tiết cần dạy thay để lọc GV rảnh phù hợp & ghi sổ bên phải</p>
            <div className="overflow-auto">
              <table className="w-full table-fixed border-collapse text-[13px]" data-coord-class-week>
                <thead>
                  <tr className="bg-slate-50 text-slate-600">
                    <th className="w-28 border border-slate-200 px-2 py-1 text-left whitespace-nowrap">Buổi / Tiết</th>
                    {Array.from({ length: days }, (_, d) => (
                      <th key={d} className="border border-slate-200 px-2 py-1">{DAY_LABELS[d]}</th>
                    ))}
                  </tr>
                </thead>
                <tbody>
                  {sessions.flatMap(({ session, periods }) =>
                    Array.from({ length: periods }, (_, period) => (
                      <tr key={`${session}-${period}`}>
                        <th className="border border-slate-200 px-2 py-1 text-left font-medium whitespace-nowrap text-slate-600">{`${SESSION_LABELS[session]} T${period + 1}`}</th>
                        {Array.from({ length: days }, (_, day) => {
                          const at = { day, session, period };
                          const exception = exceptionAt(project, "class", schoolClass.id, day, session, period);
                          const here = exception ? null : week.get(cellKey(day, session, period));
                          const selected = cell.day === day && cell.session === session && cell.period === period;
                          return (
                            <td key={day} className="border border-slate-200 p-0">
                              <button
                                type="button"
                                data-coord-cell={cellKey(day, session, period)}
                                onClick={() => setCell(at)}
                                className={`flex h-10 w-full flex-col items-center justify-center px-1 text-center ${selected ? "bg-sky-100 ring-2 ring-sky-500 ring-inset" : "hover:bg-slate-50"}`}
                              >
                                {exception ? (
                                  <span className="text-slate-500">{exception.name}</span>
                                ) : here ? (
                                  <>
                                    <span className="font-semibold text-slate-900">{here.view.subjectCode}</span>
                                    <span className="text-xs text-slate-600">{here.view.teacherCode}</span>
                                  </>
                                ) : (
                                  <span className="text-slate-400">—</span>
                                )}
                              </button>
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

          <Panel title={`${DAY_LABELS[cell.day]} — ${SESSION_LABELS[cell.session]} Tiết ${cell.period + 1}`}>
            <div className="flex flex-col gap-3 text-[13px]" data-coord-side data-coord-judged={judge.answered ? "" : undefined}>
              {lesson ? (
                <div>
                  <div className="font-medium">{`Lớp ${schoolClass.name}: ${lesson.view.subjectCode} (${lesson.view.subjectName})`}</div>
                  <div className="text-slate-600">{`GV đang dạy: ${lesson.view.teacherFull} (${lesson.view.teacherCode})`}</div>
                </div>
              ) : (
                <div className="text-slate-600">Chưa có tiết</div>
              )}
              <Field label="Ngày áp dụng:" htmlFor="coord-date">
                <DateInput id="coord-date" value={date} onChange={(v) => setDate(v)} />
              </Field>
              <Field label="Ghi chú (lý do vắng):" htmlFor="coord-note">
                <TextInput id="coord-note" placeholder="VD: Nghỉ ốm, tập huấn..." value={note} onChange={(e) => setNote(e.target.value)} />
              </Field>
              <Field label="Bộ lọc giáo viên rảnh:" htmlFor="coord-filter">
                <SelectInput id="coord-filter" value={filter} onChange={(e) => setFilter(e.target.value as SubstituteFilter)}>
                  <option value="all">Tất cả giáo viên đang rảnh</option>
                  <option value="teaches_class">{`GV rảnh và có dạy lớp ${schoolClass.name}`}</option>
                  <option value="teaches_subject">GV rảnh và dạy được môn đang chọn</option>
                </SelectInput>
              </Field>
              <div>
                <h3 className="mb-1 font-semibold text-slate-900">
                  {suggestions.length > 0 ? `Đề xuất GV dạy thay phù hợp (${suggestions.length} GV)` : "Không có giáo viên phù hợp bộ lọc."}
                </h3>
                <ul className="flex max-h-80 flex-col gap-1 overflow-auto">
                  {suggestions.map((s) => {
                    const breaks = substituteBreaks(lesson, s.teacher.id, judge.judge);
                    return (
                    <li key={s.teacher.key} className="flex items-center gap-2 rounded-md border border-slate-200 px-2 py-1" data-coord-suggestion={s.teacher.key} data-coord-breaks={breaks ?? undefined}>
                      <span className="w-9 font-semibold text-sky-700 tabular-nums">{`${s.score}đ`}</span>
                      <div className="min-w-0 flex-1">
                        <div>
                          <b>{s.teacher.key}</b> {s.teacher.full}
                        </div>
                        <div className="flex flex-wrap gap-1 text-[11px]">
                          {s.sameSubject && <Badge tone="emerald">Cùng môn</Badge>}
                          {s.sameGroup && <Badge tone="sky">Cùng tổ</Badge>}
                          {s.teachesClass && <Badge tone="sky">Dạy lớp này</Badge>}
                          {s.busySameSession && <Badge tone="slate">Đang có tiết trong buổi</Badge>}
                          <Badge tone="slate">{`Tháng: ${s.monthCount} lượt`}</Badge>
                        </div>
                        {breaks && <div className="text-[11px] text-red-700">{`Vi phạm ràng buộc cứng: ${breaks}`}</div>}
                      </div>
                      {lesson && (
                        <Button size="sm" title="Phân công dạy thay và lưu vào sổ" onClick={() => void record(s.teacher.id)}>
                          Chọn
                        </Button>
                      )}
                    </li>
                    );
                  })}
                </ul>
              </div>
              <div>
                <h3 className="mb-1 font-semibold text-slate-900">{`Gợi ý đổi tiết tạm thời cùng lớp (${swaps.length})`}</h3>
                {swaps.length === 0 && <p className="text-slate-600">Chưa tìm thấy tiết cùng lớp có thể đổi chéo 2 chiều không trùng lịch.</p>}
                <ul className="flex flex-col gap-1">
                  {swaps.map((other) => (
                    <li key={other.slot.id} className="flex items-center gap-2 rounded-md border border-slate-200 px-2 py-1">
                      <div className="min-w-0 flex-1">
                        <div className="font-medium">{`${shortCellText(other.slot.day, other.slot.session, other.slot.period)} • ${other.subjectCode}`}</div>
                        <div className="text-slate-600">{`Đổi chéo với GV ${other.teacherFull} (${other.teacherCode})`}</div>
                      </div>
                      <Button size="sm" onClick={() => void recordSwap(other)}>
                        Đổi tạm
                      </Button>
                    </li>
                  ))}
                </ul>
              </div>
            </div>
          </Panel>
        </div>
      ) : (
        <Panel>
          <p className="text-[13px] text-slate-600">Chưa có lớp nào trong dự án.</p>
        </Panel>
      )}

      {project.substitutionLogs.length > 0 && (
        <Panel title={`Sổ lịch sử phân công dạy thay & đổi tiết tạm (${project.substitutionLogs.length})`}>
          <table className="w-full text-[13px]" data-coord-log>
            <thead className="text-left text-slate-600">
              <tr className="border-b border-slate-200">
                <th className="py-1.5 pr-2">Ngày</th>
                <th className="py-1.5 pr-2">Loại</th>
                <th className="py-1.5 pr-2">Thời điểm</th>
                <th className="py-1.5 pr-2">Lớp / Môn</th>
                <th className="py-1.5 pr-2">GV vắng</th>
                <th className="py-1.5 pr-2">GV dạy thay / đổi</th>
                <th className="py-1.5 pr-2">Ghi chú</th>
                <th className="py-1.5" />
              </tr>
            </thead>
            <tbody>
              {project.substitutionLogs.map((log) => (
                <tr key={log.id} className="border-b border-slate-100 hover:bg-slate-50" data-coord-log-row={log.id}>
                  <td className="py-1 pr-2 tabular-nums">{isoToVietnamese(log.date)}</td>
                  <td className="py-1 pr-2">{log.kind === "swap" ? "Đổi tạm" : "Dạy thay"}</td>
                  <td className="py-1 pr-2">{shortCellText(log.day, log.session, log.period)}</td>
                  <td className="py-1 pr-2">{`${className(log.classId)} — ${subjectCode(log.subjectId)}`}</td>
                  <td className="py-1 pr-2">{teacherCode(log.absentTeacherId)}</td>
                  <td className="py-1 pr-2">{teacherCode(log.substituteTeacherId)}</td>
                  <td className="py-1 pr-2">{log.note || "—"}</td>
                  <td className="py-1">
                    <IconButton icon={Trash2} title="Xóa bản ghi" onClick={() => void run(() => client.deleteSubstitutionLog(log.id), "Đã xóa bản ghi dạy thay / đổi tiết.")} />
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </Panel>
      )}
    </div>
  );
}

const BADGE_TONES = {
  emerald: "bg-emerald-50 text-emerald-700",
  sky: "bg-sky-50 text-sky-700",
  slate: "bg-slate-100 text-slate-600",
};

function Badge({ tone, children }: { tone: keyof typeof BADGE_TONES; children: string }) {
  return <span className={`rounded px-1.5 py-0.5 ${BADGE_TONES[tone]}`}>{children}</span>;
}

// Tabs "Lịch bận GV" and "Ngoại lệ môn học": a teacher's week with his
// lessons, fixed busy marks and the coordination's own marks (a click on a
// free or marked cell toggles a mark), and the extra subjects a teacher can
// stand in for.
import { useState } from "react";
import { Trash2 } from "lucide-react";
import { client } from "../../commands/client";
import { Button, IconButton } from "../../components/Button";
import { Panel } from "../../components/PageTitle";
import { useProjectCommand } from "../../components/useProjectCommand";
import { DAY_LABELS } from "../../lib/vocabulary";
import { cellKey } from "../../lib/cellKey";
import { dayPeriodNumber, teacherCellKey, type CoordinationIndex } from "./coordinationIndex";
import { TeacherPicker } from "./TeacherPicker";

export type BusyCellState = { kind: "lesson"; text: string } | { kind: "fixed" } | { kind: "marked" } | { kind: "free" };

export function busyCellState(index: CoordinationIndex, key: string, day: number, session: number, period: number): BusyCellState {
  const lessons = index.teacherByKey.get(key)?.lessons.get(cellKey(day, session, period));
  if (lessons && lessons.length > 0) return { kind: "lesson", text: `${lessons[0].className} • ${lessons[0].subjectCode}` };
  const at = teacherCellKey(key, day, session, period);
  if (index.fixedBusy.has(at)) return { kind: "fixed" };
  if (index.coordBusy.has(at)) return { kind: "marked" };
  return { kind: "free" };
}

export function BusyTab({ index }: { index: CoordinationIndex }) {
  const run = useProjectCommand();
  const [choice, setChoice] = useState("");
  const teacher = index.teacherByKey.get(choice) ?? index.teachers[0];
  if (!teacher) return <Panel><p className="text-[13px] text-slate-600">Chưa có giáo viên nào trong dự án.</p></Panel>;
  const rows = [
    ...Array.from({ length: index.counts.morning }, (_, p) => ({ session: 0, period: p, tag: "S" })),
    ...Array.from({ length: index.counts.afternoon }, (_, p) => ({ session: 1, period: p, tag: "C" })),
  ];
  return (
    <Panel>
      <div className="mb-3 max-w-md">
        <div className="mb-1 text-[13px] font-medium text-slate-700">Chọn giáo viên xem / bổ sung lịch bận</div>
        <TeacherPicker label="Chọn giáo viên xem / bổ sung lịch bận" teachers={index.teachers} value={teacher.key} onChange={setChoice} />
      </div>
      <div className="mb-2 flex flex-wrap gap-3 text-xs">
        <span className="rounded bg-slate-200 px-2 py-0.5 text-slate-700">Nghỉ cố định từ TKB chính</span>
        <span className="rounded bg-amber-100 px-2 py-0.5 text-amber-800">Đánh dấu bận thêm (Điều phối)</span>
      </div>
      <p className="mb-2 text-[13px] text-slate-600">
        Lịch dạy và lịch nghỉ cố định của TKB chính được tự động tổng hợp. Bạn có thể bấm vào ô trống để đánh dấu thêm lịch bận riêng cho Điều phối (không làm thay đổi TKB chính).
      </p>
      <table className="w-full table-fixed border-collapse text-[13px]" data-coord-busy>
        <thead>
          <tr className="bg-slate-50 text-slate-600">
            <th className="w-24 border border-slate-200 px-2 py-1 text-left">Tiết</th>
            {index.weekdays.map((d) => (
              <th key={d} className="border border-slate-200 px-2 py-1">{DAY_LABELS[d]}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map(({ session, period, tag }) => (
            <tr key={`${session}-${period}`}>
              <th className="border border-slate-200 px-2 py-1 text-left font-medium text-slate-600">{`Tiết ${dayPeriodNumber(index.counts, session, period)} (${tag})`}</th>
              {index.weekdays.map((day) => {
                const state = busyCellState(index, teacher.key, day, session, period);
                const clickable = state.kind === "free" || state.kind === "marked";
                const tone =
                  state.kind === "lesson" ? "bg-sky-50 text-slate-900" : state.kind === "fixed" ? "bg-slate-200 text-slate-700" : state.kind === "marked" ? "bg-amber-100 text-amber-800" : "text-slate-400 hover:bg-slate-50";
                return (
                  <td key={day} className="border border-slate-200 p-0">
                    <button
                      type="button"
                      disabled={!clickable}
                      data-coord-busy-cell={cellKey(day, session, period)}
                      className={`h-9 w-full px-1 text-center disabled:cursor-default ${tone}`}
                      onClick={() => void run(() => client.toggleCoordTeacherBusy(teacher.id, day, session, period))}
                    >
                      {state.kind === "lesson" ? state.text : state.kind === "fixed" ? "Nghỉ (TKB chính)" : state.kind === "marked" ? "Bận ✕" : "Trống"}
                    </button>
                  </td>
                );
              })}
            </tr>
          ))}
        </tbody>
      </table>
    </Panel>
  );
}

export function ExceptionsTab({ index }: { index: CoordinationIndex }) {
  const run = useProjectCommand();
  const project = index.project;
  const [choice, setChoice] = useState("");
  const teacher = index.teacherByKey.get(choice) ?? index.teachers[0];
  const stored = (id: number) => project.coordSubjectExceptions.filter((e) => e.teacherId === id).map((e) => e.subjectId);
  const [ticked, setTicked] = useState<{ teacherId: number; ids: Set<number> } | null>(null);
  if (!teacher) return <Panel><p className="text-[13px] text-slate-600">Chưa có giáo viên nào trong dự án.</p></Panel>;
  const current = ticked && ticked.teacherId === teacher.id ? ticked.ids : new Set(stored(teacher.id));
  const taught = [...teacher.subjects].sort((a, b) => a.localeCompare(b));
  const offered = index.subjects.filter((s) => !teacher.subjects.has(s.code));
  const byTeacher = new Map<number, typeof project.coordSubjectExceptions>();
  for (const e of project.coordSubjectExceptions) byTeacher.set(e.teacherId, [...(byTeacher.get(e.teacherId) ?? []), e]);
  const subject = (id: number) => project.subjects.find((s) => s.id === id);

  return (
    <div className="flex flex-col gap-4">
      <Panel>
        <div className="mb-3 max-w-md">
          <div className="mb-1 text-[13px] font-medium text-slate-700">Chọn giáo viên khai báo môn dạy thêm (ngoài TKB)</div>
          <TeacherPicker
            label="Chọn giáo viên khai báo môn dạy thêm (ngoài TKB)"
            teachers={index.teachers}
            value={teacher.key}
            onChange={(key) => {
              setChoice(key);
              setTicked(null);
            }}
          />
        </div>
        <p className="mb-2 text-[13px] text-slate-700">
          {`Các môn GV ${teacher.key} đã dạy trong TKB: ${taught.length > 0 ? taught.join(", ") : "Chưa có"}. Tích các môn dưới đây nếu GV có thể dạy thêm:`}
        </p>
        <div className="flex flex-wrap gap-2 text-[13px]" data-coord-extra-subjects>
          {offered.map((s) => (
            <label key={s.id} className="flex items-center gap-1 rounded-md border border-slate-200 px-2 py-0.5">
              <input
                type="checkbox"
                className="accent-sky-600"
                checked={current.has(s.id)}
                onChange={(e) => {
                  const next = new Set(current);
                  if (e.target.checked) next.add(s.id);
                  else next.delete(s.id);
                  setTicked({ teacherId: teacher.id, ids: next });
                }}
              />
              {`${s.code} ${s.name}`}
            </label>
          ))}
        </div>
        <div className="mt-3 flex justify-end">
          <Button
            variant="primary"
            onClick={() =>
              void run(() => client.saveCoordSubjectExceptions(teacher.id, [...current]), `Đã lưu ngoại lệ môn học cho GV ${teacher.key}.`).then(
                (ok) => ok && setTicked(null),
              )
            }
          >
            Lưu ngoại lệ
          </Button>
        </div>
      </Panel>
      <Panel title="Danh sách ngoại lệ môn học hiện có">
        {byTeacher.size === 0 ? (
          <p className="text-[13px] text-slate-600">Chưa khai báo ngoại lệ môn học nào.</p>
        ) : (
          <table className="w-full text-[13px]">
            <thead className="text-left text-slate-600">
              <tr className="border-b border-slate-200">
                <th className="py-1.5 pr-2">Giáo viên</th>
                <th className="py-1.5 pr-2">Môn dạy thêm</th>
                <th className="py-1.5 pr-2">Ngày khai báo</th>
                <th className="py-1.5">Xóa</th>
              </tr>
            </thead>
            <tbody>
              {[...byTeacher.entries()].map(([teacherId, rows]) => {
                const t = index.teacherById.get(teacherId);
                const latest = rows.map((r) => r.createdAt).filter(Boolean).sort().at(-1);
                return (
                  <tr key={teacherId} className="border-b border-slate-100">
                    <td className="py-1 pr-2">
                      <b>{t?.key ?? "?"}</b> {t?.full}
                    </td>
                    <td className="py-1 pr-2">{rows.map((r) => `${subject(r.subjectId)?.code ?? "?"} (${subject(r.subjectId)?.name ?? "?"})`).join(", ")}</td>
                    <td className="py-1 pr-2 tabular-nums">{latest ?? "—"}</td>
                    <td className="py-1">
                      <IconButton
                        icon={Trash2}
                        title="Xóa"
                        onClick={() => void run(() => client.deleteCoordSubjectExceptions(teacherId), `Đã xóa ngoại lệ môn của GV ${t?.key ?? "?"}.`)}
                      />
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        )}
      </Panel>
    </div>
  );
}

// The move-plan panel: the planner's options for a drag that cannot simply
// move or swap, the main change and the secondary moves by class, the
// constraints a plan would lift, and one teacher's week before and after.
// Applying is the host view's action; the panel only reports the choice.
import { useEffect, useMemo, useState } from "react";
import type { MovePreview, PlannedMove, ProjectData } from "../../commands/generated";
import { exceptionAt } from "../../lib/calendar";
import type { LessonView } from "../../lib/lessonView";
import { gridDayCount, gridRows, gridSessions } from "../../lib/timetable/gridLayout";
import { cellShortLabel, SESSION_INITIALS } from "../../lib/timetable/dropVerdicts";
import { optionButtonLabel, readPlan } from "../../lib/timetable/movePlan";
import { dayLabel } from "../../lib/vocabulary";
import { Button } from "../Button";
import { Modal } from "../Modal";

const fromText = (m: PlannedMove) => cellShortLabel(m.fromDay, m.fromSession, m.fromPeriod);
const toText = (m: PlannedMove) => cellShortLabel(m.toDay, m.toSession, m.toPeriod);

export function MovePlanPanel({
  project,
  lessons,
  options,
  primarySlotIds,
  onApply,
  onClose,
  onForcedDrop,
}: {
  project: ProjectData;
  lessons: LessonView[];
  options: MovePreview[];
  primarySlotIds: number[];
  onApply: (plan: MovePreview) => Promise<void>;
  onClose: () => void;
  onForcedDrop?: () => void;
}) {
  const [chosen, setChosen] = useState(0);
  const [step, setStep] = useState(0);
  const [teacherId, setTeacherId] = useState<number | null>(null);
  const [applying, setApplying] = useState(false);
  const lessonsById = useMemo(() => new Map(lessons.map((l) => [l.slot.id, l])), [lessons]);
  const plan = options[Math.min(chosen, options.length - 1)];
  const reading = useMemo(() => readPlan(project, plan, lessonsById, primarySlotIds), [project, plan, lessonsById, primarySlotIds]);

  useEffect(() => setChosen(0), [options]);
  useEffect(() => {
    setStep(0);
    setTeacherId(reading.moves[0]?.teacherId ?? reading.teachers[0]?.id ?? null);
  }, [reading]);

  const affected = reading.teachers.some((t) => t.id === teacherId);
  const shownTeacher = affected ? teacherId : (reading.moves[step]?.teacherId ?? reading.teachers[0]?.id ?? null);
  const stepMove = reading.moves[step];
  const highlighted = stepMove && stepMove.teacherId === shownTeacher ? stepMove : reading.moves.find((m) => m.teacherId === shownTeacher);
  const broken = plan.brokenConstraints.length;
  const secondaryCount = reading.moves.length - reading.main.length;

  async function apply() {
    if (applying) return;
    setApplying(true);
    try {
      await onApply(plan);
    } finally {
      setApplying(false);
    }
  }

  const moveButton = (move: PlannedMove, text: string) => {
    const index = reading.moves.indexOf(move);
    return (
      <button
        key={`${move.slotId}-${index}`}
        type="button"
        onClick={() => {
          setStep(index);
          if (move.teacherId != null) setTeacherId(move.teacherId);
        }}
        className={`block w-full rounded-md border px-2 py-1 text-left text-[13px] ${index === step ? "border-sky-500 bg-sky-50" : "border-slate-200 hover:bg-slate-50"}`}
      >
        <span className="font-medium">{text}</span>
        <span className="block text-slate-600">
          {fromText(move)} → {toText(move)}
        </span>
      </button>
    );
  };

  const footer = (
    <>
      {onForcedDrop && (
        <Button variant="danger" onClick={onForcedDrop} disabled={applying}>
          Ép thả & đưa tiết trùng ra khay chưa xếp
        </Button>
      )}
      <Button onClick={onClose} disabled={applying}>
        Hủy
      </Button>
      <Button variant="primary" data-plan-apply onClick={() => void apply()} disabled={applying}>
        {applying ? "Đang áp dụng..." : broken > 0 ? "Đồng ý gỡ ràng buộc & Áp dụng tất cả" : "Áp dụng tất cả"}
      </Button>
    </>
  );

  return (
    <Modal
      open
      busy={applying}
      onClose={onClose}
      closeTitle="Đóng"
      width={900}
      title={
        <span data-move-plan>
          Xác nhận di chuyển phụ / chuỗi đổi chéo{" "}
          <span className="ml-2 rounded bg-slate-100 px-2 py-0.5 text-[13px] font-medium text-slate-700">
            {reading.moves.length} tiết • {reading.classes.length} lớp • {reading.teachers.length} GV
          </span>
        </span>
      }
      footer={footer}
    >
      <div className="grid gap-4 md:grid-cols-2">
        <div className="space-y-3">
          {options.length > 1 && (
            <div>
              <p className="text-[13px] font-semibold">Chọn phương án ({options.length}):</p>
              <div className="mt-1 flex flex-wrap gap-1">
                {options.map((option, k) => (
                  <Button key={k} size="sm" variant={k === chosen ? "primary" : "secondary"} onClick={() => setChosen(k)}>
                    {optionButtonLabel(option, k + 1)}
                  </Button>
                ))}
              </div>
            </div>
          )}
          <div>
            <p className="text-[13px] font-semibold">1. Thay đổi chính (Thao tác vừa kéo)</p>
            <div className="mt-1 space-y-1">
              {reading.main.map((m) => moveButton(m, `Lớp ${m.className} — ${m.subjectCode} (${m.teacherCode})`))}
            </div>
          </div>
          <div>
            <p className="text-[13px] font-semibold">2. Di chuyển phụ đi kèm ({secondaryCount} tiết ở lớp khác)</p>
            {reading.secondary.length === 0 ? (
              <p className="text-[13px] text-slate-600">Không có lớp khác bị ảnh hưởng.</p>
            ) : (
              reading.secondary.map((group) => (
                <div key={group.className} className="mt-1">
                  <p className="text-[13px] font-medium">Lớp {group.className}</p>
                  <div className="space-y-1">{group.moves.map((m) => moveButton(m, `${m.teacherCode} (${m.subjectCode})`))}</div>
                </div>
              ))
            )}
          </div>
          <p className="text-[13px] text-slate-700">
            Tóm tắt mức độ ảnh hưởng: Đổi tổng cộng {reading.moves.length} tiết thuộc {reading.classes.length} lớp ({reading.classes.join(", ")}) và{" "}
            {reading.teachers.length} giáo viên. Toàn bộ chuỗi sẽ được gom thành 1 bước Hoàn tác (Undo) duy nhất.
          </p>
          {broken > 0 && (
            <div className="rounded-md border border-amber-200 bg-amber-50 p-2 text-[13px] text-amber-700">
              <p>Cảnh báo: Phương án này làm vi phạm {broken} ràng buộc sau (chỉ áp dụng nếu bạn đồng ý gỡ ràng buộc liên quan):</p>
              {plan.brokenConstraints.map((b, i) => (
                <p key={i}>• {b.message}</p>
              ))}
            </div>
          )}
        </div>
        <TeacherWeek
          project={project}
          lessons={lessons}
          teachers={reading.teachers}
          teacherId={shownTeacher}
          onTeacher={setTeacherId}
          highlighted={highlighted}
        />
      </div>
    </Modal>
  );
}

function TeacherWeek({
  project,
  lessons,
  teachers,
  teacherId,
  onTeacher,
  highlighted,
}: {
  project: ProjectData;
  lessons: LessonView[];
  teachers: { id: number | null; code: string; fullName: string }[];
  teacherId: number | null;
  onTeacher: (id: number) => void;
  highlighted: PlannedMove | undefined;
}) {
  const info = project.schoolInfo;
  const rows = gridRows(gridSessions(info));
  const days = Array.from({ length: gridDayCount(info) }, (_, d) => d);
  const own = teacherId == null ? [] : lessons.filter((l) => l.teacherIds.includes(teacherId));
  const isAt = (d: number, s: number, p: number, md: number, ms: number, mp: number) => d === md && s === ms && p === mp;
  return (
    <div>
      <div className="flex items-center gap-2 text-[13px]">
        <span className="font-semibold">Đối chiếu lịch GV:</span>
        <select
          className="h-7 rounded-md border border-slate-300 px-1"
          value={teacherId ?? ""}
          onChange={(e) => onTeacher(Number(e.target.value))}
        >
          {teachers.map((t) => (
            <option key={t.id ?? -1} value={t.id ?? ""}>
              {t.code} — {t.fullName}
            </option>
          ))}
        </select>
        <span className="rounded border border-amber-400 bg-amber-50 px-1 whitespace-nowrap">Vị trí cũ</span>
        <span className="rounded border border-emerald-500 bg-emerald-50 px-1 whitespace-nowrap">Vị trí mới</span>
      </div>
      <table className="mt-2 w-full table-fixed border-collapse text-[12px]">
        <thead>
          <tr>
            <th className="w-10 border border-slate-200 bg-slate-50">Tiết</th>
            {days.map((d) => (
              <th key={d} className="border border-slate-200 bg-slate-50 font-medium">
                {dayLabel(d)}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((row) => (
            <tr key={`${row.session}-${row.period}`}>
              <td className="border border-slate-200 text-center text-slate-600">
                {SESSION_INITIALS[row.session]}
                {row.period + 1}
              </td>
              {days.map((d) => {
                const exception = teacherId == null ? undefined : exceptionAt(project, "teacher", teacherId, d, row.session, row.period);
                const lesson = own.find((l) => l.slot.day === d && l.slot.session === row.session && l.slot.period === row.period);
                const blocked = project.blockedSlots.some(
                  (b) => b.targetType === "teacher" && b.targetId === teacherId && b.day === d && b.session === row.session && b.period === row.period,
                );
                const h = highlighted;
                const isOld = h && isAt(d, row.session, row.period, h.fromDay, h.fromSession, h.fromPeriod);
                const isNew = h && isAt(d, row.session, row.period, h.toDay, h.toSession, h.toPeriod);
                let text = "";
                if (exception) text = exception.name;
                else if (isNew && h) text = `→ ${[h.subjectCode, h.className, h.roomCode].filter(Boolean).join(" - ")}`;
                else if (lesson) text = [lesson.subjectCode, lesson.classNames, lesson.roomCode].filter(Boolean).join(" - ");
                else if (blocked) text = "Nghỉ";
                return (
                  <td
                    key={d}
                    className={`h-7 truncate border px-1 ${isNew ? "border-emerald-500 bg-emerald-50" : isOld ? "border-amber-400 bg-amber-50" : "border-slate-200"}`}
                    title={text}
                  >
                    {text}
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

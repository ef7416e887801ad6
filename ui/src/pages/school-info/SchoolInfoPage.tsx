// School settings: the school, the timetable's year and number, and the
// weekly calendar, saved as one record.  Clock times of periods are set per
// grade on the grades page.
import { useEffect, useState, type ReactNode } from "react";
import { Save } from "lucide-react";
import { client } from "../../commands/client";
import type { SchoolInfo } from "../../commands/generated";
import { Button } from "../../components/Button";
import { Field, SelectInput, Switch, TextInput } from "../../components/Field";
import { PageTitle, Panel } from "../../components/PageTitle";
import { useAppStore } from "../../store";
import { DAYS_CHOICES, draftProblems, LEVEL_CHOICES, outsideWeekMessage, schoolInfoDraft, slotsOutsideWeek, withStoredWeek, type DraftField } from "./draft";
import { ConfirmDialog } from "../../components/ConfirmDialog";
import { DateInput } from "../../components/DateInput";

const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

// A stored count outside the choices is still shown as it is (and saved
// unchanged), not as the first choice.
const withValue = (choices: number[], value: number) => (choices.includes(value) ? choices : [value, ...choices]);

function SessionRow({ children }: { children: ReactNode }) {
  return <div className="grid grid-cols-1 items-end gap-3 border-t border-slate-100 pt-3 md:grid-cols-[220px_1fr_1fr]">{children}</div>;
}

export default function SchoolInfoPage() {
  const info = useAppStore((s) => s.project?.schoolInfo);
  const slots = useAppStore((s) => s.project?.scheduleSlots);
  const runAction = useAppStore((s) => s.runAction);
  const setProject = useAppStore((s) => s.setProject);
  const showToast = useAppStore((s) => s.showToast);
  const [draft, setDraft] = useState<SchoolInfo | null>(info ? schoolInfoDraft(info) : null);
  // Shown once a save was refused, and kept current while the planner
  // mends the fields.
  const [checked, setChecked] = useState(false);
  // The question asked before a save that leaves placed lessons outside
  // the week: their count and sessions.
  const [asking, setAsking] = useState<string | null>(null);
  // The reason the date field's text names no day: the draft still holds
  // the older day, which must not be saved as if it were the typed one.
  const [dateProblem, setDateProblem] = useState<string | null>(null);

  // A new project record (this page's save, or another page's) replaces
  // the draft.
  useEffect(() => {
    if (info) setDraft(schoolInfoDraft(info));
  }, [info]);

  if (!draft) return null;
  const change = <K extends keyof SchoolInfo>(key: K, value: SchoolInfo[K]) => setDraft({ ...draft, [key]: value });

  const problems = checked ? draftProblems(draft) : [];
  const errorOf = (field: DraftField) => problems.find((p) => p.field === field)?.text;

  const save = async () => {
    const found = draftProblems(draft);
    if (dateProblem) found.unshift({ field: "effectiveDate", text: dateProblem });
    if (found.length > 0) {
      setChecked(true);
      showToast("error", found.map((p) => p.text).join("\n"));
      return;
    }
    const outside = slotsOutsideWeek(slots ?? [], draft);
    if (outside.length > 0) {
      setAsking(outsideWeekMessage(outside));
      return;
    }
    const next = await runAction(() => client.saveSchoolInfo(draft), "Đã lưu Thông tin chung.");
    if (next) setProject(next);
  };

  // Confirmed: the week is saved first (a save of lessons is judged against
  // the stored week), then the lessons outside it go to the tray.  Should
  // that second save fail, they stay on the grid and the issue list names
  // them.
  const saveAndClear = async () => {
    setAsking(null);
    const next = await runAction(() => client.saveSchoolInfo(draft));
    if (!next) return;
    setProject(next);
    const outside = new Set(slotsOutsideWeek(next.scheduleSlots, next.schoolInfo).map((slot) => slot.id));
    const kept = next.scheduleSlots.filter((slot) => !outside.has(slot.id));
    const scenario = next.scenarios.find((s) => s.id === next.activeScenarioId);
    const cleared = await runAction(
      () => client.saveScheduleSlots(kept, scenario?.qualityScore ?? 0),
      `Đã lưu Thông tin chung; ${outside.size} tiết ngoài tuần học đã được chuyển về khay tiết chưa xếp.`,
    );
    if (cleared) setProject(cleared);
  };

  return (
    <form
      noValidate
      className="mx-auto max-w-5xl"
      onSubmit={(event) => {
        event.preventDefault();
        void save();
      }}
    >
      <PageTitle
        title="Thông tin chung & Cấu hình buổi học"
        description="Thiết lập cấp học (Tiểu học, THCS, THPT, GDTX, Liên cấp, Trung tâm, Đại học) và cấu hình buổi Sáng/Chiều/Tối. Khung giờ đồng hồ từng tiết được khai báo riêng theo từng khối/cấp tại mục Khối học."
        actions={
          <Button variant="primary" type="submit" icon={Save}>
            Lưu Thông tin chung
          </Button>
        }
      />
      <div className="flex flex-col gap-4">
        <Panel title="1. Thông tin Trường / Cơ sở đào tạo">
          <div className="grid gap-3 md:grid-cols-3">
            <Field label="Tên trường / trung tâm *" htmlFor="si-name" error={errorOf("name")}>
              <TextInput id="si-name" required aria-invalid={errorOf("name") ? true : undefined} value={draft.name} onChange={(e) => change("name", e.target.value)} />
            </Field>
            <Field label="Cấp học / Mô hình đào tạo" htmlFor="si-level">
              <SelectInput id="si-level" value={draft.level} onChange={(e) => change("level", e.target.value)}>
                {LEVEL_CHOICES.map(([value, label]) => (
                  <option key={value} value={value}>
                    {label}
                  </option>
                ))}
              </SelectInput>
            </Field>
            <Field label="Hiệu trưởng / Người phụ trách" htmlFor="si-principal">
              <TextInput id="si-principal" value={draft.principalName} onChange={(e) => change("principalName", e.target.value)} />
            </Field>
          </div>
        </Panel>
        <Panel title="2. Thông tin Thời khóa biểu">
          <div className="grid gap-3 md:grid-cols-4">
            <Field label="Năm học" htmlFor="si-year" error={errorOf("schoolYear")}>
              <TextInput id="si-year" placeholder="2026-2027" value={draft.schoolYear} onChange={(e) => change("schoolYear", e.target.value)} />
            </Field>
            <Field label="Học kỳ" htmlFor="si-semester">
              <TextInput id="si-semester" placeholder="Học kỳ 1" value={draft.semester} onChange={(e) => change("semester", e.target.value)} />
            </Field>
            <Field label="Ngày áp dụng" htmlFor="si-date">
              <DateInput id="si-date" value={draft.effectiveDate} onChange={(v) => change("effectiveDate", v)} onProblem={setDateProblem} />
            </Field>
            <Field label="TKB số" htmlFor="si-number" error={errorOf("timetableNumber")}>
              <TextInput id="si-number" placeholder="VD: 1, 2, 01/HK1" value={draft.timetableNumber ?? ""} onChange={(e) => change("timetableNumber", e.target.value)} />
            </Field>
          </div>
        </Panel>
        <Panel title="3. Cấu hình buổi học (Sáng / Chiều / Tối) và giờ ra chơi lớn">
          <div className="flex flex-col gap-3">
            <div className="max-w-xs">
              <Field label="Số ngày học/tuần:" htmlFor="si-days">
                <SelectInput id="si-days" value={draft.daysPerWeek} onChange={(e) => change("daysPerWeek", Number(e.target.value))}>
                  {DAYS_CHOICES.map(([value, label]) => (
                    <option key={value} value={value}>
                      {label}
                    </option>
                  ))}
                </SelectInput>
              </Field>
            </div>
            <SessionRow>
              <Switch checked={draft.hasMorning} onChange={(v) => change("hasMorning", v)} label="Học buổi Sáng" />
              <Field label="Số tiết sáng" htmlFor="si-mp" error={errorOf("morningPeriods")}>
                <SelectInput id="si-mp" disabled={!draft.hasMorning} value={draft.morningPeriods} onChange={(e) => change("morningPeriods", Number(e.target.value))}>
                  {withValue(range(1, 6), draft.morningPeriods).map((n) => (
                    <option key={n} value={n}>{`${n} tiết`}</option>
                  ))}
                </SelectInput>
              </Field>
              <Field label="Ra chơi sau tiết" htmlFor="si-mb">
                <SelectInput id="si-mb" disabled={!draft.hasMorning} value={draft.morningBreakAfter} onChange={(e) => change("morningBreakAfter", Number(e.target.value))}>
                  <option value={0}>Không đặt</option>
                  {range(1, 4).map((n) => (
                    <option key={n} value={n}>{`Sau tiết ${n}`}</option>
                  ))}
                </SelectInput>
              </Field>
            </SessionRow>
            <SessionRow>
              <Switch checked={draft.hasAfternoon} onChange={(v) => change("hasAfternoon", v)} label="Học buổi Chiều" />
              <Field label="Số tiết chiều" htmlFor="si-ap" error={errorOf("afternoonPeriods")}>
                <SelectInput id="si-ap" disabled={!draft.hasAfternoon} value={draft.afternoonPeriods} onChange={(e) => change("afternoonPeriods", Number(e.target.value))}>
                  {withValue(range(1, 6), draft.afternoonPeriods).map((n) => (
                    <option key={n} value={n}>{`${n} tiết`}</option>
                  ))}
                </SelectInput>
              </Field>
              <Field label="Ra chơi sau tiết" htmlFor="si-ab">
                <SelectInput id="si-ab" disabled={!draft.hasAfternoon} value={draft.afternoonBreakAfter} onChange={(e) => change("afternoonBreakAfter", Number(e.target.value))}>
                  <option value={0}>Không đặt</option>
                  {range(1, 4).map((n) => (
                    <option key={n} value={n}>{`Sau tiết ${n}`}</option>
                  ))}
                </SelectInput>
              </Field>
            </SessionRow>
            <SessionRow>
              <div>
                <Switch checked={draft.hasEvening ?? false} onChange={(v) => change("hasEvening", v)} label="Học buổi Tối" />
                <p className="mt-1 text-xs text-slate-600">Phù hợp Trung tâm, Đại học, GDTX hoặc lớp tăng cường buổi tối.</p>
              </div>
              <Field label="Số tiết tối" htmlFor="si-ep" error={errorOf("eveningPeriods")}>
                <SelectInput id="si-ep" disabled={!draft.hasEvening} value={draft.eveningPeriods ?? 3} onChange={(e) => change("eveningPeriods", Number(e.target.value))}>
                  {withValue(range(1, 5), draft.eveningPeriods ?? 3).map((n) => (
                    <option key={n} value={n}>{`${n} tiết`}</option>
                  ))}
                </SelectInput>
              </Field>
              <div />
            </SessionRow>
            {errorOf("sessions") && <p className="text-xs text-red-700">{errorOf("sessions")}</p>}
            <p className="rounded-md bg-slate-50 p-2 text-xs text-slate-600">
              Khung giờ đồng hồ của từng tiết theo từng cấp và khối được khai báo tại mục "Dữ liệu → Khối học".
            </p>
          </div>
        </Panel>
      </div>
      <ConfirmDialog
        open={asking !== null}
        title="Thu hẹp tuần học khi đã có tiết được xếp?"
        message={asking ?? ""}
        confirmLabel="Lưu và chuyển tiết về khay"
        onCancel={() => {
          setAsking(null);
          if (info) setDraft(withStoredWeek(draft, info));
        }}
        onConfirm={() => void saveAndClear()}
      />
    </form>
  );
}

// The dashboard: the school, six counters, the health of the timetable,
// its open problems, the data warnings, quick links, and for an empty
// project the three sample schools.
import { useEffect, useMemo, useState } from "react";
import { ArrowRight, CalendarDays, School, Settings, Wand2 } from "lucide-react";
import { client } from "../../commands/client";
import type { DiagnosticIssue, ProjectData, QualityBreakdown } from "../../commands/generated";
import { Button } from "../../components/Button";
import { Panel } from "../../components/PageTitle";
import { percentText } from "../../lib/timetable/completeness";
import { schoolLevelLabel } from "../../lib/vocabulary";
import { useAppStore } from "../../store";
import { SAMPLES } from "../../frame/fileActions";
import { activeScenario, isEmptyProject, totalAssignedPeriods } from "./figures";
import { dataWarnings, missingPeriodCount, problemCards, problemData, teacherPillarDetail, teacherPillarWarns, warningData } from "./problems";
import { ProblemsPanel } from "./ProblemsPanel";
import { WarningsPanel } from "./WarningsPanel";

const SAMPLE_BLURBS: Record<string, string> = {
  tieu_hoc: "10 lớp khối 1–5, GVCN + GV chuyên biệt, tiết đôi Tiếng Việt.",
  thcs: "12 lớp khối 6–9, 4 tổ CM, phòng Lab KHTN & Tin học.",
  thpt: "15 lớp khối 10–12, 2 cơ sở, PCGD ghép GDTC & tổ hợp.",
};

const COUNTER_TONE = { none: "border-slate-200 bg-white", amber: "border-amber-300 bg-amber-50", red: "border-red-300 bg-red-50" };

function Counter({ label, value, sub, page, tone = "none" }: { label: string; value: string | number; sub: string; page: string; tone?: keyof typeof COUNTER_TONE }) {
  const setActivePage = useAppStore((s) => s.setActivePage);
  return (
    <button
      type="button"
      data-counter={page}
      onClick={() => setActivePage(page)}
      className={`rounded-lg border p-3 text-left transition-colors hover:border-sky-300 focus-visible:outline-2 focus-visible:outline-sky-500 ${COUNTER_TONE[tone]}`}
    >
      <p className="text-xs font-medium text-slate-600">{label}</p>
      <p className="mt-1 text-2xl font-semibold tabular-nums">{value}</p>
      <p className="text-xs text-slate-600 tabular-nums">{sub}</p>
    </button>
  );
}

// A score of the timetable's health.  `incomplete`: the timetable lacks
// periods, so the score judges only the lessons placed and says so (a
// teacher with half his lessons in the tray has few gaps to count).
// `warns`: the detail names something the cards beside it mark amber.
function Pillar({ label, score, detail, incomplete, warns = false }: { label: string; score: number; detail: string; incomplete: boolean; warns?: boolean }) {
  const width = Math.min(100, Math.max(2, score));
  const marked = incomplete || warns;
  return (
    <div className={`rounded-md border p-3 ${marked ? "border-amber-300 bg-amber-50" : "border-slate-200"}`} data-pillar={marked ? "marked" : "plain"}>
      <p className="text-xs font-medium text-slate-600">{label}</p>
      <p className="mt-1 text-xl font-semibold tabular-nums">
        {Math.round(score)}/100
        {incomplete && <span className="ml-1 text-xs font-medium text-amber-800">(TKB chưa đủ tiết)</span>}
      </p>
      <div className="mt-2 h-1.5 overflow-hidden rounded bg-slate-100">
        <div className={`h-full rounded ${marked ? "bg-amber-500" : "bg-sky-600"}`} style={{ width: `${width}%` }} />
      </div>
      <p className="mt-2 text-xs text-slate-600">{detail}</p>
    </div>
  );
}

// The back end's health figures, asked again when the scenario, the number
// of slots or the file changes; a failure hides the section.
function useHealth(filePath: string, scenarioId: number, slotCount: number): QualityBreakdown | null {
  const [health, setHealth] = useState<QualityBreakdown | null>(null);
  useEffect(() => {
    if (slotCount === 0) {
      setHealth(null);
      return;
    }
    let current = true;
    client
      .evaluateTimetableHealth()
      .then((result) => current && setHealth(result))
      .catch(() => current && setHealth(null));
    return () => {
      current = false;
    };
  }, [filePath, scenarioId, slotCount]);
  return health;
}

// The issue list of the stored timetable, asked again whenever the project
// changes (every save returns a new one); a failure leaves it unknown.
function useIssueList(project: ProjectData | null): DiagnosticIssue[] | null {
  const [issues, setIssues] = useState<DiagnosticIssue[] | null>(null);
  const hasSlots = (project?.scheduleSlots.length ?? 0) > 0;
  useEffect(() => {
    if (!project || !hasSlots) {
      setIssues(hasSlots ? null : []);
      return;
    }
    let current = true;
    client
      .diagnoseTimetable()
      .then((result) => current && setIssues(result))
      .catch(() => current && setIssues(null));
    return () => {
      current = false;
    };
  }, [project, hasSlots]);
  return issues;
}

export default function DashboardPage() {
  const project = useAppStore((s) => s.project);
  const setActivePage = useAppStore((s) => s.setActivePage);
  const runAction = useAppStore((s) => s.runAction);
  const setProject = useAppStore((s) => s.setProject);
  const health = useHealth(project?.filePath ?? "", project?.activeScenarioId ?? 0, project?.scheduleSlots.length ?? 0);
  const issues = useIssueList(project);
  const problems = useMemo(() => (project ? problemData(project, issues) : null), [project, issues]);
  const warnings = useMemo(() => (project ? warningData(project, issues) : null), [project, issues]);
  // Marks the first dashboard drawn, for the start-up figure the
  // end-to-end run reports.
  useEffect(() => {
    if (project && performance.getEntriesByName("kestrova:dashboard").length === 0) performance.mark("kestrova:dashboard");
  }, [project]);
  if (!project || !problems || !warnings) return null;

  const info = project.schoolInfo;
  const scenario = activeScenario(project);
  const hasSlots = project.scheduleSlots.length > 0;
  const missingPeriods = missingPeriodCount(problems);
  const totalPeriods = totalAssignedPeriods(project);
  const cards = problemCards(project, problems);
  const warningList = dataWarnings(project, warnings);
  const errorCount = problems.errors?.length ?? 0;

  const createSample = async (kind: string, label: string) => {
    const next = await runAction(() => client.createSampleProject(kind, null), `Đã tạo và mở dữ liệu mẫu ${label}.`);
    if (next) setProject(next);
  };

  return (
    <div className="mx-auto flex max-w-7xl flex-col gap-4" data-dashboard>
      <section className="flex flex-wrap items-start justify-between gap-4 rounded-lg border border-slate-200 bg-white p-4">
        <div className="min-w-0">
          <p className="text-xs font-medium text-sky-700">
            {schoolLevelLabel(info.level)} · Năm học {info.schoolYear} • {info.semester} • TKB số {info.timetableNumber ?? ""}
          </p>
          <h1 className="mt-1 text-xl font-semibold" data-school-name>
            {info.name}
          </h1>
          <p className="mt-1 text-[13px] text-slate-600">
            {info.daysPerWeek} ngày/tuần · {info.hasMorning ? `Sáng ${info.morningPeriods} tiết` : "Không học sáng"}
            {info.hasAfternoon ? ` / Chiều ${info.afternoonPeriods} tiết` : ""}
          </p>
          <p className="mt-0.5 truncate text-xs text-slate-500" title={project.filePath}>
            Tệp: {project.filePath}
          </p>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button icon={Settings} onClick={() => setActivePage("school_info")}>
            Thông tin trường
          </Button>
          <Button icon={Wand2} onClick={() => setActivePage("solver_panel")}>
            Xếp & Tối ưu
          </Button>
          <Button variant="primary" icon={CalendarDays} onClick={() => setActivePage("timetable_home")}>
            Mở TKB chính (F2)
          </Button>
        </div>
      </section>

      <section className="grid grid-cols-2 gap-3 md:grid-cols-3 xl:grid-cols-6">
        <Counter label="Lớp học" value={project.classes.length} sub={`${project.grades.length} khối học`} page="classes" />
        <Counter label="Giáo viên" value={project.teachers.length} sub={`${project.teacherGroups.length} tổ CM`} page="teachers" />
        <Counter label="Môn học" value={project.subjects.length} sub={`${project.subjectGroups.length} nhóm môn`} page="subjects" />
        <Counter label="Cơ sở & Phòng" value={project.rooms.length} sub={`${project.locations.length} địa điểm`} page="locations_rooms" />
        <Counter
          label="Phân công (PCGD)"
          value={project.assignments.length + project.combinedAssignments.length}
          sub={`${totalPeriods} tiết/tuần`}
          page="assignments"
          tone={project.classes.length > 0 && totalPeriods === 0 ? "amber" : "none"}
        />
        {errorCount > 0 ? (
          // A timetable with errors is not done, however many lessons
          // stand on the grid: the counter names the errors first.
          <Counter label="Tiến độ xếp lịch" value={`${errorCount} lỗi`} sub="Còn lỗi phải sửa trong danh sách vấn đề" page="solver_panel" tone="red" />
        ) : (
          <Counter label="Tiến độ xếp lịch" value={percentText(scenario?.placementRate ?? 0, undefined, 0)} sub={`Chất lượng ${(scenario?.qualityScore ?? 0).toFixed(1)}/100`} page="scenarios" />
        )}
      </section>

      {hasSlots && health && (
        <Panel
          title="Bảng điểm sức khỏe Thời khóa biểu (4 trụ cột đánh giá)"
          aside={
            missingPeriods > 0 ? (
              <span className="text-xs font-medium text-amber-800" data-pillars-incomplete>
                {`TKB còn ${missingPeriods} tiết chưa xếp: điểm chỉ tính trên các tiết đã xếp`}
              </span>
            ) : (
              <span className="text-xs text-slate-600">Tổng hợp tự động từ lịch hiện hành • Thang điểm 0 – 100</span>
            )
          }
        >
          <div className="grid grid-cols-2 gap-3 xl:grid-cols-4" data-pillars>
            <Pillar label="Độ hài lòng Giáo viên" score={health.teacherSatisfactionScore ?? 0} detail={teacherPillarDetail(health, problems)} incomplete={missingPeriods > 0} warns={teacherPillarWarns(problems)} />
            <Pillar label="Tính khoa học Học sinh" score={health.studentScienceScore ?? 0} detail={`${health.subjectGroupViolations} vi phạm nhóm môn · Rải đều & môn nặng`} incomplete={missingPeriods > 0} />
            <Pillar label="Hiệu suất Phòng học" score={health.roomEfficiencyScore ?? 0} detail={`${project.rooms.length} phòng quản lý · Cân bằng tải phòng bộ môn`} incomplete={missingPeriods > 0} />
            <Pillar label="Độ Công bằng (Fairness)" score={health.fairnessScore ?? 0} detail="Độ đồng đều khi phân bổ tiết trống/tiết khó giữa các GV" incomplete={missingPeriods > 0} />
          </div>
        </Panel>
      )}

      {isEmptyProject(project) && (
        <section className="rounded-lg border border-sky-200 bg-sky-50 p-4" data-empty-project>
          <p className="mb-3 text-sm font-medium text-sky-900">
            Tệp dữ liệu đang trống — bắt đầu nhập dữ liệu hoặc nạp nhanh dữ liệu mẫu tham khảo
          </p>
          <div className="grid gap-3 md:grid-cols-3">
            {SAMPLES.map((sample) => (
              <button
                key={sample.kind}
                type="button"
                data-sample={sample.kind}
                onClick={() => void createSample(sample.kind, sample.label)}
                className="flex items-start gap-3 rounded-lg border border-sky-200 bg-white p-3 text-left hover:border-sky-400 focus-visible:outline-2 focus-visible:outline-sky-500"
              >
                <School className="mt-0.5 h-5 w-5 shrink-0 text-sky-600" aria-hidden="true" />
                <span>
                  <span className="block text-sm font-semibold">{sample.entry}</span>
                  <span className="block text-xs text-slate-600">{SAMPLE_BLURBS[sample.kind]}</span>
                </span>
              </button>
            ))}
          </div>
        </section>
      )}

      <div className="grid gap-4 lg:grid-cols-[minmax(0,1fr)_380px]">
        <ProblemsPanel hasSlots={hasSlots} cards={cards} data={problems} />
        <div className="flex flex-col gap-4">
          <WarningsPanel warnings={warningList} data={warnings} />
          <Panel title="Truy cập nhanh">
            <ul className="space-y-1">
              {[
                ["TKB toàn trường", "timetable_school"],
                ["Yêu cầu giáo viên", "constraints_teacher"],
                ["Tìm GV dạy thay", "coordination"],
                ["Xuất Excel / Word", "export_files"],
              ].map(([label, page]) => (
                <li key={page}>
                  <button type="button" onClick={() => setActivePage(page)} className="flex w-full items-center justify-between rounded-md px-2 py-1.5 text-[13px] hover:bg-slate-50">
                    {label}
                    <ArrowRight className="h-4 w-4 text-slate-400" aria-hidden="true" />
                  </button>
                </li>
              ))}
            </ul>
          </Panel>
        </div>
      </div>
    </div>
  );
}

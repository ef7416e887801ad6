// The teaching assignment (PCGD): a side list of classes, teachers,
// subjects or rooms, the assignments of the selected one, a quick form that
// adds many at once from typed codes, a matrix of classes by subjects and
// the assignment check.
import { ClippedText } from "../../components/ClippedText";
import { useMemo, useState } from "react";
import { ClipboardCheck, FileSpreadsheet, Trash } from "lucide-react";
import { client } from "../../commands/client";
import type { PcgdReport } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { PendingConfirmDialog } from "../../components/ConfirmDialog";
import { TextInput } from "../../components/Field";
import { TD } from "../../components/DataTable";
import { RecordTable, type TableColumn } from "../../components/RecordTable";
import { PageTitle } from "../../components/PageTitle";
import { buildTeacherSummaryWorkbook, TEACHER_SUMMARY_FILE } from "../../export/excel/teacherSummaryWorkbook";
import { workbookBytes } from "../../export/excel/timetableWorkbook";
import { useProjectCommand, type PendingConfirm } from "../../components/useProjectCommand";
import { useAppStore } from "../../store";
import { exportTarget } from "../../store/exportPrefs";
import { AssignmentMatrix } from "./AssignmentMatrix";
import { assignmentsOf, emptyForm, lookupsOf, formFromAssignment, quickAssignments, quickSavedText, selectedEntry, sessionPrefLabel, sideEntries, type QuickForm, type SideTab } from "./assignmentRules";
import { PcgdReportPanel } from "./PcgdReportPanel";
import { QuickAssignmentForm } from "./QuickAssignmentForm";
import { ExcelTemplateButtons } from "../../components/ExcelTemplateButtons";
import { personFullName } from "../../lib/labels";

// The widths hold when a long list is drawn in a window; the subject takes
// what is left.
const COLUMNS: TableColumn[] = [
  { label: "TT", width: "w-14" },
  { label: "Lớp", width: "w-14" },
  { label: "Môn học" },
  { label: "Giáo viên" },
  { label: "Phòng học", width: "w-28" },
  { label: "Số tiết", width: "w-14" },
  { label: "Buổi", width: "w-16" },
  { label: "Xóa", width: "w-12" },
];

const SIDE_TABS: [SideTab, string][] = [
  ["class", "Lớp"],
  ["teacher", "GV"],
  ["subject", "Môn"],
  ["room", "Phòng"],
];

export default function AssignmentsPage() {
  const project = useAppStore((s) => s.project);
  const runAction = useAppStore((s) => s.runAction);
  const showToast = useAppStore((s) => s.showToast);
  const apply = useProjectCommand();
  const [view, setView] = useState<"detail" | "matrix">("detail");
  const [tab, setTab] = useState<SideTab>("class");
  const [chosen, setChosen] = useState(0);
  const [filter, setFilter] = useState("");
  const [form, setForm] = useState<QuickForm>(emptyForm);
  const [ticked, setTicked] = useState<Set<number>>(new Set());
  const [report, setReport] = useState<PcgdReport | null>(null);
  const [confirm, setConfirm] = useState<PendingConfirm | null>(null);
  const entries = useMemo(() => (project ? sideEntries(project, tab, filter) : []), [project, tab, filter]);
  const lookups = useMemo(() => lookupsOf(project), [project]);
  if (!project) return null;
  const entry = selectedEntry(entries, chosen);
  const label = entry?.label ?? "Chưa chọn";
  const listed = assignmentsOf(project.assignments, tab, entry?.id ?? null);
  const listedIds = listed.map((a) => a.id);
  const tickedIds = project.assignments.filter((a) => ticked.has(a.id)).map((a) => a.id);
  const sum = listed.reduce((total, a) => total + a.periodsPerWeek, 0);

  const switchTab = (next: SideTab) => {
    setTab(next);
    setChosen(0);
    setForm(emptyForm());
  };

  const submit = async () => {
    const outcome = quickAssignments(form, { tab, selectedId: entry?.id ?? null }, project);
    if ("error" in outcome) {
      showToast("error", outcome.error);
      return;
    }
    if (outcome.skipped) showToast("info", outcome.skipped);
    const text = form.editingId !== 0 ? "Đã cập nhật phân công giảng dạy." : quickSavedText(outcome.records.length, outcome.updated);
    if (await apply(() => client.bulkImportAssignments(outcome.records), text)) setForm(emptyForm());
  };

  const check = async () => {
    const result = await runAction(() => client.validatePcgd());
    if (result) setReport(result);
  };

  // The teacher summary is built here and saved where the planner picks.
  const exportSummary = async () => {
    const path = await runAction(async () => {
      const bytes = await workbookBytes(buildTeacherSummaryWorkbook(project));
      return client.saveExportFile(bytes, TEACHER_SUMMARY_FILE, "Tệp Excel", ["xlsx"], { ...exportTarget(), mode: "dialog" });
    });
    if (path) showToast("success", `Đã xuất bảng PCGD tổng hợp theo giáo viên: ${path}`);
  };

  const askDeleteOne = (id: number) =>
    setConfirm({
      title: "Xóa mục phân công giảng dạy",
      message: "Bạn có chắc muốn xóa mục PCGD này? Các tiết đã xếp tương ứng trên TKB cũng sẽ bị gỡ.",
      run: async () => {
        if (await apply(() => client.deleteEntity("assignments", id), "Đã xóa phân công.") && form.editingId === id) setForm(emptyForm());
      },
    });
  const askDeleteTicked = () =>
    setConfirm({
      title: "Xóa các mục PCGD đã chọn",
      message: `Xóa ${tickedIds.length} mục phân công giảng dạy đã chọn? Các tiết đã xếp của các mục này cũng sẽ bị gỡ khỏi TKB.`,
      run: async () => {
        if (await apply(() => client.deleteEntities("assignments", tickedIds), `Đã xóa ${tickedIds.length} mục PCGD.`)) setTicked(new Set());
      },
    });
  const groupLabel = entry?.label ?? "đối tượng đang chọn";
  const askDeleteGroup = () =>
    setConfirm({
      title: `Xóa toàn bộ PCGD của ${groupLabel}`,
      message: `Xóa tất cả ${listedIds.length} mục phân công của "${groupLabel}"?`,
      run: () => apply(() => client.deleteEntities("assignments", listedIds), `Đã xóa ${listedIds.length} mục PCGD của ${groupLabel}.`),
    });
  const askDeleteAll = () =>
    setConfirm({
      title: "Xóa tất cả bảng PCGD",
      message: `Xóa toàn bộ ${project.assignments.length} mục phân công giảng dạy trong dự án?\nCảnh báo: Toàn bộ tiết học đã xếp từ các phân công này trên TKB sẽ bị xóa kèm.`,
      run: async () => {
        if (await apply(() => client.clearEntities("assignments"), "Đã xóa toàn bộ bảng PCGD.")) setTicked(new Set());
      },
    });

  const subjectOf = (id: number) => lookups.subjects.get(id);
  const teacherOf = (id: number | null | undefined) => (id == null ? undefined : lookups.teachers.get(id));
  const classOf = (id: number) => lookups.classes.get(id);
  const roomOf = (id: number | null | undefined) => (id == null ? undefined : lookups.rooms.get(id));

  return (
    <div data-assignments-page>
      <PageTitle
        title={`Bảng phân công giảng dạy — PCGD (${project.assignments.length} mục)`}
        description="Chọn lớp / giáo viên ở cột trái để xem danh sách môn học gọn gàng và nhập nhanh PCGD ở cột phải."
        actions={
          <>
            <ExcelTemplateButtons kind="pcgd" />
            {project.assignments.length > 0 && (
              <Button icon={Trash} onClick={askDeleteAll}>
                Xóa tất cả PCGD
              </Button>
            )}
            <Button icon={FileSpreadsheet} onClick={() => void exportSummary()}>
              Xuất mẫu tổng hợp GV
            </Button>
            <Button variant="primary" icon={ClipboardCheck} data-run-check onClick={() => void check()}>
              Kiểm tra & Thống kê PCGD
            </Button>
          </>
        }
      />
      <div className="mb-3 inline-flex rounded-md border border-slate-300 bg-white p-0.5" role="radiogroup" aria-label="Dạng xem">
        {(
          [
            ["detail", "Dạng danh sách (3 cột)"],
            ["matrix", "Dạng ma trận tổng hợp"],
          ] as const
        ).map(([id, text]) => (
          <button
            key={id}
            type="button"
            role="radio"
            aria-checked={view === id}
            onClick={() => setView(id)}
            className={`rounded px-3 py-1 text-[13px] font-medium focus-visible:outline-2 focus-visible:outline-sky-500 ${view === id ? "bg-sky-600 text-white" : "text-slate-700 hover:bg-slate-100"}`}
          >
            {text}
          </button>
        ))}
      </div>
      {report && <PcgdReportPanel report={report} onClose={() => setReport(null)} />}
      {view === "matrix" ? (
        <AssignmentMatrix
          project={project}
          onOpen={(classId, subjectIndex, cell) => {
            setView("detail");
            setTab("class");
            setChosen(classId);
            setFilter("");
            if (cell[0]) setForm(formFromAssignment(cell[0], project));
            else setForm({ ...emptyForm(), subjectText: project.subjects[subjectIndex]?.code ?? "" });
          }}
        />
      ) : (
        <div className="grid gap-3 xl:grid-cols-[240px_1fr_300px] lg:grid-cols-[220px_1fr]">
          <aside className="flex max-h-[calc(100vh-240px)] min-h-0 flex-col rounded-lg border border-slate-200 bg-white">
            <div className="flex border-b border-slate-200">
              {SIDE_TABS.map(([id, text]) => (
                <button
                  key={id}
                  type="button"
                  data-side-tab={id}
                  onClick={() => switchTab(id)}
                  className={`flex-1 py-1.5 text-[13px] font-medium ${tab === id ? "border-b-2 border-sky-600 text-sky-700" : "text-slate-600 hover:text-slate-900"}`}
                >
                  {text}
                </button>
              ))}
            </div>
            <div className="p-2">
              <TextInput className="w-full" value={filter} onChange={(e) => setFilter(e.target.value)} placeholder="Lọc nhanh..." aria-label="Lọc nhanh" />
            </div>
            <ul className="min-h-0 flex-1 overflow-auto px-1 pb-2">
              {entries.map((e) => (
                <li key={e.id}>
                  <button
                    type="button"
                    data-side-entry={e.label}
                    onClick={() => {
                      setChosen(e.id);
                      setForm(emptyForm());
                    }}
                    className={`flex w-full items-center justify-between gap-2 rounded-md px-2 py-1 text-left text-[13px] ${e.id === entry?.id ? "bg-sky-50 font-medium text-sky-800" : "hover:bg-slate-50"}`}
                  >
                    <ClippedText text={e.label} width="100%" className="min-w-0" />
                    <span className="shrink-0 rounded-full bg-slate-100 px-1.5 text-xs text-slate-600 tabular-nums">{e.badge}</span>
                  </button>
                </li>
              ))}
            </ul>
          </aside>
          <section className="min-w-0 rounded-lg border border-slate-200 bg-white">
            <div className="flex flex-wrap items-center justify-between gap-2 border-b border-slate-200 px-3 py-2">
              <div className="min-w-0">
                <h2 className="text-sm font-semibold" data-pcgd-list-head>
                  <ClippedText text={`Danh sách PCGD — ${label}`} width="32rem" />
                </h2>
                <p className="text-xs text-slate-600 tabular-nums">
                  {listed.length} mục • {sum} tiết/tuần
                </p>
              </div>
              <div className="flex gap-2">
                {tickedIds.length > 0 && (
                  <Button size="sm" variant="danger" icon={Trash} onClick={askDeleteTicked}>
                    Xóa đã chọn ({tickedIds.length})
                  </Button>
                )}
                {listed.length > 0 && (
                  <Button size="sm" icon={Trash} onClick={askDeleteGroup}>
                    Xóa nhóm này
                  </Button>
                )}
              </div>
            </div>
            <RecordTable
              columns={tab === "class" ? COLUMNS.filter((c) => c.label !== "Lớp") : COLUMNS}
              rows={listed}
              rowId={(a) => a.id}
              tick={{ ticked, onChange: setTicked, label: (_, index) => `Chọn mục ${index + 1}` }}
              look={(a) => ({
                tone: form.editingId === a.id ? "selected" : undefined,
                className: "cursor-pointer",
                onClick: () => setForm(formFromAssignment(a, project)),
                attrs: { "data-assignment-row": `${subjectOf(a.subjectId)?.code ?? "?"}/${teacherOf(a.teacherId)?.code ?? ""}` },
              })}
              cells={(a, index) => {
                const subject = subjectOf(a.subjectId);
                const teacher = teacherOf(a.teacherId);
                const teacherText = teacher && `${teacher.code} ${personFullName(teacher)}`;
                return (
                  <>
                    <td className={TD}>{index + 1}</td>
                    {tab !== "class" && <td className={TD}>{classOf(a.classId)?.name ?? "?"}</td>}
                    <td className={TD} title={subject ? `${subject.code} ${subject.name}` : undefined}>
                      <span className="inline-flex items-center gap-1.5">
                        <span className="h-2.5 w-2.5 shrink-0 rounded-full" style={{ background: subject?.color || "#6366f1" }} aria-hidden="true" />
                        {subject ? (
                          <>
                            <span className="font-semibold">{subject.code}</span> {subject.name}
                          </>
                        ) : (
                          "?"
                        )}
                      </span>
                    </td>
                    <td className={TD} title={teacherText}>
                      {teacherText ?? <span className="text-amber-700">Chưa gán</span>}
                    </td>
                    <td className={TD}>{roomOf(a.roomId)?.name ?? "—"}</td>
                    <td className={TD}>{a.periodsPerWeek}</td>
                    <td className={TD}>{sessionPrefLabel(a.sessionPref)}</td>
                  </>
                );
              }}
              actions={(a) => <IconButton icon={Trash} title="Xóa" onClick={() => askDeleteOne(a.id)} />}
              empty="Chưa có phân công nào. Nhập nhanh ở khung bên phải hoặc nhập từ tệp Excel."
              height="max-h-[calc(100vh-300px)]"
              boxed={false}
              attrs={{ "data-assignment-list": true }}
            />
          </section>
          <QuickAssignmentForm project={project} tab={tab} form={form} onChange={setForm} onSubmit={() => void submit()} onReset={() => setForm(emptyForm())} />
        </div>
      )}
      <PendingConfirmDialog pending={confirm} onClose={() => setConfirm(null)} />
    </div>
  );
}

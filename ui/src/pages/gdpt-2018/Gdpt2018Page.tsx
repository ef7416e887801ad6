// The GDPT 2018 elective page: running blocks of one grade, its students
// and their wishes with the automatic split, the pre-check and the sync
// into combined lessons, and the students' personal timetables.  The
// pure rules live in the modules beside it; the tabs only draw them.
import { useMemo, useState } from "react";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { ConfirmDialog } from "../../components/ConfirmDialog";
import { PageTabs } from "../../components/PageTabs";
import { PageTitle } from "../../components/PageTitle";
import { SelectInput } from "../../components/Field";
import { useProjectCommand } from "../../components/useProjectCommand";
import { useAppStore } from "../../store";
import { suggestRunningClassSplit } from "./autoSplit";
import { BlocksTab } from "./BlocksTab";
import { currentGrade, deriveBlocks, gradeStudents, gradesOffered, showsLevelNotice, type GdptMode } from "./gdptRules";
import { INITIAL_SETTINGS, usableSettings, type Ask, type GdptContext, type PageSettings } from "./pageContext";
import { PersonalTab } from "./PersonalTab";
import { issueCounts, precheckGdptGrade } from "./precheck";
import { PrecheckTab } from "./PrecheckTab";
import { StudentsTab } from "./StudentsTab";

type Tab = "blocks" | "students" | "precheck" | "personal";

export default function Gdpt2018Page() {
  const project = useAppStore((s) => s.project);
  const showToast = useAppStore((s) => s.showToast);
  const apply = useProjectCommand();
  const [tab, setTab] = useState<Tab>("blocks");
  const [mode, setMode] = useState<GdptMode>("level2");
  const [chosenGrade, setChosenGrade] = useState(10);
  const [noticeDismissed, setNoticeDismissed] = useState(false);
  const [settings, setSettings] = useState<PageSettings>(INITIAL_SETTINGS);
  const [question, setQuestion] = useState<Ask | null>(null);
  const grade = project ? currentGrade(project.classes, chosenGrade) : chosenGrade;
  const issues = useMemo(() => (project ? precheckGdptGrade(project, grade) : []), [project, grade]);
  if (!project) return null;

  if (showsLevelNotice(project, noticeDismissed)) {
    const level = project.schoolInfo.level === "tieu_hoc" ? "Tiểu học" : "THCS";
    return (
      <div data-gdpt-page data-gdpt-level-notice className="max-w-2xl rounded-lg border border-slate-200 bg-white p-5">
        <h1 className="text-base font-semibold text-slate-900">Xếp lớp Tổ hợp / Kíp chạy GDPT 2018 (Mức 2 &amp; Mức 3)</h1>
        <p className="mt-2 text-[13px] text-slate-700">
          Trường đang khai báo cấp học {level}. Kíp chạy chủ yếu phục vụ THPT / Liên cấp, nên phần nhập liệu này được thu gọn.
        </p>
        <Button className="mt-3" onClick={() => setNoticeDismissed(true)}>
          Mở cấu hình Kíp chạy (nếu trường có nhu cầu xả cụm lớp)
        </Button>
      </div>
    );
  }

  const runSplit = () => {
    const result = suggestRunningClassSplit(project, grade, usableSettings(settings));
    if ("error" in result) {
      showToast("error", result.error);
      return;
    }
    void apply(
      () => client.bulkSaveGdptRunningClasses(result.items, grade),
      `Đã tạo ${result.items.length} lớp con chia vào ${result.blockCount} Kíp chạy đồng cấu trúc tiết và không trùng học sinh.`,
    ).then((ok) => {
      if (!ok) return;
      setMode("level3");
      setTab("blocks");
    });
  };

  const context: GdptContext = { project, grade, mode, apply, toast: showToast, ask: setQuestion, settings, setSettings, runSplit };
  const counts = issueCounts(issues);
  const tabs = [
    { id: "blocks" as const, label: "1. Kíp chạy & Lớp con", count: deriveBlocks(project, grade).length },
    { id: "students" as const, label: "2. Học sinh & Nguyện vọng", count: gradeStudents(project, grade).length },
    { id: "precheck" as const, label: "3. Pre-check & Đồng bộ TKB", count: counts.errors + counts.warnings, alert: counts.errors > 0 },
    { id: "personal" as const, label: "4. TKB Cá nhân HS & Xuất bản", count: project.gdptStudents.length },
  ];

  return (
    <div data-gdpt-page>
      <PageTitle
        title="Tổ hợp & Kíp chạy GDPT 2018 (Mức 2 & Mức 3)"
        description="Xếp chung trên 1 lưới TKB duy nhất với môn bắt buộc; hỗ trợ xả cụm lớp không cần DS học sinh (Mức 2) hoặc quản lý lớp chạy tự do theo từng học sinh (Mức 3)."
        actions={
          <>
            <div role="group" className="inline-flex overflow-hidden rounded-md border border-slate-300" data-gdpt-mode={mode}>
              <ModeButton active={mode === "level2"} onClick={() => setMode("level2")} title="Các lớp hành chính xả cùng giờ sang các lớp con theo cụm lớp; không bắt buộc nhập DS HS">
                Mức 2: Xả cụm lớp
              </ModeButton>
              <ModeButton active={mode === "level3"} onClick={() => setMode("level3")} title="Quản lý lớp chạy tự do đến từng học sinh + TKB cá nhân">
                Mức 3: Theo từng HS
              </ModeButton>
            </div>
            <SelectInput aria-label="Khối" value={grade} onChange={(e) => setChosenGrade(Number(e.target.value))} data-gdpt-grade>
              {gradesOffered(project.classes).map((g) => (
                <option key={g} value={g}>
                  Khối {g}
                </option>
              ))}
            </SelectInput>
          </>
        }
      />
      <PageTabs tabs={tabs} active={tab} onChange={setTab} />
      {tab === "blocks" && <BlocksTab ctx={context} />}
      {tab === "students" && <StudentsTab ctx={context} />}
      {tab === "precheck" && <PrecheckTab ctx={context} issues={issues} />}
      {tab === "personal" && <PersonalTab ctx={context} />}
      <ConfirmDialog
        open={question !== null}
        title={question?.title ?? ""}
        message={question?.message ?? ""}
        confirmLabel={question?.confirmLabel}
        danger={question?.danger}
        onCancel={() => setQuestion(null)}
        onConfirm={() => {
          const run = question?.run;
          setQuestion(null);
          void run?.();
        }}
      />
    </div>
  );
}

function ModeButton({ active, onClick, title, children }: { active: boolean; onClick: () => void; title: string; children: string }) {
  return (
    <button
      type="button"
      title={title}
      aria-pressed={active}
      onClick={onClick}
      className={`h-8 px-3 text-sm font-medium focus-visible:outline-2 focus-visible:outline-sky-500 ${active ? "bg-sky-600 text-white" : "bg-white text-slate-700 hover:bg-slate-50"}`}
    >
      {children}
    </button>
  );
}

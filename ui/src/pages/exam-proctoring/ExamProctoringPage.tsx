// Phân công giám thị: an exam campaign planned from its staff, its exam
// slots with rooms and posts, its rule switches, the automatic and manual
// assignment with locks and substitutions, to its statistics, workbooks and
// personal notices.  The planning itself is the back end's; the page keeps
// the bundle of the campaign shown and replaces it with every answer.
import { useCallback, useEffect, useState } from "react";
import { Copy, Lock, LockOpen, Plus, Trash } from "lucide-react";
import { client as defaultClient, type CommandClient } from "../../commands/client";
import type { ExamCampaign, ExamCampaignBundle, ExamPrecheckIssue, ExamRulesConfig } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { PendingConfirmDialog } from "../../components/ConfirmDialog";
import { SelectInput } from "../../components/Field";
import { PageTabs } from "../../components/PageTabs";
import { PageTitle } from "../../components/PageTitle";
import type { PendingConfirm } from "../../components/useProjectCommand";
import { useAppStore } from "../../store";
import { AssignTab } from "./AssignTab";
import { DuplicateCampaignDialog, NewCampaignDialog } from "./CampaignDialogs";
import type { ApplyBundle, ExamPageContext } from "./examContext";
import { campaignOptionLabel, pickCampaign, tabLabels, type ExamTab } from "./examPageRules";
import { RulesTab } from "./RulesTab";
import { ScheduleTab } from "./ScheduleTab";
import { StaffTab } from "./StaffTab";
import { StatsTab } from "./StatsTab";

export default function ExamProctoringPage({ commands = defaultClient }: { commands?: CommandClient }) {
  const project = useAppStore((s) => s.project);
  const runAction = useAppStore((s) => s.runAction);
  const [campaigns, setCampaigns] = useState<ExamCampaign[] | null>(null);
  const [selectedId, setSelectedId] = useState<number | null>(null);
  const [bundle, setBundle] = useState<ExamCampaignBundle | null>(null);
  const [tab, setTab] = useState<ExamTab>("assign");
  const [dialog, setDialog] = useState<"new" | "duplicate" | null>(null);
  const [confirm, setConfirm] = useState<PendingConfirm | null>(null);
  // Kept across tabs for the campaign shown, dropped when another is shown:
  // the working copy of the rules, the last pre-check and the last
  // automatic assignment's warnings.
  const [rulesDraft, setRulesDraft] = useState<ExamRulesConfig | null>(null);
  const [issues, setIssues] = useState<ExamPrecheckIssue[] | null>(null);
  const [warnings, setWarnings] = useState<string[]>([]);
  const filePath = project?.filePath ?? null;

  const show = useCallback(
    async (id: number | null) => {
      setSelectedId(id);
      setIssues(null);
      setWarnings([]);
      if (id === null) {
        setBundle(null);
        setRulesDraft(null);
        return;
      }
      const loaded = await runAction(() => commands.loadExamCampaignBundle(id));
      setBundle(loaded);
      setRulesDraft(loaded?.rules ?? null);
    },
    [commands, runAction],
  );

  const reload = useCallback(
    async (requested: number | null, current: number | null) => {
      const listed = await runAction(() => commands.listExamCampaigns());
      if (!listed) return;
      setCampaigns(listed);
      await show(pickCampaign(listed, requested, current));
    },
    [commands, runAction, show],
  );

  // A project opened (or another file) lists its campaigns afresh.
  useEffect(() => {
    if (filePath === null) return;
    setCampaigns(null);
    setBundle(null);
    void reload(null, null);
  }, [filePath, reload]);

  const apply: ApplyBundle = async (work, successText) => {
    const next = await runAction(work, successText);
    if (next) {
      setBundle(next);
      setCampaigns((list) => list?.map((c) => (c.id === next.campaign.id ? next.campaign : c)) ?? list);
    }
    return next;
  };

  if (!project) return null;
  const campaign = bundle?.campaign ?? null;
  const locked = campaign?.isLocked === true;

  const toggleLock = async () => {
    if (!campaign) return;
    await apply(() => commands.updateExamCampaign({ ...campaign, isLocked: !campaign.isLocked }), campaign.isLocked ? "Đã mở khóa đợt thi." : "Đã chốt khóa đợt thi.");
  };

  const askDelete = () => {
    if (!campaign) return;
    setConfirm({
      title: `Xóa đợt thi "${campaign.name}"?`,
      message: "Toàn bộ lịch thi, phân công giám thị và thống kê của đợt thi này sẽ bị xóa vĩnh viễn. Dữ liệu TKB chính không bị ảnh hưởng.",
      run: async () => {
        // The command answers nothing; the marker tells success from failure.
        const done = await runAction(async () => {
          await commands.deleteExamCampaign(campaign.id);
          return true;
        }, `Đã xóa đợt thi "${campaign.name}".`);
        if (done) await reload(null, null);
      },
    });
  };

  const context: ExamPageContext | null = bundle ? { project, bundle, locked, commands, apply } : null;
  const labels = bundle ? tabLabels(bundle) : null;

  return (
    <div data-exam-page>
      <PageTitle
        title="Phân công giám thị (Coi thi 3 cấp)"
        description="Liên kết trực tiếp Dữ liệu cơ sở & TKB chính — kiểm tra giao cắt giờ thực tế cho Tiểu học, THCS, THPT."
        actions={
          <>
            {campaigns && campaigns.length > 0 && (
              <SelectInput
                aria-label="Đợt thi"
                data-exam-campaign-select
                value={selectedId ?? ""}
                onChange={(e) => void show(Number(e.target.value))}
                className="max-w-72"
              >
                {campaigns.map((c) => (
                  <option key={c.id} value={c.id}>
                    {campaignOptionLabel(c)}
                  </option>
                ))}
              </SelectInput>
            )}
            {campaign && (
              <>
                <Button icon={Copy} onClick={() => setDialog("duplicate")}>
                  Nhân bản
                </Button>
                <Button icon={locked ? Lock : LockOpen} data-exam-lock onClick={() => void toggleLock()} className={locked ? "border-amber-500 text-amber-700" : ""}>
                  {locked ? "Đã chốt khóa" : "Chốt khóa"}
                </Button>
                <IconButton icon={Trash} title="Xóa đợt thi" onClick={askDelete} />
              </>
            )}
            <Button variant="primary" icon={Plus} data-exam-new-campaign onClick={() => setDialog("new")}>
              Đợt thi mới
            </Button>
          </>
        }
      />
      {campaigns && campaigns.length === 0 && (
        <div className="rounded-lg border border-dashed border-slate-300 bg-white p-8 text-center" data-exam-empty>
          <p className="text-base font-semibold text-slate-900">Chưa có đợt thi nào trong tệp dự án này</p>
          <p className="mx-auto mt-2 max-w-2xl text-[13px] text-slate-600">
            Bấm <b>Đợt thi mới</b> để khởi tạo đợt kiểm tra (VD: Giữa kỳ 1, Cuối kỳ 1). Hệ thống sẽ tự động nhận diện GV bộ môn và GVCN Tiểu học từ Dữ liệu cơ sở.
          </p>
          <Button variant="primary" icon={Plus} className="mt-4" onClick={() => setDialog("new")}>
            Tạo đợt thi đầu tiên
          </Button>
        </div>
      )}
      {context && labels && (
        <>
          <PageTabs<ExamTab>
            tabs={(Object.keys(labels) as ExamTab[]).map((id) => ({ id, label: labels[id] }))}
            active={tab}
            onChange={setTab}
          />
          <div data-exam-tab={tab}>
            {tab === "staff" && <StaffTab context={context} />}
            {tab === "schedule" && <ScheduleTab context={context} />}
            {tab === "rules" && rulesDraft && (
              <RulesTab
                context={context}
                draft={rulesDraft}
                onChange={setRulesDraft}
                onSaved={(saved) => setRulesDraft(saved)}
              />
            )}
            {tab === "assign" && <AssignTab context={context} issues={issues} onIssues={setIssues} warnings={warnings} onWarnings={setWarnings} />}
            {tab === "stats" && <StatsTab context={context} />}
          </div>
        </>
      )}
      <NewCampaignDialog
        open={dialog === "new"}
        onClose={() => setDialog(null)}
        onCreate={async (name, buffer) => {
          const created = await runAction(
            () => commands.createExamCampaign(name, project.schoolInfo.schoolYear, project.schoolInfo.semester, buffer, ""),
            `Đã tạo đợt thi "${name}" và tự động đồng bộ nhân sự.`,
          );
          if (!created) return;
          setDialog(null);
          await reload(created.campaign.id, selectedId);
        }}
      />
      {campaign && (
        <DuplicateCampaignDialog
          open={dialog === "duplicate"}
          sourceName={campaign.name}
          onClose={() => setDialog(null)}
          onDuplicate={async (name) => {
            const copy = await runAction(() => commands.duplicateExamCampaign(campaign.id, name), `Đã nhân bản đợt thi sang "${name}".`);
            if (!copy) return;
            setDialog(null);
            await reload(copy.campaign.id, selectedId);
          }}
        />
      )}
      <PendingConfirmDialog pending={confirm} onClose={() => setConfirm(null)} />
    </div>
  );
}

// Assignment tab: the pre-check of numbers and clashes, the automatic
// assignment (seed 42, or a random seed that keeps the locked posts), the
// clearing of unlocked posts, and every slot's posts to fill, lock or
// substitute by hand.  A locked campaign keeps only the emergency
// substitution open.
import { useState } from "react";
import { Eraser, ListChecks, Lock, LockOpen, Replace, Shuffle, Wand } from "lucide-react";
import type { ExamPrecheckIssue, ExamSlot, ExamSlotPosition } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { ConfirmDialog } from "../../components/ConfirmDialog";
import { TABLE, TD, TH, THEAD } from "../../components/DataTable";
import { Switch } from "../../components/Field";
import { arrivalTime, displayDate, levelGradeText, postLabel, staffText } from "../../export/exam/examFormat";
import { useAppStore } from "../../store";
import { CandidateDialog, type CandidateMode } from "./CandidateDialog";
import { LOCKED_TITLE, type ExamPageContext } from "./examContext";
import { autoAssignNotice, groupSlots, precheckNotice, randomSeed, slotPostRows } from "./examPageRules";

export function AssignTab({
  context,
  issues,
  onIssues,
  warnings,
  onWarnings,
}: {
  context: ExamPageContext;
  issues: ExamPrecheckIssue[] | null;
  onIssues: (issues: ExamPrecheckIssue[]) => void;
  warnings: string[];
  onWarnings: (warnings: string[]) => void;
}) {
  const { bundle, locked, commands, apply } = context;
  const runAction = useAppStore((s) => s.runAction);
  const showToast = useAppStore((s) => s.showToast);
  const [relax, setRelax] = useState(false);
  const [asking, setAsking] = useState(false);
  const [picking, setPicking] = useState<{ slot: ExamSlot; position: ExamSlotPosition; mode: CandidateMode } | null>(null);
  const campaignId = bundle.campaign.id;
  const lockTitle = locked ? LOCKED_TITLE : undefined;

  const precheck = async () => {
    const found = await runAction(() => commands.precheckExamCampaign(campaignId));
    if (!found) return;
    onIssues(found);
    const notice = precheckNotice(found);
    showToast(notice.type, notice.text);
  };

  const autoAssign = async (seed: number) => {
    const result = await runAction(() => commands.autoAssignExamCampaign(campaignId, seed, relax));
    if (!result) return;
    await apply(async () => result.bundle);
    onWarnings(result.warnings);
    const notice = autoAssignNotice(result);
    showToast(notice.type, notice.text);
  };

  const assignmentOf = (positionId: number) => bundle.assignments.find((a) => a.positionId === positionId) ?? null;
  const staffOf = (staffId: number) => bundle.staffProfiles.find((s) => s.id === staffId) ?? null;

  const postCell = (slot: ExamSlot, position: ExamSlotPosition | null) => {
    if (!position) return <span className="text-slate-400">—</span>;
    const assignment = assignmentOf(position.id);
    const staff = assignment ? staffOf(assignment.staffId) : null;
    return (
      <div className="flex items-center gap-1" data-exam-post={`${slot.subjectName}/${position.positionType}/${position.label}`}>
        <button
          type="button"
          className={`min-w-0 flex-1 truncate rounded-md px-1.5 py-0.5 text-left hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-sky-500 ${staff ? "text-slate-900" : "text-amber-700"}`}
          onClick={() => setPicking({ slot, position, mode: "choose" })}
        >
          {staff ? (
            <>
              {assignment?.isLocked && <Lock className="mr-1 inline h-3 w-3 text-slate-500" aria-label="Đã ghim" />}
              {staffText(staff)}
            </>
          ) : (
            "Chưa xếp — bấm chọn"
          )}
        </button>
        {assignment && (
          <>
            {/* Exam day comes after the plan is locked: the substitution
                stays open then, as the back end allows it. */}
            <IconButton
              icon={Replace}
              title="Thay thế giám thị đột xuất"
              data-exam-substitute
              onClick={() => setPicking({ slot, position, mode: "substitute" })}
            />
            <IconButton
              icon={assignment.isLocked ? Lock : LockOpen}
              title={locked ? LOCKED_TITLE : assignment.isLocked ? "Bỏ ghim" : "Ghim / khóa ô"}
              disabled={locked}
              data-exam-toggle-lock
              onClick={() => void apply(() => commands.toggleExamAssignmentLock(campaignId, position.id, !assignment.isLocked))}
            />
          </>
        )}
      </div>
    );
  };

  const groups = groupSlots(bundle.slots);
  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-wrap items-center gap-2 rounded-lg border border-slate-200 bg-white p-3">
        <Button icon={ListChecks} data-exam-precheck onClick={() => void precheck()}>
          Pre-check quân số
        </Button>
        <Button variant="primary" icon={Wand} data-exam-auto disabled={locked} title={lockTitle} onClick={() => void autoAssign(42)}>
          Xếp tự động
        </Button>
        <Button icon={Shuffle} disabled={locked} title={lockTitle} onClick={() => void autoAssign(randomSeed())}>
          Xếp lại ngẫu nhiên
        </Button>
        <Switch checked={relax} onChange={setRelax} disabled={locked} label={<span className="text-[13px]">Cho phép nới lỏng tạm ràng buộc vai trò cho phòng thiếu quân số</span>} />
        <Button icon={Eraser} className="ml-auto" disabled={locked} title={lockTitle} onClick={() => setAsking(true)}>
          Xóa ô chưa khóa
        </Button>
      </div>
      {issues !== null && (
        <section className="rounded-lg border border-slate-200 bg-white p-3" data-exam-issues>
          <h3 className="text-sm font-semibold text-slate-900">Kết quả Pre-check quân số ({issues.length})</h3>
          <ul className="mt-1 space-y-0.5 text-[13px]">
            {issues.map((issue, i) => (
              <li key={i} className={issue.severity === "error" ? "text-red-700" : "text-amber-700"}>
                [{issue.category}] {issue.message}
              </li>
            ))}
          </ul>
        </section>
      )}
      {warnings.length > 0 && (
        <section className="rounded-lg border border-amber-200 bg-amber-50 p-3 text-[13px] text-amber-700">
          <h3 className="font-semibold">Lưu ý từ lần xếp gần nhất ({warnings.length}):</h3>
          <ul className="mt-1 list-disc pl-5">
            {warnings.map((w, i) => (
              <li key={i}>{w}</li>
            ))}
          </ul>
        </section>
      )}
      {groups.length === 0 && (
        <p className="rounded-lg border border-dashed border-slate-300 bg-white p-6 text-center text-[13px] text-slate-600">
          Hãy khai báo lịch thi ở <b>Tab 2 (Lịch thi & Phòng)</b> trước khi xếp giám thị.
        </p>
      )}
      {groups.map((group) => (
        <section key={`${group.date}-${group.session}`} className="rounded-lg border border-slate-200 bg-white">
          <h3 className="border-b border-slate-200 px-3 py-2 text-sm font-semibold text-slate-900">
            Ngày {displayDate(group.date)} — Buổi {group.session === 0 ? "Sáng" : "Chiều"}
          </h3>
          {group.slots.map((slot) => {
            const { rooms, others } = slotPostRows(slot.id, bundle.positions);
            const two = slot.proctorsPerRoom >= 2;
            return (
              <div key={slot.id} className="border-b border-slate-100 px-3 py-2 last:border-b-0" data-exam-assign-slot={slot.subjectName}>
                <p className="mb-1 text-[13px]">
                  <span className="font-semibold tabular-nums">
                    {slot.startTime}–{slot.endTime}
                  </span>{" "}
                  • <span className="font-medium">{slot.subjectName}</span> ({levelGradeText(slot.level, slot.grade)}){" "}
                  <span className="text-slate-600">(Có mặt nhận đề: {arrivalTime(slot.startTime, slot.bufferMinutes)})</span>
                </p>
                {rooms.length > 0 && (
                  <table className={`${TABLE} mb-1`}>
                    <thead className={THEAD}>
                      <tr>
                        <th className={`${TH} w-48`}>Phòng thi</th>
                        <th className={TH}>Giám thị 1 (GT1)</th>
                        {two && <th className={TH}>Giám thị 2 (GT2)</th>}
                      </tr>
                    </thead>
                    <tbody>
                      {rooms.map((row) => (
                        <tr key={row.label} className="h-8">
                          <td className={`${TD} font-medium`}>{row.label}</td>
                          <td className={TD}>{postCell(slot, row.gt1)}</td>
                          {two && <td className={TD}>{postCell(slot, row.gt2)}</td>}
                        </tr>
                      ))}
                    </tbody>
                  </table>
                )}
                {others.length > 0 && (
                  <ul className="grid gap-1 text-[13px] md:grid-cols-2">
                    {others.map((p) => (
                      <li key={p.id} className="flex items-center gap-2">
                        <span className="shrink-0 text-slate-600">
                          [{postLabel(p.positionType)}] {p.label}
                        </span>
                        <div className="min-w-0 flex-1">{postCell(slot, p)}</div>
                      </li>
                    ))}
                  </ul>
                )}
              </div>
            );
          })}
        </section>
      ))}
      {picking && <CandidateDialog context={context} slot={picking.slot} position={picking.position} mode={picking.mode} onClose={() => setPicking(null)} />}
      <ConfirmDialog
        open={asking}
        title="Xóa các phân công chưa khóa?"
        message="Toàn bộ ô chưa Ghim/Khóa sẽ được làm trống; các ô đã Ghim/Khóa vẫn được giữ nguyên."
        onCancel={() => setAsking(false)}
        onConfirm={() => {
          setAsking(false);
          void apply(() => commands.clearUnlockedExamAssignments(campaignId), "Đã xóa các phân công chưa khóa.");
        }}
      />
    </div>
  );
}

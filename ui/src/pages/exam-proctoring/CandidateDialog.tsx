// Choosing an invigilator for one post, or a substitute for the one on it:
// the back end's candidates in its order, each with why he can or cannot
// take the post; a choice by hand locks the post.
import { useEffect, useState } from "react";
import type { ExamCandidate, ExamSlot, ExamSlotPosition } from "../../commands/generated";
import { Button } from "../../components/Button";
import { Field, TextInput } from "../../components/Field";
import { Modal } from "../../components/Modal";
import { displayDate, postLabel, roleLabel } from "../../export/exam/examFormat";
import { matchesQuery } from "../../lib/text";
import { useAppStore } from "../../store";
import { LOCKED_TITLE, type ExamPageContext } from "./examContext";

export type CandidateMode = "choose" | "substitute";

export function CandidateDialog({
  context,
  slot,
  position,
  mode,
  onClose,
}: {
  context: ExamPageContext;
  slot: ExamSlot;
  position: ExamSlotPosition;
  mode: CandidateMode;
  onClose: () => void;
}) {
  const { bundle, locked, commands, apply } = context;
  const runAction = useAppStore((s) => s.runAction);
  const [candidates, setCandidates] = useState<ExamCandidate[] | null>(null);
  const [query, setQuery] = useState("");
  const [reason, setReason] = useState("");
  const campaignId = bundle.campaign.id;
  const assigned = bundle.assignments.some((a) => a.positionId === position.id);
  // A locked plan takes no choice by hand, but a substitution on exam day.
  const closed = locked && mode !== "substitute";

  useEffect(() => {
    let live = true;
    void runAction(() => commands.findExamCandidates(campaignId, position.id, mode === "substitute")).then((found) => {
      if (!live) return;
      if (found) setCandidates(found);
      else onClose();
    });
    return () => {
      live = false;
    };
    // Loaded once per opening of the dialog.
  }, []);

  const choose = async (c: ExamCandidate) => {
    const done =
      mode === "substitute"
        ? await apply(
            () => commands.substituteExamProctor(campaignId, position.id, c.staffId, reason.trim() || "Thay thế đột xuất"),
            `Đã ghi nhận ${c.fullName} coi thay và cập nhật thống kê.`,
          )
        : await apply(() => commands.setExamAssignment(campaignId, position.id, c.staffId, true), `Đã gán & ghim ${c.fullName}.`);
    if (done) onClose();
  };

  const clear = async () => {
    if (await apply(() => commands.setExamAssignment(campaignId, position.id, null, false), "Đã gỡ giám thị khỏi vị trí này.")) onClose();
  };

  const shown = (candidates ?? []).filter((c) => matchesQuery(query, [c.code, c.fullName]));
  const title = `${mode === "substitute" ? "Thay thế giám thị đột xuất" : "Chọn / Đổi giám thị"} — ${position.label} [${postLabel(position.positionType)}]`;
  return (
    <Modal open onClose={onClose} title={title} subtitle={`${slot.subjectName} • ${displayDate(slot.date)} • ${slot.startTime}–${slot.endTime}`} width={640}>
      <div className="flex flex-col gap-3" data-exam-candidates>
        {mode === "substitute" && (
          <Field label="Lý do thay thế (ghi vào lịch sử)" htmlFor="exam-sub-reason">
            <TextInput id="exam-sub-reason" value={reason} onChange={(e) => setReason(e.target.value)} />
          </Field>
        )}
        <div className="flex gap-2">
          <TextInput className="flex-1" value={query} onChange={(e) => setQuery(e.target.value)} placeholder="Tìm mã hoặc họ tên nhân sự..." aria-label="Tìm nhân sự" />
          {mode === "choose" && assigned && (
            <Button variant="quiet" disabled={locked} title={locked ? LOCKED_TITLE : undefined} onClick={() => void clear()}>
              Bỏ trống ô
            </Button>
          )}
        </div>
        {candidates === null && <p className="text-[13px] text-slate-600">Đang tìm ứng viên…</p>}
        <ul className="max-h-[50vh] divide-y divide-slate-100 overflow-auto rounded-md border border-slate-200">
          {shown.map((c) => (
            <li key={c.staffId} className="flex items-center gap-3 px-3 py-1.5 text-[13px]" data-exam-candidate={c.code}>
              <div className="min-w-0 flex-1">
                <p>
                  <span className="font-semibold">{c.code}</span> {c.fullName}{" "}
                  <span className="text-slate-600">
                    {roleLabel(c.role)} • {c.currentShifts} ca
                  </span>
                  {c.isStandbyInSlot && <span className="ml-2 rounded bg-amber-50 px-1.5 text-xs text-amber-700">Dự phòng ca này</span>}
                </p>
                <p className={c.eligible ? "text-emerald-700" : "text-red-700"}>{c.reason}</p>
              </div>
              <Button
                size="sm"
                variant={c.eligible ? "primary" : "secondary"}
                disabled={!c.eligible || closed}
                title={closed ? LOCKED_TITLE : c.eligible ? undefined : c.reason}
                onClick={() => void choose(c)}
              >
                {mode === "substitute" ? "Chọn coi thay" : "Chọn"}
              </Button>
            </li>
          ))}
          {candidates !== null && shown.length === 0 && <li className="px-3 py-2 text-[13px] text-slate-600">Không có nhân sự phù hợp.</li>}
        </ul>
      </div>
    </Modal>
  );
}

// Constraint overview: everything that acts on one teacher, class or room
// in one place, and the tools that clear a whole kind of constraint.
import { useState } from "react";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { ConfirmDialog } from "../../components/ConfirmDialog";
import { SelectInput } from "../../components/Field";
import { PageTitle, Panel } from "../../components/PageTitle";
import { dayLabel, sessionLabel } from "../../lib/vocabulary";
import { useAppStore } from "../../store";
import { cellsOf } from "../../lib/blockedCells";
import {
  CLEAR_TOOLS,
  exceptionsFor,
  limitsFor,
  limitText,
  overviewTargets,
  subjectGroupRulesFor,
  subjectGroupRuleText,
  subjectRulesFor,
  subjectRuleText,
  teacherFigures,
  type OverviewType,
} from "./overviewRules";

export default function ConstraintsOverviewPage() {
  const project = useAppStore((s) => s.project);
  const runAction = useAppStore((s) => s.runAction);
  const setProject = useAppStore((s) => s.setProject);
  const [type, setType] = useState<OverviewType>("teacher");
  const [chosen, setChosen] = useState<number | null>(null);
  const [pending, setPending] = useState<{ scope: string; label: string } | null>(null);
  if (!project) return null;

  const targets = overviewTargets(project, type);
  const target = targets.find((t) => t.id === chosen) ?? targets[0];
  const id = target?.id ?? -1;
  const blocked = target ? cellsOf(project.blockedSlots, type, id) : [];
  const exceptions = target ? exceptionsFor(project, type, id) : [];
  const limits = target ? limitsFor(project, type, id) : [];

  const clear = async (scope: string, label: string) => {
    const next = await runAction(() => client.clearConstraints(scope), `Đã xóa ${label}.`);
    if (next) setProject(next);
  };

  return (
    <div className="mx-auto flex max-w-7xl flex-col gap-4" data-overview-page>
      <PageTitle title="Xem nhanh tất cả ràng buộc & Xóa ràng buộc TKB" description="Kiểm tra tập trung mọi ràng buộc đang tác động lên một lớp học, giáo viên hoặc phòng học." />
      <div className="flex flex-wrap gap-2">
        <SelectInput
          aria-label="Loại đối tượng"
          value={type}
          onChange={(e) => {
            setType(e.target.value as OverviewType);
            setChosen(null);
          }}
        >
          <option value="teacher">Giáo viên</option>
          <option value="class">Lớp học</option>
          <option value="room">Phòng học</option>
        </SelectInput>
        <SelectInput aria-label="Đối tượng" data-overview-target value={target?.id ?? ""} onChange={(e) => setChosen(Number(e.target.value))}>
          {targets.map((t) => (
            <option key={t.id} value={t.id}>
              {t.label}
            </option>
          ))}
        </SelectInput>
      </div>
      {target && (
        <div className="grid gap-4 lg:grid-cols-2">
          <Panel title={`Tiết nghỉ cố định (${blocked.length})`}>
            <div className="flex flex-wrap gap-1" data-overview-blocked>
              {blocked.length === 0 && <p className="text-[13px] text-slate-600">Không có tiết nghỉ cố định.</p>}
              {blocked.map((b) => (
                <span key={`${b.day}-${b.session}-${b.period}`} className="rounded bg-red-50 px-1.5 py-0.5 text-[13px] text-red-700">
                  {dayLabel(b.day)} • {sessionLabel(b.session)} • T{b.period + 1}
                </span>
              ))}
            </div>
          </Panel>
          <Panel title={`Ngoại lệ áp dụng (${exceptions.length})`}>
            {exceptions.length === 0 && <p className="text-[13px] text-slate-600">Không có ngoại lệ nào.</p>}
            <ul className="text-[13px]">
              {exceptions.map((e) => (
                <li key={e.id} className={e.countsAsPeriod ? "font-medium" : ""}>
                  • {e.name}: {dayLabel(e.day)} {sessionLabel(e.session)} Tiết {e.period + 1}
                </li>
              ))}
            </ul>
          </Panel>
          {type === "teacher" && <TeacherPanel figures={teacherFigures(project, id)} />}
          {type === "class" && (
            <>
              <ListPanel title="Yêu cầu môn học đang áp dụng cho lớp" lines={subjectRulesFor(project, id).map((r) => subjectRuleText(project, r))} empty="Chưa có yêu cầu môn học riêng." />
              <ListPanel title="Yêu cầu nhóm môn học đang áp dụng" lines={subjectGroupRulesFor(project, id).map((r) => subjectGroupRuleText(project, r))} empty="Chưa có yêu cầu nhóm môn học nào." />
            </>
          )}
          <Panel title={`Giới hạn số tiết đồng thời liên quan (${limits.length} / tổng ${project.concurrentLimits.length})`}>
            {limits.length === 0 && <p className="text-[13px] text-slate-600">Không có giới hạn số tiết đồng thời tác động trực tiếp lên đối tượng này.</p>}
            <ul className="text-[13px]">
              {limits.map((l) => (
                <li key={l.id}>{limitText(l)}</li>
              ))}
            </ul>
          </Panel>
        </div>
      )}
      <Panel title="Công cụ Xóa ràng buộc TKB">
        <div className="flex flex-wrap gap-2">
          {CLEAR_TOOLS.map((t) => (
            <Button key={t.scope} variant="danger" data-clear-scope={t.scope} onClick={() => setPending(t)}>
              {t.button}
            </Button>
          ))}
        </div>
      </Panel>
      <ConfirmDialog
        open={pending !== null}
        title="Xác nhận xóa ràng buộc TKB"
        message={pending ? `Bạn có chắc chắn muốn xóa ${pending.label}? Thao tác này không thể hoàn tác.` : ""}
        confirmLabel="Xóa"
        onCancel={() => setPending(null)}
        onConfirm={() => {
          const p = pending;
          setPending(null);
          if (p) void clear(p.scope, p.label);
        }}
      />
    </div>
  );
}

function TeacherPanel({ figures }: { figures: string[] | null }) {
  return (
    <Panel title="Yêu cầu riêng của giáo viên">
      {figures === null ? (
        <p className="text-[13px] text-slate-600">Chưa thiết lập yêu cầu riêng cho giáo viên này.</p>
      ) : (
        <ul className="grid grid-cols-2 gap-x-4 text-[13px] tabular-nums">
          {figures.map((f) => (
            <li key={f}>{f}</li>
          ))}
        </ul>
      )}
    </Panel>
  );
}

function ListPanel({ title, lines, empty }: { title: string; lines: string[]; empty: string }) {
  return (
    <Panel title={`${title} (${lines.length})`}>
      {lines.length === 0 && <p className="text-[13px] text-slate-600">{empty}</p>}
      <ul className="text-[13px]">
        {lines.map((l, i) => (
          <li key={i}>{l}</li>
        ))}
      </ul>
    </Panel>
  );
}

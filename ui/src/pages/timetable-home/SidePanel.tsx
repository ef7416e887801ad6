// The side panel of the main grid: a quick view of the chosen entity and
// its tray of unplaced lessons (judged against the selected cell), the
// notebook, the fill figures and the teachers' gaps.
import { ClippedText } from "../../components/ClippedText";
import { useEffect, useState } from "react";
import type { ProjectData } from "../../commands/generated";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import type { LessonView } from "../../lib/lessonView";
import { cellKey } from "../../lib/cellKey";
import type { Cell, ViewKind } from "../../lib/timetable/dropVerdicts";
import { cellText } from "../../lib/timetable/slotEdits";
import type { EntityEntry, TeacherGapRow, UnplacedItem } from "../../lib/timetable/timetableData";
import { dayLabel, sessionLabel } from "../../lib/vocabulary";
import { appStore, useAppStore, type ItemVerdicts, type SideTab } from "../../store";

export type { ItemVerdicts, SideTab } from "../../store";

const TABS: [SideTab, string][] = [
  ["quick", "Xem nhanh"],
  ["notebook", "Sổ tay"],
  ["stats", "Th.kê"],
  ["gaps", "Trống"],
];

// Placing an unplaced lesson in a cell: the solver's refusal (its rule's
// label), else the soft terms the placement makes worse.
export interface PlacementCheck {
  error: string | null;
  violations: string[];
}

export function itemCheck(verdicts: ItemVerdicts, item: UnplacedItem, cell: Cell): PlacementCheck {
  const verdict = verdicts.get(item.id)?.get(cellKey(cell.day, cell.session, cell.period));
  if (!verdict) return { error: null, violations: [] };
  if (verdict.caseCode === 1) return { error: null, violations: verdict.softWarnings };
  return { error: verdict.reasons[0] ?? "Ô này không xếp được tiết này.", violations: [] };
}

interface Props {
  project: ProjectData;
  lessons: LessonView[];
  kind: ViewKind;
  chosen: EntityEntry | undefined;
  selected: Cell;
  selectedLesson: LessonView | undefined;
  unplaced: UnplacedItem[];
  itemVerdicts: ItemVerdicts;
  paneTeacherId: number;
  onPlace: (item: UnplacedItem) => void;
  fillRate: number;
  total: number;
  placed: number;
  gaps: TeacherGapRow[];
  onPickTeacher: (teacherId: number) => void;
}

export function SidePanel(props: Props) {
  const { project } = props;
  // The open tab lives in the store: the toolbar's gaps button opens it too.
  const tab = useAppStore((s) => s.timetable.sideTab);
  return (
    <aside className="flex w-64 shrink-0 flex-col rounded-lg border border-slate-200 bg-white text-[13px]" data-side-panel>
      <div className="flex border-b border-slate-200">
        {TABS.map(([value, label]) => (
          <button
            key={value}
            type="button"
            data-side-tab={value}
            onClick={() => appStore.getState().setTimetable({ sideTab: value })}
            className={`flex-1 px-1 py-1.5 font-medium ${tab === value ? "border-b-2 border-sky-600 text-sky-700" : "text-slate-600"}`}
          >
            {label}
          </button>
        ))}
      </div>
      <div className="flex min-h-0 flex-1 flex-col gap-2 overflow-y-auto p-3">
        {tab === "quick" && <QuickTab {...props} />}
        {tab === "notebook" && <NotebookTab project={project} />}
        {tab === "stats" && (
          <>
            <p>
              Tỉ lệ xếp: <b className="tabular-nums">{props.fillRate}%</b>
            </p>
            <p>
              Đã xếp: <b className="tabular-nums">{`${props.placed}/${props.total}`}</b>
            </p>
            <Button size="sm" onClick={() => appStore.getState().setActivePage("statistics")}>
              Báo cáo thống kê chi tiết
            </Button>
          </>
        )}
        {tab === "gaps" && <GapsTab gaps={props.gaps} onPickTeacher={props.onPickTeacher} />}
      </div>
    </aside>
  );
}

function QuickTab({ kind, chosen, selected, selectedLesson, unplaced, itemVerdicts, paneTeacherId, onPlace }: Props) {
  const at = `${dayLabel(selected.day)} ${sessionLabel(selected.session)} T${selected.period + 1}`;
  const subClasses = selectedLesson?.isCombined ? (selectedLesson.subClasses ?? []) : [];
  return (
    <>
      <p className="font-semibold" data-side-chosen>
        <ClippedText text={chosen ? `${chosen.label} (${chosen.badge})` : "Chưa chọn"} width="100%" />
      </p>
      {selectedLesson && subClasses.length > 0 && (
        <div className="rounded-md border border-violet-200 bg-violet-50 p-2" data-combined-box>
          <p className="font-semibold">
            Kíp {selectedLesson.blockCode || selectedLesson.subjectCode} ({selectedLesson.classNames})
          </p>
          {subClasses.map((sub, i) => (
            <div key={i} className="mt-1">
              <p>
                {sub.subjectName} ({sub.subjectCode})
              </p>
              <p className="text-slate-600">
                GV: {sub.teacherFull} • Phòng: {sub.roomName || sub.roomCode || "Chưa gán"}
              </p>
            </div>
          ))}
        </div>
      )}
      <p className="font-semibold">
        Tiết chưa xếp ({unplaced.length}) <span className="font-normal text-slate-600">Ô: {cellText(selected)}</span>
      </p>
      {unplaced.length === 0 && <p className="text-slate-600">Đã xếp đủ tiết cho đối tượng đang chọn.</p>}
      {unplaced.map((item) => {
        const check = itemCheck(itemVerdicts, item, selected);
        const title = check.error
          ? `Không xếp được vào ô đang chọn: ${check.error}`
          : check.violations.length > 0
            ? `Bấm để xếp ngay vào ô đang chọn (cảnh báo ${check.violations.length} ràng buộc)`
            : `Bấm để xếp ngay ${item.subjectCode} vào ${at}`;
        const ofPaneTeacher = paneTeacherId !== 0 && item.teacherIds.includes(paneTeacherId);
        return (
          <button
            key={item.id}
            type="button"
            title={title}
            data-unplaced={item.id}
            onClick={() => onPlace(item)}
            className={`rounded-md border px-2 py-1 text-left hover:bg-slate-50 ${ofPaneTeacher ? "border-sky-400 bg-sky-50" : "border-slate-200"}`}
          >
            <span className="font-medium">
              {item.subjectCode} — {item.subjectName}
            </span>
            <span className="block text-slate-600">
              {kind === "class" ? item.teacherCode : `Lớp ${item.className}`}
              {check.error && " • Bận"}
              {!check.error && check.violations.length > 0 && ` • Vi phạm ${check.violations.length} RB`}
              <span className="float-right font-semibold text-amber-700">+{item.missing}</span>
            </span>
          </button>
        );
      })}
    </>
  );
}

function NotebookTab({ project }: { project: ProjectData }) {
  const [text, setText] = useState(project.notebook);
  const [edited, setEdited] = useState(false);
  useEffect(() => {
    setText(project.notebook);
    setEdited(false);
  }, [project.filePath, project.notebook]);
  async function save() {
    const saved = await appStore.getState().runAction(() => client.saveNotebook(text), "Đã lưu sổ tay.");
    if (!saved) return;
    appStore.getState().setProject(saved);
    setEdited(false);
  }
  return (
    <>
      <p className="font-semibold">Sổ tay ghi chú</p>
      <textarea
        className="min-h-48 flex-1 rounded-md border border-slate-300 p-2"
        placeholder="Ghi chú thay đổi TKB..."
        value={text}
        data-notebook
        onChange={(e) => {
          setText(e.target.value);
          setEdited(true);
        }}
      />
      <Button size="sm" variant="primary" disabled={!edited} onClick={() => void save()}>
        Lưu
      </Button>
    </>
  );
}

function GapsTab({ gaps, onPickTeacher }: { gaps: TeacherGapRow[]; onPickTeacher: (id: number) => void }) {
  const withGaps = gaps.filter((g) => g.gaps > 0).length;
  return (
    <>
      <p className="font-semibold">GV có tiết trống ({withGaps})</p>
      {gaps.slice(0, 40).map((g) => (
        <button key={g.id} type="button" onClick={() => onPickTeacher(g.id)} className="flex items-center justify-between rounded px-1 py-0.5 text-left hover:bg-slate-50">
          <span>
            {g.code} • {g.placed}t/{g.sessions}b
          </span>
          <span
            className={`rounded px-1.5 text-[12px] font-semibold tabular-nums ${g.gaps === 0 ? "bg-emerald-50 text-emerald-700" : g.gaps <= 2 ? "bg-amber-50 text-amber-700" : "bg-red-50 text-red-700"}`}
          >
            {g.gaps}
          </span>
        </button>
      ))}
    </>
  );
}

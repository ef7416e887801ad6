// The main grid's toolbar: the timetable's number and title, the card
// content chooser, the solver shortcuts, the bulk actions (lock, unlock,
// colour, clear, each through its scope dialog) and the side panel's
// buttons.
import { ClippedText } from "../../components/ClippedText";
import { PanelRight, Sparkles, Wand2 } from "lucide-react";
import { Button } from "../../components/Button";
import { BulkDialog } from "../../components/timetable/BulkDialog";
import { CONTENT_MODES, type ContentMode } from "../../lib/timetable/cardText";
import { applyBulk, BULK_DONE, type BulkFilter, type BulkKind } from "../../lib/timetable/bulkEdit";
import { appStore, useAppStore } from "../../store";
import { saveSlots } from "./gridEdits";
import type { GridView } from "./gridView";

interface Props {
  view: GridView;
  solving: boolean;
  classSolving: boolean;
  onSolveClass: (classId: number) => void;
  onSolveSchool: () => void;
  onOptimise: () => void;
}

async function runBulk(view: GridView, kindOfBulk: BulkKind, filter: BulkFilter) {
  appStore.getState().setTimetable({ bulk: null });
  const slots = applyBulk(view.project.scheduleSlots, view.lessons, kindOfBulk, filter);
  if (await saveSlots(slots, "Chỉnh sửa TKB")) appStore.getState().showToast("success", BULK_DONE[kindOfBulk]);
}

export function GridToolbar({ view, solving, classSolving, onSolveClass, onSolveSchool, onOptimise }: Props) {
  const mode = useAppStore((s) => s.timetable.mode);
  const sideOpen = useAppStore((s) => s.timetable.sideOpen);
  const { setTimetable, openSideTab } = appStore.getState();
  const { kind, chosen, entityId, gaps } = view;
  const timetableNumber = view.info.timetableNumber || "1";
  const title = kind === "class" && chosen ? chosen.label : (chosen?.label ?? "Lịch chính");
  return (
    <div className="flex flex-wrap items-center gap-2">
      <span className="rounded bg-sky-600 px-2 py-0.5 text-[13px] font-semibold text-white">TKB {timetableNumber}</span>
      <h1 className="min-w-0 text-xl font-semibold text-slate-900" data-grid-title>
        <ClippedText text={title} width="32rem" />
      </h1>
      <select className="h-8 rounded-md border border-slate-300 px-2 text-[13px]" value={mode} onChange={(e) => setTimetable({ mode: e.target.value as ContentMode })} aria-label="Nội dung ô">
        {CONTENT_MODES.map(([value, label]) => (
          <option key={value} value={value}>
            {label}
          </option>
        ))}
      </select>
      <div className="ml-auto flex flex-wrap items-center gap-2">
        {kind === "class" && chosen && (
          <Button icon={Wand2} onClick={() => onSolveClass(entityId)} disabled={classSolving || solving}>
            {classSolving ? "Đang xếp lớp..." : "Xếp nhanh lớp này"}
          </Button>
        )}
        <Button variant="primary" icon={Sparkles} data-home-solve onClick={onSolveSchool} disabled={solving}>
          Xếp tự động
        </Button>
        <Button onClick={onOptimise} disabled={solving}>
          Tối ưu
        </Button>
        <Button onClick={() => setTimetable({ bulk: "lock" })}>Cố định</Button>
        <Button onClick={() => setTimetable({ bulk: "unlock" })}>Mở khóa</Button>
        <Button onClick={() => setTimetable({ bulk: "color" })}>Tô màu</Button>
        <Button variant="danger" onClick={() => setTimetable({ bulk: "clear" })}>
          Xóa TKB
        </Button>
        <Button onClick={() => openSideTab("gaps")}>Tiết trống ({gaps.filter((g) => g.gaps > 0).length})</Button>
        <Button icon={PanelRight} onClick={() => setTimetable({ sideOpen: !sideOpen })}>
          {sideOpen ? "Ẩn bảng phụ" : "Hiện bảng phụ"}
        </Button>
      </div>
    </div>
  );
}

// The scope dialog of the bulk action chosen in the toolbar.
export function BulkActionDialog({ view }: { view: GridView }) {
  const bulk = useAppStore((s) => s.timetable.bulk);
  if (!bulk) return null;
  return <BulkDialog project={view.project} kind={bulk} onClose={() => appStore.getState().setTimetable({ bulk: null })} onRun={(filter) => void runBulk(view, bulk, filter)} />;
}

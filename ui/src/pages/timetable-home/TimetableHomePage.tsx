// The main timetable grid: one class's, teacher's or room's week of the
// active scenario, edited by hand.  Lessons are dragged to move or swap
// (judged cell by cell while dragging), forced with Alt or Shift, planned
// through the move planner when blocked, placed from the tray or the
// "Chọn tiết" picker of unplaced lessons, locked with Ctrl+click, and
// locked, coloured or cleared in bulk; every change is one undo step of the
// store.  The page puts together its parts (the toolbar with the bulk
// actions, the entity list, the grid with its drag handling, the side
// panel, the dialogs); their shared state is the store's timetable slice,
// reset when the page closes.  The solver shortcuts live in useHomeSolver.
import { shownRate } from "../../lib/timetable/completeness";
import { useEffect } from "react";
import { Button } from "../../components/Button";
import { SolveProgressDialog, SolveResultPreview } from "../../components/timetable/SolveDialogs";
import { entityEntries } from "../../lib/timetable/timetableData";
import { appStore, useAppStore } from "../../store";
import { EntityList } from "./EntityList";
import { BulkActionDialog, GridToolbar } from "./GridToolbar";
import { followItem, placeItem } from "./gridEdits";
import { itemInHand, useGridView, type GridView } from "./gridView";
import type { ItemVerdicts } from "../../store";
import { LessonPicker, PlacementWarning } from "./PlacementDialogs";
import { SidePanel } from "./SidePanel";
import { useHighlight } from "./dropActions";
import { DropDialogs, TimetableGrid } from "./TimetableGrid";
import { useHomeSolver } from "./useHomeSolver";

const NO_ITEMS: GridView["unplaced"] = [];

// The banner of the last change or solve, with its undo.
function ChangeBanner() {
  const banner = useAppStore((s) => s.timetable.banner);
  if (!banner) return null;
  const setBanner = (next: null) => appStore.getState().setTimetable({ banner: next });
  return (
    <div
      data-banner
      className={`flex items-center gap-3 rounded-lg border px-3 py-2 text-[13px] ${banner.kind === "success" ? "border-emerald-200 bg-emerald-50 text-emerald-800" : "border-amber-200 bg-amber-50 text-amber-700"}`}
    >
      <div className="min-w-0 flex-1">
        <p className="font-semibold">{banner.title}</p>
        <p className="truncate">{banner.detail}</p>
      </div>
      {banner.undo && (
        <Button
          size="sm"
          data-banner-undo
          onClick={async () => {
            await appStore.getState().undoSlots();
            setBanner(null);
          }}
        >
          Hoàn tác
        </Button>
      )}
      <Button size="sm" onClick={() => appStore.getState().setActivePage("solver_panel")}>
        Chẩn đoán
      </Button>
      <Button size="sm" variant="quiet" onClick={() => setBanner(null)}>
        Đóng
      </Button>
    </div>
  );
}

// The side panel when shown, fed from the view and the grid's selection.
function HomeSidePanel({ view }: { view: GridView }) {
  const sideOpen = useAppStore((s) => s.timetable.sideOpen);
  const selected = useAppStore((s) => s.timetable.selected);
  const itemVerdicts = useAppStore((s) => s.timetable.itemVerdicts);
  const panes = useAppStore((s) => s.timetable.panes);
  if (!sideOpen) return null;
  const { project, lessons } = view;
  const teacherPane = panes.find((p) => p.kind === "teacher");
  const teacherEntries = entityEntries(project, lessons, "teacher");
  const paneTeacherId = teacherEntries.some((e) => e.id === teacherPane?.entityId) ? teacherPane!.entityId : (teacherEntries[0]?.id ?? 0);
  return (
    <SidePanel
      project={project}
      lessons={lessons}
      kind={view.kind}
      chosen={view.chosen}
      selected={selected}
      selectedLesson={view.lessonAt(selected)}
      unplaced={view.unplaced}
      itemVerdicts={itemVerdicts}
      paneTeacherId={paneTeacherId}
      onPlace={(item) => {
        followItem(item);
        void placeItem(view, item, selected);
      }}
      fillRate={shownRate(view.placementRate)}
      total={view.total}
      placed={view.placed}
      gaps={view.gaps}
      onPickTeacher={(id) => appStore.getState().showTeacher(id)}
    />
  );
}

export default function TimetableHomePage() {
  const view = useGridView();
  const highlight = useHighlight();
  const { solve, preview, setPreview, classSolving, solveSchool, solveClass, approve, optimise, retry } = useHomeSolver(view?.total ?? 0, (banner) =>
    appStore.getState().setTimetable({ banner }),
  );
  // A fresh view on every visit, as when this state lived in the page.
  useEffect(() => () => appStore.getState().resetTimetable(), []);

  // Each unplaced item judged for every cell, for the tray's and the
  // picker's badges.
  const unplaced = view?.unplaced ?? NO_ITEMS;
  const kind = view?.kind;
  const entityId = view?.entityId;
  useEffect(() => {
    let current = true;
    void Promise.all(unplaced.map(async (item) => [item.id, await view!.verdictsOf(itemInHand(item), kind!, entityId!)] as const)).then((pairs) => {
      if (current) appStore.getState().setTimetable({ itemVerdicts: new Map(pairs) as ItemVerdicts });
    });
    return () => {
      current = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [unplaced, kind, entityId]);

  if (!view) return null;

  return (
    <div className="flex h-full min-h-0 flex-col gap-3" data-timetable-home>
      <GridToolbar
        view={view}
        solving={solve.running}
        classSolving={classSolving}
        onSolveClass={(classId) => void solveClass(classId)}
        onSolveSchool={() => void solveSchool()}
        onOptimise={() => void optimise()}
      />

      <ChangeBanner />

      <div className="flex min-h-0 flex-1 gap-3">
        <EntityList view={view} />
        <TimetableGrid view={view} highlight={highlight} />
        <HomeSidePanel view={view} />
      </div>

      <DropDialogs view={view} highlight={highlight} />
      <PlacementWarning view={view} />
      <LessonPicker view={view} />
      <BulkActionDialog view={view} />
      <SolveProgressDialog open={solve.running} progress={solve.progress} onCancel={() => void solve.cancel()} />
      {preview && (
        <SolveResultPreview
          result={preview.result}
          mode={preview.mode}
          label={preview.label}
          pending={preview.pending}
          onApprove={preview.pending ? () => void approve(preview) : undefined}
          onRetry={preview.mode === "optimize" ? undefined : () => retry(preview)}
          onClose={() => setPreview(null)}
          onOpenDiagnosis={() => appStore.getState().setActivePage("solver_panel")}
        />
      )}
    </div>
  );
}

// The whole-school table with its clicks and its drag handling, and the
// dialogs a drop opens (the confirmation of a move that asks first, the
// move planner's options).
//
// Thousands of cells make the web view's own drag and drop the better fit
// here than a drop-target hook per cell: the payload is the dragged slot ids
// as JSON text.
import { useEffect, useRef } from "react";
import { DropConfirmDialog } from "../../components/timetable/DropDialogs";
import { MovePlanPanel } from "../../components/timetable/MovePlanPanel";
import { appStore, useAppStore } from "../../store";
import { applyPlan, confirmDrop, dropOnCell, liftLesson, type Question } from "./schoolDrops";
import { clickCell, type HighlightMoved } from "./schoolEdits";
import { SchoolTable } from "./SchoolTable";
import { useColumnVerdicts, type SchoolView } from "./schoolView";

export function SchoolGrid({ view }: { view: SchoolView }) {
  const selection = useAppStore((s) => s.school.selection);
  const changed = useAppStore((s) => s.school.changed);
  const spotlight = useAppStore((s) => s.school.spotlight);
  const dragColumn = useAppStore((s) => s.school.drag?.column ?? null);
  const verdicts = useColumnVerdicts(view.rows);
  // The verdicts asked at drag start; a later drag's question replaces it,
  // and an answer that comes after the drag ended is not kept.
  const asked = useRef<Question | null>(null);
  useEffect(
    () => () => {
      asked.current = null;
    },
    [],
  );
  const { setSchool, endSchoolDrag } = appStore.getState();

  return (
    <div className="min-h-0 flex-1 overflow-hidden rounded-lg border border-slate-200 bg-white">
      <SchoolTable
        project={view.project}
        kind={view.kind}
        columns={view.columns}
        rows={view.rows}
        byCell={view.byCell}
        verdicts={verdicts}
        dragColumn={dragColumn}
        selection={selection}
        changed={changed}
        spotlight={spotlight}
        onCellClick={(lesson, event) => clickCell(view, lesson, event)}
        onDragStart={(lesson, column, event) => {
          const question = liftLesson(view, lesson, column, event);
          asked.current = question;
          void question?.then((map) => {
            if (asked.current === question) appStore.getState().setSchool({ answer: map });
          });
        }}
        onDragEnd={() => {
          asked.current = null;
          endSchoolDrag();
        }}
        onHover={(key) => appStore.getState().school.hover !== key && setSchool({ hover: key })}
        onDrop={(column, cell, event) => {
          const question = asked.current;
          asked.current = null;
          void dropOnCell(view, column, cell, event, question);
        }}
      />
    </div>
  );
}

export function SchoolDialogs({ view, highlight }: { view: SchoolView; highlight: HighlightMoved }) {
  const confirm = useAppStore((s) => s.school.confirm);
  const plan = useAppStore((s) => s.school.plan);
  const { setSchool } = appStore.getState();
  return (
    <>
      {confirm && <DropConfirmDialog drop={confirm} onClose={() => setSchool({ confirm: null })} onConfirm={() => void confirmDrop(view, confirm, highlight)} />}
      {plan && (
        <MovePlanPanel
          project={view.project}
          lessons={view.lessons}
          options={plan.options}
          primarySlotIds={plan.ids}
          onApply={(option) => applyPlan(view, option, highlight)}
          onClose={() => setSchool({ plan: null })}
        />
      )}
    </>
  );
}

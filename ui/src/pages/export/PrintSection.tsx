// The print section: choose a view, an entity, the sessions and the paper;
// the sheets are laid out in the window at their paper's size and printed
// through the web view.  A copy of the sheets sits directly under the
// page's body, hidden on screen, so the print rules can hide the whole
// program around it; each sheet then fills one page.
import { useDeferredValue, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { ImageDown, Printer } from "lucide-react";
import { client } from "../../commands/client";
import type { ProjectData } from "../../commands/generated";
import { Button } from "../../components/Button";
import { ChoiceOptions, Field, SelectInput } from "../../components/Field";
import { Panel } from "../../components/PageTitle";
import type { CellDisplayOptions, CellView } from "../../export/cellLabel";
import { MM_TO_PX, orientationOfView, PAPER_CHOICES, printableArea, type PaperSize } from "../../export/print/paper";
import {
  entitySheets,
  ENTITY_VIEWS,
  IMAGE_VIEWS,
  printEntities,
  PRINT_VIEWS,
  projectLessons,
  sessionChoices,
  sheetHead,
  viewHasDisplaySwitches,
  type EntitySheet,
  type PrintView,
  type SessionChoice,
} from "../../export/print/printSheets";
import { loadWorkerExports } from "./loadExports";
import { useAppStore } from "../../store";
import { DisplaySwitches } from "./FilesSection";
import { pngTarget, printButtonText, NO_PNG_TARGET, pngSuccessText, type PrintChoices, withView } from "./printChoices";
import { LAZY_PREVIEW_FROM, printContent, PrintSheets, type PrintContent, type SheetsRequest } from "./SheetPages";
import type { LessonView } from "../../lib/lessonView";
import { PRINT_ROOT_ID, printStyleSheet } from "./printStyle";

// The sheets keep their paper's size; a sheet wider than the window is
// shown smaller (a transform, so the sheets' own measures stay those of
// the paper).
function ScaledPreview({ sheetWidthPx, children }: { sheetWidthPx: number; children: ReactNode }) {
  const outer = useRef<HTMLDivElement>(null);
  const inner = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState({ available: sheetWidthPx, height: 0 });
  useLayoutEffect(() => {
    const measure = () => setSize({ available: outer.current?.clientWidth ?? sheetWidthPx, height: inner.current?.offsetHeight ?? 0 });
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    if (outer.current) observer.observe(outer.current);
    if (inner.current) observer.observe(inner.current);
    return () => observer.disconnect();
  }, [sheetWidthPx]);
  const scale = Math.min(1, size.available / sheetWidthPx);
  return (
    <div ref={outer} className="overflow-hidden" style={{ height: size.height * scale }}>
      <div ref={inner} className="flex flex-col gap-4" style={{ width: sheetWidthPx, transform: `scale(${scale})`, transformOrigin: "top left" }}>
        {children}
      </div>
    </div>
  );
}

// Sheets built and drawn at once when the section opens, and per step after
// it: the sixty class sheets of a big school built and drawn in one go
// froze the window for most of a second on entering the page.  Each step
// yields to the web view, so clicks in between are answered at once.
export const FIRST_SHEETS = 1;
export const SHEETS_PER_STEP = 2;

interface BuiltSheets {
  request: SheetsRequest;
  ids: readonly number[];
  sheets: EntitySheet[];
}

// The sheets of an entity view so far; they restart with a new request and
// grow step by step to one per entity.
function useEntitySheets(project: ProjectData, lessons: readonly LessonView[], request: SheetsRequest, ids: readonly number[]): EntitySheet[] {
  const build = (from: number, count: number) =>
    ids.slice(from, from + count).flatMap((id) => entitySheets(project, request.view, id, request.sessionChoice, request.options, lessons));
  const [built, setBuilt] = useState<BuiltSheets>(() => ({ request, ids, sheets: build(0, FIRST_SHEETS) }));
  let current = built;
  if (built.request !== request || built.ids !== ids) {
    current = { request, ids, sheets: build(0, FIRST_SHEETS) };
    setBuilt(current);
  }
  useEffect(() => {
    if (current.sheets.length >= ids.length) return;
    const timer = window.setTimeout(() => setBuilt({ ...current, sheets: [...current.sheets, ...build(current.sheets.length, SHEETS_PER_STEP)] }), 0);
    return () => window.clearTimeout(timer);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [current]);
  return current.sheets;
}

export function PrintSection({
  project,
  options,
  onOptions,
}: {
  project: ProjectData;
  options: CellDisplayOptions;
  onOptions: (next: CellDisplayOptions) => void;
}) {
  const runAction = useAppStore((s) => s.runAction);
  const showToast = useAppStore((s) => s.showToast);
  const [choices, setChoices] = useState<PrintChoices>({ view: "class", entity: "all", sessionChoice: "all", paper: "A4" });
  const lessons = useMemo(() => projectLessons(project), [project]);
  const entities = useMemo(() => printEntities(project, choices.view, lessons), [project, choices.view, lessons]);
  const orientation = orientationOfView(choices.view);
  const request = useMemo(() => ({ ...choices, orientation, options }), [choices, orientation, options]);
  const isEntityView = ENTITY_VIEWS.includes(choices.view);
  const ids = useMemo(() => (!isEntityView ? [] : choices.entity === "all" ? entities.map((e) => e.id) : [choices.entity]), [isEntityView, choices.entity, entities]);
  const sheets = useEntitySheets(project, lessons, request, ids);
  const wholeContent = useMemo(() => (isEntityView ? null : printContent(project, lessons, request)), [isEntityView, project, lessons, request]);
  const head = useMemo(() => sheetHead(project), [project]);
  const content: PrintContent = useMemo(() => wholeContent ?? { kind: "entities", head, sheets }, [wholeContent, head, sheets]);
  const total = isEntityView ? ids.length : 1;
  const drawn = isEntityView ? sheets.length : 1;
  // The copy that is printed (every sheet, hidden on screen) is drawn in
  // the background, in slices the web view can answer clicks between: drawn
  // with the preview, the whole-school matrix of sixty classes froze the
  // window for a fifth of a second.  A print waits until it has caught up.
  const shown = useMemo(() => ({ content, request }), [content, request]);
  const printed = useDeferredValue<typeof shown | null>(shown, null);
  const complete = drawn >= total && printed === shown;
  // A print asked before every sheet is drawn waits for the last one.
  const [printAsked, setPrintAsked] = useState(false);
  const printNow = () => void runAction(() => client.printPage(choices.paper, orientation));
  useEffect(() => {
    if (!printAsked || !complete) return;
    setPrintAsked(false);
    printNow();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [printAsked, complete]);
  const print = () => (complete ? printNow() : setPrintAsked(true));

  const exportPng = async () => {
    const target = pngTarget(choices, entities);
    if (target === null) {
      showToast("error", NO_PNG_TARGET);
      return;
    }
    const path = await runAction(async () =>
      // Drawn in the web worker; the page loads neither the spreadsheet nor
      // the document library for it.
      (await loadWorkerExports()).exportTimetablePngOffThread(project, { view: choices.view as CellView, entityId: target, sessionFilter: choices.sessionChoice, options }),
    );
    if (path) showToast("success", pngSuccessText(path));
  };

  return (
    <div className="flex flex-col gap-4" data-export-section="print">
      <Panel>
        <div className="grid gap-3 md:grid-cols-4">
          <Field label="Kiểu in" htmlFor="print-view">
            <SelectInput id="print-view" value={choices.view} onChange={(e) => setChoices(withView(choices, e.target.value as PrintView))}>
              <ChoiceOptions choices={PRINT_VIEWS} />
            </SelectInput>
          </Field>
          {isEntityView && (
            <Field label="Đối tượng" htmlFor="print-entity">
              <SelectInput
                id="print-entity"
                value={String(choices.entity)}
                onChange={(e) => setChoices({ ...choices, entity: e.target.value === "all" ? "all" : Number(e.target.value) })}
              >
                <option value="all">{`Tất cả (${entities.length})`}</option>
                {entities.map((entity) => (
                  <option key={entity.id} value={entity.id}>
                    {entity.title}
                  </option>
                ))}
              </SelectInput>
            </Field>
          )}
          {(isEntityView || choices.view === "school_all") && (
            <Field label="Buổi học" htmlFor="print-session">
              <SelectInput
                id="print-session"
                value={choices.sessionChoice}
                onChange={(e) => setChoices({ ...choices, sessionChoice: e.target.value as SessionChoice })}
              >
                <ChoiceOptions choices={sessionChoices(project)} />
              </SelectInput>
            </Field>
          )}
          <Field label="Khổ giấy" htmlFor="print-paper">
            <SelectInput id="print-paper" value={choices.paper} onChange={(e) => setChoices({ ...choices, paper: e.target.value as PaperSize })}>
              <ChoiceOptions choices={PAPER_CHOICES} />
            </SelectInput>
          </Field>
        </div>
        <div className="mt-3 flex flex-wrap justify-end gap-2">
          {IMAGE_VIEWS.includes(choices.view) && (
            <Button icon={ImageDown} data-print-png onClick={() => void exportPng()}>
              Xuất ảnh PNG
            </Button>
          )}
          <Button variant="primary" icon={Printer} data-print-now onClick={print}>
            {printButtonText(choices.paper)}
          </Button>
        </div>
      </Panel>
      {viewHasDisplaySwitches(choices.view) && <DisplaySwitches options={options} onChange={onOptions} />}
      <div className="rounded-lg border border-slate-200 bg-slate-100 p-4" data-print-preview>
        <ScaledPreview sheetWidthPx={Math.ceil(printableArea(choices.paper, orientation).widthMm * MM_TO_PX)}>
          <PrintSheets project={project} content={content} request={request} lazy={total >= LAZY_PREVIEW_FROM} preview />
        </ScaledPreview>
        {!complete && (
          <p className="mt-2 text-center text-[13px] text-slate-600" data-print-drawing>
            Đang dựng bản xem trước: {drawn}/{total} trang…
          </p>
        )}
      </div>
      {createPortal(
        <div id={PRINT_ROOT_ID}>
          <style>{printStyleSheet(choices.paper, orientation)}</style>
          {printed && <PrintSheets project={project} content={printed.content} request={printed.request} />}
        </div>,
        document.body,
      )}
    </div>
  );
}

// The print section: choose a view, an entity, the sessions and the paper;
// the sheets are laid out in the window at their paper's size and printed
// through the web view.  A copy of the sheets sits directly under the
// page's body, hidden on screen, so the print rules can hide the whole
// program around it; each sheet then fills one page.
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from "react";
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
  ENTITY_VIEWS,
  IMAGE_VIEWS,
  printEntities,
  PRINT_VIEWS,
  projectLessons,
  sessionChoices,
  viewHasDisplaySwitches,
  type PrintView,
  type SessionChoice,
} from "../../export/print/printSheets";
import { exportTimetablePng } from "../../export/saveExports";
import { useAppStore } from "../../store";
import { DisplaySwitches } from "./FilesSection";
import { pngTarget, printButtonText, NO_PNG_TARGET, pngSuccessText, type PrintChoices, withView } from "./printChoices";
import { printContent, PrintSheets, type PrintContent } from "./PrintSheets";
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

// Sheets drawn at once when the section opens, and per step after it: the
// sixty class sheets of a big school drawn in one go froze the window for
// most of a second on entering the page.  Each step yields to the web
// view, so clicks in between are answered at once.
export const FIRST_SHEETS = 2;
export const SHEETS_PER_STEP = 3;

function sheetCount(content: PrintContent): number {
  return content.kind === "entities" ? content.sheets.length : 1;
}

// How many sheets are drawn so far; it restarts with new content and grows
// step by step to all of them.
function useSheetsDrawn(content: PrintContent): number {
  const total = sheetCount(content);
  const [drawn, setDrawn] = useState({ content, count: Math.min(total, FIRST_SHEETS) });
  const current = drawn.content === content ? drawn.count : Math.min(total, FIRST_SHEETS);
  if (drawn.content !== content) setDrawn({ content, count: current });
  useEffect(() => {
    if (current >= total) return;
    const timer = window.setTimeout(() => setDrawn({ content, count: Math.min(total, current + SHEETS_PER_STEP) }), 0);
    return () => window.clearTimeout(timer);
  }, [content, current, total]);
  return current;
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
  const content = useMemo(() => printContent(project, lessons, request), [project, lessons, request]);
  const isEntityView = ENTITY_VIEWS.includes(choices.view);
  const drawn = useSheetsDrawn(content);
  const complete = drawn >= sheetCount(content);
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
    const path = await runAction(() =>
      exportTimetablePng(project, { view: choices.view as CellView, entityId: target, sessionFilter: choices.sessionChoice, options }),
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
          <PrintSheets project={project} content={content} request={request} limit={drawn} />
        </ScaledPreview>
        {!complete && (
          <p className="mt-2 text-center text-[13px] text-slate-600" data-print-drawing>
            Đang dựng bản xem trước: {drawn}/{sheetCount(content)} trang…
          </p>
        )}
      </div>
      {createPortal(
        <div id={PRINT_ROOT_ID}>
          <style>{printStyleSheet(choices.paper, orientation)}</style>
          <PrintSheets project={project} content={content} request={request} limit={drawn} />
        </div>,
        document.body,
      )}
    </div>
  );
}

// The print sheets drawn from the print page's data: entity weeks, the
// whole-school matrix and the two teaching-assignment tables.  The same
// markup is the preview in the window and the printed pages.
import { memo, useEffect, useRef, useState, type CSSProperties, type ReactNode } from "react";
import type { ProjectData } from "../../commands/generated";
import { fitTableRows, MM_TO_PX, printableArea, typeScale, type Orientation, type PaperSize } from "../../export/print/paper";
import {
  assignmentMatrix,
  assignmentSummary,
  entitySheets,
  schoolMatrix,
  sheetHead,
  type AssignmentMatrix,
  type EntitySheet,
  type PrintView,
  type SchoolMatrix,
  type SheetHead,
} from "../../export/print/printSheets";
import { displacedMark } from "../../export/excel/teacherSummaryRows";
import type { TeacherSummaryRow } from "../../export/excel/teacherSummaryWorkbook";
import type { CellDisplayOptions } from "../../export/cellLabel";
import type { LessonView } from "../../lib/lessonView";

export interface SheetsRequest {
  view: PrintView;
  entity: "all" | number;
  sessionChoice: string;
  paper: PaperSize;
  orientation: Orientation;
  options: CellDisplayOptions;
}

// Head, footer and spacing of an entity sheet at A4, in pixels: what the
// rows of the week may not take.
const ENTITY_RESERVED_PX = 112;
const LEGEND_LINE_PX = 15;

// An entity sheet takes this share of its paper's printable height.
const SHEET_HEIGHT_SHARE = 0.96;

function sheetStyle(paper: PaperSize, orientation: Orientation, flow: boolean): CSSProperties {
  const area = printableArea(paper, orientation);
  return {
    ["--s" as string]: typeScale(paper),
    width: `${area.widthMm}mm`,
    ...(flow ? {} : { height: `${(area.heightMm * SHEET_HEIGHT_SHARE).toFixed(2)}mm` }),
  };
}

// A sheet of the preview drawn only once it comes near the visible part of
// the page: sixty class sheets laid out and painted at once froze the
// window for a fifth of a second, and every later style change (a notice,
// the busy cursor) was paid over all of them.  Until then a box of the
// sheet's own height holds its place, so the preview scrolls as it will.
function SheetSlot({ heightPx, children }: { heightPx: number; children: ReactNode }) {
  const box = useRef<HTMLDivElement>(null);
  const [near, setNear] = useState(typeof IntersectionObserver === "undefined");
  useEffect(() => {
    const element = box.current;
    if (near || !element) return;
    const observer = new IntersectionObserver((entries) => entries.some((entry) => entry.isIntersecting) && setNear(true), { rootMargin: "800px 0px" });
    observer.observe(element);
    return () => observer.disconnect();
  }, [near]);
  return (
    <div ref={box} data-print-slot={near ? "drawn" : "waiting"} style={near ? undefined : { height: heightPx, flexShrink: 0 }}>
      {near ? children : null}
    </div>
  );
}

function Head({ head, title, meta }: { head: SheetHead; title: string; meta: string }) {
  return (
    <div className="kp-head">
      <div className="kp-head-left">
        <b>{head.school}</b>
        <div>{head.semester}</div>
        <div>{head.yearLine}</div>
      </div>
      <div className="kp-head-centre">
        <div className="kp-title">{`THỜI KHÓA BIỂU SỐ ${head.number} — ${title}`}</div>
        <div className="kp-date">{head.dateLine}</div>
        {meta && <div className="kp-pill">{meta}</div>}
      </div>
      <div />
    </div>
  );
}

// One sheet; kept as drawn while later sheets of a big preview are added.
const EntityPage = memo(function EntityPage({ sheet, head, request }: { sheet: EntitySheet; head: SheetHead; request: SheetsRequest }) {
  const table = sheet.table;
  const periodRows = table ? table.sessions.reduce((n, s) => n + s.rows.length, 0) : 0;
  const separators = table ? Math.max(0, table.sessions.length - 1) : 0;
  const fit = fitTableRows(request.paper, request.orientation, periodRows, separators, ENTITY_RESERVED_PX + sheet.legend.length * LEGEND_LINE_PX);
  const days = table?.days.length ?? 0;
  return (
    <div className="kp-sheet" data-print-sheet={sheet.key} style={sheetStyle(request.paper, request.orientation, false)}>
      <div className="kp-body">
        <Head head={head} title={sheet.title} meta={sheet.meta} />
        {sheet.classesHere && (
          <div className="kp-classes">
            Các lớp học tại cơ sở này: <b>{sheet.classesHere.length > 0 ? sheet.classesHere.join(", ") : "Không có"}</b>
          </div>
        )}
        {table && (
          <table className="kp-table">
            <colgroup>
              <col style={{ width: "8%" }} />
              <col style={{ width: "5%" }} />
              {table.days.map((d) => (
                <col key={d} style={{ width: `${87 / days}%` }} />
              ))}
            </colgroup>
            <thead>
              <tr style={{ height: fit.headingRowPx }}>
                <th>Buổi</th>
                <th>Tiết</th>
                {table.days.map((d) => (
                  <th key={d}>{d}</th>
                ))}
              </tr>
            </thead>
            <tbody>
              {table.sessions.flatMap((session) => [
                ...(session.separatorBefore
                  ? [
                      <tr key={`sep-${session.session}`} className="kp-sep" style={{ height: fit.separatorRowPx }}>
                        <td colSpan={days + 2}>{session.separatorBefore}</td>
                      </tr>,
                    ]
                  : []),
                ...session.rows.map((row) => (
                  <tr key={`${session.session}-${row.period}`} style={{ height: fit.periodRowPx }}>
                    {row.period === 0 && (
                      <td className="kp-session" rowSpan={session.rows.length}>
                        {session.name}
                      </td>
                    )}
                    <td className="kp-period">{row.period + 1}</td>
                    {row.cells.map((cell, day) => (
                      <td key={day} className={cell.isException ? "kp-exception" : undefined}>
                        {cell.primary && <div className="kp-main">{cell.primary}</div>}
                        {cell.secondary && <div className="kp-second">{cell.secondary}</div>}
                      </td>
                    ))}
                  </tr>
                )),
              ])}
            </tbody>
          </table>
        )}
        {sheet.legend.length > 0 && (
          <div className="kp-legend">
            <div>
              <b>Chú thích lớp chạy / tổ hợp GDPT 2018:</b>
            </div>
            {sheet.legend.map((line) => (
              <div key={line.head}>
                <b>{line.head}</b>
                {line.groups}
              </div>
            ))}
          </div>
        )}
        <div className="kp-foot">{head.footer}</div>
      </div>
    </div>
  );
});

// A sheet whose table runs on over as many pages as it needs.
function FlowSheet({ name, request, children }: { name: string; request: SheetsRequest; children: ReactNode }) {
  return (
    <div className="kp-sheet kp-flow" data-print-sheet={name} style={sheetStyle(request.paper, request.orientation, true)}>
      <div className="kp-body">{children}</div>
    </div>
  );
}

// The school's name over a matrix's title, and its date when it has one.
function MatrixHead({ school, title, dateLine }: { school: string; title: string; dateLine?: string }) {
  return (
    <div className="kp-head-centre" style={{ marginBottom: 6 }}>
      <div style={{ fontWeight: 700 }}>{school}</div>
      <div className="kp-title">{title}</div>
      {dateLine !== undefined && <div className="kp-date">{dateLine}</div>}
    </div>
  );
}

// The whole-school matrix is cut into pages of classes, each column at
// least this wide at A4 type: sixty classes on one A4 sheet left 4 mm a
// class, and the cells broke into single letters.
export const MATRIX_COLUMN_MIN_MM = 18;
// The share of a matrix page's width the class columns take (the day,
// session and period columns take the rest).
const MATRIX_CLASS_SHARE = 0.885;

export function matrixClassesPerPage(paper: PaperSize, orientation: Orientation): number {
  const width = printableArea(paper, orientation).widthMm * MATRIX_CLASS_SHARE;
  return Math.max(1, Math.floor(width / (MATRIX_COLUMN_MIN_MM * typeScale(paper))));
}

// The first class of each page and how many it holds.
export function matrixPages(classCount: number, perPage: number): { from: number; count: number }[] {
  const pages: { from: number; count: number }[] = [];
  for (let from = 0; from < Math.max(1, classCount); from += perPage) pages.push({ from, count: Math.min(perPage, Math.max(0, classCount - from)) });
  return pages;
}

// A matrix page's height before it is drawn: its head and a row of two
// lines per period, in pixels at the paper's type.
const MATRIX_HEAD_PX = 70;
const MATRIX_ROW_PX = 24;

function SchoolMatrixPage({ project, matrix, request, from, count, name }: { project: ProjectData; matrix: SchoolMatrix; request: SheetsRequest; from: number; count: number; name: string }) {
  const classNames = matrix.classNames.slice(from, from + count);
  return (
    <FlowSheet name={name} request={request}>
      <MatrixHead school={project.schoolInfo.name} title={matrix.title} dateLine={matrix.dateLine} />
      <table className="kp-table kp-grid kp-school">
        <colgroup>
          <col style={{ width: "5%" }} />
          <col style={{ width: "4%" }} />
          <col style={{ width: "2.5%" }} />
          {classNames.map((_name, i) => (
            <col key={i} style={{ width: `${(MATRIX_CLASS_SHARE * 100) / Math.max(1, classNames.length)}%` }} />
          ))}
        </colgroup>
        <thead>
          <tr>
            <th>Thứ</th>
            <th>Ca</th>
            <th>T</th>
            {classNames.map((className, i) => (
              <th key={i} title={className}>
                {className}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {matrix.rows.map((row, r) => (
            <tr key={r} style={row.firstOfDay && r > 0 ? { borderTop: "2px solid #1e1b4b" } : undefined}>
              <td className="kp-period">{row.firstOfDay ? row.day : ""}</td>
              <td className="kp-session">{row.firstOfSession ? row.session : ""}</td>
              <td className="kp-period">{row.period}</td>
              {row.cells.slice(from, from + count).map((cell, c) => (
                <td key={c} className={cell.isException ? "kp-exception" : undefined}>
                  {cell.main && <div className="kp-cell-line" style={{ fontWeight: 700 }}>{cell.main}</div>}
                  {cell.teacher && <div className="kp-cell-line" style={{ color: "#475569" }}>{cell.teacher}</div>}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </FlowSheet>
  );
}

function SummaryPage({ project, head, rows, request }: { project: ProjectData; head: SheetHead; rows: TeacherSummaryRow[]; request: SheetsRequest }) {
  const info = project.schoolInfo;
  return (
    <FlowSheet name="pcgd_summary" request={request}>
      <div className="kp-head">
        <div className="kp-head-left">
          <b>{info.name}</b>
          <div>{head.yearLine}</div>
          <div>{info.semester}</div>
        </div>
        <div className="kp-head-centre">
          <div className="kp-title">BẢNG PHÂN CÔNG GIẢNG DẠY</div>
        </div>
        <div className="kp-head-right">
          <div>{`Số ${head.number}`}</div>
          <div>{head.dateLine}</div>
        </div>
      </div>
      <table className="kp-table kp-grid">
        <colgroup>
          <col style={{ width: "5%" }} />
          <col style={{ width: "20%" }} />
          <col style={{ width: "15%" }} />
          <col style={{ width: "8%" }} />
          <col style={{ width: "44%" }} />
          <col style={{ width: "8%" }} />
        </colgroup>
        <thead>
          <tr>
            <th>TT</th>
            <th>Giáo viên</th>
            <th>Kiêm nhiệm</th>
            <th>CN</th>
            <th>Phân công chuyên môn</th>
            <th>Số tiết</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((row, i) => (
            <tr key={i}>
              <td>{i + 1}</td>
              <td className="kp-left-text">{row.name}</td>
              <td className="kp-left-text">{row.duties}</td>
              <td>{row.homeroom}</td>
              <td className="kp-left-text">
                {row.teaching}
                {displacedMark(row) && <div className="kp-second">{displacedMark(row)}</div>}
              </td>
              <td>
                <b>{row.total}</b>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </FlowSheet>
  );
}

function AssignmentMatrixPage({ project, matrix, request }: { project: ProjectData; matrix: AssignmentMatrix; request: SheetsRequest }) {
  const columns = matrix.subjectCodes.length;
  return (
    <FlowSheet name="pcgd_matrix" request={request}>
      <MatrixHead school={project.schoolInfo.name} title={matrix.title} />
      <table className="kp-table kp-grid">
        <colgroup>
          <col style={{ width: "7%" }} />
          {matrix.subjectCodes.map((_code, i) => (
            <col key={i} style={{ width: `${88 / Math.max(1, columns)}%` }} />
          ))}
          <col style={{ width: "5%" }} />
        </colgroup>
        <thead>
          <tr>
            <th>Lớp</th>
            {matrix.subjectCodes.map((code, i) => (
              <th key={i}>{code}</th>
            ))}
            <th>Tổng</th>
          </tr>
        </thead>
        <tbody>
          {matrix.rows.map((row, r) => (
            <tr key={r}>
              <td className="kp-period">{row.className}</td>
              {row.cells.map((cell, c) => (
                <td key={c}>{cell}</td>
              ))}
              <td>
                <b>{row.total}</b>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </FlowSheet>
  );
}

// What the sheets show, built once for the preview and the print copy.
export type PrintContent =
  | { kind: "entities"; head: SheetHead; sheets: EntitySheet[] }
  | { kind: "school_all"; matrix: SchoolMatrix }
  | { kind: "pcgd_summary"; head: SheetHead; rows: TeacherSummaryRow[] }
  | { kind: "pcgd_matrix"; matrix: AssignmentMatrix };

export function printContent(project: ProjectData, lessons: readonly LessonView[], request: SheetsRequest): PrintContent {
  if (request.view === "school_all") return { kind: "school_all", matrix: schoolMatrix(project, request.sessionChoice, request.options, lessons) };
  if (request.view === "pcgd_summary") return { kind: "pcgd_summary", head: sheetHead(project), rows: assignmentSummary(project) };
  if (request.view === "pcgd_matrix") return { kind: "pcgd_matrix", matrix: assignmentMatrix(project) };
  return {
    kind: "entities",
    head: sheetHead(project),
    sheets: entitySheets(project, request.view, request.entity, request.sessionChoice, request.options, lessons),
  };
}

// A preview of up to this many sheets is drawn whole; a bigger one (a
// school's classes, its teachers) draws its sheets as they come into view.
export const LAZY_PREVIEW_FROM = 13;

// `lazy`: a big preview (the caller counts its sheets); the print copy
// draws every sheet.  `preview`: the copy in the window, where the pages of
// the whole-school matrix are drawn as they come into view, as the class
// sheets are (sixty classes drawn at once froze the window 220 ms).
export function PrintSheets({ project, content, request, lazy = false, preview = false }: { project: ProjectData; content: PrintContent; request: SheetsRequest; lazy?: boolean; preview?: boolean }) {
  if (content.kind === "school_all") {
    const pages = matrixPages(content.matrix.classNames.length, matrixClassesPerPage(request.paper, request.orientation));
    const heightPx = (MATRIX_HEAD_PX + MATRIX_ROW_PX * (content.matrix.rows.length + 1)) * typeScale(request.paper);
    return (
      <>
        {pages.map(({ from, count }, index) => {
          const name = index === 0 ? "school_all" : `school_all-${index + 1}`;
          const page = <SchoolMatrixPage key={name} project={project} matrix={content.matrix} request={request} from={from} count={count} name={name} />;
          return preview && pages.length > 1 ? (
            <SheetSlot key={name} heightPx={heightPx}>
              {page}
            </SheetSlot>
          ) : (
            page
          );
        })}
      </>
    );
  }
  if (content.kind === "pcgd_summary") return <SummaryPage project={project} head={content.head} rows={content.rows} request={request} />;
  if (content.kind === "pcgd_matrix") return <AssignmentMatrixPage project={project} matrix={content.matrix} request={request} />;
  const heightPx = printableArea(request.paper, request.orientation).heightMm * SHEET_HEIGHT_SHARE * MM_TO_PX;
  return (
    <>
      {content.sheets.map((sheet) =>
        lazy ? (
          <SheetSlot key={sheet.key} heightPx={heightPx}>
            <EntityPage sheet={sheet} head={content.head} request={request} />
          </SheetSlot>
        ) : (
          <EntityPage key={sheet.key} sheet={sheet} head={content.head} request={request} />
        ),
      )}
    </>
  );
}

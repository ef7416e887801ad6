// The list-and-edit table of the school-data pages.  Every page lists its
// records the same way: a sticky head, an optional tick column whose head
// box ticks every listed row, rows that turn into an editor in place (a new
// record's editor on top, marked "Mới"), "Lưu (Enter)" and "Hủy (Esc)", and
// Enter or Escape anywhere in the table while an editor is open.
//
// A long list (a 60-class school has some 1,600 teaching assignments) draws
// only the rows in view and a margin around them; spacer rows above and
// below keep the scroll bar and the sticky head where a full table would
// have them.  A windowed table has a fixed layout (the widths its columns
// ask for, the rest shared out) and cells of one line, cut with an
// ellipsis, or its columns and rows would change size with every scroll as
// other rows come into view.  Short lists are drawn whole, so a page of twenty grades stays a
// plain table that the web view can search and print.
import { useRef, type Key, type ReactNode } from "react";
import { useVirtualizer } from "@tanstack/react-virtual";
import { Pencil, Trash } from "lucide-react";
import { Button, IconButton } from "./Button";
import { CELL_INPUT, CHECKBOX, headTickState, TABLE, TD, TH, THEAD, toggleAll, toggleOne, TR, TR_ALERT, TR_EDITING, TR_SELECTED } from "./DataTable";

// A whole table's text cells are cut with an ellipsis past 20 rem: a code of
// 300 characters made the teachers' table 9,447 px wide.  The full text is
// in the row's editor (and the cell's own title where the page sets one).
export const LONG_TEXT_CUT = "[&_td]:max-w-[20rem] [&_td]:overflow-hidden [&_td]:text-ellipsis [&_td]:whitespace-nowrap";

// Lists longer than this are drawn in a window; a row is 32 px high.
export const VIRTUAL_FROM = 100;
const ROW_HEIGHT = 32;
const OVERSCAN = 12;

export interface TableColumn {
  label: ReactNode;
  title?: string;
  className?: string;
  // The width of the column in a windowed table (a Tailwind class).
  width?: string;
}

// Columns that are only a label.
export const labelColumns = (labels: readonly string[]): TableColumn[] => labels.map((label) => ({ label }));

// The row being edited: `id` 0 is a new record, drawn above the list.  The
// cells are the editor's own <td> elements between the "Mới" cell (when the
// table has a tick column) and the buttons.
export interface RowEditor {
  id: number;
  cells: ReactNode;
  onSave: () => void;
  onCancel: () => void;
  // Data attributes of the editor row, for the page's own tests.
  attrs?: Record<`data-${string}`, string | boolean>;
}

export interface TickColumn<T> {
  ticked: ReadonlySet<number>;
  onChange: (next: Set<number>) => void;
  label: (row: T, index: number) => string;
}

// How one listed row looks and reacts beyond its cells.
export interface RowLook {
  // "selected" draws the row as ticked, "editing" as changed and unsaved,
  // "alert" as over a limit.
  tone?: "selected" | "editing" | "alert";
  className?: string;
  onClick?: () => void;
  attrs?: Record<`data-${string}`, string | boolean>;
}

export interface RecordTableProps<T> {
  columns: readonly TableColumn[];
  rows: readonly T[];
  // The <td> elements of a row after its tick cell.
  cells: (row: T, index: number) => ReactNode;
  // The React key and, with a tick column, the record id of a row.
  rowId: (row: T) => number;
  rowKey?: (row: T) => Key;
  tick?: TickColumn<T>;
  editor?: RowEditor | null;
  // Double-clicking a row edits it.
  onEdit?: (row: T) => void;
  // The buttons of the last column ("Thao tác"); its head is in `columns`.
  actions?: (row: T) => ReactNode;
  look?: (row: T, index: number) => RowLook;
  // What an empty list says.
  empty?: ReactNode;
  // Size of the scroll box, a Tailwind class; a boxed table has a border.
  height?: string;
  boxed?: boolean;
  attrs?: Record<`data-${string}`, string | boolean>;
}

export function RecordTable<T>(props: RecordTableProps<T>) {
  const { columns, rows, cells, rowId, rowKey = rowId, tick, editor, onEdit, actions, look, empty } = props;
  const { height = "max-h-[calc(100vh-260px)]", boxed = true } = props;
  const scroller = useRef<HTMLDivElement>(null);
  const windowed = rows.length > VIRTUAL_FROM;
  const virtualizer = useVirtualizer({
    count: windowed ? rows.length : 0,
    getScrollElement: () => scroller.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: OVERSCAN,
    enabled: windowed,
    // A row that has no height yet (not laid out) counts as a usual row, so
    // that the window never takes it for room to draw every other row.
    measureElement: (element) => (element as HTMLElement).offsetHeight || ROW_HEIGHT,
  });

  const ids = tick ? rows.map(rowId) : [];

  const onKeyDown = (e: React.KeyboardEvent) => {
    if (!editor) return;
    if (e.key === "Enter") {
      e.preventDefault();
      editor.onSave();
    } else if (e.key === "Escape") {
      e.preventDefault();
      editor.onCancel();
    }
  };

  const editorRow = (edit: RowEditor, index?: number) => (
    <tr key={edit.id === 0 ? "new" : rowKey(rows[index ?? 0])} className={TR_EDITING} data-row-editor {...edit.attrs} data-index={index} ref={windowed && index !== undefined ? virtualizer.measureElement : undefined}>
      {tick && <td className={TD}>{edit.id === 0 && <span className="rounded bg-emerald-100 px-1 text-xs text-emerald-700">Mới</span>}</td>}
      {edit.cells}
      <td className={TD}>
        <div className="flex gap-1">
          <Button size="sm" variant="primary" data-save-row onClick={edit.onSave}>
            Lưu (Enter)
          </Button>
          <Button size="sm" onClick={edit.onCancel}>
            Hủy (Esc)
          </Button>
        </div>
      </td>
    </tr>
  );

  const listedRow = (row: T, index: number) => {
    const id = rowId(row);
    if (editor && editor.id !== 0 && editor.id === id) return editorRow(editor, index);
    const rowLook = look?.(row, index) ?? {};
    const ticked = tick?.ticked.has(id) ?? false;
    const base = rowLook.tone === "alert" ? TR_ALERT : rowLook.tone === "editing" ? TR_EDITING : ticked || rowLook.tone === "selected" ? TR_SELECTED : TR;
    return (
      <tr
        key={rowKey(row)}
        className={rowLook.className ? `${base} ${rowLook.className}` : base}
        onClick={rowLook.onClick}
        onDoubleClick={onEdit ? () => onEdit(row) : undefined}
        {...rowLook.attrs}
        data-index={index}
        ref={windowed ? virtualizer.measureElement : undefined}
      >
        {tick && (
          <td className={TD} onClick={(e) => e.stopPropagation()}>
            <input type="checkbox" className={CHECKBOX} aria-label={tick.label(row, index)} checked={ticked} onChange={() => tick.onChange(toggleOne(id, tick.ticked))} />
          </td>
        )}
        {cells(row, index)}
        {actions && (
          <td className={TD} onClick={(e) => e.stopPropagation()}>
            <div className="flex gap-0.5">{actions(row)}</div>
          </td>
        )}
      </tr>
    );
  };

  const width = columns.length + (tick ? 1 : 0);
  const spacer = (key: string, px: number) => (
    <tr key={key} aria-hidden="true" data-spacer>
      <td colSpan={width} style={{ height: px, padding: 0, border: 0 }} />
    </tr>
  );
  let body: ReactNode;
  if (windowed) {
    const items = virtualizer.getVirtualItems();
    const top = items[0]?.start ?? 0;
    const bottom = virtualizer.getTotalSize() - (items.at(-1)?.end ?? 0);
    body = (
      <>
        {top > 0 && spacer("top", top)}
        {items.map((item) => listedRow(rows[item.index], item.index))}
        {bottom > 0 && spacer("bottom", bottom)}
      </>
    );
  } else {
    body = rows.map(listedRow);
  }

  return (
    <div ref={scroller} className={`${height} overflow-auto ${boxed ? "rounded-lg border border-slate-200 bg-white" : ""}`} onKeyDown={onKeyDown} {...props.attrs}>
      <table className={windowed ? `${TABLE} table-fixed [&_td]:truncate` : `${TABLE} ${LONG_TEXT_CUT}`}>
        <thead className={THEAD}>
          <tr>
            {tick && (
              <th className={`${TH} w-8`}>
                <TickAllBox ids={ids} ticked={tick.ticked} onChange={tick.onChange} label="Chọn tất cả" />
              </th>
            )}
            {columns.map((column, index) => (
              <th key={index} className={[TH, column.className, windowed ? column.width : undefined].filter(Boolean).join(" ")} title={column.title}>
                {column.label}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {editor?.id === 0 && editorRow(editor)}
          {body}
        </tbody>
      </table>
      {empty && rows.length === 0 && editor?.id !== 0 && <p className="p-4 text-[13px] text-slate-600">{empty}</p>}
    </div>
  );
}

// The box that ticks every id of a list, or unticks them all when all were
// ticked; it shows a dash while only some are.
export function TickAllBox({ ids, ticked, onChange, label }: { ids: readonly number[]; ticked: ReadonlySet<number>; onChange: (next: Set<number>) => void; label?: string }) {
  const state = headTickState(ids, ticked);
  return (
    <input
      type="checkbox"
      className={CHECKBOX}
      aria-label={label}
      checked={state === "all"}
      ref={(el) => {
        if (el) el.indeterminate = state === "some";
      }}
      onChange={() => onChange(toggleAll(ids, ticked))}
    />
  );
}

// The usual buttons of a row: edit in place and delete.
export function EditDeleteActions({ onEdit, onDelete }: { onEdit: () => void; onDelete: () => void }) {
  return (
    <>
      <IconButton icon={Pencil} title="Sửa trực tiếp" onClick={onEdit} />
      <IconButton icon={Trash} title="Xóa" onClick={onDelete} />
    </>
  );
}

// An editor's choice of one record or none (the first entry, `none`).
export function IdSelect({
  label,
  value,
  none,
  choices,
  onChange,
  className = "",
}: {
  label: string;
  value: number | null | undefined;
  none: string;
  choices: readonly { id: number; name: string }[];
  onChange: (id: number | null) => void;
  className?: string;
}) {
  return (
    <select className={className ? `${CELL_INPUT} ${className}` : CELL_INPUT} value={value ?? ""} aria-label={label} onChange={(e) => onChange(e.target.value ? Number(e.target.value) : null)}>
      <option value="">{none}</option>
      {choices.map((c) => (
        <option key={c.id} value={c.id}>
          {c.name}
        </option>
      ))}
    </select>
  );
}

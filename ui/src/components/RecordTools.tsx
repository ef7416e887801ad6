// The tools above a school-data list.  RecordTools are its buttons:
// whatever the page puts first (the Excel template and import, for one),
// then "Xóa đã chọn ({n})" while rows are ticked, "Xóa tất cả" while there
// are records, and the add button; they sit in the page head or in a
// RecordBar, so the group is a fragment.  RecordBar is the bar of a list
// with a search field: the search, an optional filter of one choice, and the
// tools on the right.
import type { ReactNode } from "react";
import { Plus, Trash } from "lucide-react";
import { Button } from "./Button";
import { SelectInput, TextInput } from "./Field";

export interface RecordToolsProps {
  children?: ReactNode;
  tickedCount?: number;
  onDeleteTicked?: () => void;
  total?: number;
  onDeleteAll?: () => void;
  deleteAllLabel?: string;
  addLabel?: string;
  onAdd?: () => void;
  addAttrs?: Record<`data-${string}`, string | boolean>;
  size?: "sm" | "md";
}

export function RecordTools(props: RecordToolsProps) {
  const { children, tickedCount = 0, onDeleteTicked, total = 0, onDeleteAll, deleteAllLabel = "Xóa tất cả", addLabel, onAdd, addAttrs, size } = props;
  return (
    <>
      {children}
      {tickedCount > 0 && onDeleteTicked && (
        <Button size={size} variant="danger" icon={Trash} onClick={onDeleteTicked}>
          Xóa đã chọn ({tickedCount})
        </Button>
      )}
      {total > 0 && onDeleteAll && (
        <Button size={size} icon={Trash} onClick={onDeleteAll}>
          {deleteAllLabel}
        </Button>
      )}
      {addLabel && onAdd && (
        <Button size={size} variant="primary" icon={Plus} onClick={onAdd} data-add-record {...addAttrs}>
          {addLabel}
        </Button>
      )}
    </>
  );
}

export interface RecordFilter {
  value: number | null;
  onChange: (value: number | null) => void;
  // The first choice, which shows everything ("Tất cả nhóm phòng").
  all: string;
  label: string;
  choices: readonly { id: number; name: string }[];
}

export interface RecordBarProps {
  query: string;
  onQuery: (text: string) => void;
  placeholder: string;
  searchLabel?: string;
  filter?: RecordFilter;
  children?: ReactNode;
}

export function RecordBar({ query, onQuery, placeholder, searchLabel, filter, children }: RecordBarProps) {
  return (
    <div className="mb-3 flex flex-wrap items-center gap-2">
      <TextInput className="w-64" value={query} onChange={(e) => onQuery(e.target.value)} placeholder={placeholder} aria-label={searchLabel} />
      {filter && (
        <SelectInput value={filter.value ?? ""} onChange={(e) => filter.onChange(e.target.value ? Number(e.target.value) : null)} aria-label={filter.label}>
          <option value="">{filter.all}</option>
          {filter.choices.map((c) => (
            <option key={c.id} value={c.id}>
              {c.name}
            </option>
          ))}
        </SelectInput>
      )}
      <div className="ml-auto flex flex-wrap gap-2">{children}</div>
    </div>
  );
}

// Choosing several teachers, subjects, groups or classes at once: a box of
// chips that opens into a searchable list with tick boxes, quick group
// toggles and "select the filtered".  The chosen ids belong to the caller.
import { useState } from "react";
import { X } from "lucide-react";
import { Button } from "./Button";
import { TextInput } from "./Field";
import { addIds, chipsOf, filterOptions, groupMembers, groupState, optionText, toggleGroup, toggleId, type PickerOption, type QuickGroup } from "./multiSelect";

export type { PickerOption, QuickGroup } from "./multiSelect";

export interface MultiSelectPickerProps {
  title: string;
  placeholder?: string;
  options: PickerOption[];
  selectedIds: number[];
  onChange: (ids: number[]) => void;
  quickGroups?: QuickGroup[];
  listHeight?: number;
  emptyHint?: string;
  defaultOpen?: boolean;
}

export function MultiSelectPicker({
  title,
  placeholder = "Tìm theo mã hoặc tên (có dấu / không dấu)...",
  options,
  selectedIds,
  onChange,
  quickGroups,
  listHeight = 220,
  emptyHint = "Không tìm thấy đối tượng phù hợp.",
  defaultOpen = false,
}: MultiSelectPickerProps) {
  const [open, setOpen] = useState(defaultOpen);
  const [query, setQuery] = useState("");
  const filtered = filterOptions(options, query);
  const { chips, more } = chipsOf(options, selectedIds);
  const groups = (quickGroups ?? []).filter((g) => groupMembers(options, g.key).length > 0);

  return (
    <div className="rounded-lg border border-slate-200 bg-white" data-picker={title}>
      <div className="flex items-center justify-between gap-2 px-3 pt-2">
        <span className="text-[13px] font-semibold text-slate-800">
          {title} <span className="font-normal text-slate-600 tabular-nums">({selectedIds.length}/{options.length})</span>
        </span>
        {selectedIds.length > 0 && (
          <Button size="sm" variant="quiet" onClick={() => onChange([])}>
            Bỏ chọn tất cả
          </Button>
        )}
      </div>
      {!open ? (
        <div
          role="button"
          tabIndex={0}
          className="m-2 flex min-h-9 cursor-pointer flex-wrap items-center gap-1 rounded-md border border-dashed border-slate-300 px-2 py-1 text-[13px] focus-visible:outline-2 focus-visible:outline-sky-500"
          onClick={() => setOpen(true)}
          onKeyDown={(e) => {
            if (e.key === "Enter" || e.key === " ") {
              e.preventDefault();
              setOpen(true);
            }
          }}
        >
          {chips.length === 0 && <span className="text-slate-500">Chưa chọn — bấm để tìm & tích chọn...</span>}
          {chips.map((o) => (
            <span key={o.id} className="inline-flex items-center gap-1 rounded bg-sky-50 px-1.5 py-0.5 text-sky-800">
              {optionText(o)}
              <button
                type="button"
                title="Bỏ chọn mục này"
                aria-label="Bỏ chọn mục này"
                className="rounded hover:bg-sky-100"
                onClick={(e) => {
                  e.stopPropagation();
                  onChange(selectedIds.filter((id) => id !== o.id));
                }}
              >
                <X className="h-3 w-3" aria-hidden="true" />
              </button>
            </span>
          ))}
          {more > 0 && <span className="text-slate-600">+{more} khác</span>}
        </div>
      ) : (
        <div className="flex flex-col gap-2 p-2">
          <div className="flex items-center gap-1">
            <TextInput autoFocus className="flex-1" placeholder={placeholder} value={query} onChange={(e) => setQuery(e.target.value)} aria-label={placeholder} />
            {query && (
              <button type="button" title="Xóa tìm kiếm" aria-label="Xóa tìm kiếm" className="rounded p-1 text-slate-600 hover:bg-slate-100" onClick={() => setQuery("")}>
                <X className="h-4 w-4" aria-hidden="true" />
              </button>
            )}
            <Button size="sm" onClick={() => onChange(addIds(selectedIds, filtered.map((o) => o.id)))}>
              Chọn lọc ({filtered.length})
            </Button>
          </div>
          {groups.length > 0 && (
            <div className="flex flex-wrap gap-1">
              {groups.map((g) => {
                const state = groupState(options, g.key, selectedIds);
                const look = state === "all" ? "border-sky-600 bg-sky-600 text-white" : state === "some" ? "border-sky-300 bg-sky-50 text-sky-800" : "border-slate-300 bg-white text-slate-700";
                return (
                  <button
                    key={g.key}
                    type="button"
                    data-group={g.key}
                    aria-pressed={state === "all"}
                    className={`rounded-md border px-2 py-0.5 text-xs ${look}`}
                    onClick={() => onChange(toggleGroup(options, g.key, selectedIds))}
                  >
                    {g.label} ({groupMembers(options, g.key).length})
                  </button>
                );
              })}
            </div>
          )}
          <div className="overflow-y-auto rounded-md border border-slate-200" style={{ maxHeight: listHeight }}>
            {filtered.length === 0 && <p className="p-2 text-[13px] text-slate-600">{emptyHint}</p>}
            {filtered.map((o) => (
              <label key={o.id} className="flex cursor-pointer items-center gap-2 px-2 py-1 text-[13px] hover:bg-slate-50" data-option={o.id}>
                <input type="checkbox" checked={selectedIds.includes(o.id)} onChange={() => onChange(toggleId(selectedIds, o.id))} />
                {o.code && <span className="font-medium">{o.code}</span>}
                <span>{o.label}</span>
                {o.subLabel && <span className="text-slate-600">({o.subLabel})</span>}
                {o.badge && <span className="ml-auto rounded bg-emerald-50 px-1.5 text-[11px] text-emerald-700">{o.badge}</span>}
              </label>
            ))}
          </div>
          <div className="flex items-center justify-between text-[13px] text-slate-600">
            <span>Đã chọn {selectedIds.length} mục</span>
            <Button size="sm" variant="quiet" onClick={() => setOpen(false)}>
              Thu gọn
            </Button>
          </div>
        </div>
      )}
    </div>
  );
}

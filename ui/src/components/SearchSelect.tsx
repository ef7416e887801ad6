// The searchable drop-down many pages use to pick one record: typing
// filters by code, label and second line without regard to accents; arrow
// keys move the highlight, Enter picks, Escape or a click outside closes.
import { useMemo, useRef, useState } from "react";
import { Popover } from "radix-ui";
import { Check, ChevronDown, X } from "lucide-react";
import { matchesQuery } from "../lib/text";

export interface SearchOption {
  value: string | number;
  label: string;
  code?: string;
  secondLine?: string;
}

export interface SearchSelectProps {
  options: SearchOption[];
  value: string | number | null | undefined;
  onChange: (value: string | number | null) => void;
  placeholder?: string;
  emptyLabel?: string;
  clearable?: boolean;
  disabled?: boolean;
  compact?: boolean;
}

interface Row {
  value: string | number | null;
  label: string;
  code?: string;
  secondLine?: string;
}

const OPEN_UP_BELOW = 240;
const HEADER_ALLOWANCE = 56;

export function SearchSelect({ options, value, onChange, placeholder = "-- Chọn --", emptyLabel, clearable = true, disabled = false, compact = false }: SearchSelectProps) {
  const [open, setOpen] = useState(false);
  const [filter, setFilter] = useState("");
  const [highlight, setHighlight] = useState(0);
  const [side, setSide] = useState<"bottom" | "top">("bottom");
  const trigger = useRef<HTMLButtonElement>(null);
  // Values are compared as text.
  const chosen = options.find((option) => value != null && String(option.value) === String(value));

  const rows = useMemo<Row[]>(() => {
    const list: Row[] = [];
    if (emptyLabel !== undefined && filter === "") list.push({ value: null, label: emptyLabel });
    for (const option of options) {
      if (matchesQuery(filter, [option.code, option.label, option.secondLine])) list.push(option);
    }
    return list;
  }, [options, filter, emptyLabel]);

  const openList = (next: boolean) => {
    if (next) {
      setFilter("");
      setHighlight(0);
      const box = trigger.current?.getBoundingClientRect();
      if (box) {
        const below = window.innerHeight - box.bottom;
        const above = box.top - HEADER_ALLOWANCE;
        setSide(below < OPEN_UP_BELOW && above > below ? "top" : "bottom");
      }
    }
    setOpen(next);
  };

  const pick = (row: Row) => {
    onChange(row.value);
    setOpen(false);
  };

  const onKeyDown = (event: React.KeyboardEvent) => {
    if (rows.length === 0) return;
    if (event.key === "ArrowDown") {
      event.preventDefault();
      setHighlight((h) => (h + 1) % rows.length);
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      setHighlight((h) => (h - 1 + rows.length) % rows.length);
    } else if (event.key === "Enter") {
      event.preventDefault();
      const row = rows[Math.min(highlight, rows.length - 1)];
      if (row) pick(row);
    }
  };

  const height = compact ? "h-7 text-[13px]" : "h-8 text-sm";
  return (
    <Popover.Root open={open} onOpenChange={openList}>
      <div className="relative inline-flex w-full">
        <Popover.Trigger asChild disabled={disabled}>
          <button
            ref={trigger}
            type="button"
            className={`flex w-full items-center gap-1 rounded-md border border-slate-300 bg-white pr-7 pl-2 text-left focus-visible:outline-2 focus-visible:outline-sky-500 disabled:bg-slate-100 disabled:text-slate-500 ${height}`}
          >
            <span className={`min-w-0 flex-1 truncate ${chosen ? "text-slate-900" : "text-slate-400"}`}>
              {chosen ? chosen.label : placeholder}
            </span>
            <ChevronDown className="h-4 w-4 shrink-0 text-slate-500" aria-hidden="true" />
          </button>
        </Popover.Trigger>
        {clearable && !disabled && chosen && (
          <button
            type="button"
            title="Xóa lựa chọn"
            aria-label="Xóa lựa chọn"
            onClick={() => onChange(null)}
            className="absolute top-1/2 right-6 -translate-y-1/2 rounded p-0.5 text-slate-400 hover:text-slate-700"
          >
            <X className="h-3.5 w-3.5" aria-hidden="true" />
          </button>
        )}
      </div>
      <Popover.Portal>
        <Popover.Content
          side={side}
          align="start"
          sideOffset={4}
          className="z-50 w-[var(--radix-popover-trigger-width)] min-w-56 rounded-md border border-slate-200 bg-white p-1 shadow-sm"
          onKeyDown={onKeyDown}
        >
          <input
            autoFocus
            value={filter}
            onChange={(event) => {
              setFilter(event.target.value);
              setHighlight(0);
            }}
            placeholder="Gõ mã hoặc tên để lọc..."
            className="mb-1 h-8 w-full rounded border border-slate-200 px-2 text-sm focus-visible:outline-2 focus-visible:outline-sky-500"
          />
          <div className="max-h-64 overflow-y-auto" role="listbox">
            {rows.length === 0 && <p className="px-2 py-3 text-[13px] text-slate-500">Không tìm thấy kết quả phù hợp.</p>}
            {rows.map((row, index) => {
              const selected = row.value !== null && value != null && String(row.value) === String(value);
              return (
                <div
                  key={`${row.value}`}
                  role="option"
                  aria-selected={selected}
                  onMouseEnter={() => setHighlight(index)}
                  onClick={() => pick(row)}
                  className={`flex cursor-pointer items-center gap-2 rounded px-2 py-1.5 text-[13px] ${index === highlight ? "bg-sky-50" : ""}`}
                >
                  <div className="min-w-0 flex-1">
                    <div className="truncate text-slate-900">
                      {row.code && <span className="mr-1 font-semibold">{row.code}</span>}
                      {row.label}
                    </div>
                    {row.secondLine && <div className="truncate text-xs text-slate-500">{row.secondLine}</div>}
                  </div>
                  {selected && <Check className="h-4 w-4 text-sky-600" aria-hidden="true" />}
                </div>
              );
            })}
          </div>
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}

// The coordination page's teacher picker: a text field that lists up to 8
// teachers matching what is typed (accent-insensitive), with their lesson
// counts.  Enter takes the first, Escape closes, the list closes shortly
// after the field loses focus so a click on a row still lands.
import { useRef, useState } from "react";
import { X } from "lucide-react";
import { TextInput } from "../../components/Field";
import { matchesQuery } from "../../lib/text";
import type { CoordTeacher } from "./coordinationIndex";

const MAX_ROWS = 8;
const CLOSE_DELAY_MS = 160;

export function TeacherPicker({
  teachers,
  value,
  onChange,
  placeholder = "Gõ mã hoặc họ tên GV...",
  label,
}: {
  teachers: CoordTeacher[];
  value: string;
  onChange: (key: string) => void;
  placeholder?: string;
  label: string;
}) {
  const chosen = teachers.find((t) => t.key === value);
  const shown = chosen ? `${chosen.key} — ${chosen.full}` : "";
  const [text, setText] = useState<string | null>(null);
  const [open, setOpen] = useState(false);
  const closing = useRef<ReturnType<typeof setTimeout> | null>(null);
  const current = text ?? shown;
  const query = current === shown ? "" : current;
  const rows = teachers.filter((t) => matchesQuery(query, [t.key, t.full])).slice(0, MAX_ROWS);

  const take = (teacher: CoordTeacher) => {
    onChange(teacher.key);
    setText(null);
    setOpen(false);
  };

  return (
    <div className="relative" data-teacher-picker={label}>
      <div className="flex items-center gap-1">
        <TextInput
          aria-label={label}
          className="w-full"
          placeholder={placeholder}
          value={current}
          onFocus={() => setOpen(true)}
          onChange={(e) => {
            setText(e.target.value);
            setOpen(true);
          }}
          onBlur={() => {
            closing.current = setTimeout(() => {
              setOpen(false);
              setText(null);
            }, CLOSE_DELAY_MS);
          }}
          onKeyDown={(e) => {
            if (e.key === "Enter" && rows[0]) {
              e.preventDefault();
              take(rows[0]);
            } else if (e.key === "Escape") setOpen(false);
          }}
        />
        {value && (
          <button
            type="button"
            title="Bỏ chọn giáo viên"
            aria-label="Bỏ chọn giáo viên"
            className="inline-flex h-7 w-7 items-center justify-center rounded-md text-slate-500 hover:bg-slate-100"
            onClick={() => {
              onChange("");
              setText(null);
            }}
          >
            <X className="h-4 w-4" aria-hidden="true" />
          </button>
        )}
      </div>
      {open && (
        <ul className="absolute z-20 mt-1 max-h-72 w-full overflow-auto rounded-md border border-slate-200 bg-white py-1 text-[13px] shadow-sm" role="listbox">
          {rows.length === 0 && <li className="px-3 py-1.5 text-slate-500">Không tìm thấy giáo viên.</li>}
          {rows.map((t) => (
            <li key={t.key} role="option" aria-selected={t.key === value}>
              <button
                type="button"
                data-picker-row={t.key}
                className="flex w-full items-center gap-2 px-3 py-1.5 text-left hover:bg-slate-50"
                onMouseDown={(e) => e.preventDefault()}
                onClick={() => {
                  if (closing.current) clearTimeout(closing.current);
                  take(t);
                }}
              >
                <span className="font-semibold text-slate-900">{t.key}</span>
                <span className="flex-1 text-slate-700">{t.full}</span>
                <span className="text-slate-500 tabular-nums">{t.lessonCount} tiết</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

// A limit's number field: empty means "no limit" (null); a value outside
// its range stays in the field, marked, and is reported as invalid so the
// form is not saved with it.
import { useEffect, useState } from "react";
import { TextInput } from "./Field";
import { readLimit } from "../lib/limitField";

export interface LimitInputProps {
  label: string;
  value: number | null | undefined;
  min: number;
  max: number;
  placeholder?: string;
  title?: string;
  invalid?: boolean;
  onChange: (value: number | null, valid: boolean) => void;
}

export function LimitInput({ label, value, min, max, placeholder, title, invalid, onChange }: LimitInputProps) {
  const [text, setText] = useState(value == null ? "" : String(value));
  useEffect(() => {
    const reading = readLimit(text, min, max);
    const shown = reading.ok ? reading.value : undefined;
    if (reading.ok && shown !== (value ?? null)) setText(value == null ? "" : String(value));
    // Only a change from outside (a record loaded) rewrites the text.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [value]);
  const bad = invalid ?? !readLimit(text, min, max).ok;
  return (
    <label className="flex flex-col gap-1 text-[13px] font-medium text-slate-700" title={title}>
      {label}
      <TextInput
        type="number"
        inputMode="numeric"
        min={min}
        max={max}
        placeholder={placeholder}
        value={text}
        data-limit={label}
        aria-invalid={bad}
        className={bad ? "border-red-600" : ""}
        onChange={(e) => {
          setText(e.target.value);
          const reading = readLimit(e.target.value, min, max);
          onChange(reading.ok ? reading.value : (value ?? null), reading.ok);
        }}
      />
      {bad && <span className="text-xs font-normal text-red-700">Giá trị hợp lệ: {min}–{max}, để trống là không giới hạn.</span>}
    </label>
  );
}

// A date field in Vietnamese order (dd/mm/yyyy) on every machine: the
// value handed in and out is the ISO day ("" for none); what the planner
// types is read when it names a real day, and a text that does not is
// marked with its reason below the field instead of being dropped.  A form
// that saves learns of that reason through `onProblem`, so that it refuses
// to save the older day the field still holds.
import { useEffect, useState, type InputHTMLAttributes } from "react";
import { dateTextProblem, isoToVietnamese, parseVietnameseDate } from "../lib/dates";
import { TextInput } from "./Field";

type Props = Omit<InputHTMLAttributes<HTMLInputElement>, "value" | "onChange" | "type"> & {
  value: string;
  onChange: (iso: string) => void;
  onProblem?: (problem: string | null) => void;
};

export function DateInput({ value, onChange, onProblem, className = "", ...rest }: Props) {
  const [text, setText] = useState(() => isoToVietnamese(value));
  // A new value from outside (another record, a reset) replaces the text,
  // unless the text already names that day.
  useEffect(() => {
    setText((current) => (parseVietnameseDate(current) === value ? current : isoToVietnamese(value)));
  }, [value]);
  const problem = dateTextProblem(text);
  const invalid = problem !== null;
  useEffect(() => {
    onProblem?.(problem);
  }, [problem, onProblem]);
  return (
    <span className="flex flex-col gap-1">
      <TextInput
        {...rest}
        type="text"
        inputMode="numeric"
        placeholder={rest.placeholder ?? "dd/mm/yyyy"}
        data-date-input
        aria-invalid={invalid || undefined}
        className={`${invalid ? "border-red-500" : ""} tabular-nums ${className}`}
        value={text}
        onChange={(e) => {
          const typed = e.target.value;
          setText(typed);
          if (typed.trim() === "") onChange("");
          else {
            const day = parseVietnameseDate(typed);
            if (day !== null) onChange(day);
          }
        }}
        onBlur={(e) => {
          const day = parseVietnameseDate(text);
          if (day !== null) setText(isoToVietnamese(day));
          rest.onBlur?.(e);
        }}
      />
      {invalid && <span className="text-xs text-red-700">{problem}</span>}
    </span>
  );
}

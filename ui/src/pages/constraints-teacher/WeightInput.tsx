// The priority field (1–9).  It keeps what the planner types: clamping on
// every keystroke put the old 5 back as soon as the field was emptied, so
// typing 7 gave "57" and then 9.  A whole number of 1 to 9 is taken as
// typed; anything else waits, marked, and becomes the clamped value when
// the field is left.
import { useEffect, useState } from "react";
import { TextInput } from "../../components/Field";
import { clampWeight } from "./teacherRules";

export function weightFromText(text: string): number | null {
  const t = text.trim();
  return /^[1-9]$/.test(t) ? Number(t) : null;
}

export function WeightInput({ value, onChange }: { value: number; onChange: (weight: number) => void }) {
  const [text, setText] = useState(String(value));
  useEffect(() => {
    setText((current) => (weightFromText(current) === value ? current : String(value)));
  }, [value]);
  const invalid = text.trim() !== "" && weightFromText(text) === null;
  return (
    <TextInput
      inputMode="numeric"
      aria-label="Ưu tiên"
      aria-invalid={invalid || undefined}
      title={invalid ? "Nhập một số nguyên từ 1 đến 9." : undefined}
      className={invalid ? "border-red-600" : ""}
      value={text}
      onChange={(e) => {
        setText(e.target.value);
        const weight = weightFromText(e.target.value);
        if (weight !== null) onChange(weight);
      }}
      onBlur={() => {
        const weight = clampWeight(text);
        setText(String(weight));
        if (weight !== value) onChange(weight);
      }}
    />
  );
}

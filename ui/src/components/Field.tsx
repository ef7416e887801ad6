// Form parts: a label above the field, help below in slate-600, an error
// below in red-700; text, number-choice and switch controls styled alike.
import type { InputHTMLAttributes, ReactNode, SelectHTMLAttributes } from "react";
import { Switch as RadixSwitch } from "radix-ui";

export function Field({ label, help, error, children, htmlFor }: { label: ReactNode; help?: ReactNode; error?: ReactNode; children: ReactNode; htmlFor?: string }) {
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={htmlFor} className="text-[13px] font-medium text-slate-700">
        {label}
      </label>
      {children}
      {help && <p className="text-xs text-slate-600">{help}</p>}
      {error && <p className="text-xs text-red-700">{error}</p>}
    </div>
  );
}

const CONTROL =
  "h-8 rounded-md border border-slate-300 bg-white px-2 text-sm text-slate-900 placeholder:text-slate-400 focus-visible:border-sky-500 focus-visible:outline-2 focus-visible:outline-sky-500/40 disabled:bg-slate-100 disabled:text-slate-500";

export function TextInput({ className = "", ...rest }: InputHTMLAttributes<HTMLInputElement>) {
  return <input className={`${CONTROL} ${className}`} {...rest} />;
}

export function SelectInput({ className = "", children, ...rest }: SelectHTMLAttributes<HTMLSelectElement>) {
  return (
    <select className={`${CONTROL} pr-7 ${className}`} {...rest}>
      {children}
    </select>
  );
}

// One option a choice of a list of choices, in the list's order.
export function ChoiceOptions({ choices }: { choices: readonly { id: string | number; label: string }[] }) {
  return (
    <>
      {choices.map((c) => (
        <option key={c.id} value={c.id}>
          {c.label}
        </option>
      ))}
    </>
  );
}

// A labelled select over a list of choices, handing back the chosen id.
export function ChoiceField<T extends string>({ label, id, value, choices, onChange }: { label: ReactNode; id: string; value: T; choices: readonly { id: T; label: string }[]; onChange: (next: T) => void }) {
  return (
    <Field label={label} htmlFor={id}>
      <SelectInput id={id} value={value} onChange={(e) => onChange(e.target.value as T)}>
        <ChoiceOptions choices={choices} />
      </SelectInput>
    </Field>
  );
}

// One option a code of a code-to-label table, in the table's order.
export function LabelOptions({ labels }: { labels: Record<string, string> }) {
  return (
    <>
      {Object.entries(labels).map(([code, label]) => (
        <option key={code} value={code}>
          {label}
        </option>
      ))}
    </>
  );
}

export function Switch({ checked, onChange, label, id, disabled }: { checked: boolean; onChange: (next: boolean) => void; label: ReactNode; id?: string; disabled?: boolean }) {
  return (
    <label className="inline-flex cursor-pointer items-center gap-2 text-sm text-slate-800 select-none">
      <RadixSwitch.Root
        id={id}
        checked={checked}
        disabled={disabled}
        onCheckedChange={onChange}
        className="relative h-5 w-9 shrink-0 rounded-full bg-slate-300 transition-colors focus-visible:outline-2 focus-visible:outline-offset-1 focus-visible:outline-sky-500 data-[state=checked]:bg-sky-600 disabled:opacity-50"
      >
        <RadixSwitch.Thumb className="block h-4 w-4 translate-x-0.5 rounded-full bg-white shadow-sm transition-transform data-[state=checked]:translate-x-[18px]" />
      </RadixSwitch.Root>
      {label}
    </label>
  );
}

// A dialog's form: Enter in a field submits it through the same action as
// the dialog's main button, without the page reloading.
import type { ReactNode } from "react";

export function SubmitForm({ className, onSubmit, children }: { className?: string; onSubmit: () => void; children: ReactNode }) {
  return (
    <form
      className={className}
      onSubmit={(e) => {
        e.preventDefault();
        onSubmit();
      }}
    >
      {children}
    </form>
  );
}

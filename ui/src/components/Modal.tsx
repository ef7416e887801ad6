// The modal box every dialog uses, on Radix's dialog: focus trapped inside,
// Escape and a click beside it close it (unless it is busy), focus returns
// to where it was.
import type { ReactNode } from "react";
import { Dialog } from "radix-ui";
import { X } from "lucide-react";

export interface ModalProps {
  open: boolean;
  onClose: () => void;
  title: ReactNode;
  subtitle?: ReactNode;
  children: ReactNode;
  footer?: ReactNode;
  // While busy, Escape, the close button and a click beside do nothing.
  busy?: boolean;
  width?: number;
  closeTitle?: string;
  icon?: ReactNode;
}

export function Modal({ open, onClose, title, subtitle, children, footer, busy = false, width = 520, closeTitle = "Đóng (Esc)", icon }: ModalProps) {
  const close = () => {
    if (!busy) onClose();
  };
  return (
    <Dialog.Root open={open} onOpenChange={(next) => !next && close()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-40 bg-slate-900/40" />
        <Dialog.Content
          className="fixed top-1/2 left-1/2 z-50 flex max-h-[90vh] w-[calc(100vw-32px)] -translate-x-1/2 -translate-y-1/2 flex-col rounded-lg border border-slate-200 bg-white shadow-sm focus:outline-none"
          style={{ maxWidth: width }}
          onEscapeKeyDown={(event) => busy && event.preventDefault()}
          onPointerDownOutside={(event) => busy && event.preventDefault()}
          aria-describedby={undefined}
        >
          <div className="flex items-start gap-3 border-b border-slate-200 px-4 py-3">
            {icon}
            <div className="min-w-0 flex-1">
              <Dialog.Title className="text-base font-semibold text-slate-900">{title}</Dialog.Title>
              {subtitle && <p className="mt-1 text-[13px] text-slate-600">{subtitle}</p>}
            </div>
            <button
              type="button"
              title={closeTitle}
              aria-label={closeTitle}
              disabled={busy}
              onClick={close}
              className="rounded-md p-1 text-slate-500 hover:bg-slate-100 hover:text-slate-900 focus-visible:outline-2 focus-visible:outline-sky-500 disabled:opacity-40"
            >
              <X className="h-4 w-4" aria-hidden="true" />
            </button>
          </div>
          <div className="min-h-0 flex-1 overflow-y-auto px-4 py-4 text-sm text-slate-800">{children}</div>
          {footer && <div className="flex justify-end gap-2 border-t border-slate-200 px-4 py-3">{footer}</div>}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

// A panel at the right edge over a dimmed page, for details beside a list.
import type { ReactNode } from "react";
import { Dialog } from "radix-ui";
import { X } from "lucide-react";

export interface SideDrawerProps {
  open: boolean;
  title: ReactNode;
  subtitle?: ReactNode;
  width?: number;
  onClose: () => void;
  children: ReactNode;
}

export function SideDrawer({ open, title, subtitle, width = 480, onClose, children }: SideDrawerProps) {
  return (
    <Dialog.Root open={open} onOpenChange={(next) => !next && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-40 bg-slate-900/30" />
        <Dialog.Content
          className="fixed top-0 right-0 z-50 flex h-full flex-col border-l border-slate-200 bg-white shadow-sm focus:outline-none"
          style={{ width: `min(${width}px, 100vw)` }}
          aria-describedby={undefined}
        >
          <div className="flex items-start gap-3 border-b border-slate-200 px-4 py-3">
            <div className="min-w-0 flex-1">
              <Dialog.Title className="text-base font-semibold">{title}</Dialog.Title>
              {subtitle && <p className="mt-1 text-[13px] text-slate-600">{subtitle}</p>}
            </div>
            <button
              type="button"
              onClick={onClose}
              className="inline-flex items-center gap-1 rounded-md px-2 py-1 text-[13px] text-slate-600 hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-sky-500"
            >
              <X className="h-4 w-4" aria-hidden="true" />
              Đóng (Esc)
            </button>
          </div>
          <div className="min-h-0 flex-1 overflow-y-auto p-4">{children}</div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

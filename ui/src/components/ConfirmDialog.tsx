// Asking before a change: the title, the message with its line breaks, and
// "Hủy" before the confirm button (red when the change destroys data).
// The caller closes the dialog before it runs its command.
import { TriangleExclamationPoint } from "lucide-react";
import { Button } from "./Button";
import { Modal } from "./Modal";
import type { PendingConfirm } from "./useProjectCommand";

export interface ConfirmDialogProps {
  open: boolean;
  title: string;
  message: string;
  confirmLabel?: string;
  danger?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

export function ConfirmDialog({ open, title, message, confirmLabel = "Xác nhận xóa", danger = true, onConfirm, onCancel }: ConfirmDialogProps) {
  return (
    <Modal
      open={open}
      onClose={onCancel}
      title={title}
      width={440}
      icon={<TriangleExclamationPoint className={`mt-0.5 h-5 w-5 ${danger ? "text-red-600" : "text-amber-500"}`} aria-hidden="true" />}
      footer={
        <>
          <Button onClick={onCancel}>Hủy</Button>
          <Button variant={danger ? "danger" : "primary"} onClick={onConfirm}>
            {confirmLabel}
          </Button>
        </>
      }
    >
      <p className="whitespace-pre-line">{message}</p>
    </Modal>
  );
}

// The dialog of a page's pending confirmation: open while one is pending;
// confirming closes it first and then runs the command.
export function PendingConfirmDialog({ pending, onClose }: { pending: PendingConfirm | null; onClose: () => void }) {
  return (
    <ConfirmDialog
      open={pending !== null}
      title={pending?.title ?? ""}
      message={pending?.message ?? ""}
      confirmLabel={pending?.confirmLabel}
      danger={pending?.danger}
      onCancel={onClose}
      onConfirm={() => {
        const run = pending?.run;
        onClose();
        void run?.();
      }}
    />
  );
}

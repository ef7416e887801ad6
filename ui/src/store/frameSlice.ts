// The frame's share of the store: which dialog is open, the file switch
// waiting for confirmation, the last backup of this session, the notebook
// panel and the update found.
import type { UpdateFound } from "../commands/client";
import type { SliceContext } from "./types";

export type PendingSwitch =
  | { kind: "new"; label: string }
  | { kind: "open_pick"; label: string; path?: string }
  | { kind: "open_path"; label: string; path: string }
  | { kind: "sample"; label: string; sampleKind: string; sampleLabel: string };

// The frame's own dialogs, which the command palette can open too.
export type DialogId = "backup" | "merge" | "password" | "rollover";

export type FrameDialog = DialogId | "update" | "leave" | "open_password" | null;

export interface FrameFields {
  dialog: FrameDialog;
  pendingSwitch: PendingSwitch | null;
  openPasswordPath: string;
  lastBackupTime: string;
  notebookOpen: boolean;
  notebookDraft: string;
  guideOpen: boolean;
  runningVersion: string;
  update: UpdateFound | null;
  checkingUpdate: boolean;
}

export interface FrameSlice extends FrameFields {
  openDialog: (dialog: FrameDialog) => void;
  setFrame: (partial: Partial<FrameFields>) => void;
}

export function createFrameSlice({ set }: SliceContext): FrameSlice {
  return {
    dialog: null,
    pendingSwitch: null,
    openPasswordPath: "",
    lastBackupTime: "",
    notebookOpen: false,
    notebookDraft: "",
    guideOpen: false,
    runningVersion: "1.0.0",
    update: null,
    checkingUpdate: false,
    openDialog: (dialog) => set({ dialog }),
    setFrame: (partial) => set(partial),
  };
}

// The frame's own state: which dialog is open, the file switch waiting for
// confirmation, the last backup of this session, the notebook panel and
// the update found.  Kept apart from the application store, which holds
// only what pages share.
import { create } from "zustand";
import type { UpdateFound } from "../commands/client";
import type { DialogId } from "./navigation";

export type PendingSwitch =
  | { kind: "new"; label: string }
  | { kind: "open_pick"; label: string; path?: string }
  | { kind: "open_path"; label: string; path: string }
  | { kind: "sample"; label: string; sampleKind: string; sampleLabel: string };

export type FrameDialog = DialogId | "update" | "leave" | "open_password" | null;

export interface FrameState {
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
  openDialog: (dialog: FrameDialog) => void;
  set: (partial: Partial<FrameState>) => void;
}

export const useFrameStore = create<FrameState>()((set) => ({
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
  set: (partial) => set(partial),
}));

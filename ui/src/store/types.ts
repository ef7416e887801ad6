// The application store's shape: one state container in slices, each slice
// owning its fields and the actions that change them.
import type { ProjectData, ScheduleSlot, SolveResult } from "../commands/generated";
import type { CommandClient } from "../commands/client";
import type { FrameSlice } from "./frameSlice";
import type { MovePlanSlice } from "./movePlanSlice";
import type { SchoolSlice } from "./schoolSlice";
import type { SolverPanelSlice } from "./solverPanelSlice";
import type { StartupSlice } from "./startupSlice";
import type { TimetableSlice } from "./timetableSlice";

export type NoticeType = "success" | "error" | "info";

export interface Notice {
  type: NoticeType;
  text: string;
}

// A step the planner can take from the notice itself, such as undoing
// what was just done.
export interface NoticeAction {
  label: string;
  run: () => void | Promise<void>;
}

export interface ShownNotice extends Notice {
  id: number;
  action?: NoticeAction;
}

export interface UndoEntry {
  label: string;
  timestamp: string; // local "HH:MM:SS"
  slots: ScheduleSlot[];
}

export interface ProjectSlice {
  project: ProjectData | null;
  recentFiles: string[];
  setProject: (next: ProjectData | null) => void;
}

export interface NavigationSlice {
  activePage: string;
  commandPaletteOpen: boolean;
  setActivePage: (page: string) => void;
  setCommandPaletteOpen: (open: boolean) => void;
}

export interface NoticeSlice {
  toast: Notice | null;
  notices: ShownNotice[];
  showToast: (type: NoticeType, text: string, action?: NoticeAction) => void;
  dismissNotice: (id: number) => void;
  clearToast: () => void;
}

export interface BusySlice {
  loading: boolean;
  pendingCount: number;
  setLoading: (flag: boolean) => void;
  runAction: <T>(operation: () => Promise<T>, successText?: string) => Promise<T | null>;
}

export interface UndoSlice {
  undoStack: UndoEntry[];
  redoStack: UndoEntry[];
  pushUndoSnapshot: (label?: string) => void;
  pushUndoAndSaveSlots: (
    slots: ScheduleSlot[],
    qualityScore: number | null,
    label?: string,
  ) => Promise<void>;
  undoSlots: () => Promise<void>;
  redoSlots: () => Promise<void>;
  jumpToUndoIndex: (index: number) => Promise<void>;
}

export interface SolveSlice {
  lastSolveResult: SolveResult | null;
  setLastSolveResult: (result: SolveResult | null) => void;
}

export type AppStore = ProjectSlice & NavigationSlice & NoticeSlice & BusySlice & UndoSlice & MovePlanSlice & SolveSlice & SolverPanelSlice & FrameSlice & TimetableSlice & SchoolSlice & StartupSlice;

// What every slice is built from: zustand's set and get, and the command
// client (a fake one in the tests).
export interface SliceContext {
  set: (partial: Partial<AppStore> | ((state: AppStore) => Partial<AppStore>)) => void;
  get: () => AppStore;
  client: CommandClient;
}

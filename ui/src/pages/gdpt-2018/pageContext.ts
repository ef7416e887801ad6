// What the page hands its four tabs: the project, the current grade and
// mode, the command runner, notices, the one confirmation dialog and the
// settings kept while the page is shown.
import type { ProjectData } from "../../commands/generated";
import type { ProjectCommand } from "../../components/useProjectCommand";
import type { NoticeType } from "../../store";
import { clampInt, type GdptMode } from "./gdptRules";
import type { DuplicateMode } from "./studentRules";

export interface Ask {
  title: string;
  message: string;
  confirmLabel?: string;
  danger?: boolean;
  run: () => void | Promise<unknown>;
}

export interface PageSettings {
  classSize: number;
  defaultPeriods: number;
  duplicateMode: DuplicateMode;
  showZeroDemand: boolean;
}

export const INITIAL_SETTINGS: PageSettings = { classSize: 40, defaultPeriods: 2, duplicateMode: "upsert", showZeroDemand: false };

// The numbers as their fields allow them, also while one is being typed.
export function usableSettings(s: PageSettings): { classSize: number; defaultPeriods: number } {
  return { classSize: clampInt(s.classSize, 10, 60), defaultPeriods: clampInt(s.defaultPeriods, 1, 8) };
}

export interface GdptContext {
  project: ProjectData;
  grade: number;
  mode: GdptMode;
  apply: ProjectCommand;
  toast: (type: NoticeType, text: string) => void;
  ask: (question: Ask) => void;
  settings: PageSettings;
  setSettings: (next: PageSettings) => void;
  // The automatic split, reachable from the block and student tabs.
  runSplit: () => void;
}

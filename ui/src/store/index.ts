// The application store: one zustand store made of slices.  createAppStore
// takes the command client, so the tests build a store on a fake bridge.
import { createStore, useStore } from "zustand";
import { client as defaultClient, type CommandClient } from "../commands/client";
import { createBusySlice } from "./busySlice";
import { createFrameSlice } from "./frameSlice";
import { createMovePlanSlice } from "./movePlanSlice";
import { createNavigationSlice } from "./navigationSlice";
import { createNoticeSlice } from "./noticeSlice";
import { createProjectSlice } from "./projectSlice";
import { createSchoolSlice } from "./schoolSlice";
import { createSolveSlice } from "./solveSlice";
import { createSolverPanelSlice } from "./solverPanelSlice";
import { createStartupSlice } from "./startupSlice";
import { createTimetableSlice } from "./timetableSlice";
import type { AppStore } from "./types";
import { createUndoSlice } from "./undoSlice";

export type { AppStore, Notice, NoticeType, ShownNotice, UndoEntry } from "./types";
export type { DialogId, FrameDialog, PendingSwitch } from "./frameSlice";
export type { MovePlanSave } from "./movePlanSlice";
export type { SchoolConfirm, SchoolDrag, SchoolFields, SchoolPlan } from "./schoolSlice";
export type { SolverBanner, SolverPanelFields, SolverPreview } from "./solverPanelSlice";
export type { StartupScreen } from "./startupSlice";
export type { Banner, ItemVerdicts, PaneState, PendingDrop, PlanState, SideTab, TimetableFields } from "./timetableSlice";

export function createAppStore(client: CommandClient) {
  return createStore<AppStore>()((set, get) => {
    const context = { set, get, client };
    return {
      ...createProjectSlice(context),
      ...createNavigationSlice(context),
      ...createNoticeSlice(context),
      ...createBusySlice(context),
      ...createUndoSlice(context),
      ...createMovePlanSlice(context),
      ...createSolveSlice(context),
      ...createSolverPanelSlice(context),
      ...createFrameSlice(context),
      ...createTimetableSlice(context),
      ...createSchoolSlice(context),
      ...createStartupSlice(context),
    };
  });
}

export const appStore = createAppStore(defaultClient);

export function useAppStore<T>(selector: (state: AppStore) => T): T {
  return useStore(appStore, selector);
}

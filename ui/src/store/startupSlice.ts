// The start-up's share of the store: what the window shows before a
// project is open (waiting, the password screen of a protected file, or
// the error screen).
import type { SliceContext } from "./types";

export type StartupScreen =
  | { kind: "idle" }
  | { kind: "waiting" }
  | { kind: "password"; path: string }
  | { kind: "error"; text: string };

export interface StartupSlice {
  startupScreen: StartupScreen;
  showStartupScreen: (screen: StartupScreen) => void;
}

export function createStartupSlice({ set }: SliceContext): StartupSlice {
  return {
    startupScreen: { kind: "idle" },
    showStartupScreen: (screen) => set({ startupScreen: screen }),
  };
}

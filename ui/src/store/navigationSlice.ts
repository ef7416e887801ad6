// The page shown and the command palette switch.
import type { NavigationSlice, SliceContext } from "./types";

export function createNavigationSlice({ set }: SliceContext): NavigationSlice {
  return {
    activePage: "dashboard",
    commandPaletteOpen: false,
    setActivePage: (page) => set({ activePage: page }),
    setCommandPaletteOpen: (open) => set({ commandPaletteOpen: open }),
  };
}

// The last solver result, kept for the solver pages.
import type { SliceContext, SolveSlice } from "./types";

export function createSolveSlice({ set }: SliceContext): SolveSlice {
  return {
    lastSolveResult: null,
    setLastSolveResult: (result) => set({ lastSolveResult: result }),
  };
}

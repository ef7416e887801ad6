// Busy state and runAction, the wrapper every page's command goes through:
// it counts overlapping calls for the busy indicator, shows the success
// text, and turns a failure into an error notice with the back end's text.
import type { BusySlice, SliceContext } from "./types";

// A rejection's text: a string as it is, else an error's message, else its
// text form.
export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error && error.message) return error.message;
  if (error && typeof error === "object" && "message" in error && typeof error.message === "string") {
    return error.message;
  }
  return String(error);
}

export function createBusySlice({ set, get }: SliceContext): BusySlice {
  const finish = () =>
    set((state) => {
      const pendingCount = Math.max(0, state.pendingCount - 1);
      return { pendingCount, loading: pendingCount > 0 };
    });
  return {
    loading: false,
    pendingCount: 0,
    setLoading: (flag) =>
      set((state) => {
        const pendingCount = flag ? Math.max(1, state.pendingCount) : 0;
        return { pendingCount, loading: pendingCount > 0 };
      }),
    runAction: async (operation, successText) => {
      set((state) => ({ pendingCount: state.pendingCount + 1, loading: true }));
      try {
        const result = await operation();
        if (successText) get().showToast("success", successText);
        return result;
      } catch (error) {
        get().showToast("error", errorText(error));
        return null;
      } finally {
        finish();
      }
    },
  };
}

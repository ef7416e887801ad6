// The one notice shown; it goes after 4.5 s, and a newer notice replaces it
// (and its timer).
import type { NoticeSlice, SliceContext } from "./types";

export const NOTICE_DURATION_MS = 4500;

export function createNoticeSlice({ set }: SliceContext): NoticeSlice {
  let timer: ReturnType<typeof setTimeout> | null = null;
  const cancel = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  return {
    toast: null,
    showToast: (type, text) => {
      cancel();
      set({ toast: { type, text } });
      timer = setTimeout(() => {
        timer = null;
        set({ toast: null });
      }, NOTICE_DURATION_MS);
    },
    clearToast: () => {
      cancel();
      set({ toast: null });
    },
  };
}

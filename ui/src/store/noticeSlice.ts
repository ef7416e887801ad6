// The notices in the bottom-right stack. A plain success of one line goes
// after 4.5 s on its own timer; what the planner must read stays until he
// closes it: an error, a warning or information ("info"), a notice of
// several lines (an import's summary of what it left out) and one that
// offers a step such as undo.  A newer notice is stacked under the ones
// still shown instead of replacing them. `toast` is the newest notice shown
// (what most callers and checks look at).
import type { Notice, NoticeAction, NoticeSlice, NoticeType, ShownNotice, SliceContext } from "./types";

export const NOTICE_DURATION_MS = 4500;
// More notices than this at once: the oldest success goes first (a warning
// or an error outlives any number of successes), then the oldest of all.
export const MAX_SHOWN_NOTICES = 3;

// Whether a notice goes on its own after its time.
export function noticeTimesOut(type: NoticeType, text: string, action?: NoticeAction): boolean {
  return type === "success" && !text.includes("\n") && action === undefined;
}

function newest(notices: ShownNotice[]): Notice | null {
  const last = notices[notices.length - 1];
  return last ? { type: last.type, text: last.text } : null;
}

// The stack after adding one notice over the limit: which one leaves.
export function trimNotices(notices: ShownNotice[], limit = MAX_SHOWN_NOTICES): ShownNotice[] {
  const kept = [...notices];
  while (kept.length > limit) {
    const success = kept.findIndex((notice) => notice.type === "success");
    kept.splice(success >= 0 && success < kept.length - 1 ? success : 0, 1);
  }
  return kept;
}

export function createNoticeSlice({ set, get }: SliceContext): NoticeSlice {
  const timers = new Map<number, ReturnType<typeof setTimeout>>();
  let nextId = 1;
  const stopTimer = (id: number) => {
    const timer = timers.get(id);
    if (timer !== undefined) clearTimeout(timer);
    timers.delete(id);
  };
  const startTimer = (id: number) => {
    stopTimer(id);
    timers.set(id, setTimeout(() => {
      timers.delete(id);
      remove(id);
    }, NOTICE_DURATION_MS));
  };
  const publish = (notices: ShownNotice[]) => {
    for (const id of timers.keys()) if (!notices.some((notice) => notice.id === id)) stopTimer(id);
    set({ notices, toast: newest(notices) });
  };
  const remove = (id: number) => publish(get().notices.filter((notice) => notice.id !== id));
  return {
    toast: null,
    notices: [],
    showToast: (type, text, action) => {
      // A page may have cleared `toast` directly (tests do): the stack follows.
      const shown = get().toast === null ? [] : get().notices;
      const last = shown[shown.length - 1];
      const timed = noticeTimesOut(type, text, action);
      // The same notice again only restarts its time.
      if (last && last.type === type && last.text === text && !action && !last.action) {
        if (timed) startTimer(last.id);
        publish(shown);
        return;
      }
      const id = nextId++;
      publish(trimNotices([...shown, action ? { id, type, text, action } : { id, type, text }]));
      if (timed) startTimer(id);
    },
    dismissNotice: (id) => remove(id),
    clearToast: () => publish([]),
  };
}

// Undo and redo of the timetable grid.  An entry holds the complete slot
// list of the active scenario as it was; stepping back saves that list
// again.  Only the grid's slots are undoable: every other change is final.
//
// One busy flag guards all four operations: a second request while a save
// runs is dropped, not queued, so two grid saves never interleave.
import type { ProjectData, ScheduleSlot } from "../commands/generated";
import type { SliceContext, UndoEntry, UndoSlice } from "./types";

export const UNDO_LIMIT = 80;
export const DEFAULT_UNDO_LABEL = "Chỉnh sửa TKB";

export function clockStamp(now: Date = new Date()): string {
  const two = (n: number) => String(n).padStart(2, "0");
  return `${two(now.getHours())}:${two(now.getMinutes())}:${two(now.getSeconds())}`;
}

// Adds an entry and keeps only the newest UNDO_LIMIT.
export function pushCapped(stack: UndoEntry[], entry: UndoEntry): UndoEntry[] {
  const next = [...stack, entry];
  return next.length > UNDO_LIMIT ? next.slice(next.length - UNDO_LIMIT) : next;
}

export function createUndoSlice({ set, get, client }: SliceContext): UndoSlice {
  let busy = false;

  // Runs one guarded save; `apply` gets the returned project.
  async function guardedSave(
    slots: ScheduleSlot[],
    score: number | null,
    apply: (project: ProjectData) => void,
  ): Promise<void> {
    if (busy) return;
    busy = true;
    try {
      const saved = await get().runAction(() => client.saveScheduleSlots(slots, score));
      if (saved) apply(saved);
    } finally {
      busy = false;
    }
  }

  return {
    undoStack: [],
    redoStack: [],

    pushUndoSnapshot: (label = DEFAULT_UNDO_LABEL) => {
      const project = get().project;
      if (!project) return;
      const entry = { label, timestamp: clockStamp(), slots: project.scheduleSlots };
      set((state) => ({ undoStack: pushCapped(state.undoStack, entry), redoStack: [] }));
    },

    pushUndoAndSaveSlots: async (slots, qualityScore, label = DEFAULT_UNDO_LABEL) => {
      const before = get().project;
      if (!before) return;
      await guardedSave(slots, qualityScore, (saved) => {
        const entry = { label, timestamp: clockStamp(), slots: before.scheduleSlots };
        set((state) => ({ project: saved, undoStack: pushCapped(state.undoStack, entry), redoStack: [] }));
      });
    },

    undoSlots: async () => {
      const { project, undoStack } = get();
      if (!project || undoStack.length === 0 || busy) return;
      const entry = undoStack[undoStack.length - 1];
      await guardedSave(entry.slots, null, (saved) => {
        const back = { label: entry.label, timestamp: clockStamp(), slots: project.scheduleSlots };
        set((state) => ({
          project: saved,
          undoStack: state.undoStack.slice(0, -1),
          redoStack: [...state.redoStack, back],
        }));
        get().showToast("info", `Đã hoàn tác: ${entry.label}`);
      });
    },

    redoSlots: async () => {
      const { project, redoStack } = get();
      if (!project || redoStack.length === 0 || busy) return;
      const entry = redoStack[redoStack.length - 1];
      await guardedSave(entry.slots, null, (saved) => {
        const forward = { label: entry.label, timestamp: clockStamp(), slots: project.scheduleSlots };
        set((state) => ({
          project: saved,
          redoStack: state.redoStack.slice(0, -1),
          undoStack: pushCapped(state.undoStack, forward),
        }));
        get().showToast("info", `Đã làm lại: ${entry.label}`);
      });
    },

    // Back to entry n in one save; the skipped steps go onto the redo stack
    // newest first, so redoing replays them one by one.
    jumpToUndoIndex: async (n) => {
      const { project, undoStack } = get();
      if (!project || n < 0 || n >= undoStack.length || busy) return;
      const target = undoStack[n];
      await guardedSave(target.slots, null, (saved) => {
        const now = clockStamp();
        const replay: UndoEntry[] = [];
        for (let u = undoStack.length - 1; u >= n; u--) {
          const after = u + 1 < undoStack.length ? undoStack[u + 1] : null;
          replay.push({
            label: undoStack[u].label,
            timestamp: after ? after.timestamp : now,
            slots: after ? after.slots : project.scheduleSlots,
          });
        }
        set((state) => ({
          project: saved,
          undoStack: undoStack.slice(0, n),
          redoStack: [...state.redoStack, ...replay],
        }));
        get().showToast("info", `Đã quay về mốc: ${target.label} (${target.timestamp})`);
      });
    },
  };
}

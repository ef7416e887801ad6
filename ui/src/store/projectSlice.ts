// The open project, the interface's single copy, and the recent files.
import { withTeachersInOrder } from "../lib/collation";
import { readRecentFiles, recordRecentFile } from "./recentFiles";
import type { ProjectSlice, SliceContext } from "./types";

export function createProjectSlice({ set, get }: SliceContext): ProjectSlice {
  return {
    project: null,
    recentFiles: readRecentFiles(),
    // Another file or another active scenario starts a fresh undo history;
    // the same file reloaded keeps it.  Teachers are put in Vietnamese
    // order here, once for every page.
    setProject: (answer) => {
      const next = answer && withTeachersInOrder(answer);
      const current = get().project;
      const recentFiles = next?.filePath ? recordRecentFile(next.filePath) : get().recentFiles;
      const switched =
        next === null ||
        (current !== null &&
          (current.filePath !== next.filePath || current.activeScenarioId !== next.activeScenarioId));
      if (switched) {
        set({ project: next, recentFiles, undoStack: [], redoStack: [] });
        return;
      }
      set({ project: next, recentFiles });
    },
  };
}

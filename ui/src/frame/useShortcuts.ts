// The frame's one key handler on the window.
import { useEffect } from "react";
import { appStore } from "../store";
import { requestNewFile, requestOpenPicked } from "./fileActions";
import { isEditingTarget, shortcutFor } from "./shortcuts";

export function useShortcuts(): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const state = appStore.getState();
      const action = shortcutFor(event, {
        editing: isEditingTarget(event.target),
        projectOpen: state.project !== null,
        activePage: state.activePage,
      });
      if (!action) return;
      event.preventDefault();
      event.stopPropagation();
      switch (action.kind) {
        case "palette":
          state.setCommandPaletteOpen(true);
          return;
        case "new_file":
          requestNewFile();
          return;
        case "open_file":
          void requestOpenPicked();
          return;
        case "page":
          state.setActivePage(action.page);
          return;
        case "undo":
          void state.undoSlots();
          return;
        case "redo":
          void state.redoSlots();
          return;
      }
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, []);
}

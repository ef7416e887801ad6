// The window's keyboard shortcuts as a pure decision: which action a key
// press asks for in the current state, or none.  The frame's one key
// handler runs the action and suppresses the web view's own handling.

export type ShortcutAction =
  | { kind: "palette" }
  | { kind: "new_file" }
  | { kind: "open_file" }
  | { kind: "page"; page: string }
  | { kind: "undo" }
  | { kind: "redo" };

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey?: boolean;
}

export interface ShortcutState {
  editing: boolean; // the key went to an input, text area, drop-down or editable element
  projectOpen: boolean;
  activePage: string;
}

const GRID_PAGES = new Set(["timetable_home", "timetable_school", "timetable_multi"]);

const FUNCTION_KEY_PAGES: Record<string, string> = {
  F2: "timetable_home",
  F5: "timetable_multi",
  F6: "timetable_multi",
  F7: "timetable_multi",
  F9: "timetable_school",
  F10: "timetable_school",
  F11: "timetable_school",
};

export function shortcutFor(press: KeyPress, state: ShortcutState): ShortcutAction | null {
  // The Command key counts as Ctrl in every combination.
  const ctrl = press.ctrlKey || press.metaKey;
  const key = press.key.length === 1 ? press.key.toLowerCase() : press.key;
  if (ctrl && key === "k") return { kind: "palette" };
  if (ctrl && !press.shiftKey && key === "n") return { kind: "new_file" };
  if (ctrl && !press.shiftKey && key === "o") return { kind: "open_file" };
  if (!ctrl && !press.shiftKey && !press.altKey && FUNCTION_KEY_PAGES[press.key]) {
    if (state.editing || !state.projectOpen) return null;
    return { kind: "page", page: FUNCTION_KEY_PAGES[press.key] };
  }
  if (ctrl && (key === "z" || key === "y")) {
    if (state.editing || !GRID_PAGES.has(state.activePage)) return null;
    if (key === "z" && !press.shiftKey) return { kind: "undo" };
    return { kind: "redo" };
  }
  return null;
}

// Whether a key event's target is a place where the user types.
export function isEditingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  const tag = target.tagName;
  if (tag === "INPUT" || tag === "TEXTAREA" || tag === "SELECT") return true;
  return target.isContentEditable;
}

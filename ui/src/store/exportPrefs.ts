// Export preferences in local storage: the chosen export folder (empty =
// the back end's default) and whether a written file opens afterwards.
// The command client's save operations are told them (exportTarget) by
// whoever saves; the client itself reads no preference.
import type { ExportTarget } from "../commands/client";

export interface ExportPrefs {
  customDir: string;
  autoOpen: boolean;
}

const DIR_KEY = "qv_export_dir";
const AUTO_OPEN_KEY = "qv_export_auto_open";

function storage(): Storage | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage;
  } catch {
    return null;
  }
}

export function readExportPrefs(): ExportPrefs {
  const store = storage();
  if (!store) return { customDir: "", autoOpen: true };
  try {
    const dir = store.getItem(DIR_KEY) ?? "";
    const autoOpen = store.getItem(AUTO_OPEN_KEY);
    // Absent means yes; any text but "true" means no.
    return { customDir: dir, autoOpen: autoOpen === null ? true : autoOpen === "true" };
  } catch {
    return { customDir: "", autoOpen: true };
  }
}

export function writeExportPrefs(prefs: Partial<ExportPrefs>): void {
  const store = storage();
  if (!store) return;
  try {
    if (prefs.customDir !== undefined) store.setItem(DIR_KEY, prefs.customDir);
    if (prefs.autoOpen !== undefined) store.setItem(AUTO_OPEN_KEY, prefs.autoOpen ? "true" : "false");
  } catch {
    // A full or refused storage loses the preference, nothing more.
  }
}

// Where the next export goes, as the client's save operations take it.
export function exportTarget(): ExportTarget {
  const prefs = readExportPrefs();
  return { exportDir: prefs.customDir, openAfterSave: prefs.autoOpen };
}

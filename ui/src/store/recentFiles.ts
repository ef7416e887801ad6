// The recent project files in local storage, most recent first, at most 10.

export const RECENT_FILES_KEY = "kestrova_recent_files";
export const RECENT_FILES_LIMIT = 10;

export function readRecentFiles(): string[] {
  try {
    const text = window.localStorage.getItem(RECENT_FILES_KEY);
    if (!text) return [];
    const list: unknown = JSON.parse(text);
    if (!Array.isArray(list)) return [];
    return list.filter((path): path is string => typeof path === "string").slice(0, RECENT_FILES_LIMIT);
  } catch {
    return [];
  }
}

// Moves (or puts) the path to the front and writes the list back; a failed
// write is ignored.
export function recordRecentFile(path: string): string[] {
  const list = [path, ...readRecentFiles().filter((existing) => existing !== path)].slice(0, RECENT_FILES_LIMIT);
  try {
    window.localStorage.setItem(RECENT_FILES_KEY, JSON.stringify(list));
  } catch {
    // Nothing to do: the list in memory is still right for this session.
  }
  return list;
}

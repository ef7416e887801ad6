// The start-up open: the most recent file, or the default project, and
// what the screen shows meanwhile (waiting, the password screen for a
// protected file, or the error screen).
import { client } from "../commands/client";
import { appStore, type StartupScreen } from "../store";
import { errorText } from "../store/busySlice";
import { passwordRequiredPath } from "./fileRules";

export type { StartupScreen } from "../store";

const show = (screen: StartupScreen) => appStore.getState().showStartupScreen(screen);

function mostRecent(): string | null {
  return appStore.getState().recentFiles[0] ?? null;
}

function opened(project: Awaited<ReturnType<typeof client.openProject>>): void {
  appStore.getState().setProject(project);
  appStore.getState().setActivePage("dashboard");
  show({ kind: "idle" });
}

let started = false;

// The shell loads the page again with "?recovered=<cause>" when the page's
// own process ended (a crash, or its memory limit).  The back end still
// holds the open project then, with its password already given: the page
// takes that project up instead of opening a file, and says what happened.
export const RECOVERED_NOTICE = "Giao diện vừa gặp sự cố và đã được tải lại; dự án đang mở vẫn được giữ nguyên.";
export const RECOVERED_MEMORY_NOTICE =
  "Giao diện dùng quá nhiều bộ nhớ nên đã được tải lại; dự án đang mở vẫn được giữ nguyên.";

function recoveryCause(): string | null {
  if (typeof location === "undefined") return null;
  return new URLSearchParams(location.search).get("recovered");
}

async function takeUpOpenProject(cause: string): Promise<boolean> {
  // The address loses its query, so a later reload is an ordinary start.
  history.replaceState(null, "", location.pathname);
  try {
    opened(await client.getProjectData());
  } catch {
    return false;
  }
  appStore.getState().showToast("info", cause === "memory" ? RECOVERED_MEMORY_NOTICE : RECOVERED_NOTICE);
  return true;
}

// Runs once per page load.
export async function startupOpen(): Promise<void> {
  if (started || appStore.getState().project) return;
  started = true;
  const cause = recoveryCause();
  if (cause !== null && (await takeUpOpenProject(cause))) return;
  await openDefault(mostRecent());
}

// "Mở tệp mặc định" and the first start: the given file or the default.
export async function openDefault(preferred: string | null): Promise<void> {
  show({ kind: "waiting" });
  try {
    // Marks for the start-up figure the end-to-end run reports.
    performance.mark("kestrova:open-start");
    const project = await client.openOrCreateDefaultProject(preferred, null);
    performance.mark("kestrova:open-end");
    opened(project);
  } catch (error) {
    const text = errorText(error);
    const path = passwordRequiredPath(text, mostRecent() ?? "");
    if (path !== null) show({ kind: "password", path });
    else show({ kind: "error", text });
  }
}

// "Mở khóa" on the password screen; a wrong password keeps the screen.
export async function unlock(path: string, password: string): Promise<boolean> {
  try {
    opened(await client.openProject(path, password));
    return true;
  } catch (error) {
    appStore.getState().showToast("error", errorText(error));
    return false;
  }
}

// "Chọn tệp khác" / "Mở tệp .qvt": another file from the open dialog.
export async function chooseOtherFile(): Promise<void> {
  const before = appStore.getState().startupScreen;
  const path = await client.pickOpenQvtFile().catch(() => null);
  if (!path) return;
  show({ kind: "waiting" });
  try {
    opened(await client.openProject(path, null));
  } catch (error) {
    const text = errorText(error);
    if (text.includes("PASSWORD_REQUIRED")) {
      show({ kind: "password", path });
      return;
    }
    show(before);
    appStore.getState().showToast("error", text);
  }
}

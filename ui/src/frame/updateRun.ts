// Installing an update, as steps over the command client: the back end backs
// the project up and closes it, the shell downloads, checks and installs
// the package, the program restarts.  A failure after the project was
// closed reopens the file; when that fails too (a password-protected file
// cannot be reopened without its password) the window goes back to the
// start screen: showing the old project would offer pages over a file that
// is no longer open, whose every command is refused.
import type { ProjectData } from "../commands/generated";

export interface UpdateSteps {
  prepareForUpdate: (version: string) => Promise<unknown>;
  downloadAndInstallUpdate: () => Promise<unknown>;
  restartProgram: () => Promise<unknown>;
  openProject: (path: string, password: string | null) => Promise<ProjectData>;
}

export type UpdateOutcome =
  | { kind: "restarting" }
  // The update failed; `project` is what the window shows now (null: the
  // start screen), `reopenError` the reopening's own failure, if any.
  | { kind: "failed"; error: unknown; project: ProjectData | null; reopenError?: unknown };

export async function runUpdate(
  steps: UpdateSteps,
  version: string,
  open: { path: string; project: ProjectData | null },
  onStage: (stage: "preparing" | "downloading" | "installing") => void,
): Promise<UpdateOutcome> {
  let closed = false;
  try {
    onStage("preparing");
    await steps.prepareForUpdate(version);
    closed = true;
    onStage("downloading");
    await steps.downloadAndInstallUpdate();
    onStage("installing");
    await steps.restartProgram();
    return { kind: "restarting" };
  } catch (error) {
    // A failed backup leaves the project open as it was.
    if (!closed || !open.path) return { kind: "failed", error, project: closed ? null : open.project };
    try {
      return { kind: "failed", error, project: await steps.openProject(open.path, null) };
    } catch (reopenError) {
      return { kind: "failed", error, project: null, reopenError };
    }
  }
}

export const REOPEN_FAILED = (path: string) =>
  `Đã đóng tệp ${path} để cập nhật nhưng không mở lại được (tệp có mật khẩu cần mở lại từ danh sách tệp gần đây).`;

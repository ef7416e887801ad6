// A failed update leaves the window on a project that is open, or on the
// start screen: never on a project the back end has closed.
import { describe, expect, it } from "vitest";
import { runUpdate, type UpdateSteps } from "../../src/frame/updateRun";
import { makeProject } from "../fakeBridge";

const before = makeProject({ filePath: "/du-an/truong.kvt" });
const reopened = makeProject({ filePath: "/du-an/truong.kvt", activeScenarioId: 9 });

function steps(failAt: "prepare" | "download" | null, reopen: "ok" | "password"): UpdateSteps & { opened: number } {
  const record = {
    opened: 0,
    prepareForUpdate: async () => {
      if (failAt === "prepare") throw new Error("Sao lưu thất bại");
    },
    downloadAndInstallUpdate: async () => {
      if (failAt === "download") throw new Error("Mất kết nối");
    },
    restartProgram: async () => {},
    openProject: async () => {
      record.opened += 1;
      if (reopen === "password") throw new Error("Tệp được bảo vệ bằng mật khẩu.");
      return reopened;
    },
  };
  return record;
}

describe("a failed update", () => {
  it.each<[string, "prepare" | "download" | null, "ok" | "password", string, number]>([
    ["a failed backup keeps the open project (it was never closed)", "prepare", "password", "before", 0],
    ["a failed download reopens the file", "download", "ok", "reopened", 1],
    ["a failed download of a password-protected file shows the start screen", "download", "password", "start screen", 1],
    ["a successful update restarts", null, "ok", "restarting", 0],
  ])("%s", async (_name, failAt, reopen, shown, opens) => {
    const run = steps(failAt, reopen);
    const outcome = await runUpdate(run, "2.0.0", { path: before.filePath, project: before }, () => {});
    const seen = outcome.kind === "restarting" ? "restarting" : outcome.project === before ? "before" : outcome.project === reopened ? "reopened" : outcome.project === null ? "start screen" : "?";
    expect(seen).toBe(shown);
    expect(run.opened).toBe(opens);
  });
});

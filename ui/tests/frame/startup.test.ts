// The start-up open through a fake shell: the most recent file is asked
// for, a protected file leads to the password screen, any other failure to
// the error screen, and a wrong password keeps the screen with a notice.
import { beforeEach, describe, expect, it, vi } from "vitest";
import { makeProject } from "../fakeBridge";

type Answer = { ok: true; value: unknown } | { ok: false; error: string };
let answers: Map<string, Answer[]>;
let posted: { cmd: string; args: Record<string, unknown> }[];

function answer(cmd: string, ...list: Answer[]): void {
  answers.set(cmd, list);
}

beforeEach(() => {
  answers = new Map();
  posted = [];
  localStorage.clear();
  window.webkit = {
    messageHandlers: {
      kestrova: {
        postMessage: (message: unknown) => {
          const { id, cmd, args } = message as { id: number; cmd: string; args: string };
          posted.push({ cmd, args: JSON.parse(args) });
          const next = answers.get(cmd)?.shift() ?? { ok: false, error: `Lệnh ${cmd} chưa được hỗ trợ.` };
          setTimeout(() => {
            if (next.ok) window.__KESTROVA_BRIDGE__!.settle(id, true, JSON.stringify(next.value));
            else window.__KESTROVA_BRIDGE__!.settle(id, false, next.error);
          }, 0);
        },
      },
    },
  };
  vi.resetModules();
});

async function load() {
  const startup = await import("../../src/frame/startupOpen");
  const { appStore } = await import("../../src/store");
  return { ...startup, appStore };
}

describe("start-up open", () => {
  it("opens the most recent file and shows the dashboard", async () => {
    localStorage.setItem("kestrova_recent_files", JSON.stringify(["/tmp/Gan_nhat.qvt", "/tmp/Cu.qvt"]));
    answer("open_or_create_default_project_cmd", { ok: true, value: makeProject({ filePath: "/tmp/Gan_nhat.qvt" }) });
    const { startupOpen, appStore } = await load();
    appStore.getState().setActivePage("teachers");
    await startupOpen();
    expect(posted[0]).toEqual({ cmd: "open_or_create_default_project_cmd", args: { preferredPath: "/tmp/Gan_nhat.qvt", password: null } });
    expect(appStore.getState().project?.filePath).toBe("/tmp/Gan_nhat.qvt");
    expect(appStore.getState().activePage).toBe("dashboard");
    expect(appStore.getState().startupScreen.kind).toBe("idle");
    // Once per page load.
    await startupOpen();
    expect(posted.length).toBe(1);
  });

  it("asks for the password of a protected file, keeps the screen on a wrong one and opens with the right one", async () => {
    answer("open_or_create_default_project_cmd", { ok: false, error: "PASSWORD_REQUIRED:: /home/a/Truong.qvt " });
    answer("open_project_cmd", { ok: false, error: "Mật khẩu mở tệp không đúng." }, { ok: true, value: makeProject({ filePath: "/home/a/Truong.qvt" }) });
    const { startupOpen, unlock, appStore } = await load();
    await startupOpen();
    expect(posted[0].args.preferredPath).toBeNull();
    expect(appStore.getState().startupScreen).toEqual({ kind: "password", path: "/home/a/Truong.qvt" });
    expect(await unlock("/home/a/Truong.qvt", "sai")).toBe(false);
    expect(appStore.getState().startupScreen.kind).toBe("password");
    expect(appStore.getState().toast).toEqual({ type: "error", text: "Mật khẩu mở tệp không đúng." });
    expect(await unlock("/home/a/Truong.qvt", "dung")).toBe(true);
    expect(posted[2]).toEqual({ cmd: "open_project_cmd", args: { path: "/home/a/Truong.qvt", password: "dung" } });
    expect(appStore.getState().project?.filePath).toBe("/home/a/Truong.qvt");
  });

  it("a marker without a path asks for the most recent file", async () => {
    localStorage.setItem("kestrova_recent_files", JSON.stringify(["/tmp/Gan_nhat.qvt"]));
    answer("open_or_create_default_project_cmd", { ok: false, error: "PASSWORD_REQUIRED::" });
    const { startupOpen, appStore } = await load();
    await startupOpen();
    expect(appStore.getState().startupScreen).toEqual({ kind: "password", path: "/tmp/Gan_nhat.qvt" });
  });

  it("any other failure shows the error screen with the back end's text, and the default can be asked again", async () => {
    answer(
      "open_or_create_default_project_cmd",
      { ok: false, error: "Không thể mở tệp .qvt: disk I/O error" },
      { ok: true, value: makeProject() },
    );
    const { startupOpen, openDefault, appStore } = await load();
    await startupOpen();
    expect(appStore.getState().startupScreen).toEqual({ kind: "error", text: "Không thể mở tệp .qvt: disk I/O error" });
    expect(appStore.getState().project).toBeNull();
    await openDefault(null);
    expect(appStore.getState().project).not.toBeNull();
  });

  describe("after the shell reloaded a page whose process ended", () => {
    const cases = [
      { cause: "crash", notice: "Giao diện vừa gặp sự cố và đã được tải lại; dự án đang mở vẫn được giữ nguyên." },
      { cause: "memory", notice: "Giao diện dùng quá nhiều bộ nhớ nên đã được tải lại; dự án đang mở vẫn được giữ nguyên." },
    ];
    for (const { cause, notice } of cases) {
      it(`takes up the project the back end still holds (${cause}) and says so`, async () => {
        history.replaceState(null, "", `/index.html?recovered=${cause}`);
        localStorage.setItem("kestrova_recent_files", JSON.stringify(["/tmp/Khac.qvt"]));
        answer("get_project_data_cmd", { ok: true, value: makeProject({ filePath: "/tmp/Dang_mo.qvt" }) });
        const { startupOpen, appStore } = await load();
        await startupOpen();
        expect(posted.map((call) => call.cmd)).toEqual(["get_project_data_cmd"]);
        expect(appStore.getState().project?.filePath).toBe("/tmp/Dang_mo.qvt");
        expect(appStore.getState().toast).toEqual({ type: "info", text: notice });
        expect(location.search).toBe("");
      });
    }

    it("opens the most recent file when the back end holds no project", async () => {
      history.replaceState(null, "", "/index.html?recovered=crash");
      localStorage.setItem("kestrova_recent_files", JSON.stringify(["/tmp/Gan_nhat.qvt"]));
      answer("get_project_data_cmd", { ok: false, error: "Chưa mở dự án nào." });
      answer("open_or_create_default_project_cmd", { ok: true, value: makeProject({ filePath: "/tmp/Gan_nhat.qvt" }) });
      const { startupOpen, appStore } = await load();
      await startupOpen();
      expect(posted.map((call) => call.cmd)).toEqual(["get_project_data_cmd", "open_or_create_default_project_cmd"]);
      expect(appStore.getState().project?.filePath).toBe("/tmp/Gan_nhat.qvt");
    });
  });
});

// The sidebar's update button and the check behind it: a quiet check four
// seconds after start, and a manual one that says what it found.
import { useEffect } from "react";
import { LoaderCircle, RefreshCw } from "lucide-react";
import { client } from "../commands/client";
import { appStore, useAppStore } from "../store";

const STARTUP_DELAY_MS = 4000;
const STARTUP_TIMEOUT_MS = 8000;
const MANUAL_TIMEOUT_MS = 10000;

// At start, in the shell only; a failure or no update says nothing.
export function useStartupUpdateCheck(): void {
  useEffect(() => {
    if (!client.isInShell()) return;
    let cancelled = false;
    client
      .appVersion()
      .then((version) => !cancelled && appStore.getState().setFrame({ runningVersion: version }))
      .catch(() => {});
    const timer = setTimeout(async () => {
      try {
        const found = await client.checkForUpdate(STARTUP_TIMEOUT_MS);
        if (found && !cancelled) appStore.getState().setFrame({ update: found, dialog: "update" });
      } catch {
        // Offline or no feed: nothing to tell.
      }
    }, STARTUP_DELAY_MS);
    return () => {
      cancelled = true;
      clearTimeout(timer);
    };
  }, []);
}

async function manualCheck(): Promise<void> {
  const frame = appStore.getState();
  if (frame.checkingUpdate) return;
  if (frame.update) {
    frame.setFrame({ dialog: "update" });
    return;
  }
  const { showToast } = appStore.getState();
  if (!client.isInShell()) {
    showToast("info", "Chức năng cập nhật chỉ hoạt động trên ứng dụng desktop.");
    return;
  }
  frame.setFrame({ checkingUpdate: true });
  try {
    const found = await client.checkForUpdate(MANUAL_TIMEOUT_MS);
    if (found) appStore.getState().setFrame({ update: found, dialog: "update" });
    else showToast("success", `Bạn đang dùng phiên bản mới nhất (v${appStore.getState().runningVersion}).`);
  } catch {
    showToast("error", "Không thể kết nối máy chủ cập nhật. Vui lòng kiểm tra kết nối internet.");
  } finally {
    appStore.getState().setFrame({ checkingUpdate: false });
  }
}

export function UpdateButton({ expanded }: { expanded: boolean }) {
  const checkingUpdate = useAppStore((s) => s.checkingUpdate);
  const update = useAppStore((s) => s.update);
  const runningVersion = useAppStore((s) => s.runningVersion);
  const label = checkingUpdate ? "Đang kiểm tra..." : update ? `Cập nhật v${update.version}` : "Kiểm tra cập nhật";
  const title = update
    ? `Có phiên bản mới v${update.version} — bấm để cập nhật`
    : `Phiên bản hiện tại v${runningVersion} — bấm để kiểm tra cập nhật`;
  return (
    <button
      type="button"
      title={title}
      onClick={() => void manualCheck()}
      className={`relative flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-xs text-slate-700 hover:bg-slate-50 ${expanded ? "" : "flex-col justify-center"}`}
    >
      {checkingUpdate ? (
        <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />
      ) : (
        <RefreshCw className="h-4 w-4" aria-hidden="true" />
      )}
      {update && <span className="absolute top-1 left-5 h-2 w-2 rounded-full bg-emerald-500" aria-hidden="true" />}
      <span className="min-w-0 text-left">
        {expanded && <span className="block truncate">{label}</span>}
        <span className="block text-[11px] text-slate-500">v{runningVersion}</span>
      </span>
    </button>
  );
}

// Installing a found update: the project is backed up and closed by the
// back end, the package is downloaded and checked by the shell, then the
// program restarts (the steps in updateRun.ts).  A failure reopens the
// project, or shows the start screen when it cannot be reopened.
import { useState } from "react";
import { client, type UpdateProgress } from "../../commands/client";
import { Button } from "../../components/Button";
import { Modal } from "../../components/Modal";
import { appStore, useAppStore } from "../../store";
import { errorText } from "../../store/busySlice";
import { megabytes, progressPercent, releaseNoteLines, updateFailureText } from "../fileRules";
import { REOPEN_FAILED, runUpdate } from "../updateRun";

type Stage = "idle" | "preparing" | "downloading" | "installing";

export function UpdateDialog() {
  const dialog = useAppStore((s) => s.dialog);
  const update = useAppStore((s) => s.update);
  const runningVersion = useAppStore((s) => s.runningVersion);
  const set = useAppStore((s) => s.setFrame);
  const [stage, setStage] = useState<Stage>("idle");
  const [count, setCount] = useState(0);
  const [total, setTotal] = useState(0);
  const [error, setError] = useState("");
  if (dialog !== "update" || !update) return null;
  const notes = releaseNoteLines(update.body);
  const close = () => stage === "idle" && set({ dialog: null });

  const install = async () => {
    setError("");
    setCount(0);
    setTotal(0);
    const path = appStore.getState().project?.filePath ?? "";
    const unlisten = client.onUpdateProgress((progress: UpdateProgress) => {
      if (progress.event === "Started") {
        setTotal(progress.data?.contentLength ?? 0);
        setCount(0);
      } else if (progress.event === "Progress") {
        setCount((c) => c + (progress.data?.chunkLength ?? 0));
      } else if (progress.event === "Finished") {
        setStage("installing");
      }
    });
    try {
      const outcome = await runUpdate(client, update.version, { path, project: appStore.getState().project }, setStage);
      if (outcome.kind === "failed") {
        setError(updateFailureText(errorText(outcome.error)));
        setStage("idle");
        appStore.getState().setProject(outcome.project);
        if (outcome.reopenError !== undefined) {
          set({ dialog: null });
          appStore.getState().showToast("error", `${updateFailureText(errorText(outcome.error))}\n${REOPEN_FAILED(path)}`);
        }
      }
    } finally {
      unlisten();
    }
  };

  const percent = progressPercent(count, total);
  const busy = stage !== "idle";
  const line =
    stage === "preparing"
      ? "Đang sao lưu dữ liệu & đóng kết nối an toàn..."
      : stage === "downloading"
        ? `Đang tải bản cập nhật (${percent}%)...`
        : stage === "installing"
          ? "Đang cài đặt và khởi động lại ứng dụng..."
          : "";
  return (
    <Modal
      open
      busy={busy}
      onClose={close}
      closeTitle="Để sau (Esc)"
      title={`Có phiên bản mới của Kestrova: v${runningVersion} → v${update.version}`}
      footer={
        <>
          <Button disabled={busy} onClick={close}>
            Để sau
          </Button>
          <Button variant="primary" disabled={busy} onClick={() => void install()}>
            {busy ? "Đang cập nhật..." : "Cập nhật & Khởi động lại"}
          </Button>
        </>
      }
    >
      {notes.length > 0 && (
        <>
          <p className="mb-1 font-medium">Nội dung thay đổi ở phiên bản v{update.version}:</p>
          <ul className="mb-3 list-disc space-y-0.5 pl-5 text-slate-700">
            {notes.map((note, index) => (
              <li key={index}>{note}</li>
            ))}
          </ul>
        </>
      )}
      <p className="rounded-md bg-sky-50 p-2 text-[13px] text-sky-800">
        Trước khi cài đè, ứng dụng tự động tạo 1 bản sao lưu dự phòng tệp TKB hiện tại.
      </p>
      {busy && (
        <div className="mt-3">
          <p className="mb-1 text-[13px]">{line}</p>
          <div className="h-2 overflow-hidden rounded bg-slate-100">
            <div className="h-full bg-sky-600" style={{ width: `${stage === "installing" ? 100 : Math.max(4, percent)}%` }} />
          </div>
          {stage === "downloading" && (
            <p className="mt-1 text-xs text-slate-600 tabular-nums">{total > 0 ? `${megabytes(count)} / ${megabytes(total)}` : megabytes(count)}</p>
          )}
        </div>
      )}
      {error && (
        <p className="mt-3 rounded-md bg-red-50 p-2 text-[13px] text-red-700" role="alert">
          {error}
        </p>
      )}
    </Modal>
  );
}

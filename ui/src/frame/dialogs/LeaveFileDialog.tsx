// Before leaving the open file: what it is, where it goes, the session's
// last backup and an unsaved notebook, and the choice to back up first.
import { useState } from "react";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { Modal } from "../../components/Modal";
import { fileNameOf } from "../../lib/labels";
import { appStore, useAppStore } from "../../store";
import { errorText } from "../../store/busySlice";
import { runSwitch } from "../fileActions";
import { dateTimeToVietnamese } from "../../lib/dates";

export function LeaveFileDialog() {
  const dialog = useAppStore((s) => s.dialog);
  const pendingSwitch = useAppStore((s) => s.pendingSwitch);
  const lastBackupTime = useAppStore((s) => s.lastBackupTime);
  const notebookDraft = useAppStore((s) => s.notebookDraft);
  const set = useAppStore((s) => s.setFrame);
  const project = useAppStore((s) => s.project);
  const [busy, setBusy] = useState<"" | "backup" | "flush">("");
  if (dialog !== "leave" || !pendingSwitch || !project) return null;

  const close = () => set({ dialog: null, pendingSwitch: null });
  const proceed = async (withBackup: boolean) => {
    setBusy(withBackup ? "backup" : "flush");
    try {
      if (withBackup) {
        const entry = await client.backupProject();
        set({ lastBackupTime: entry.modifiedAt });
        appStore.getState().showToast("success", `Đã sao lưu "${entry.fileName}".`);
      } else {
        await client.flushProject();
      }
    } catch (error) {
      appStore.getState().showToast("error", errorText(error));
      setBusy("");
      return;
    }
    setBusy("");
    close();
    await runSwitch(pendingSwitch);
  };

  return (
    <Modal
      open
      busy={busy !== ""}
      onClose={close}
      title="Xác nhận rời tệp dữ liệu hiện tại"
      footer={
        <>
          <Button disabled={busy !== ""} onClick={close}>
            Hủy
          </Button>
          <Button disabled={busy !== ""} onClick={() => void proceed(false)}>
            Chỉ chuyển tệp
          </Button>
          <Button variant="primary" disabled={busy !== ""} onClick={() => void proceed(true)}>
            {busy === "backup" ? "Đang sao lưu..." : "Sao lưu & Chuyển tệp"}
          </Button>
        </>
      }
    >
      <dl className="mb-3 grid grid-cols-[auto_1fr] gap-x-3 gap-y-1">
        <dt className="text-slate-600">Tệp hiện tại:</dt>
        <dd className="font-medium break-all">{fileNameOf(project.filePath)}</dd>
        <dt className="text-slate-600">Sắp chuyển sang:</dt>
        <dd className="font-medium break-all">{pendingSwitch.label}</dd>
      </dl>
      <p>
        Dữ liệu đã lưu tự động vào tệp hiện tại.{" "}
        {lastBackupTime
          ? `Bản sao lưu dự phòng gần nhất lúc ${dateTimeToVietnamese(lastBackupTime)}.`
          : "Bạn chưa tạo bản sao lưu dự phòng nào trong phiên làm việc này."}
      </p>
      {notebookDraft !== project.notebook && (
        <p className="mt-2 rounded-md bg-amber-50 p-2 text-amber-700">Lưu ý: Sổ tay ghi chú đang có nội dung chưa bấm "Lưu Sổ tay".</p>
      )}
      <p className="mt-2 text-slate-600">Khi chuyển tệp, lịch sử Hoàn tác / Làm lại của phiên hiện tại sẽ được làm mới.</p>
    </Modal>
  );
}

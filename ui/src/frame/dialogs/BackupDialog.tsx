// Backups of the open file: the backup folder (custom or default), backing
// up now or to another place, and opening one of the listed backups.
import { useCallback, useEffect, useRef, useState } from "react";
import { Archive, FolderOpen, RotateCcw } from "lucide-react";
import { client } from "../../commands/client";
import type { BackupDirInfo, BackupEntry } from "../../commands/generated";
import { Button } from "../../components/Button";
import { TextInput } from "../../components/Field";
import { Modal } from "../../components/Modal";
import { appStore, useAppStore } from "../../store";
import { errorText } from "../../store/busySlice";
import { backupDefaultName } from "../fileRules";
import { dateTimeToVietnamese } from "../../lib/dates";

export function BackupDialog() {
  const dialog = useAppStore((s) => s.dialog);
  if (dialog !== "backup") return null;
  return <BackupDialogBody />;
}

function BackupDialogBody() {
  const set = useAppStore((s) => s.setFrame);
  const project = useAppStore((s) => s.project);
  const runAction = useAppStore((s) => s.runAction);
  const [info, setInfo] = useState<BackupDirInfo | null>(null);
  const [backups, setBackups] = useState<BackupEntry[]>([]);
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);
  const [locked, setLocked] = useState<BackupEntry | null>(null);
  const [password, setPassword] = useState("");
  const [unlockError, setUnlockError] = useState("");
  const running = useRef(false);

  const reload = useCallback(async () => {
    setError("");
    try {
      setInfo(await client.getBackupDirInfo());
    } catch (e) {
      setError(errorText(e));
    }
    try {
      setBackups(await client.listBackups());
    } catch (e) {
      setBackups([]);
      setError(errorText(e));
    }
  }, []);

  useEffect(() => {
    void reload();
  }, [reload]);

  const close = () => set({ dialog: null });
  // One backup or folder change at a time; others are ignored meanwhile.
  const exclusive = async (work: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    try {
      await work();
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  const changeFolder = () =>
    exclusive(async () => {
      const folder = await client.pickExportFolder(info?.currentDir ?? "");
      if (!folder) return;
      try {
        const chosen = await client.setBackupDir(folder);
        appStore.getState().showToast("success", `Đã đổi thư mục sao lưu sang: ${chosen}`);
        await reload();
      } catch (e) {
        setError(errorText(e));
        appStore.getState().showToast("error", errorText(e));
      }
    });

  const resetFolder = () =>
    exclusive(async () => {
      try {
        const folder = await client.resetBackupDir();
        appStore.getState().showToast("info", `Đã khôi phục thư mục sao lưu mặc định: ${folder}`);
        await reload();
      } catch (e) {
        appStore.getState().showToast("error", errorText(e));
      }
    });

  const backupNow = () =>
    exclusive(async () => {
      const entry = await runAction(() => client.backupProject());
      if (!entry) return;
      set({ lastBackupTime: entry.modifiedAt });
      appStore.getState().showToast("success", `Đã sao lưu "${entry.fileName}" (vẫn đang làm việc trên tệp gốc).`);
      await reload();
    });

  const backupElsewhere = () =>
    exclusive(async () => {
      const path = await client.pickSaveQvtFile(backupDefaultName(project?.filePath ?? "", new Date()));
      if (!path) return;
      const entry = await runAction(() => client.backupProjectToPath(path));
      if (!entry) return;
      set({ lastBackupTime: entry.modifiedAt });
      appStore.getState().showToast("success", `Đã xuất bản sao lưu tới "${path}" (vẫn giữ nguyên tệp gốc).`);
    });

  const openBackup = async (entry: BackupEntry, withPassword: string | null) => {
    try {
      const opened = await client.openProject(entry.filePath, withPassword);
      appStore.getState().setProject(opened);
      appStore.getState().showToast("success", `Đã mở bản sao lưu ${entry.fileName}.`);
      close();
    } catch (e) {
      const text = errorText(e);
      if (withPassword === null && text.includes("PASSWORD_REQUIRED")) {
        setLocked(entry);
        setPassword("");
        setUnlockError("");
        return;
      }
      if (withPassword !== null) setUnlockError(text.replace("PASSWORD_REQUIRED::", ""));
      else appStore.getState().showToast("error", text);
    }
  };

  const openFolder = async () => {
    try {
      await client.openPathIfAny(info?.currentDir ?? "");
    } catch (e) {
      appStore.getState().showToast("error", errorText(e));
    }
  };

  return (
    <Modal
      open
      onClose={close}
      width={640}
      title="Sao lưu & Phục hồi dự phòng"
      subtitle="Tạo bản dự phòng an toàn mà vẫn giữ nguyên phiên làm việc trên tệp gốc hiện tại."
    >
      <div className="mb-3 rounded-md border border-slate-200 bg-slate-50 p-3">
        <p className="text-[13px] font-medium text-slate-700">
          Thư mục sao lưu {info?.isCustom ? "(Tùy chỉnh)" : "(Mặc định)"}
        </p>
        <p className="mt-0.5 text-[13px] break-all text-slate-900">{info?.currentDir ?? "%LOCALAPPDATA%\\Kestrova\\backup"}</p>
        <div className="mt-2 flex flex-wrap gap-2">
          <Button size="sm" icon={FolderOpen} onClick={() => void changeFolder()} disabled={busy}>
            Đổi thư mục...
          </Button>
          <Button size="sm" onClick={() => void openFolder()} disabled={!info?.currentDir} title={info?.currentDir ? undefined : "Chưa có thư mục sao lưu."}>
            Mở thư mục
          </Button>
          {info?.isCustom && (
            <Button size="sm" icon={RotateCcw} title={`Khôi phục về ${info.defaultDir}`} onClick={() => void resetFolder()} disabled={busy}>
              Mặc định
            </Button>
          )}
        </div>
      </div>
      <div className="mb-3 flex flex-wrap gap-2">
        <Button variant="primary" icon={Archive} onClick={() => void backupNow()} disabled={busy}>
          {busy ? "Đang sao lưu..." : "Sao lưu ngay"}
        </Button>
        <Button onClick={() => void backupElsewhere()} disabled={busy}>
          Sao lưu vào vị trí khác...
        </Button>
      </div>
      {error && (
        <div className="mb-3 rounded-md border border-red-200 bg-red-50 p-3 text-[13px] text-red-700" role="alert">
          <p className="break-words">{error}</p>
          <div className="mt-2 flex flex-wrap gap-2">
            <Button size="sm" onClick={() => void changeFolder()}>
              Chọn thư mục khác...
            </Button>
            <Button size="sm" onClick={() => void resetFolder()}>
              Quay về thư mục mặc định
            </Button>
          </div>
        </div>
      )}
      {locked && (
        <form
          className="mb-3 rounded-md border border-amber-200 bg-amber-50 p-3"
          onSubmit={(event) => {
            event.preventDefault();
            void openBackup(locked, password);
          }}
        >
          <p className="mb-2 text-[13px] text-amber-700">Bản sao lưu "{locked.fileName}" được bảo vệ bằng mật khẩu:</p>
          <div className="flex gap-2">
            <TextInput type="password" required autoFocus className="flex-1" placeholder="Nhập mật khẩu tệp sao lưu..." value={password} onChange={(e) => setPassword(e.target.value)} />
            <Button variant="primary" type="submit">
              Mở khóa
            </Button>
            <Button onClick={() => setLocked(null)}>Hủy</Button>
          </div>
          {unlockError && <p className="mt-2 text-xs text-red-700">{unlockError}</p>}
        </form>
      )}
      {backups.length === 0 && !error && <p className="py-4 text-center text-[13px] text-slate-600">Chưa có bản sao lưu (.qvt) nào trong thư mục này.</p>}
      <ul className="divide-y divide-slate-100">
        {backups.map((entry) => (
          <li key={entry.filePath} className="flex items-center gap-3 py-2">
            <div className="min-w-0 flex-1">
              <p className="truncate text-[13px] font-medium" title={entry.filePath}>
                {entry.fileName}
              </p>
              <p className="text-xs text-slate-600 tabular-nums">
                {dateTimeToVietnamese(entry.modifiedAt)} — {(entry.sizeBytes / 1024).toFixed(1)} KB
              </p>
            </div>
            <Button size="sm" onClick={() => void openBackup(entry, null)}>
              Mở bản này
            </Button>
          </li>
        ))}
      </ul>
    </Modal>
  );
}

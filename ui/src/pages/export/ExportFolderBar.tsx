// The export folder bar shared by the files, web and notify sections: the
// folder in use, changing, opening and resetting it, and whether a saved
// file opens by itself.
import { useEffect, useState } from "react";
import { FolderOpen, FolderCog, RotateCcw } from "lucide-react";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { Switch } from "../../components/Field";
import { useAppStore } from "../../store";
import { readExportPrefs, writeExportPrefs } from "../../store/exportPrefs";
import { FALLBACK_EXPORT_DIR, folderChangedText, folderInUse, folderResetText } from "./exportChoices";

export function ExportFolderBar() {
  const runAction = useAppStore((s) => s.runAction);
  const showToast = useAppStore((s) => s.showToast);
  const [prefs, setPrefs] = useState(readExportPrefs);
  const [defaultDir, setDefaultDir] = useState(FALLBACK_EXPORT_DIR);

  useEffect(() => {
    let live = true;
    void runAction(() => client.getDefaultExportDirText()).then((dir) => {
      if (live && dir) setDefaultDir(dir);
    });
    return () => {
      live = false;
    };
  }, [runAction]);

  const folder = folderInUse(prefs.customDir, defaultDir);
  const store = (next: Partial<typeof prefs>) => {
    writeExportPrefs(next);
    setPrefs(readExportPrefs());
  };

  const change = async () => {
    const picked = await runAction(() => client.pickExportFolder(folder));
    if (!picked) return;
    store({ customDir: picked });
    showToast("success", folderChangedText(picked));
  };
  const reset = () => {
    store({ customDir: "" });
    showToast("info", folderResetText(defaultDir));
  };

  return (
    <div className="mb-4 flex flex-wrap items-center gap-2 rounded-lg border border-slate-200 bg-white px-3 py-2 text-sm">
      <span className="text-slate-600">Thư mục xuất mặc định:</span>
      <span className="font-medium text-slate-900 break-all" data-testid="export-folder">
        {folder}
      </span>
      <div className="ml-auto flex flex-wrap items-center gap-2">
        <Button size="sm" icon={FolderCog} onClick={() => void change()}>
          Đổi thư mục
        </Button>
        <Button size="sm" icon={FolderOpen} title="Mở thư mục xuất tệp trong trình quản lý tệp của máy" onClick={() => void runAction(() => client.openPathIfAny(folder))}>
          Mở thư mục
        </Button>
        {prefs.customDir.trim() && (
          <Button size="sm" variant="quiet" icon={RotateCcw} title="Khôi phục về Documents/Kestrova/Exports" onClick={reset}>
            Mặc định
          </Button>
        )}
        <Switch checked={prefs.autoOpen} onChange={(on) => store({ autoOpen: on })} label="Tự động mở tệp sau khi xuất" />
      </div>
    </div>
  );
}

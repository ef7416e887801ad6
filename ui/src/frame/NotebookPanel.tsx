// The notebook beside the page: a draft of the project's notes, reset
// whenever the file or its saved notes change, saved into the project file.
import { useEffect } from "react";
import { Save } from "lucide-react";
import { client } from "../commands/client";
import { Button } from "../components/Button";
import { useAppStore, appStore } from "../store";

export function NotebookPanel() {
  const project = useAppStore((s) => s.project);
  const runAction = useAppStore((s) => s.runAction);
  const setProject = useAppStore((s) => s.setProject);
  const notebookOpen = useAppStore((s) => s.notebookOpen);
  const notebookDraft = useAppStore((s) => s.notebookDraft);
  const set = useAppStore((s) => s.setFrame);
  const filePath = project?.filePath;
  const saved = project?.notebook ?? "";

  useEffect(() => {
    appStore.getState().setFrame({ notebookDraft: saved });
  }, [filePath, saved]);

  if (!project || !notebookOpen) return null;
  return (
    <aside className="flex w-80 shrink-0 flex-col border-l border-slate-200 bg-white p-4 print:hidden">
      <h2 className="text-sm font-semibold">Sổ tay ghi chú TKB</h2>
      <p className="mt-1 mb-3 text-xs text-slate-600">
        Ghi lại nguyện vọng giáo viên, lưu ý phân công hoặc việc cần kiểm tra (lưu trực tiếp trong tệp .qvt).
      </p>
      <textarea
        value={notebookDraft}
        onChange={(event) => set({ notebookDraft: event.target.value })}
        className="min-h-0 flex-1 resize-none rounded-md border border-slate-300 p-2 text-sm focus-visible:outline-2 focus-visible:outline-sky-500"
      />
      <Button
        variant="primary"
        icon={Save}
        className="mt-3"
        onClick={async () => {
          const next = await runAction(() => client.saveNotebook(notebookDraft), "Đã lưu Sổ tay ghi chú vào tệp dữ liệu.");
          if (next) setProject(next);
        }}
      >
        Lưu Sổ tay
      </Button>
    </aside>
  );
}

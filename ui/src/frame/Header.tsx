// The header: the file menu; with a project also the school year and
// semester, the scenario switcher and the undo controls; on the right the
// busy line, support, the guide, the notebook and the palette.
import { DropdownMenu } from "radix-ui";
import { BookOpen, ClockArrowLeft, Command, LoaderCircle, MessageCircle, NotebookPen, Redo2, Undo2 } from "lucide-react";
import { client } from "../commands/client";
import { IconButton } from "../components/Button";
import { appStore, useAppStore } from "../store";
import { errorText } from "../store/busySlice";
import { scenarioRateText } from "../lib/timetable/completeness";
import { FileMenu } from "./FileMenu";
import { shortSemester } from "./navigation";

// The support group of the program's users (an outside messaging group).
export const SUPPORT_GROUP_URL = "https://zalo.me/g/kestrova";

function ScenarioSwitcher() {
  const project = useAppStore((s) => s.project);
  const runAction = useAppStore((s) => s.runAction);
  const setProject = useAppStore((s) => s.setProject);
  if (!project || project.scenarios.length === 0) return null;
  return (
    <select
      aria-label="Phương án thời khóa biểu"
      value={project.activeScenarioId}
      onChange={async (event) => {
        const id = Number(event.target.value);
        const next = await runAction(() => client.activateScenario(id, false), "Đã chuyển phương án thời khóa biểu.");
        if (next) setProject(next);
      }}
      className="h-7 max-w-72 rounded-md border border-slate-300 bg-white px-1.5 text-[13px]"
    >
      {project.scenarios.map((scenario) => (
        <option key={scenario.id} value={scenario.id}>
          {`${scenario.name} (${scenarioRateText(scenario.placementRate)})`}
        </option>
      ))}
    </select>
  );
}

function UndoControls() {
  const undoStack = useAppStore((s) => s.undoStack);
  const redoStack = useAppStore((s) => s.redoStack);
  const { undoSlots, redoSlots, jumpToUndoIndex } = appStore.getState();
  return (
    <div className="flex items-center gap-0.5">
      <IconButton icon={Undo2} title="Hoàn tác thao tác TKB (Ctrl+Z)" disabled={undoStack.length === 0} onClick={() => void undoSlots()} />
      <IconButton icon={Redo2} title="Làm lại thao tác TKB (Ctrl+Y)" disabled={redoStack.length === 0} onClick={() => void redoSlots()} />
      <DropdownMenu.Root>
        <DropdownMenu.Trigger asChild>
          <button
            type="button"
            title="Lịch sử chỉnh sửa TKB"
            className="inline-flex h-7 items-center gap-1 rounded-md px-1.5 text-[13px] text-slate-600 tabular-nums hover:bg-slate-100"
          >
            <ClockArrowLeft className="h-4 w-4" aria-hidden="true" />
            {undoStack.length}
          </button>
        </DropdownMenu.Trigger>
        <DropdownMenu.Portal>
          <DropdownMenu.Content align="start" sideOffset={4} className="z-50 max-h-96 w-72 overflow-y-auto rounded-md border border-slate-200 bg-white p-1 shadow-sm">
            <DropdownMenu.Label className="px-2 py-1.5 text-xs font-semibold text-slate-600">
              Lịch sử chỉnh sửa TKB ({undoStack.length})
            </DropdownMenu.Label>
            {undoStack
              .map((entry, index) => ({ entry, index }))
              .reverse()
              .map(({ entry, index }) => (
                <DropdownMenu.Item
                  key={index}
                  onSelect={() => void jumpToUndoIndex(index)}
                  className="flex cursor-pointer justify-between gap-2 rounded px-2 py-1.5 text-[13px] outline-none data-[highlighted]:bg-sky-50"
                >
                  <span className="truncate">{entry.label}</span>
                  <span className="text-slate-500 tabular-nums">{entry.timestamp}</span>
                </DropdownMenu.Item>
              ))}
          </DropdownMenu.Content>
        </DropdownMenu.Portal>
      </DropdownMenu.Root>
    </div>
  );
}

function HeaderButton({ icon: Icon, label, onClick, active, hint }: { icon: typeof BookOpen; label: string; onClick: () => void; active?: boolean; hint?: string }) {
  return (
    <button
      type="button"
      onClick={onClick}
      aria-pressed={active}
      className={`inline-flex h-7 items-center gap-1.5 rounded-md px-2 text-[13px] font-medium focus-visible:outline-2 focus-visible:outline-sky-500 ${
        active ? "bg-sky-50 text-sky-700" : "text-slate-700 hover:bg-slate-100"
      }`}
    >
      <Icon className="h-4 w-4" aria-hidden="true" />
      {label}
      {hint && <kbd className="rounded border border-slate-200 bg-slate-50 px-1 text-[11px] text-slate-500">{hint}</kbd>}
    </button>
  );
}

export function Header() {
  const project = useAppStore((s) => s.project);
  const loading = useAppStore((s) => s.loading);
  const setPaletteOpen = useAppStore((s) => s.setCommandPaletteOpen);
  const notebookOpen = useAppStore((s) => s.notebookOpen);
  const setFrame = useAppStore((s) => s.setFrame);

  const openSupport = async () => {
    try {
      await client.openExternalUrl(SUPPORT_GROUP_URL);
    } catch (error) {
      appStore.getState().showToast("error", `Không thể mở liên kết nhóm Zalo: ${errorText(error)}`);
    }
  };

  return (
    <header className="flex h-11 shrink-0 items-center gap-3 border-b border-slate-200 bg-white px-3 print:hidden">
      {!project && <span className="text-sm font-semibold text-slate-900">Kestrova</span>}
      <FileMenu />
      {project && (
        <>
          <span className="text-[13px] whitespace-nowrap text-slate-600">
            {project.schoolInfo.schoolYear} · {shortSemester(project.schoolInfo.semester)}
          </span>
          <ScenarioSwitcher />
          <UndoControls />
        </>
      )}
      <div className="ml-auto flex items-center gap-1">
        {loading && (
          <span className="mr-2 inline-flex items-center gap-1.5 text-[13px] text-sky-700" role="status">
            <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />
            Đang xử lý...
          </span>
        )}
        <HeaderButton icon={MessageCircle} label="Vào group Zalo" onClick={() => void openSupport()} />
        <HeaderButton icon={BookOpen} label="Hướng dẫn" onClick={() => setFrame({ guideOpen: true })} />
        {project && <HeaderButton icon={NotebookPen} label="Sổ tay" active={notebookOpen} onClick={() => setFrame({ notebookOpen: !notebookOpen })} />}
        <HeaderButton icon={Command} label="Lối tắt" hint="Ctrl+K" onClick={() => setPaletteOpen(true)} />
      </div>
    </header>
  );
}

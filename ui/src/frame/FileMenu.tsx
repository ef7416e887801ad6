// The header's file menu: the open file, new and open, the dialogs on the
// open file, the samples and the recent files with their details.
import { useState } from "react";
import { DropdownMenu } from "radix-ui";
import { Archive, CalendarSync, ChevronDown, FilePlus, FolderOpen, GitMerge, Lock, School } from "lucide-react";
import { client } from "../commands/client";
import type { RecentFileMeta } from "../commands/generated";
import { fileNameOf } from "../lib/labels";
import { useAppStore } from "../store";
import { requestNewFile, requestOpenPath, requestOpenPicked, requestSample, SAMPLES } from "./fileActions";
import { shortFileName } from "./fileRules";

const ITEM =
  "flex cursor-pointer items-center gap-2 rounded px-2 py-1.5 text-[13px] text-slate-800 outline-none data-[highlighted]:bg-sky-50";

function recentTooltip(path: string, meta: RecentFileMeta | undefined): string {
  const lines = [`Tệp: ${fileNameOf(path)}`, `Đường dẫn: ${path}`];
  if (meta) {
    lines.push(meta.exists ? `Chỉnh sửa gần nhất: ${meta.modifiedAt || "Không xác định"}` : "Trạng thái: Không tìm thấy tệp trên đĩa");
  }
  return lines.join("\n");
}

export function FileMenu() {
  const project = useAppStore((s) => s.project);
  const recentFiles = useAppStore((s) => s.recentFiles);
  const openDialog = useAppStore((s) => s.openDialog);
  const [meta, setMeta] = useState<Map<string, RecentFileMeta>>(new Map());
  const recent = recentFiles.slice(0, 5);

  const onOpenChange = (open: boolean) => {
    if (!open || recent.length === 0) return;
    client
      .getRecentFilesMeta(recent)
      .then((list) => setMeta(new Map(list.map((entry) => [entry.filePath, entry]))))
      .catch(() => setMeta(new Map()));
  };

  return (
    <DropdownMenu.Root onOpenChange={onOpenChange}>
      <DropdownMenu.Trigger asChild>
        <button
          type="button"
          data-file-menu
          className="inline-flex h-7 items-center gap-1.5 rounded-md border border-slate-300 bg-white px-2 text-[13px] font-medium text-slate-800 hover:bg-slate-50 focus-visible:outline-2 focus-visible:outline-sky-500"
        >
          <FolderOpen className="h-4 w-4 text-sky-600" aria-hidden="true" />
          Tệp dữ liệu
          <ChevronDown className="h-3.5 w-3.5 text-slate-500" aria-hidden="true" />
        </button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content align="start" sideOffset={4} className="z-50 w-80 rounded-md border border-slate-200 bg-white p-1 shadow-sm">
          {project && (
            <div className="border-b border-slate-100 px-2 py-2">
              <p className="text-xs text-slate-500">Đang làm việc trên tệp</p>
              <p className="truncate text-[13px] font-semibold text-slate-900">{fileNameOf(project.filePath)}</p>
              <p className="truncate text-xs text-slate-500" title={project.filePath}>
                {project.filePath}
              </p>
            </div>
          )}
          <DropdownMenu.Item className={ITEM} onSelect={() => requestNewFile()}>
            <FilePlus className="h-4 w-4" aria-hidden="true" />
            <span className="flex-1">Tạo tệp TKB mới...</span>
            <kbd className="text-[11px] text-slate-500">Ctrl+N</kbd>
          </DropdownMenu.Item>
          <DropdownMenu.Item className={ITEM} onSelect={() => void requestOpenPicked()}>
            <FolderOpen className="h-4 w-4" aria-hidden="true" />
            <span className="flex-1">Mở tệp khác (.qvt)...</span>
            <kbd className="text-[11px] text-slate-500">Ctrl+O</kbd>
          </DropdownMenu.Item>
          {project && (
            <>
              <DropdownMenu.Separator className="my-1 h-px bg-slate-100" />
              <DropdownMenu.Item className={ITEM} onSelect={() => openDialog("backup")}>
                <Archive className="h-4 w-4" aria-hidden="true" />
                Sao lưu & Phục hồi dự phòng
              </DropdownMenu.Item>
              <DropdownMenu.Item className={ITEM} onSelect={() => openDialog("rollover")}>
                <CalendarSync className="h-4 w-4" aria-hidden="true" />
                Chuyển năm học / học kỳ mới (Rollover)...
              </DropdownMenu.Item>
              <DropdownMenu.Item className={ITEM} onSelect={() => openDialog("merge")}>
                <GitMerge className="h-4 w-4" aria-hidden="true" />
                Ghép dữ liệu phân hiệu...
              </DropdownMenu.Item>
              <DropdownMenu.Item className={ITEM} onSelect={() => openDialog("password")}>
                <Lock className="h-4 w-4" aria-hidden="true" />
                <span className="flex-1">Đặt / đổi mật khẩu tệp</span>
                {project.hasPassword && <span className="rounded bg-emerald-50 px-1.5 text-[11px] text-emerald-700">Đang bật</span>}
              </DropdownMenu.Item>
            </>
          )}
          <DropdownMenu.Separator className="my-1 h-px bg-slate-100" />
          <DropdownMenu.Label className="px-2 py-1 text-xs font-semibold text-slate-500">Nạp dữ liệu mẫu tham khảo</DropdownMenu.Label>
          {SAMPLES.map((sample) => (
            <DropdownMenu.Item key={sample.kind} className={ITEM} onSelect={() => requestSample(sample)}>
              <School className="h-4 w-4" aria-hidden="true" />
              {sample.entry}
            </DropdownMenu.Item>
          ))}
          {recent.length > 0 && (
            <>
              <DropdownMenu.Separator className="my-1 h-px bg-slate-100" />
              <DropdownMenu.Label className="px-2 py-1 text-xs font-semibold text-slate-500">Tệp mở gần đây</DropdownMenu.Label>
              {recent.map((path) => (
                <DropdownMenu.Item key={path} className={ITEM} title={recentTooltip(path, meta.get(path))} onSelect={() => requestOpenPath(path)}>
                  <span className="flex-1 truncate">{shortFileName(fileNameOf(path))}</span>
                  {project?.filePath === path && <span className="text-[11px] text-sky-700">Đang mở</span>}
                </DropdownMenu.Item>
              ))}
            </>
          )}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}

// The command palette (Ctrl+K): every page and the four file dialogs,
// filtered without regard to accents; arrows wrap, Enter runs the entry.
import { useEffect, useMemo, useState } from "react";
import { Command } from "cmdk";
import { Dialog } from "radix-ui";
import { Search } from "lucide-react";
import { matchesQuery } from "../lib/text";
import { useAppStore } from "../store";
import { PALETTE_ENTRIES, type PaletteEntry } from "./navigation";

export function filterPalette(search: string): PaletteEntry[] {
  return PALETTE_ENTRIES.filter((entry) => matchesQuery(search, [entry.label, entry.group]));
}

export default function CommandPalette() {
  const open = useAppStore((s) => s.commandPaletteOpen);
  const hasProject = useAppStore((s) => s.project !== null);
  const setOpen = useAppStore((s) => s.setCommandPaletteOpen);
  const setActivePage = useAppStore((s) => s.setActivePage);
  const openDialog = useAppStore((s) => s.openDialog);
  const [search, setSearch] = useState("");
  const [selected, setSelected] = useState(PALETTE_ENTRIES[0].id);
  const entries = useMemo(() => filterPalette(search), [search]);

  const changeSearch = (text: string) => {
    setSearch(text);
    setSelected(filterPalette(text)[0]?.id ?? "");
  };

  // Every opening starts from an empty search (the palette opens from the
  // keys and the header, not only through the dialog's own trigger).
  const shown = open && hasProject;
  useEffect(() => {
    if (shown) changeSearch("");
  }, [shown]);

  const run = (entry: PaletteEntry) => {
    setOpen(false);
    if (entry.dialog) openDialog(entry.dialog);
    else setActivePage(entry.id);
  };

  return (
    <Dialog.Root
      open={shown}
      onOpenChange={setOpen}
    >
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-40 bg-slate-900/30" />
        <Dialog.Content
          aria-describedby={undefined}
          className="fixed top-[12vh] left-1/2 z-50 w-[min(640px,calc(100vw-32px))] -translate-x-1/2 overflow-hidden rounded-lg border border-slate-200 bg-white shadow-sm"
        >
          <Dialog.Title className="sr-only">Lối tắt</Dialog.Title>
          <Command shouldFilter={false} loop value={selected} onValueChange={setSelected} label="Lối tắt">
            <div className="flex items-center gap-2 border-b border-slate-200 px-3">
              <Search className="h-4 w-4 text-slate-400" aria-hidden="true" />
              <Command.Input
                autoFocus
                value={search}
                onValueChange={changeSearch}
                placeholder="Nhập tên chức năng để truy cập nhanh (Lối tắt)..."
                className="h-11 flex-1 bg-transparent text-sm outline-none placeholder:text-slate-400"
              />
            </div>
            <Command.List className="max-h-[60vh] overflow-y-auto p-1">
              {entries.length === 0 && <p className="px-3 py-6 text-center text-sm text-slate-500">Không tìm thấy chức năng phù hợp.</p>}
              {entries.map((entry) => (
                <Command.Item
                  key={entry.id}
                  value={entry.id}
                  onSelect={() => run(entry)}
                  className="flex cursor-pointer items-center justify-between gap-3 rounded-md px-3 py-2 text-sm text-slate-800 data-[selected=true]:bg-sky-50 data-[selected=true]:text-sky-800"
                >
                  <span className="truncate">{entry.label}</span>
                  <span className="shrink-0 text-xs text-slate-500">{entry.group}</span>
                </Command.Item>
              ))}
            </Command.List>
          </Command>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

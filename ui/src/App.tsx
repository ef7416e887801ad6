// Placeholder screen shown until the real pages are in place.  It says that
// the interface is being built and whether the desktop shell's bridge is there.
import { LayoutGrid } from "lucide-react";
import { isInShell } from "./shell/bridge";

export default function App() {
  return (
    <main className="flex min-h-screen flex-col items-center justify-center gap-4 p-8">
      <LayoutGrid className="h-12 w-12 text-sky-600" aria-hidden="true" />
      <h1 id="app-title" className="text-4xl font-bold tracking-tight">
        Kestrova
      </h1>
      <p id="app-status" className="text-lg text-slate-600">
        Giao diện đang được xây dựng.
      </p>
      <p id="app-shell" className="text-sm text-slate-500">
        {isInShell() ? "Đang chạy trong ứng dụng máy tính." : "Đang chạy trong trình duyệt."}
      </p>
    </main>
  );
}

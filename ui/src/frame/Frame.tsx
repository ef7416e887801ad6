// The window's frame: sidebar, header, tab bar, the page, the notebook,
// the footer, the notice, and the dialogs over them.
import { lazy, Suspense, useEffect, useReducer, useRef, useState, type ComponentType } from "react";
import { LoaderCircle } from "lucide-react";
import { Notices } from "../components/Notices";
import { pageFor, preloadPages, type PageEntry } from "../pages/registry";
import { useAppStore } from "../store";
import { Footer } from "./Footer";
import { Header } from "./Header";
import { NotebookPanel } from "./NotebookPanel";
import { Sidebar } from "./Sidebar";
import { StartupScreens } from "./StartupScreens";
import { startupOpen } from "./startupOpen";
import { TabBar } from "./TabBar";
import { UserGuide } from "./UserGuide";
import { useShortcuts } from "./useShortcuts";
import { useStartupUpdateCheck } from "./UpdateButton";

const FrameDialogs = lazy(() => import("./FrameDialogs"));
const CommandPalette = lazy(() => import("./CommandPalette"));

// Loads a part the first time `wanted` holds and keeps it from then on.
function useOnceTrue(wanted: boolean): boolean {
  const [seen, setSeen] = useState(false);
  useEffect(() => {
    if (wanted) setSeen(true);
  }, [wanted]);
  return seen || wanted;
}

// The active page's component: at once when its module has arrived, else
// null until it does (a failed load is thrown to the error boundary).
function useLoadedPage(entry: PageEntry): ComponentType | null {
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const [failure, setFailure] = useState<unknown>(null);
  useEffect(() => {
    if (entry.loaded) return;
    let current = true;
    entry.load().then(
      () => current && redraw(),
      (error: unknown) => current && setFailure(error),
    );
    return () => {
      current = false;
    };
  }, [entry]);
  if (failure !== null) throw failure;
  return entry.loaded;
}

function PageArea() {
  const activePage = useAppStore((s) => s.activePage);
  const Page = useLoadedPage(pageFor(activePage));
  const narrow = activePage === "timetable_home";
  // Another page (or another tab of one page) opens at its top, not where
  // the page before it was scrolled to.
  const area = useRef<HTMLElement>(null);
  useEffect(() => {
    area.current?.scrollTo?.(0, 0);
  }, [activePage]);
  return (
    <main ref={area} className={`min-h-0 flex-1 overflow-y-auto ${narrow ? "p-2" : "p-6"}`} data-page={activePage}>
      {Page ? (
        <Page />
      ) : (
        <p className="flex items-center gap-2 text-sm text-slate-600" data-page-loading>
          <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />
          Đang tải trang...
        </p>
      )}
    </main>
  );
}

export function Frame() {
  const hasProject = useAppStore((s) => s.project !== null);
  const paletteWanted = useOnceTrue(useAppStore((s) => s.commandPaletteOpen));
  const dialogsWanted = useOnceTrue(useAppStore((s) => s.dialog !== null));
  useShortcuts();
  useStartupUpdateCheck();
  useEffect(() => {
    void startupOpen();
  }, []);
  useEffect(() => {
    if (hasProject) preloadPages();
  }, [hasProject]);

  return (
    <div className="flex h-screen bg-slate-50 text-slate-900">
      {hasProject && <Sidebar />}
      <div className="flex min-w-0 flex-1 flex-col">
        <Header />
        {hasProject && <TabBar />}
        <div className="flex min-h-0 flex-1">
          <div className="flex min-w-0 flex-1 flex-col">
            {hasProject ? <PageArea /> : <StartupScreens />}
            <Notices />
          </div>
          <NotebookPanel />
        </div>
        <Footer />
      </div>
      <Suspense fallback={null}>
        {paletteWanted && <CommandPalette />}
        {dialogsWanted && <FrameDialogs />}
      </Suspense>
      <UserGuide />
    </div>
  );
}

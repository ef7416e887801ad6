// The tabs of the current page's group, with their counts and key hints.
import { useAppStore } from "../store";
import { groupOfPage, visibleTabs } from "./navigation";

export function TabBar() {
  const activePage = useAppStore((s) => s.activePage);
  const project = useAppStore((s) => s.project);
  const setActivePage = useAppStore((s) => s.setActivePage);
  const tabs = visibleTabs(groupOfPage(activePage), project);
  if (tabs.length === 0) return null;
  return (
    <div role="tablist" className="flex shrink-0 gap-1 overflow-x-auto border-b border-slate-200 bg-white px-3 print:hidden">
      {tabs.map((tab) => {
        const active = tab.page === activePage;
        return (
          <button
            key={tab.page}
            role="tab"
            type="button"
            data-tab={tab.page}
            aria-selected={active}
            onClick={() => setActivePage(tab.page)}
            className={`-mb-px flex items-center gap-1.5 border-b-2 px-2.5 py-2 text-[13px] font-medium whitespace-nowrap focus-visible:outline-2 focus-visible:outline-sky-500 ${
              active ? "border-sky-600 text-sky-700" : "border-transparent text-slate-600 hover:text-slate-900"
            }`}
          >
            {tab.label}
            {tab.count !== undefined && (
              <span className={`rounded-full px-1.5 text-[11px] tabular-nums ${active ? "bg-sky-100 text-sky-700" : "bg-slate-100 text-slate-600"}`}>
                {tab.count}
              </span>
            )}
            {tab.hint && <kbd className="text-[11px] text-slate-400">{tab.hint}</kbd>}
          </button>
        );
      })}
    </div>
  );
}

// The tab row inside a data page ("Danh sách …", "Nhóm …"), each tab with
// its count.
export interface PageTab<T extends string> {
  id: T;
  label: string;
  count?: number;
  // A count that calls for attention (errors) is drawn red.
  alert?: boolean;
}

export function PageTabs<T extends string>({ tabs, active, onChange }: { tabs: PageTab<T>[]; active: T; onChange: (id: T) => void }) {
  return (
    <div role="tablist" className="mb-3 flex flex-wrap gap-1 border-b border-slate-200">
      {tabs.map((tab) => (
        <button
          key={tab.id}
          type="button"
          role="tab"
          aria-selected={tab.id === active}
          data-page-tab={tab.id}
          onClick={() => onChange(tab.id)}
          className={`-mb-px inline-flex items-center gap-1.5 border-b-2 px-3 py-2 text-sm font-medium focus-visible:outline-2 focus-visible:outline-sky-500 ${
            tab.id === active ? "border-sky-600 text-sky-700" : "border-transparent text-slate-600 hover:text-slate-900"
          }`}
        >
          {tab.label}
          {tab.count !== undefined && (
            <span className={`rounded-full px-1.5 text-xs tabular-nums ${tab.alert ? "bg-red-50 text-red-700" : "bg-slate-100 text-slate-600"}`}>{tab.count}</span>
          )}
        </button>
      ))}
    </div>
  );
}

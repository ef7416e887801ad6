// The sidebar: the product button, the nine navigation groups with their
// icons, the update button and the expand/collapse switch (remembered in
// local storage).
import { useState } from "react";
import {
  ArrowLeftRight,
  CalendarDays,
  ChartColumn,
  ClipboardList,
  Database,
  LayoutDashboard,
  PanelLeftClose,
  PanelLeftOpen,
  Printer,
  SlidersHorizontal,
  UserCheck,
  type LucideIcon,
} from "lucide-react";
import { schoolLevelLabel } from "../lib/vocabulary";
import { useAppStore } from "../store";
import { NAV_GROUPS, groupOfPage, type GroupId } from "./navigation";
import { UpdateButton } from "./UpdateButton";

const GROUP_ICONS: Record<GroupId, LucideIcon> = {
  dashboard: LayoutDashboard,
  data: Database,
  assignments: ClipboardList,
  constraints: SlidersHorizontal,
  timetable: CalendarDays,
  coordination: ArrowLeftRight,
  exam_proctoring: UserCheck,
  stats: ChartColumn,
  export: Printer,
};

const EXPANDED_KEY = "kestrova_sidebar_expanded";

function readExpanded(): boolean {
  try {
    return window.localStorage.getItem(EXPANDED_KEY) === "1";
  } catch {
    return false;
  }
}

export function Sidebar() {
  const [expanded, setExpanded] = useState(readExpanded);
  const activePage = useAppStore((s) => s.activePage);
  const setActivePage = useAppStore((s) => s.setActivePage);
  const level = useAppStore((s) => s.project?.schoolInfo.level ?? "");
  const current = groupOfPage(activePage).id;

  const toggle = () => {
    const next = !expanded;
    setExpanded(next);
    try {
      window.localStorage.setItem(EXPANDED_KEY, next ? "1" : "0");
    } catch {
      // The width is then forgotten on the next start, nothing more.
    }
  };

  return (
    <nav
      aria-label="Điều hướng chính"
      className="flex shrink-0 flex-col border-r border-slate-200 bg-white print:hidden"
      style={{ width: expanded ? 208 : 74 }}
    >
      <button
        type="button"
        title="Về Tổng quan dự án"
        onClick={() => setActivePage("dashboard")}
        className={`flex items-center gap-2 border-b border-slate-200 px-3 py-3 hover:bg-slate-50 ${expanded ? "" : "justify-center"}`}
      >
        <span className="flex h-8 w-8 shrink-0 items-center justify-center rounded-md bg-sky-600 text-sm font-bold text-white">K</span>
        {expanded && (
          <span className="min-w-0 text-left">
            <span className="block text-sm font-semibold text-slate-900">Kestrova</span>
            <span className="block truncate text-xs text-slate-600">{schoolLevelLabel(level)}</span>
          </span>
        )}
      </button>
      <ul className="flex-1 space-y-0.5 overflow-y-auto p-2">
        {NAV_GROUPS.map((group) => {
          const Icon = GROUP_ICONS[group.id];
          const active = group.id === current;
          return (
            <li key={group.id}>
              <button
                type="button"
                data-nav-group={group.id}
                aria-current={active ? "page" : undefined}
                title={group.label}
                onClick={() => setActivePage(group.defaultPage)}
                className={`flex w-full items-center rounded-md text-left transition-colors focus-visible:outline-2 focus-visible:outline-sky-500 ${
                  expanded ? "gap-3 px-2.5 py-2" : "flex-col gap-1 px-1 py-2"
                } ${active ? "bg-sky-50 text-sky-700" : "text-slate-700 hover:bg-slate-50 hover:text-slate-900"}`}
              >
                <Icon className="h-5 w-5 shrink-0" aria-hidden="true" />
                <span className={expanded ? "truncate text-sm font-medium" : "text-center text-[11px] leading-tight font-medium"}>
                  {expanded ? group.label : group.shortLabel}
                </span>
              </button>
            </li>
          );
        })}
      </ul>
      <div className="space-y-1 border-t border-slate-200 p-2">
        <UpdateButton expanded={expanded} />
        <button
          type="button"
          onClick={toggle}
          title={expanded ? "Thu gọn thanh bên" : "Mở rộng thanh bên"}
          className={`flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-xs text-slate-600 hover:bg-slate-50 ${expanded ? "" : "justify-center"}`}
        >
          {expanded ? <PanelLeftClose className="h-4 w-4" aria-hidden="true" /> : <PanelLeftOpen className="h-4 w-4" aria-hidden="true" />}
          {expanded && "Thu gọn"}
        </button>
      </div>
    </nav>
  );
}

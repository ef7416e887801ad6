// The list beside the main grid: the class, teacher and room tabs (with
// the count of those still short of periods), the quick filter and the
// entities of the chosen kind; a click shows that entity's week.
import { matchesQuery } from "../../lib/text";
import type { ViewKind } from "../../lib/timetable/dropVerdicts";
import { entityEntries } from "../../lib/timetable/timetableData";
import { appStore, useAppStore } from "../../store";
import type { GridView } from "./gridView";

const KIND_TABS: [ViewKind, string][] = [
  ["class", "Lớp"],
  ["teacher", "GV"],
  ["room", "Phòng"],
];

export function EntityList({ view }: { view: GridView }) {
  const filter = useAppStore((s) => s.timetable.filter);
  const { setTimetable, chooseKind } = appStore.getState();
  const { project, lessons, kind, entries, entityId } = view;
  const shortClasses = kind === "class" ? entries.filter((e) => e.short).length : entityEntries(project, lessons, "class").filter((e) => e.short).length;
  const shortTeachers = entityEntries(project, lessons, "teacher").filter((e) => e.short).length;
  return (
    <aside className="flex w-56 shrink-0 flex-col rounded-lg border border-slate-200 bg-white">
      <div className="flex border-b border-slate-200">
        {KIND_TABS.map(([value, label]) => {
          const count = value === "class" ? shortClasses : value === "teacher" ? shortTeachers : 0;
          return (
            <button
              key={value}
              type="button"
              data-kind-tab={value}
              onClick={() => chooseKind(value)}
              className={`flex-1 px-2 py-1.5 text-[13px] font-medium ${kind === value ? "border-b-2 border-sky-600 text-sky-700" : "text-slate-600"}`}
            >
              {label}
              {count > 0 && (
                <span className="ml-1 rounded bg-red-600 px-1 text-[11px] text-white" title={`${count} đối tượng còn thiếu tiết`}>
                  {count}
                </span>
              )}
            </button>
          );
        })}
      </div>
      <input
        className="m-2 h-8 rounded-md border border-slate-300 px-2 text-[13px]"
        placeholder="Lọc nhanh..."
        value={filter}
        onChange={(e) => setTimetable({ filter: e.target.value })}
      />
      <div className="min-h-0 flex-1 overflow-y-auto">
        {entries.length === 0 && <p className="p-2 text-[13px] text-slate-600">Chưa có dữ liệu.</p>}
        {entries
          .filter((e) => matchesQuery(filter, [e.label, e.subLabel]))
          .map((e) => (
            <button
              key={e.id}
              type="button"
              data-entity={e.id}
              onClick={() => setTimetable({ chosenId: e.id })}
              title={e.short ? "Còn thiếu tiết chưa xếp" : undefined}
              className={`flex w-full items-center gap-2 px-2 py-1 text-left text-[13px] hover:bg-slate-50 ${e.id === entityId ? "bg-sky-50" : ""}`}
            >
              <span className="min-w-0 flex-1 truncate" title={e.subLabel ? `${e.label} ${e.subLabel}` : e.label}>
                {e.label} <span className="text-slate-500">{e.subLabel}</span>
              </span>
              <span className={`tabular-nums ${e.short ? "text-red-700" : "text-slate-600"}`}>{e.badge}</span>
            </button>
          ))}
      </div>
    </aside>
  );
}

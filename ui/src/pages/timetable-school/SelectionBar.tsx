// The bar of the lessons selected with Shift: lock or unlock them, colour
// them, or take the unlocked ones off the grid.
import { Button } from "../../components/Button";
import { COLOR_TAGS } from "../../lib/timetable/schoolGrid";
import { useAppStore } from "../../store";
import { changeSelected, removeSelected } from "./schoolEdits";
import type { SchoolView } from "./schoolView";

export function SelectionBar({ view }: { view: SchoolView }) {
  const selection = useAppStore((s) => s.school.selection);
  if (selection.length === 0) return null;
  return (
    <div className="flex flex-wrap items-center gap-2 rounded-md border border-sky-200 bg-sky-50 px-3 py-1.5 text-[13px]" data-school-selection>
      <span className="font-semibold">Đang chọn {selection.length} tiết</span>
      <Button size="sm" onClick={() => void changeSelected(view, (s) => ({ ...s, isLocked: true }))}>
        Cố định
      </Button>
      <Button size="sm" onClick={() => void changeSelected(view, (s) => ({ ...s, isLocked: false }))}>
        Bỏ cố định
      </Button>
      {COLOR_TAGS.map(([name, color]) => (
        <button
          key={name}
          type="button"
          title={name}
          aria-label={name}
          className="h-5 w-5 rounded border border-slate-300"
          style={{ background: color ?? "white" }}
          onClick={() => void changeSelected(view, (s) => ({ ...s, colorTag: color }))}
        />
      ))}
      <Button size="sm" variant="danger" onClick={() => void removeSelected(view)}>
        Gỡ tiết
      </Button>
    </div>
  );
}

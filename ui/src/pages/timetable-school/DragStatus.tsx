// The status line while lessons are in hand: the lesson taken, the
// verdicts' legend and what dropping on the hovered cell would do.
import { draggedText, hoverText, TONE_SWATCH } from "../../lib/timetable/dragSupport";
import { TONE_LEGEND } from "../../lib/timetable/dropVerdicts";
import { useAppStore } from "../../store";
import { useColumnVerdicts, type SchoolView } from "./schoolView";

export function DragStatus({ view }: { view: SchoolView }) {
  const drag = useAppStore((s) => s.school.drag);
  const hover = useAppStore((s) => s.school.hover);
  const verdicts = useColumnVerdicts(view.rows);
  if (!drag) return null;
  const hoverVerdict = hover ? verdicts?.get(hover) : undefined;
  return (
    <div className="flex flex-wrap items-center gap-3 rounded-md bg-slate-800 px-3 py-1.5 text-[13px] text-white">
      <span>
        Đang kéo: <b>{draggedText(drag.lesson)}</b>
      </span>
      {TONE_LEGEND.map(([tone, label]) => (
        <span key={tone} className="flex items-center gap-1">
          <span className={`inline-block h-3 w-3 rounded-sm ${TONE_SWATCH[tone]}`} />
          {label}
        </span>
      ))}
      <span className="min-w-0 flex-1 truncate">{hoverText(hoverVerdict)}</span>
    </div>
  );
}

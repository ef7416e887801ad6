// The list of the teachers' gaps (free periods between lessons), opened
// from the toolbar.
import { useAppStore } from "../../store";
import type { SchoolView } from "./schoolView";

export function TeacherGaps({ view }: { view: SchoolView }) {
  const gapsShown = useAppStore((s) => s.school.gapsShown);
  if (!gapsShown) return null;
  return (
    <div className="max-h-40 overflow-y-auto rounded-md border border-slate-200 bg-white p-2 text-[13px]">
      <p className="font-semibold">Thống kê tiết trống GV ({view.gapRows.length})</p>
      {view.gapRows.length === 0 && <p>Không có giáo viên nào bị tiết trống!</p>}
      {view.gapRows.map((g) => (
        <p key={g.id}>
          {g.label}: {g.gaps}t / {g.sessions}b
        </p>
      ))}
    </div>
  );
}

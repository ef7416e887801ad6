// The footer: the school and its counts, the active scenario's quality and
// the project file's path.
import { useAppStore } from "../store";

export function Footer() {
  const project = useAppStore((s) => s.project);
  if (!project) {
    return (
      <footer className="flex h-7 shrink-0 items-center border-t border-slate-200 bg-white px-3 text-xs text-slate-600 print:hidden">
        Kestrova — Đang khởi tạo cơ sở dữ liệu...
      </footer>
    );
  }
  const active = project.scenarios.find((s) => s.id === project.activeScenarioId) ?? project.scenarios[0];
  const quality = (active?.qualityScore ?? 0).toFixed(1);
  return (
    <footer className="flex h-7 shrink-0 items-center gap-4 border-t border-slate-200 bg-white px-3 text-xs text-slate-600 tabular-nums print:hidden">
      <span className="font-medium text-slate-800">{project.schoolInfo.name}</span>
      <span>{project.classes.length} lớp</span>
      <span>{project.teachers.length} GV</span>
      <span>{project.subjects.length} môn</span>
      <span>{project.assignments.length + project.combinedAssignments.length} PCGD</span>
      <span className="ml-auto">Chất lượng: {quality}/100</span>
      <span className="max-w-[40%] truncate" title={project.filePath}>
        {project.filePath}
      </span>
    </footer>
  );
}

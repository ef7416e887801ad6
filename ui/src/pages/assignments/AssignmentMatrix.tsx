// The matrix view: a row per class, a column per subject, each cell the
// teachers of that class and subject; a click opens the class's list.
import { useMemo } from "react";
import type { Assignment, ProjectData } from "../../commands/generated";
import { TABLE, TD, TH, THEAD } from "../../components/DataTable";
import { matrixCellLines, matrixRows } from "./assignmentRules";

export function AssignmentMatrix({ project, onOpen }: { project: ProjectData; onOpen: (classId: number, subjectIndex: number, cell: Assignment[]) => void }) {
  const rows = useMemo(() => matrixRows(project), [project]);
  return (
    <div className="max-h-[calc(100vh-220px)] overflow-auto rounded-lg border border-slate-200 bg-white" data-assignment-matrix>
      <table className={TABLE}>
        <thead className={THEAD}>
          <tr>
            <th className={`${TH} left-0 z-20`}>Lớp \ Môn</th>
            {project.subjects.map((s) => (
              <th key={s.id} className={`${TH} text-center`} title={s.name}>
                {s.shortName || s.code}
              </th>
            ))}
            <th className={`${TH} text-center`}>Tổng</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((row) => (
            <tr key={row.classId} className="hover:bg-slate-50">
              <td className={`${TD} sticky left-0 bg-white font-medium`}>{row.className}</td>
              {row.cells.map((cell, index) => (
                <td key={index} className={`${TD} cursor-pointer text-center text-xs leading-tight hover:bg-sky-50`} onClick={() => onOpen(row.classId, index, cell)}>
                  {matrixCellLines(cell, project.teachers).map((line, i) => (
                    <div key={i} className={cell.length === 0 ? "text-slate-400" : i === 0 || cell.length > 1 ? "" : "text-slate-600"}>
                      {line}
                    </div>
                  ))}
                </td>
              ))}
              <td className={`${TD} text-center font-semibold`}>{row.total}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

// Teaching load per teacher: assigned periods against the quota, and how
// the timetable spreads them over days and sessions, with gaps and
// single-period sessions marked.
import { useMemo, useState } from "react";
import { Search } from "lucide-react";
import type { ProjectData } from "../../commands/generated";
import { SelectInput, TextInput } from "../../components/Field";
import { TABLE, TD, TH, THEAD, TR } from "../../components/DataTable";
import { PageTitle } from "../../components/PageTitle";
import { exportTeacherLoadWorkbook } from "../../export/saveStatisticsExports";
import type { LessonView } from "../../lib/lessonView";
import { ExportButton } from "../../components/ExportButton";
import { diffText, diffTone, filterLoads, gapTone, singleTone, teacherLoads, type Tone } from "../../lib/statistics/teacherLoad";
import { personFullName } from "../../lib/labels";
import { ClippedText } from "../../components/ClippedText";

const TONE_CLASS: Record<Tone, string> = {
  red: "font-semibold text-red-700",
  amber: "font-semibold text-amber-700",
  green: "font-semibold text-emerald-700",
  plain: "text-slate-900",
};

const HEADINGS = ["Mã GV", "Họ và tên", "Tổ CM", "Số lớp", "Định mức", "Tổng PCGD", "Chênh lệch", "Đã xếp", "Ngày / Buổi", "Tiết trống", "Buổi lẻ"];

export function TeacherLoadView({ project, lessons }: { project: ProjectData; lessons: LessonView[] }) {
  const loads = useMemo(() => teacherLoads(project, lessons), [project, lessons]);
  const [query, setQuery] = useState("");
  const [groupId, setGroupId] = useState<number | null>(null);
  const shown = filterLoads(loads, query, groupId);

  return (
    <div data-stats-view="stats_pcgd">
      <PageTitle
        title="Thống kê Bảng PCGD & Số tiết dạy giáo viên"
        actions={<ExportButton run={() => exportTeacherLoadWorkbook(project, shown)} successPrefix="Đã xuất thống kê PCGD & số tiết dạy" />}
      />
      <div className="mb-3 flex flex-wrap items-center gap-2">
        <div className="relative">
          <Search className="pointer-events-none absolute top-2 left-2 h-4 w-4 text-slate-400" aria-hidden="true" />
          <TextInput className="w-72 pl-8" placeholder="Tìm mã, tên giáo viên..." aria-label="Tìm giáo viên" data-load-search value={query} onChange={(e) => setQuery(e.target.value)} />
        </div>
        <SelectInput aria-label="Tổ chuyên môn" value={groupId ?? ""} onChange={(e) => setGroupId(e.target.value === "" ? null : Number(e.target.value))}>
          <option value="">Tất cả tổ chuyên môn</option>
          {project.teacherGroups.map((g) => (
            <option key={g.id} value={g.id}>
              {g.name}
            </option>
          ))}
        </SelectInput>
        <span className="text-[13px] text-slate-600">
          {shown.length} / {loads.length} giáo viên
        </span>
      </div>
      <div className="max-h-[calc(100vh-240px)] overflow-auto rounded-lg border border-slate-200 bg-white">
        <table className={TABLE} data-load-table>
          <thead className={THEAD}>
            <tr>
              {HEADINGS.map((h, i) => (
                <th key={h} className={`${TH} ${i >= 3 ? "text-right" : ""}`}>
                  {h}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {shown.length === 0 ? (
              <tr>
                <td className={`${TD} py-6 text-center text-slate-600`} colSpan={HEADINGS.length}>
                  Không tìm thấy giáo viên phù hợp.
                </td>
              </tr>
            ) : (
              shown.map((l) => (
                <tr key={l.teacher.id} className={TR} data-load-row={l.teacher.code}>
                  <td className={`${TD} font-medium`}>
                    <ClippedText text={l.teacher.code} width="8rem" />
                  </td>
                  <td className={TD}>
                    <ClippedText text={personFullName(l.teacher)} />
                  </td>
                  <td className={TD}>{l.groupName}</td>
                  <td className={`${TD} text-right`}>{l.classCount}</td>
                  <td className={`${TD} text-right`}>{l.teacher.quotaPeriods}</td>
                  <td className={`${TD} text-right font-semibold`}>{l.totalPcgd}</td>
                  <td className={`${TD} text-right ${TONE_CLASS[diffTone(l.diff)]}`} data-diff>
                    {diffText(l.diff)}
                  </td>
                  <td className={`${TD} text-right`}>{l.placed}</td>
                  <td className={`${TD} text-right whitespace-nowrap`}>
                    {l.activeDays} ngày / {l.activeSessions} buổi
                  </td>
                  <td className={`${TD} text-right ${TONE_CLASS[gapTone(l.gaps)]}`}>{l.gaps}</td>
                  <td className={`${TD} text-right ${TONE_CLASS[singleTone(l.singleSessions)]}`}>{l.singleSessions}</td>
                </tr>
              ))
            )}
          </tbody>
        </table>
      </div>
    </div>
  );
}

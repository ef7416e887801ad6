// The statistics overview: school totals, the density of the week, and for
// the cell the planner picks the free teachers ranked as substitutes and
// the free rooms; below, the substitution log with its delete button.
import { useMemo } from "react";
import { ArrowRight, Trash } from "lucide-react";
import { client } from "../../commands/client";
import type { ProjectData } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { TABLE, TD, TH, THEAD, TR } from "../../components/DataTable";
import { PageTitle, Panel } from "../../components/PageTitle";
import { useProjectCommand } from "../../components/useProjectCommand";
import { exportDensityWorkbook } from "../../export/saveStatisticsExports";
import { substitutionKindText } from "../../export/excel/statisticsWorkbooks";
import type { LessonView } from "../../lib/lessonView";
import { useAppStore } from "../../store";
import { cellKey } from "../../lib/cellKey";
import { cellFigures, dayName, sessionName, statWeek } from "../../lib/statistics/cellFigures";
import { freeRooms, freeTeachers, rankSubstitutes } from "../../lib/statistics/freeTeachers";
import { overviewFigures, rateText } from "../../lib/statistics/overviewFigures";
import { ExportButton } from "../../components/ExportButton";
import { CellCounts, EmptyWeek, FreeRoomsList, periodTitle, SideList, Tile, useChosenPeriod, WeekGrid } from "./StatsParts";
import { teacherLoads } from "../../lib/statistics/teacherLoad";
import { isoToVietnamese } from "../../lib/dates";
import { personFullName } from "../../lib/labels";

export function OverviewView({ project, lessons }: { project: ProjectData; lessons: LessonView[] }) {
  const setActivePage = useAppStore((s) => s.setActivePage);
  const apply = useProjectCommand();
  const week = statWeek(project);
  const cells = useMemo(() => cellFigures(project, lessons), [project, lessons]);
  const loads = useMemo(() => teacherLoads(project, lessons), [project, lessons]);
  const figures = overviewFigures(project, loads);
  const { at, cell, setChosen } = useChosenPeriod(project, cells);
  const ranked = cell ? rankSubstitutes(freeTeachers(project, lessons, cell), lessons, project.substitutionLogs, cell, new Date()) : [];
  const rooms = cell ? freeRooms(project, cell) : [];
  const groupName = (id: number | null | undefined) => project.teacherGroups.find((g) => g.id === id)?.name ?? "—";
  const teacherName = (id: number | null | undefined) => {
    const t = id != null ? project.teachers.find((x) => x.id === id) : undefined;
    return id == null ? "—" : t ? personFullName(t) || t.code : "?";
  };

  return (
    <div data-stats-view="statistics">
      <PageTitle
        title="Thống kê TKB toàn trường & Bố trí dạy thay"
        actions={<ExportButton run={() => exportDensityWorkbook(project, lessons)} successPrefix="Đã xuất thống kê toàn trường" />}
      />
      <div className="mb-4 grid grid-cols-2 gap-3 md:grid-cols-5">
        <Tile id="rate" label="Tỷ lệ đã xếp" value={rateText(figures.placedRate)} sub={`${figures.placedSlots}/${figures.plannedPeriods} tiết`} />
        <Tile id="classes" label="Lớp học" value={figures.classes} sub={`${figures.classGroups} nhóm lớp`} />
        <Tile id="teachers" label="Giáo viên" value={figures.teachers} sub={`${figures.teacherGroups} tổ CM`} />
        <Tile id="rooms" label="Phòng học" value={figures.rooms} sub={`${figures.roomGroups} nhóm phòng`} />
        <Tile id="gaps" label="Tiết trống GV" value={figures.teacherGaps} sub={`${figures.teachersWithGaps} GV có tiết trống`} />
      </div>
      {week.days.length === 0 || week.sessions.length === 0 ? (
        <EmptyWeek />
      ) : (
        <div className="grid gap-4 lg:grid-cols-[minmax(0,1fr)_340px]">
          <Panel
            title="Mật độ toàn trường"
            aside={
              <Button size="sm" icon={ArrowRight} onClick={() => setActivePage("coordination")}>
                Mở Tab Điều phối TKB (Xem theo Lớp & ghi sổ dạy thay)
              </Button>
            }
          >
            <p className="mb-2 text-xs text-slate-600">Nhấp ô thời điểm để xem danh sách GV rảnh & phòng trống</p>
            <WeekGrid
              name="density"
              week={week}
              perSession={false}
              selected={at}
              onSelect={setChosen}
              render={({ day, session, period }) => <CellCounts cell={cells.get(cellKey(day, session, period ?? 0))!} />}
            />
          </Panel>
          {at && (
            <Panel title={periodTitle(at)} className="self-start">
              <div className="space-y-4" data-side-panel>
                <SideList
                  name="free-teachers"
                  title={`Giáo viên đang rảnh (${ranked.length} GV)`}
                  empty="Không có giáo viên rảnh ở tiết này."
                  items={ranked.map((r) => (
                    <li key={r.teacher.id} className="flex items-baseline gap-2 rounded px-1 py-0.5 hover:bg-slate-50">
                      <span className="w-9 shrink-0 text-right font-semibold text-sky-700 tabular-nums">{r.score}đ</span>
                      <span className="min-w-0 flex-1">
                        <span className="block truncate" title={`${r.teacher.code} ${personFullName(r.teacher)} · ${groupName(r.teacher.groupId)}`}>
                          <span className="font-medium">{r.teacher.code}</span> {personFullName(r.teacher)}
                          <span className="text-slate-500"> · {groupName(r.teacher.groupId)}</span>
                        </span>
                        <span className="block text-xs text-slate-600">
                          {r.atSchool && <span className="mr-2 rounded bg-emerald-50 px-1 text-emerald-700">Đang ở trường</span>}
                          Tháng: {r.monthCount} lượt
                        </span>
                      </span>
                    </li>
                  ))}
                />
                <FreeRoomsList rooms={rooms} />
              </div>
            </Panel>
          )}
        </div>
      )}
      {project.substitutionLogs.length > 0 && (
        <Panel title={`Lịch sử phân công dạy thay & đổi tiết tạm (${project.substitutionLogs.length})`} className="mt-4">
          <div className="max-h-96 overflow-auto">
            <table className={TABLE} data-substitution-log>
              <thead className={THEAD}>
                <tr>
                  {["Ngày", "Loại", "Lớp / Tiết", "Môn", "GV vắng", "GV dạy thay / đổi", "Ghi chú", ""].map((h, i) => (
                    <th key={i} className={TH}>
                      {h}
                    </th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {project.substitutionLogs.map((log) => (
                  <tr key={log.id} className={TR}>
                    <td className={TD}>{isoToVietnamese(log.date)}</td>
                    <td className={TD}>{substitutionKindText(log.kind)}</td>
                    <td className={TD}>
                      {project.classes.find((c) => c.id === log.classId)?.name ?? "?"} / {dayName(log.day)} {sessionName(log.session)} T{log.period + 1}
                    </td>
                    <td className={TD}>{project.subjects.find((s) => s.id === log.subjectId)?.shortName || "?"}</td>
                    <td className={TD}>{teacherName(log.absentTeacherId)}</td>
                    <td className={TD}>{teacherName(log.substituteTeacherId)}</td>
                    <td className={TD}>{log.note.trim() || "—"}</td>
                    <td className={`${TD} w-8`}>
                      <IconButton
                        icon={Trash}
                        title="Xóa bản ghi"
                        onClick={() => void apply(() => client.deleteSubstitutionLog(log.id), "Đã xóa bản ghi dạy thay / đổi tiết.")}
                      />
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        </Panel>
      )}
    </div>
  );
}

// Statistics per period: how many classes, teachers and rooms each moment
// of the week uses, and for the chosen moment who is idle and what is free.
import { useMemo, useState } from "react";
import type { ProjectData } from "../../commands/generated";
import { Panel, PageTitle } from "../../components/PageTitle";
import { exportTimeslotWorkbook } from "../../export/saveStatisticsExports";
import type { LessonView } from "../../lib/lessonView";
import { cellKey } from "../../lib/cellKey";
import { cellFigures, statWeek, type CellFigure } from "../../lib/statistics/cellFigures";
import { freeRooms, freeTeachers } from "../../lib/statistics/freeTeachers";
import { ExportButton } from "../../components/ExportButton";
import { CellCounts, Chip, EmptyWeek, FIGURE_SWITCHES, FreeRoomsList, periodTitle, Segmented, SideList, useChosenPeriod, WeekGrid, type FigureSwitch } from "./StatsParts";
import { personFullName } from "../../lib/labels";
import { ClippedText } from "../../components/ClippedText";

function Figures({ cell, show, totals }: { cell: CellFigure; show: FigureSwitch; totals: { classes: number; teachers: number; rooms: number } }) {
  if (show === "classes") return <span>{`${cell.classIds.size} / ${totals.classes}`}</span>;
  if (show === "teachers") return <span>{`${cell.teacherIds.size} / ${totals.teachers}`}</span>;
  if (show === "rooms") return <span>{`${cell.roomIds.size} / ${totals.rooms}`}</span>;
  return <CellCounts cell={cell} />;
}

export function TimeslotView({ project, lessons }: { project: ProjectData; lessons: LessonView[] }) {
  const week = statWeek(project);
  const cells = useMemo(() => cellFigures(project, lessons), [project, lessons]);
  const [show, setShow] = useState<FigureSwitch>("all");
  const { at, cell, setChosen } = useChosenPeriod(project, cells);
  const totals = { classes: project.classes.length, teachers: project.teachers.length, rooms: project.rooms.length };
  const idleClasses = cell ? project.classes.filter((c) => !cell.classIds.has(c.id)) : [];
  const free = cell ? freeTeachers(project, lessons, cell) : [];
  const rooms = cell ? freeRooms(project, cell) : [];

  return (
    <div data-stats-view="stats_timeslot">
      <PageTitle
        title="Thống kê số lớp học / giáo viên / phòng học trên 1 thời điểm"
        actions={<ExportButton run={() => exportTimeslotWorkbook(project, lessons)} successPrefix="Đã xuất thống kê theo thời điểm" />}
      />
      <div className="mb-3">
        <Segmented name="Số liệu hiển thị" value={show} choices={FIGURE_SWITCHES} onChange={setShow} />
      </div>
      {!cell || !at ? (
        <EmptyWeek />
      ) : (
        <div className="grid gap-4 lg:grid-cols-[minmax(0,1fr)_320px]">
          <WeekGrid
            name="timeslot"
            week={week}
            perSession={false}
            selected={at}
            onSelect={setChosen}
            render={({ day, session, period }) => <Figures cell={cells.get(cellKey(day, session, period ?? 0))!} show={show} totals={totals} />}
          />
          <Panel title={`Chi tiết ${periodTitle(at)}`} className="self-start">
            <div className="space-y-4" data-side-panel>
              <dl className="grid grid-cols-3 gap-2 text-center">
                {[
                  ["Lớp đang học", cell.classIds.size, totals.classes],
                  ["GV đang dạy", cell.teacherIds.size, totals.teachers],
                  ["Phòng dùng", cell.roomIds.size, totals.rooms],
                ].map(([label, count, total]) => (
                  <div key={label} className="rounded-md border border-slate-200 bg-slate-50 px-1 py-1.5">
                    <dt className="text-xs text-slate-600">{label}</dt>
                    <dd className="text-base font-semibold text-slate-900 tabular-nums">
                      {count}/{total}
                    </dd>
                  </div>
                ))}
              </dl>
              <SideList
                name="idle-classes"
                title={`Lớp trống tiết (${idleClasses.length})`}
                empty="100% các lớp đang học."
                items={idleClasses.map((c) => (
                  <Chip key={c.id}>{c.name}</Chip>
                ))}
              />
              <SideList
                name="free-teachers"
                title={`GV đang rảnh (${free.length})`}
                empty="Không có giáo viên rảnh ở tiết này."
                items={free.map((t) => (
                  <li key={t.id}>
                    <ClippedText text={`${t.code} — ${personFullName(t)}`} width="100%" />
                  </li>
                ))}
              />
              <FreeRoomsList rooms={rooms} />
            </div>
          </Panel>
        </div>
      )}
    </div>
  );
}

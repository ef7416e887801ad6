// Statistics per session: classes, teachers, rooms and lessons of each
// morning, afternoon or evening of the week, and for the chosen session the
// teachers who have no lesson in it.
import { useMemo, useState } from "react";
import type { ProjectData } from "../../commands/generated";
import { Panel, PageTitle } from "../../components/PageTitle";
import { exportSessionWorkbook } from "../../export/saveStatisticsExports";
import type { LessonView } from "../../lib/lessonView";
import { sessionKey } from "../../lib/cellKey";
import { dayName, firstCell, sessionFigures, sessionName, statWeek, type SessionFigure } from "../../lib/statistics/cellFigures";
import { ExportButton } from "../../components/ExportButton";
import { EmptyWeek, FIGURE_SWITCHES, Segmented, SideList, WeekGrid, type FigureSwitch, type GridSelection } from "./StatsParts";
import { personFullName } from "../../lib/labels";
import { ClippedText } from "../../components/ClippedText";

function Figures({ figure, show }: { figure: SessionFigure; show: FigureSwitch }) {
  if (show === "classes") return <span>{figure.classIds.size} lớp</span>;
  if (show === "teachers") return <span>{figure.teacherIds.size} GV</span>;
  if (show === "rooms") return <span>{figure.roomIds.size} phòng</span>;
  return (
    <>
      <div className="font-semibold text-slate-900">{figure.classIds.size} lớp</div>
      <div className="text-xs text-slate-700">{figure.teacherIds.size} giáo viên</div>
      <div className="text-xs text-slate-600">
        {figure.roomIds.size} phòng • {figure.lessons.length} tiết
      </div>
    </>
  );
}

export function SessionView({ project, lessons }: { project: ProjectData; lessons: LessonView[] }) {
  const week = statWeek(project);
  const figures = useMemo(() => sessionFigures(project, lessons), [project, lessons]);
  const [show, setShow] = useState<FigureSwitch>("all");
  const [chosen, setChosen] = useState<GridSelection | null>(null);
  const start = firstCell(project);
  const at = chosen && figures.has(sessionKey(chosen.day, chosen.session)) ? chosen : start && { ...start, period: null };
  const figure = at ? figures.get(sessionKey(at.day, at.session)) : undefined;
  const idle = figure ? project.teachers.filter((t) => !figure.teacherIds.has(t.id)) : [];

  return (
    <div data-stats-view="stats_session">
      <PageTitle
        title="Thống kê số lớp học / giáo viên / phòng học trên 1 buổi học"
        actions={<ExportButton run={() => exportSessionWorkbook(project, lessons)} successPrefix="Đã xuất thống kê theo buổi học" />}
      />
      <div className="mb-3">
        <Segmented name="Số liệu hiển thị" value={show} choices={FIGURE_SWITCHES} onChange={setShow} />
      </div>
      {!figure || !at ? (
        <EmptyWeek />
      ) : (
        <div className="grid gap-4 lg:grid-cols-[minmax(0,1fr)_320px]">
          <WeekGrid
            name="session"
            week={week}
            perSession
            selected={at}
            onSelect={setChosen}
            render={({ day, session }) => <Figures figure={figures.get(sessionKey(day, session))!} show={show} />}
          />
          <Panel title={`${dayName(at.day)} — Buổi ${sessionName(at.session)}`} className="self-start">
            <div className="space-y-4" data-side-panel>
              <dl className="grid grid-cols-2 gap-2 text-center">
                {[
                  ["GV có tiết dạy", figure.teacherIds.size],
                  ["GV không có tiết", idle.length],
                ].map(([label, count]) => (
                  <div key={label} className="rounded-md border border-slate-200 bg-slate-50 px-1 py-1.5">
                    <dt className="text-xs text-slate-600">{label}</dt>
                    <dd className="text-base font-semibold text-slate-900 tabular-nums">{count}</dd>
                  </div>
                ))}
              </dl>
              <SideList
                name="idle-teachers"
                title={`Giáo viên không có tiết buổi này (${idle.length})`}
                empty="Tất cả giáo viên đều có tiết buổi này."
                items={idle.map((t) => (
                  <li key={t.id}>
                    <ClippedText text={`${t.code} — ${personFullName(t)}`} width="100%" />
                  </li>
                ))}
              />
            </div>
          </Panel>
        </div>
      )}
    </div>
  );
}

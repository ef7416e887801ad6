// Thống kê TKB: one component behind the five statistics tabs.  The
// resolved lessons are computed once per project copy and shared by the
// view the sidebar chose; every figure is derived on the client.
import { useMemo } from "react";
import { lessonViewsOf } from "../../lib/timetable/timetableData";
import { useAppStore } from "../../store";
import { GroupView } from "./GroupView";
import { OverviewView } from "./OverviewView";
import { SessionView } from "./SessionView";
import { TeacherLoadView } from "./TeacherLoadView";
import { TimeslotView } from "./TimeslotView";

export default function StatisticsPage() {
  const project = useAppStore((s) => s.project);
  const page = useAppStore((s) => s.activePage);
  const lessons = useMemo(() => (project ? lessonViewsOf(project) : []), [project]);
  if (!project) return null;
  switch (page) {
    case "stats_timeslot":
      return <TimeslotView project={project} lessons={lessons} />;
    case "stats_session":
      return <SessionView project={project} lessons={lessons} />;
    case "stats_by_group":
      return <GroupView project={project} lessons={lessons} />;
    case "stats_pcgd":
      return <TeacherLoadView project={project} lessons={lessons} />;
    default:
      return <OverviewView project={project} lessons={lessons} />;
  }
}

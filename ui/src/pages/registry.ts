// What the page area shows for each page id; any other id shows the
// dashboard.  Each page lives in its own folder and is loaded on first use,
// so the start-up bundle carries only the frame and the dashboard.
//
// A page is not a React.lazy component: a lazy page under Suspense is
// revealed no sooner than 300 ms after its fallback appeared (React holds
// back a boundary's content that long so that loaders do not flicker), and
// every first visit, even of a tiny page whose module arrives in a few
// milliseconds, showed "Đang tải trang..." for a third of a second.  The
// frame waits for `load` itself and draws the page as soon as it answers;
// a page loaded once is drawn at once from then on.
import type { ComponentType } from "react";
import DashboardPage from "./dashboard/DashboardPage";

export interface PageEntry {
  // The page's component once its module has arrived; null before.
  loaded: ComponentType | null;
  load: () => Promise<ComponentType>;
}

function page(importModule: () => Promise<{ default: ComponentType }>): PageEntry {
  let pending: Promise<ComponentType> | null = null;
  const entry: PageEntry = {
    loaded: null,
    load: () => {
      pending ??= importModule().then(
        (module) => (entry.loaded = module.default),
        (error: unknown) => {
          // A failed import may succeed on the next visit.
          pending = null;
          throw error;
        },
      );
      return pending;
    },
  };
  return entry;
}

const ready = (component: ComponentType): PageEntry => ({ loaded: component, load: () => Promise.resolve(component) });

const SchoolInfoPage = page(() => import("./school-info/SchoolInfoPage"));
const ScenariosPage = page(() => import("./scenarios/ScenariosPage"));
const StatisticsPage = page(() => import("./statistics/StatisticsPage"));
const ExportPage = page(() => import("./export/ExportPage"));
const SubjectsPage = page(() => import("./subjects/SubjectsPage"));
const SubjectStandardsPage = page(() => import("./subject-standards/SubjectStandardsPage"));
const TimetableSchoolPage = page(() => import("./timetable-school/TimetableSchoolPage"));
const TimetableMultiPage = page(() => import("./timetable-multi/TimetableMultiPage"));

export const PAGES: Record<string, PageEntry> = {
  dashboard: ready(DashboardPage),
  timetable_home: page(() => import("./timetable-home/TimetableHomePage")),
  school_info: SchoolInfoPage,
  grades: page(() => import("./grades/GradesPage")),
  locations_rooms: page(() => import("./locations-rooms/LocationsRoomsPage")),
  classes: page(() => import("./classes/ClassesPage")),
  teachers: page(() => import("./teachers/TeachersPage")),
  subjects: SubjectsPage,
  subject_standards: SubjectStandardsPage,
  exceptions: page(() => import("./exceptions/ExceptionsPage")),
  assignments: page(() => import("./assignments/AssignmentsPage")),
  combined_assignments: page(() => import("./combined-assignments/CombinedAssignmentsPage")),
  gdpt_2018: page(() => import("./gdpt-2018/Gdpt2018Page")),
  constraints_blocked: page(() => import("./constraints-blocked/ConstraintsBlockedPage")),
  constraints_teacher: page(() => import("./constraints-teacher/ConstraintsTeacherPage")),
  constraints_subject: page(() => import("./constraints-subject/ConstraintsSubjectPage")),
  constraints_concurrent: page(() => import("./constraints-concurrent/ConstraintsConcurrentPage")),
  constraints_ai: page(() => import("./constraints-ai/ConstraintsAiPage")),
  constraints_overview: page(() => import("./constraints-overview/ConstraintsOverviewPage")),
  solver_panel: page(() => import("./solver-panel/SolverPanelPage")),
  timetable_school: TimetableSchoolPage,
  timetable_multi: TimetableMultiPage,
  scenarios: ScenariosPage,
  coordination: page(() => import("./coordination/CoordinationPage")),
  statistics: StatisticsPage,
  stats_timeslot: StatisticsPage,
  stats_session: StatisticsPage,
  stats_by_group: StatisticsPage,
  stats_pcgd: StatisticsPage,
  audit_logs: page(() => import("./audit-logs/AuditLogsPage")),
  export_print: ExportPage,
  export_files: ExportPage,
  export_web: ExportPage,
  export_notify: ExportPage,
  exam_proctoring: page(() => import("./exam-proctoring/ExamProctoringPage")),
};

// Loads every page's module, one at a time while the window is idle, so
// that a page's first visit draws it at once: fetching and reading a page's
// module over the web view's scheme took 200–300 ms of the first visit.
// Started once the first project is shown; a module that fails to load is
// tried again on its visit.
let preloading = false;

export function preloadPages(): void {
  if (preloading) return;
  preloading = true;
  const entries = [...new Set(Object.values(PAGES))].filter((entry) => entry.loaded === null);
  const idle = (next: () => void) =>
    typeof requestIdleCallback === "function" ? requestIdleCallback(next, { timeout: 2000 }) : setTimeout(next, 50);
  const step = (index: number) => {
    if (index >= entries.length) {
      if (typeof performance !== "undefined" && typeof performance.mark === "function") performance.mark("kestrova:pages-loaded");
      return;
    }
    idle(() => {
      entries[index].load().then(
        () => step(index + 1),
        () => step(index + 1),
      );
    });
  };
  step(0);
}

export function pageFor(id: string): PageEntry {
  return PAGES[id] ?? PAGES.dashboard;
}

// A subject's limits are one limit per class and subject, so what the solver
// builds its own judges accept: on small schools where two lessons meet in
// one class and subject (a subject split between teachers, an assignment
// beside a combined lesson), every driver completes the timetable, the
// issue list holds no error, the timetable is valid, and every driver that
// keeps a stored timetable keeps every period of the solver's own one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "kestrova/diagnostics/diagnose_timetable.hpp"
#include "kestrova/solver/build_result.hpp"
#include "kestrova/solver/construction.hpp"
#include "kestrova/solver/full_solve.hpp"
#include "kestrova/solver/initial_placement.hpp"
#include "kestrova/solver/optimize.hpp"
#include "kestrova/solver/partial_solve.hpp"
#include "kestrova/solver/scoring.hpp"
#include "kestrova/solver/tabu_repair.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::ProjectBuilder;

CombinedAssignmentItem item(int64_t class_id, int64_t subject_id, int64_t teacher_id) {
  CombinedAssignmentItem made;
  made.class_id = class_id;
  made.subject_id = subject_id;
  made.teacher_id = teacher_id;
  return made;
}

// One class of five morning sessions; TOAN by T1 3 periods (alone one a
// session) and by T2 6 periods (alone two a session), with VAN and ANH:
// 19 periods in 25 cells.
ProjectData split_mathematics() {
  ProjectBuilder b(5, 5, 0);
  b.add_class(1, "8A", 8, "morning").homeroom_teacher_id = 3;
  for (int64_t t = 1; t <= 4; ++t) b.add_teacher(t, "T" + std::to_string(t));
  b.add_subject(1, "TOAN");
  b.add_subject(2, "VAN");
  b.add_subject(3, "ANH");
  b.assign(1, 1, 1, 1, 3);
  b.assign(2, 1, 1, 2, 6);
  b.assign(3, 1, 2, 3, 5);
  b.assign(4, 1, 3, 4, 5);
  return b.project;
}

// Two classes of five morning sessions; a combined period of C1's HDTN and
// C2's TIN under "HDTN at most three sessions a week", beside C2's own four
// TIN periods: 13 periods.
ProjectData combined_of_two_subjects() {
  ProjectBuilder b(5, 4, 0);
  b.add_class(1, "C1", 10, "morning").homeroom_teacher_id = 3;
  b.add_class(2, "C2", 10, "morning").homeroom_teacher_id = 4;
  for (int64_t t = 1; t <= 4; ++t) b.add_teacher(t, "T" + std::to_string(t));
  b.add_subject(1, "HDTN");
  b.add_subject(2, "TIN");
  b.add_subject(3, "VAN");
  b.subject_rule(1).max_sessions_per_week = 3;
  b.assign(1, 1, 1, 1, 2);
  b.assign(2, 1, 3, 3, 4);
  b.assign(3, 2, 2, 2, 4);
  b.assign(4, 2, 3, 4, 2);
  CombinedAssignment combined;
  combined.id = 1;
  combined.name = "Ghép 0";
  combined.periods_per_week = 1;
  combined.items = {item(1, 1, 1), item(2, 2, 2)};
  b.project.combined_assignments.push_back(combined);
  return b.project;
}

// A grade-1 class of ten sessions (four morning, two afternoon periods)
// with Tiếng Việt 12 periods a week, given to one teacher or split 8 + 4:
// 25 periods in 30 cells.
ProjectData grade_one(bool split) {
  ProjectBuilder b(5, 4, 2);
  b.add_class(1, "1A", 1, "both").homeroom_teacher_id = 1;
  for (int64_t t = 1; t <= 5; ++t) b.add_teacher(t, "T" + std::to_string(t));
  const char* names[] = {"TV", "TOAN", "TNXH", "DD", "AN", "MT", "TD", "HDTN"};
  for (int64_t s = 0; s < 8; ++s) b.add_subject(s + 1, names[s]);
  if (split) {
    b.assign(1, 1, 1, 1, 8);
    b.assign(2, 1, 1, 2, 4);
  } else {
    b.assign(1, 1, 1, 1, 12);
  }
  b.assign(3, 1, 2, 3, 5);
  b.assign(4, 1, 3, 4, 2);
  b.assign(5, 1, 4, 4, 1);
  b.assign(6, 1, 5, 5, 1);
  b.assign(7, 1, 6, 5, 1);
  b.assign(8, 1, 7, 5, 2);
  b.assign(9, 1, 8, 3, 1);
  return b.project;
}

// One class of five morning sessions; Toán 4 periods with a required
// double under a stated limit of one period a session, its first period
// locked, beside Văn's 5: the double's two periods fit, whichever of
// Toán's lessons is judged.
ProjectData double_under_one_a_session() {
  ProjectBuilder b(5, 5, 0);
  b.add_class(1, "A", 10, "morning").homeroom_teacher_id = 2;
  b.add_teacher(1, "An");
  b.add_teacher(2, "Bình");
  b.add_subject(1, "Toán");
  b.add_subject(2, "Văn");
  b.subject_rule(1, 1).max_periods_per_session = 1;
  b.assign(1, 1, 1, 1, 4);
  b.assign(2, 1, 2, 2, 5);
  b.slot(1, 0, 0, 0, true);
  return b.project;
}

// Slots as the project file gives them back: numbered, by cell.
std::vector<ScheduleSlot> as_stored(std::vector<ScheduleSlot> slots) {
  std::stable_sort(slots.begin(), slots.end(), [](const ScheduleSlot& a, const ScheduleSlot& b) {
    return std::tie(a.day, a.session, a.period) < std::tie(b.day, b.session, b.period);
  });
  for (std::size_t i = 0; i < slots.size(); ++i) slots[i].id = static_cast<int64_t>(i) + 1;
  return slots;
}

// The errors of the issue list of the project with the timetable stored.
std::vector<std::string> issue_errors(ProjectData project, const std::vector<ScheduleSlot>& slots) {
  project.schedule_slots = as_stored(slots);
  std::vector<std::string> errors;
  for (const DiagnosticIssue& issue : diagnose_timetable(project))
    if (issue.severity == "error") errors.push_back(issue.title + ": " + issue.detail);
  return errors;
}

using Cell = std::tuple<std::optional<int64_t>, std::optional<int64_t>, uint8_t, uint8_t, uint8_t>;
std::multiset<Cell> cells_of(const std::vector<ScheduleSlot>& slots) {
  std::multiset<Cell> cells;
  for (const ScheduleSlot& slot : slots)
    cells.insert({slot.assignment_id, slot.combined_id, slot.day, slot.session, slot.period});
  return cells;
}

struct Driver {
  std::string name;
  std::function<SolveResult(const ProjectData&)> solve;
  bool keeps_cells = false;  // a valid stored timetable comes back unchanged
};

// Every driver that works on a stored timetable: the solve keeping it, the
// optimisation, the re-solve of each subject and each class, the homeroom
// re-solve.
std::vector<Driver> keeping_drivers(const ProjectData& project) {
  std::vector<Driver> drivers = {
      {"solve keeping the stored timetable",
       [](const ProjectData& p) {
         SolveConfig config;
         config.time_limit_secs = 2;
         config.threads = 2;
         config.seed = 7;
         config.keep_locked = true;
         return auto_solve(p, config);
       },
       true},
      {"optimise",
       [](const ProjectData& p) {
         ScoringConfig config;
         config.time_limit_secs = 1;
         return auto_optimize(p, config);
       }},
      {"re-solve the homeroom periods",
       [](const ProjectData& p) { return solve_for_homeroom(p, false, false); }},
  };
  for (const Subject& subject : project.subjects)
    drivers.push_back({"re-solve " + subject.short_name, [id = subject.id](const ProjectData& p) {
                         return solve_for_subjects(p, {id}, false);
                       }});
  for (const SchoolClass& school_class : project.classes)
    drivers.push_back({"re-solve class " + school_class.name,
                       [id = school_class.id](const ProjectData& p) { return solve_for_class(p, id, 1); }});
  return drivers;
}

TEST(SubjectLimits, EveryDriverCompletesAndKeepsTheSolversOwnTimetable) {
  struct Case {
    const char* name;
    ProjectData project;
  };
  const Case cases[] = {
      {"one class's subject split 3 + 6 between two teachers", split_mathematics()},
      {"a combined period of two classes' different subjects", combined_of_two_subjects()},
      {"grade 1 with Tiếng Việt by one teacher", grade_one(false)},
      {"grade 1 with Tiếng Việt split 8 + 4", grade_one(true)},
      {"a required double under one period a session, one period locked", double_under_one_a_session()},
  };
  for (const Case& c : cases) {
    for (uint64_t seed : {1u, 2u}) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      SolveConfig fresh;
      fresh.time_limit_secs = 2;
      fresh.threads = 2;
      fresh.seed = seed;
      fresh.clear_unlocked = true;
      fresh.keep_locked = true;
      const SolveResult solved = auto_solve(c.project, fresh);
      EXPECT_EQ(solved.placed_lessons, solved.total_lessons) << "solve";
      if (solved.placed_lessons != solved.total_lessons) continue;
      const std::vector<std::string> errors = issue_errors(c.project, solved.slots);
      EXPECT_EQ(errors, std::vector<std::string>{}) << "solve";
      ProjectData stored = c.project;
      stored.schedule_slots = as_stored(solved.slots);
      EXPECT_TRUE(timetable_is_valid(diagnose_timetable(stored))) << "solve";

      for (const Driver& driver : keeping_drivers(c.project)) {
        const SolveResult result = driver.solve(stored);
        EXPECT_EQ(result.placed_lessons, result.total_lessons) << driver.name;
        EXPECT_EQ(result.slots.size(), solved.slots.size()) << driver.name << ": periods lost";
        EXPECT_EQ(issue_errors(c.project, result.slots), std::vector<std::string>{}) << driver.name;
        if (driver.keeps_cells) {
          EXPECT_EQ(cells_of(result.slots), cells_of(solved.slots)) << driver.name << ": periods moved";
        }
      }
    }
  }
}

// On random schools (combined lessons beside assignments of the same class
// and subject, limits of every kind): a complete timetable the construction
// writes has no error in the issue list, and restoring it as the stored
// timetable, as the solve that keeps it does, puts every unit back where
// it was.
TEST(SubjectLimits, TheSolversCompleteTimetablesOfRandomSchoolsAreKeptAsTheyAre) {
  std::mt19937 rng(5454);
  const std::atomic<bool> never{false};
  int complete = 0;
  for (int round = 0; round < 800; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const ProjectData project = testing::random_school(rng).project;
    const SolverModel model = build_solver_model(project, true, false);
    // Bounded by the construction's own work, not by a clock.
    const SolveInstant far = SolveClock::now() + std::chrono::hours(1);
    PlacementState state = construct_timetable(model, nullptr, 900 + round, far, never);
    if (placed_periods(model, state) != total_periods(model)) {
      TabuRepair repair(model, state, 901 + round);
      std::atomic<bool> stop{false};
      repair.run(far, never, stop, 300);
      state = repair.best();
    }
    if (placed_periods(model, state) != total_periods(model)) continue;
    ++complete;
    const SolveResult written = build_solve_result(model, state, default_scoring_config(), 0);
    EXPECT_EQ(issue_errors(project, written.slots), std::vector<std::string>{});

    ProjectData stored = project;
    stored.schedule_slots = as_stored(written.slots);
    SolverModel kept_model = build_solver_model(stored, true, false);
    const PlacementState kept = build_initial_state(kept_model, stored);
    EXPECT_EQ(placed_periods(kept_model, kept), total_periods(kept_model)) << "periods dropped on restore";
    const SolveResult again = build_solve_result(kept_model, kept, default_scoring_config(), 0);
    EXPECT_EQ(cells_of(again.slots), cells_of(written.slots)) << "periods moved on restore";
  }
  EXPECT_GT(complete, 40);
}

}  // namespace
}  // namespace kestrova

// Partial re-solves, the optimisation run and the health evaluation.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "kestrova/solver/build_model.hpp"
#include "kestrova/solver/full_solve.hpp"
#include "kestrova/solver/initial_placement.hpp"
#include "kestrova/solver/optimize.hpp"
#include "kestrova/solver/partial_solve.hpp"
#include "kestrova/solver/scoring.hpp"
#include "solver_hard_checker.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::generated_school;

// A solved school of a few classes as the stored timetable.
ProjectData solved_school(int classes) {
  ProjectData project = generated_school(classes);
  SolveConfig config;
  config.time_limit_secs = 1;
  config.threads = 1;
  config.seed = 12;
  config.clear_unlocked = true;
  project.schedule_slots = auto_solve(project, config).slots;
  // With every lock cleared here, a test sets the locks it needs itself, and any other lock in a
  // result must come from the solver call under test.
  for (ScheduleSlot& slot : project.schedule_slots) slot.is_locked = false;
  return project;
}

using Position = std::tuple<std::optional<int64_t>, uint8_t, uint8_t, uint8_t>;

// Two timetables match when they hold the same lessons in the same cells, whatever the order of
// their slots; a lesson stored twice in one cell must appear twice on both sides. Rooms, slot ids
// and locks are not compared, and slots without an assignment id are left out.
std::multiset<Position> positions(const std::vector<ScheduleSlot>& slots,
                                  const std::function<bool(int64_t)>& keep) {
  std::multiset<Position> result;
  for (const ScheduleSlot& slot : slots) {
    if (slot.assignment_id && keep(*slot.assignment_id))
      result.insert({slot.assignment_id, slot.day, slot.session, slot.period});
  }
  return result;
}

// An unknown assignment gives 0, which differs from the subject id 1 the test looks for, so such a
// slot counts among the other subjects.
int64_t subject_of(const ProjectData& project, int64_t assignment_id) {
  for (const Assignment& a : project.assignments)
    if (a.id == assignment_id) return a.subject_id;
  return 0;
}

int64_t class_of(const ProjectData& project, int64_t assignment_id) {
  for (const Assignment& a : project.assignments)
    if (a.id == assignment_id) return a.class_id;
  return 0;
}

TEST(SolveForSubjects, AnEmptyListReturnsTheStoredTimetableWithItsLocks) {
  ProjectData project = solved_school(4);
  project.schedule_slots[0].is_locked = true;
  // The last argument asks for the chosen lessons to be locked afterwards. With nothing chosen it
  // must add no lock, so the count below stays at the one lock set above.
  SolveResult result = solve_for_subjects(project, {}, true);
  auto all = [](int64_t) { return true; };
  EXPECT_EQ(positions(result.slots, all), positions(project.schedule_slots, all));
  std::size_t locked =
      std::count_if(result.slots.begin(), result.slots.end(), [](const auto& s) { return s.is_locked; });
  EXPECT_EQ(locked, 1u);
}

TEST(SolveForSubjects, ReplacesTheChosenSubjectOnlyAndLocksItAfter) {
  ProjectData project = solved_school(6);
  // Take the mathematics periods out of the stored timetable.
  std::erase_if(project.schedule_slots,
                [&](const ScheduleSlot& s) { return subject_of(project, *s.assignment_id) == 1; });
  SolveResult result = solve_for_subjects(project, {1}, true);
  auto others = [&](int64_t id) { return subject_of(project, id) != 1; };
  // The expected side is the project after the removal, so a slot of another subject that was
  // moved, dropped or added breaks the match.
  EXPECT_EQ(positions(result.slots, others), positions(project.schedule_slots, others));
  EXPECT_EQ(result.placed_lessons, result.total_lessons);
  // Equality checks both directions: mathematics slots come back locked, and the rest stay
  // unlocked as solved_school left them.
  for (const ScheduleSlot& slot : result.slots)
    EXPECT_EQ(slot.is_locked, subject_of(project, *slot.assignment_id) == 1);
  // A full placement could also be reached by breaking a rule, so the hard rules are checked
  // separately. Comparing lists of texts makes a failure print the broken rules.
  SolverModel model = build_solver_model(project, true, false);
  EXPECT_EQ(testing::hard_violations(model, result.slots), std::vector<std::string>{});
}

TEST(SolveForClass, CompletesOneClassAndCountsItsPeriodsOnly) {
  ProjectData project = solved_school(6);
  // Class 2 loses days 0 to 2 and keeps whatever it has from day 3 on, so the solver has to build
  // around slots that are already there.
  std::erase_if(project.schedule_slots,
                [&](const ScheduleSlot& s) { return class_of(project, *s.assignment_id) == 2 && s.day < 3; });
  SolveResult result = solve_for_class(project, 2, 1);
  auto others = [&](int64_t id) { return class_of(project, id) != 2; };
  EXPECT_EQ(positions(result.slots, others), positions(project.schedule_slots, others));
  // The expected total is taken from the weekly demand of the class, which includes the periods
  // just erased; the stored slots no longer show them.
  uint64_t class_periods = 0;
  for (const Assignment& a : project.assignments)
    if (a.class_id == 2) class_periods += a.periods_per_week;
  EXPECT_EQ(result.total_lessons, class_periods);
  EXPECT_EQ(result.placed_lessons, class_periods);
  EXPECT_EQ(result.placement_rate, 100.0);
}

TEST(SolveForClass, AnUnknownClassGivesTheWholeStoredTimetable) {
  ProjectData project = solved_school(3);
  SolveResult result = solve_for_class(project, 999, 1);
  auto all = [](int64_t) { return true; };
  EXPECT_EQ(positions(result.slots, all), positions(project.schedule_slots, all));
  // The two figures are compared with each other, so the test does not depend on how many periods
  // the generated school has.
  EXPECT_EQ(result.total_lessons, result.placed_lessons);
}

TEST(SolveForHomeroom, PlacesTheMissingHomeroomPeriodsAtTheStartOfTheWeekAndLocksThem) {
  ProjectData project = generated_school(2);
  // Class 1's mathematics teacher is its homeroom teacher; one period of
  // mathematics a week, nothing else stored.
  const Assignment& maths = project.assignments[0];
  // The following lines treat classes[0] as the class of this assignment. Stopping here avoids
  // naming a homeroom teacher who does not teach that class.
  ASSERT_EQ(maths.class_id, 1);
  project.classes[0].homeroom_teacher_id = maths.teacher_id;
  // Shrinking the vector keeps its first element in place, so the reference maths stays valid.
  project.assignments.resize(1);
  project.assignments[0].periods_per_week = 1;
  project.subject_constraints.clear();
  // Both runs read the same project, so a difference in locks comes from the arguments. The run
  // with both flags off is checked for its slot count and lock, while the cell it chooses is left
  // open.
  SolveResult plain = solve_for_homeroom(project, false, false);
  SolveResult edge = solve_for_homeroom(project, true, true);
  ASSERT_EQ(edge.slots.size(), 1u);
  EXPECT_EQ(edge.slots[0].day, 0);
  // Periods 0 and 1 of day 0 both count as the start of the week.
  EXPECT_LE(edge.slots[0].period, 1);
  EXPECT_TRUE(edge.slots[0].is_locked);
  ASSERT_EQ(plain.slots.size(), 1u);
  EXPECT_FALSE(plain.slots[0].is_locked);
}

TEST(Optimize, KeepsLockedSlotsAndNeverLosesAPeriod) {
  ProjectData project = solved_school(5);
  for (std::size_t i = 0; i < project.schedule_slots.size(); i += 3)
    project.schedule_slots[i].is_locked = true;
  ScoringConfig config = default_scoring_config();
  config.time_limit_secs = 1;
  SolveResult result = auto_optimize(project, config);
  EXPECT_EQ(result.slots.size(), project.schedule_slots.size());
  // The stride must equal the one that set the locks (slots 0, 3, 6 and so on). The result is
  // searched rather than indexed, so its slots may come back in another order.
  for (std::size_t i = 0; i < project.schedule_slots.size(); i += 3) {
    const ScheduleSlot& locked = project.schedule_slots[i];
    EXPECT_TRUE(std::any_of(result.slots.begin(), result.slots.end(), [&](const ScheduleSlot& s) {
      return s.assignment_id == locked.assignment_id && s.day == locked.day && s.period == locked.period &&
             s.is_locked;
    }));
  }
  SolverModel model = build_solver_model(project, true, false);
  const PlacementState stored = build_initial_state(model, project);
  // The stored timetable is scored with the same config and the same total, which makes the two
  // scores comparable. Equality passes, because a run may find nothing better.
  EXPECT_GE(result.quality_score,
            quality_score(evaluate_timetable(model, stored, config).penalty, result.total_lessons));
}

TEST(Optimize, WorkersFollowTheProcessors) {
  // The count follows the processors between a floor of 2 and a cap of 8, so 6 stays 6. Zero,
  // which std::thread::hardware_concurrency returns when the number is unknown, gives 4 rather
  // than the floor.
  EXPECT_EQ(optimize_workers(1), 2u);
  EXPECT_EQ(optimize_workers(32), 8u);
  EXPECT_EQ(optimize_workers(0), 4u);
  EXPECT_EQ(optimize_workers(6), 6u);
}

TEST(Health, UsesTheDefaultWeightsWhateverTheProjectHolds) {
  ProjectData project = solved_school(4);
  const QualityBreakdown first = evaluate_timetable_health(project);
  // A repeated call has to agree with the first, so one evaluation must not influence the next.
  EXPECT_EQ(evaluate_timetable_health(project), first);
  SolverModel model = build_solver_model(project, true, false);
  const PlacementState stored = build_initial_state(model, project);
  EXPECT_EQ(first, evaluate_timetable(model, stored, default_scoring_config()).breakdown);
}

// Two days of two morning periods.  Teacher 1 (at most one period a day)
// teaches Toán to A (assignment 3) and B (assignment 4).  Stored: A Toán on
// day 1, B Toán at the only cell B has free, (0, 0, 0); Văn may have two
// periods a session, as B's three stored periods of it need.  The greedy re-solve
// puts A Toán on day 0, in A's first free cell, which shuts B Toán out by
// the teacher's day limit, a refusal the ejection chain cannot undo.
ProjectData day_limited_school() {
  testing::ProjectBuilder b(2, 2, 0);
  b.add_class(1, "A");
  b.add_class(2, "B");
  for (int64_t t = 1; t <= 3; ++t) b.add_teacher(t, "T" + std::to_string(t));
  b.add_subject(1, "Văn");
  b.add_subject(2, "Toán");
  b.teacher_rule(1).max_periods_per_day = 1;
  b.subject_rule(1).max_periods_per_session = 2;
  // The arguments are id, class, subject, teacher and periods a week. A needs 2 + 1 periods in its
  // four cells and B needs 3 + 1, so B has no cell to spare.
  b.assign(1, 1, 1, 2, 2);
  b.assign(2, 2, 1, 3, 3);
  b.assign(3, 1, 2, 1, 1);
  b.assign(4, 2, 2, 1, 1);
  b.slot(1, 0, 0, 0);
  b.slot(1, 1, 0, 0);
  b.slot(2, 0, 0, 1);
  b.slot(2, 1, 0, 0);
  b.slot(2, 1, 0, 1);
  b.slot(3, 1, 0, 1);
  b.slot(4, 0, 0, 0);
  return b.project;
}

TEST(PartialSolves, AReSolveNeverSavesFewerPlacedPeriods) {
  struct Case {
    const char* name;
    std::function<SolveResult(const ProjectData&)> solve;
  };
  const Case cases[] = {
      {"chosen subjects", [](const ProjectData& p) { return solve_for_subjects(p, {2}, false); }},
      {"chosen subjects, locked after",
       [](const ProjectData& p) { return solve_for_subjects(p, {2}, true); }},
      {"homeroom periods", [](const ProjectData& p) { return solve_for_homeroom(p, true, false); }},
      {"one class", [](const ProjectData& p) { return solve_for_class(p, 2, 1); }},
  };
  // The project is const and shared, so each case starts from the same complete timetable.
  const ProjectData project = day_limited_school();
  for (const Case& c : cases) {
    const SolveResult result = c.solve(project);
    // Seven is the whole school's demand, 2 + 3 + 1 + 1. The greedy outcome without B Toán would
    // leave six.
    EXPECT_EQ(result.slots.size(), 7u) << c.name;
    // The total depends on the case: a class solve counts that class alone, here 3 + 1 = 4
    // periods, although all seven slots are returned.
    EXPECT_EQ(result.placed_lessons, result.total_lessons) << c.name;
    EXPECT_EQ(result.placement_rate, 100.0) << c.name;
    EXPECT_TRUE(result.unplaced_items.empty()) << c.name;
    SolverModel model = build_solver_model(project, true, false);
    EXPECT_EQ(testing::hard_violations(model, result.slots), std::vector<std::string>{}) << c.name;
  }
}

}  // namespace
}  // namespace kestrova

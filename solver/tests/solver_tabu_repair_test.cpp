// The rule-aware blocker scan and the tabu repair of the last unplaced
// lessons.
#include <gtest/gtest.h>

#include <atomic>

#include "kestrova/solver/blocker_scan.hpp"
#include "kestrova/solver/construction.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/tabu_repair.hpp"
#include "solver_hard_checker.hpp"
#include "solver_test_fixture.hpp"
#include "solver_tight_school.hpp"

namespace kestrova {
namespace {

using testing::cell_of;
using testing::ProjectBuilder;

const std::atomic<bool> kNotCancelled{false};

SolveInstant far_future() { return SolveClock::now() + std::chrono::hours(1); }

// One class on one day of three morning periods.  Unit 0 is Toán (2 single
// periods), unit 1 its second period, unit 2 Văn by the same teacher.
ProjectBuilder rule_school() {
  ProjectBuilder builder(1, 3, 0);
  builder.add_class(1, "A", 10, "morning");
  builder.add_class(2, "B", 10, "morning");
  builder.add_teacher(1, "An");
  builder.add_subject(1, "Toán");
  builder.add_subject(2, "Văn");
  builder.assign(1, 1, 1, 1, 2);
  builder.assign(2, 2, 2, 1, 1);
  return builder;
}

// A cell refused by a counting rule, not by a clash: the occupancy scan
// finds nothing to remove there, the rule-aware scan names the lessons the
// rule counts, and with them gone the hard test accepts the unit.
TEST(RuleBlockerScan, NamesTheLessonsACountingRuleAddsUp) {
  struct Row {
    const char* rule;
    bool teacher_limit;   // else the subject's periods per session
    uint8_t placed_unit;  // placed at period 1
    uint8_t tested_unit;  // tested at period 3
  } rows[] = {
      {"one Toán period per session", false, 0, 1},
      {"teacher at most one period a day", true, 2, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    ProjectBuilder builder = rule_school();
    builder.subject_rule(1).max_periods_per_session = row.teacher_limit ? 2 : 1;
    if (row.teacher_limit) builder.teacher_rule(1).max_periods_per_day = 1;
    SolverModel model = builder.model();
    ASSERT_EQ(model.lessons.size(), 3u);
    PlacementState state = new_placement_state(model);
    place_lesson(state, model, row.placed_unit, cell_of(model, 0, 0, 0), std::nullopt);
    const uint32_t cell = cell_of(model, 0, 0, 2);
    ASSERT_FALSE(can_place_lesson(state, model, row.tested_unit, cell).placeable());

    std::optional<std::vector<uint32_t>> occupancy = scan_cell_blockers(state, model, row.tested_unit, cell);
    ASSERT_TRUE(occupancy);
    EXPECT_TRUE(occupancy->empty());

    const PlacementState before = state;
    RuleBlockerScan scan(model);
    std::vector<uint32_t> blockers;
    ASSERT_TRUE(scan.scan(state, row.tested_unit, cell, blockers));
    EXPECT_EQ(state, before);  // taken back bit for bit
    EXPECT_EQ(blockers, std::vector<uint32_t>{row.placed_unit});
    unplace_lesson(state, model, row.placed_unit);
    EXPECT_TRUE(can_place_lesson(state, model, row.tested_unit, cell).placeable());
  }
}

TEST(RuleBlockerScan, ListsOnlyWhatTheRuleNeedsAndRefusesWhatCannotBeFreed) {
  // Teacher An may teach two periods a day; A's two Toán periods and B's
  // Văn fill the day, so B's Văn tested in the last period needs one of
  // them out, not both.
  ProjectBuilder builder(1, 4, 0);
  builder.add_class(1, "A", 10, "morning");
  builder.add_class(2, "B", 10, "morning");
  builder.add_teacher(1, "An");
  builder.add_subject(1, "Toán");
  builder.add_subject(2, "Văn");
  builder.assign(1, 1, 1, 1, 2);
  builder.assign(2, 2, 2, 1, 1);
  builder.subject_rule(1).max_periods_per_session = 2;
  builder.teacher_rule(1).max_periods_per_day = 2;
  SolverModel model = builder.model();
  PlacementState state = new_placement_state(model);
  place_lesson(state, model, 0, cell_of(model, 0, 0, 0), std::nullopt);
  place_lesson(state, model, 1, cell_of(model, 0, 0, 1), std::nullopt);
  RuleBlockerScan scan(model);
  std::vector<uint32_t> blockers;
  ASSERT_TRUE(scan.scan(state, 2, cell_of(model, 0, 0, 3), blockers));
  EXPECT_EQ(blockers.size(), 1u);

  // Both Toán periods locked in place: nothing may be taken out.
  builder.slot(1, 0, 0, 0, true);
  builder.slot(1, 0, 0, 1, true);
  SolverModel locked = builder.model();
  PlacementState fixed_state = new_placement_state(locked);
  for (std::size_t unit = 0; unit < locked.lessons.size(); ++unit) {
    const LessonUnit& lesson = locked.lessons[unit];
    if (lesson.fixed) place_lesson(fixed_state, locked, unit, lesson.fixed_cell, lesson.fixed_room);
  }
  std::size_t van = 0;
  while (locked.lessons[van].fixed) ++van;
  RuleBlockerScan locked_scan(locked);
  EXPECT_FALSE(locked_scan.scan(fixed_state, van, cell_of(locked, 0, 0, 3), blockers));
}

// A planted school with a complete timetable, every cell taught: a
// construction attempt leaves lessons unplaced, the tabu repair places them
// all without breaking a hard rule.
TEST(TabuRepair, CompletesWhatAConstructionAttemptLeftUnplaced) {
  const testing::TightSchool school = testing::planted_tight_school(24, 100, 1002);
  const SolverModel model = build_solver_model(school.project, true, false);
  EXPECT_EQ(testing::hard_violations(model, school.planted), std::vector<std::string>{});
  EXPECT_EQ(school.planted.size(), total_periods(model));
  uint64_t seed = 1;
  PlacementState attempt = construct_timetable(model, nullptr, seed, far_future(), kNotCancelled);
  while (placed_periods(model, attempt) == total_periods(model) && seed < 40)
    attempt = construct_timetable(model, nullptr, ++seed, far_future(), kNotCancelled);
  ASSERT_LT(placed_periods(model, attempt), total_periods(model)) << "every attempt complete";

  TabuRepair repair(model, attempt, 99);
  std::atomic<bool> complete{false};
  repair.run(far_future(), kNotCancelled, complete, 200000);
  EXPECT_EQ(repair.best_unplaced_periods(), 0u) << repair.steps() << " steps";
  EXPECT_TRUE(complete.load());
  EXPECT_EQ(placed_periods(model, repair.best()), total_periods(model));
  EXPECT_EQ(testing::hard_violations(model, repair.best()), std::vector<std::string>{});
}

TEST(TabuRepair, StopsAtTheDeadlineAndTheFlagsAndKeepsItsStart) {
  const testing::TightSchool school = testing::planted_tight_school(8, 100, 7);
  const SolverModel model = build_solver_model(school.project, true, false);
  PlacementState start = new_placement_state(model);
  const std::atomic<bool> cancelled{true};
  for (int which = 0; which < 3; ++which) {
    TabuRepair repair(model, start, 5);
    std::atomic<bool> stop{which == 2};
    repair.run(which == 0 ? SolveClock::now() : far_future(), which == 1 ? cancelled : kNotCancelled, stop);
    EXPECT_EQ(repair.steps(), 0u) << which;
    EXPECT_EQ(repair.best(), start);
  }
}

}  // namespace
}  // namespace kestrova

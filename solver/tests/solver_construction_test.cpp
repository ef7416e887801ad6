// Construction attempts, the ejection chain and the undo log under them.
#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "kestrova/solver/blocker_scan.hpp"
#include "kestrova/solver/construction.hpp"
#include "kestrova/solver/ejection_chain.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/initial_placement.hpp"
#include "solver_hard_checker.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::generated_school;
using testing::hard_violations;
using testing::random_school;

// Shared by the attempts that must run to their own end; being const, it can never turn true
// halfway through a test.
const std::atomic<bool> kNotCancelled{false};

// An hour is far longer than these small schools need, so the clock does not cut an attempt short.
// The tests that compare two runs depend on that: a deadline reached at different points would
// give different timetables for one seed.
SolveInstant far_future() { return SolveClock::now() + std::chrono::hours(1); }

// Each school is built twice from its stored timetable and twice from nothing, and the whole
// states are compared, not just the cells of the lessons.
TEST(Construction, SameModelStartAndSeedGiveTheSameTimetable) {
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    testing::ProjectBuilder school = random_school(rng);
    SolverModel model = school.model();
    const PlacementState start = build_initial_state(model, school.project);
    // Drawn once and kept: calling rng() inside each construct_timetable call would hand the two
    // runs different seeds.
    const uint64_t seed = rng();
    PlacementState first = construct_timetable(model, &start, seed, far_future(), kNotCancelled);
    PlacementState second = construct_timetable(model, &start, seed, far_future(), kNotCancelled);
    EXPECT_EQ(first, second) << "school " << round;
    PlacementState fresh_a = construct_timetable(model, nullptr, seed, far_future(), kNotCancelled);
    PlacementState fresh_b = construct_timetable(model, nullptr, seed, far_future(), kNotCancelled);
    EXPECT_EQ(fresh_a, fresh_b) << "school " << round;
  }
}

TEST(Construction, DifferentSeedsExploreDifferentTimetables) {
  ProjectData project = generated_school(8);
  SolverModel model = build_solver_model(project, true, false);
  PlacementState a = construct_timetable(model, nullptr, 1, far_future(), kNotCancelled);
  PlacementState b = construct_timetable(model, nullptr, 2, far_future(), kNotCancelled);
  // Only the cells are compared, so two timetables that differ in nothing but their rooms would
  // count as the same here.
  EXPECT_NE(a.lesson_cell, b.lesson_cell);
}

TEST(Construction, AGeneratedSchoolIsPlacedCompletelyWithoutHardViolations) {
  ProjectData project = generated_school(12);
  SolverModel model = build_solver_model(project, true, false);
  PlacementState state = construct_timetable(model, nullptr, 7, far_future(), kNotCancelled);
  // The count comes first because the check below looks for clashes only among what is placed; a
  // state with nothing placed could pass it.
  EXPECT_EQ(placed_periods(model, state), total_periods(model));
  EXPECT_EQ(hard_violations(model, state), std::vector<std::string>{});
}

TEST(Construction, EveryPlacementPassesTheIndependentCheckOnRandomSchools) {
  std::mt19937 rng(5);
  for (int round = 0; round < 60; ++round) {
    testing::ProjectBuilder school = random_school(rng);
    // No stored timetable and no pinned combined lessons: both are placed
    // without a test and may clash on purpose.
    school.project.schedule_slots.clear();
    // Only the pins go; the combined lessons themselves stay and are placed by the search like the
    // others.
    for (CombinedAssignment& combined : school.project.combined_assignments) combined.fixed_slots.clear();
    SolverModel model = school.model();
    PlacementState state = construct_timetable(model, nullptr, rng(), far_future(), kNotCancelled);
    EXPECT_EQ(hard_violations(model, state), std::vector<std::string>{}) << "school " << round;
  }
}

TEST(Construction, ACancelledAttemptReturnsTheStartingState) {
  ProjectData project = generated_school(4);
  SolverModel model = build_solver_model(project, true, false);
  // Set before the call, so the attempt finds it raised from the outset and has to hand back the
  // start it was given, here a timetable with nothing placed.
  const std::atomic<bool> cancelled{true};
  PlacementState start = new_placement_state(model);
  PlacementState state = construct_timetable(model, &start, 3, far_future(), cancelled);
  EXPECT_EQ(state, start);
}

// A class without assignments yields no lessons. With a null start as well, the result has to
// equal a newly made state.
TEST(Construction, AModelWithoutUnitsReturnsTheStart) {
  testing::ProjectBuilder school;
  school.add_class(1, "6A");
  SolverModel model = school.model();
  PlacementState state = construct_timetable(model, nullptr, 3, far_future(), kNotCancelled);
  EXPECT_EQ(state, new_placement_state(model));
}

// The tables of every random school after random logged changes, rolled
// back: equal to the snapshot, stored clashes included.
TEST(UndoLog, RollBackRestoresTheStateBitForBit) {
  std::mt19937 rng(21);
  for (int round = 0; round < 80; ++round) {
    testing::ProjectBuilder school = random_school(rng);
    SolverModel model = school.model();
    PlacementState state = build_initial_state(model, school.project);
    // Both distributions below end at size - 1, which for an unsigned zero wraps to the largest
    // value and would give indexes far outside the tables.
    if (model.lessons.empty() || model.cell_count() == 0) continue;
    const PlacementState before = state;
    PlacementUndoLog log;
    std::uniform_int_distribution<std::size_t> pick_unit(0, model.lessons.size() - 1);
    std::uniform_int_distribution<std::size_t> pick_cell(0, model.cell_count() - 1);
    // The changes are deliberately unchecked: a unit may be taken out while not placed, placed
    // again while placed, or put on top of another. The log has to undo these too, in reverse
    // order.
    for (int change = 0; change < 30; ++change) {
      const std::size_t unit = pick_unit(rng);
      if (rng() % 2) {
        unplace_lesson(state, model, unit, log);
      } else {
        std::optional<uint32_t> room;
        // Half of the placements name no room; the others take an index from 0 to room_count - 1.
        // The count is tested first, as a remainder by zero is undefined.
        if (model.room_count > 0 && rng() % 2) room = static_cast<uint32_t>(rng() % model.room_count);
        place_lesson(state, model, unit, pick_cell(rng), room, log);
      }
    }
    // An empty mark stands for the start of the log, so every change is undone and nothing is left
    // in it.
    roll_back(state, log, {});
    EXPECT_EQ(state, before) << "school " << round;
    EXPECT_TRUE(log.empty());
  }
}

TEST(UndoLog, RollBackToAMarkKeepsTheEarlierChanges) {
  ProjectData project = generated_school(2);
  SolverModel model = build_solver_model(project, true, false);
  PlacementState state = new_placement_state(model);
  PlacementUndoLog log;
  place_lesson(state, model, 0, 0, std::nullopt, log);
  const PlacementState after_first = state;
  const PlacementUndoLog::Mark mark = log.mark();
  place_lesson(state, model, 1, 1, std::nullopt, log);
  // This takes out the unit placed before the mark, so the rollback must put it back as well as
  // remove unit 1.
  unplace_lesson(state, model, 0, log);
  roll_back(state, log, mark);
  EXPECT_EQ(state, after_first);
}

TEST(EjectionChain, AFailedChainLeavesTheStateUnchanged) {
  std::mt19937 rng(8);
  int failures = 0, successes = 0;
  for (int round = 0; round < 120; ++round) {
    testing::ProjectBuilder school = random_school(rng);
    SolverModel model = school.model();
    const PlacementState start = build_initial_state(model, school.project);
    PlacementState state = construct_timetable(model, &start, rng(), far_future(), kNotCancelled);
    EjectionChain chain(model);
    ChaCha12 random(rng());
    for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
      // Only units the construction left over are tried; fixed ones are not the chain's to place.
      if (state.placed(unit) || model.lessons[unit].fixed) continue;
      const PlacementState before = state;
      // The list starts with one entry of the caller's, so the check after the call shows that the
      // chain removes whatever it added, whether it succeeds or fails.
      std::vector<uint32_t> tabu = {999999};
      // The depth runs from 1 to 4.
      const bool placed = chain.eject_and_place(state, unit, 1 + rng() % 4, tabu, random);
      EXPECT_EQ(tabu, std::vector<uint32_t>{999999});
      if (placed) {
        ++successes;
        EXPECT_TRUE(state.placed(unit));
        // Blockers may change cells, but each unit placed before must still be placed somewhere.
        for (std::size_t other = 0; other < model.lessons.size(); ++other) {
          if (before.placed(other)) {
            EXPECT_TRUE(state.placed(other)) << "a blocker was lost";
          }
        }
      } else {
        ++failures;
        EXPECT_EQ(state, before) << "school " << round << " unit " << unit;
      }
    }
  }
  // Without a failure in the 120 schools, the comparison with the earlier state would never have
  // run.
  EXPECT_GT(failures, 0);
  EXPECT_GT(successes + failures, 0);
}

// A unit whose only cell is taken by one single: the chain pushes it away.
TEST(EjectionChain, PushesASingleBlockerToAnotherCell) {
  // One day of two periods. Both lessons belong to 6A, so they cannot share a cell, and Văn's
  // teacher is blocked in the second period, which leaves Văn only the first.
  testing::ProjectBuilder school(1, 2, 0);
  school.add_class(1, "6A");
  school.add_teacher(1, "A");
  school.add_teacher(2, "B");
  school.add_subject(1, "Toán");
  school.add_subject(2, "Văn");
  school.assign(1, 1, 1, 1, 1);
  school.assign(2, 1, 2, 2, 1);
  BlockedSlot blocked;
  blocked.target_type = "teacher";
  blocked.target_id = 2;
  blocked.day = 0;
  blocked.session = 0;
  blocked.period = 1;
  school.project.blocked_slots.push_back(blocked);
  SolverModel model = school.model();
  PlacementState state = new_placement_state(model);
  // Toán takes the one period Văn can have.
  place_lesson(state, model, 0, testing::cell_of(model, 0, 0, 0), std::nullopt);
  ASSERT_FALSE(can_place_lesson(state, model, 1, testing::cell_of(model, 0, 0, 0)).placeable());
  std::vector<uint32_t> tabu;
  ChaCha12 random(1);
  // Depth 2 is just enough: Văn takes period 0 and Toán, pushed out, moves to the free period 1.
  EXPECT_TRUE(eject_and_place(model, state, 1, 2, tabu, random));
  EXPECT_EQ(state.lesson_cell[1], testing::cell_of(model, 0, 0, 0));
  EXPECT_EQ(state.lesson_cell[0], testing::cell_of(model, 0, 0, 1));
  // With depth 1 the blocker would have to move at depth 0: no.
  PlacementState again = new_placement_state(model);
  place_lesson(again, model, 0, testing::cell_of(model, 0, 0, 0), std::nullopt);
  const PlacementState before = again;
  EXPECT_FALSE(eject_and_place(model, again, 1, 1, tabu, random));
  EXPECT_EQ(again, before);
}

TEST(EjectionChain, DepthZeroDrawsNothing) {
  ProjectData project = generated_school(2);
  SolverModel model = build_solver_model(project, true, false);
  PlacementState state = new_placement_state(model);
  std::vector<uint32_t> tabu;
  // Two generators with one seed give the same next number only if the chain drew nothing from the
  // first.
  ChaCha12 random(5), untouched(5);
  EXPECT_FALSE(eject_and_place(model, state, 0, 0, tabu, random));
  EXPECT_EQ(random.next_u64(), untouched.next_u64());
}

}  // namespace
}  // namespace kestrova

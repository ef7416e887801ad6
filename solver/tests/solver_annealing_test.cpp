// Annealing: delta scoring against full evaluation, and what a move keeps.
#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "kestrova/solver/annealing.hpp"
#include "kestrova/solver/construction.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/initial_placement.hpp"
#include "kestrova/solver/score_ledger.hpp"
#include "kestrova/solver/scoring.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::random_school;

// Checks that scoring only what a change touched agrees exactly with scoring the whole timetable,
// and that annealing keeps its promises about time, steps and fixed units. Random schools are
// partly filled by construction, then changed either one placement at a time through the ledger or
// by whole annealing attempts. The generators have fixed seeds, so a failing round can be run
// again. This flag is never set, which leaves attempts free to run to their own end.
const std::atomic<bool> kNotCancelled{false};

// An hour is far more than an attempt needs, so the step counts checked below depend on the
// attempt and not on the speed of the machine.
SolveInstant far_future() { return SolveClock::now() + std::chrono::hours(1); }

// Random settings: each group of terms on or off, random weights.
ScoringConfig random_config(std::mt19937& rng) {
  ScoringConfig config = default_scoring_config();
  // Each switch is on three times in four, so terms are mostly scored together while each is also
  // left out in some rounds.
  config.phase_balance_sessions = rng() % 4 != 0;
  config.phase_compact_days = rng() % 4 != 0;
  config.phase_reduce_gaps = rng() % 4 != 0;
  config.phase_class_quality = rng() % 4 != 0;
  SoftWeights& w = config.soft_weights;
  // The weights span the whole uint8_t range, 0 to 255, so a term can be switched on and still
  // have weight zero.
  for (uint8_t* weight : {&w.teacher_gaps, &w.single_session, &w.compact_days, &w.fairness_index,
                          &w.teacher_preferences, &w.subject_spread, &w.heavy_subject_balance})
    *weight = static_cast<uint8_t>(rng() % 256);
  return config;
}

// A random school placed partly from its stored timetable and partly by a
// construction attempt, so the annealing has units to move.
struct Case {
  testing::ProjectBuilder school;
  SolverModel model;
  PlacementState state;
};

Case random_case(std::mt19937& rng) {
  Case c{random_school(rng), {}, {}};
  c.model = c.school.model(true, rng() % 2 == 0);
  const PlacementState stored = build_initial_state(c.model, c.school.project);
  c.state = construct_timetable(c.model, &stored, rng(), far_future(), kNotCancelled);
  return c;
}

TEST(ScoreLedger, FollowsEveryChangeExactlyAsAFullEvaluation) {
  std::mt19937 rng(31);
  for (int round = 0; round < 60; ++round) {
    Case c = random_case(rng);
    // Without units, size() - 1 would wrap around in pick_unit; without cells, the modulo below
    // would divide by zero.
    if (c.model.lessons.empty() || c.model.cell_count() == 0) continue;
    const ScoringConfig config = random_config(rng);
    ScoreLedger ledger(c.model, config);
    // The ledger has to start level with the state, because each later rescore is told only which
    // unit changed.
    ASSERT_EQ(ledger.reset(c.state), evaluate_timetable(c.model, c.state, config).penalty);
    std::uniform_int_distribution<std::size_t> pick_unit(0, c.model.lessons.size() - 1);
    for (int change = 0; change < 40; ++change) {
      const uint32_t unit = static_cast<uint32_t>(pick_unit(rng));
      const int64_t before = ledger.penalty();
      PlacementUndoLog log;
      // One change in three removes the unit. The others put it in any cell, with no check that it
      // may lie there, so the ledger is also held to the full evaluation on timetables that break
      // hard rules.
      if (rng() % 3 == 0) {
        unplace_lesson(c.state, c.model, unit, log);
      } else {
        std::optional<uint32_t> room;
        if (c.model.room_count > 0 && rng() % 2) room = static_cast<uint32_t>(rng() % c.model.room_count);
        place_lesson(c.state, c.model, unit, rng() % c.model.cell_count(), room, log);
      }
      EXPECT_EQ(ledger.rescore(c.state, {unit}), evaluate_timetable(c.model, c.state, config).penalty)
          << "school " << round << " change " << change;
      // About half of the changes are taken back, the state through its log and the ledger through
      // revert. Both must be undone together, or the next rescore would work from a total that
      // belongs to another state.
      if (rng() % 2) {
        roll_back(c.state, log, {});
        ledger.revert();
        EXPECT_EQ(ledger.penalty(), before);
      }
    }
  }
}

TEST(Annealing, DeltaScoringEndsExactlyWhereFullEvaluationEnds) {
  std::mt19937 rng(47);
  // Two scorings that agree prove little if no lesson ever moves, so the rounds that changed a
  // cell are counted and at least one is required.
  int moved = 0;
  for (int round = 0; round < 25; ++round) {
    Case c = random_case(rng);
    const ScoringConfig config = random_config(rng);
    // Both attempts get the same seed and so draw alike for as long as they accept the same moves.
    // One wrong delta that flips a decision sends them apart, and the final states differ.
    const uint64_t seed = rng();
    AnnealOutcome delta =
        anneal_attempt(c.model, c.state, config, seed, far_future(), kNotCancelled, MoveScoring::Delta);
    AnnealOutcome full = anneal_attempt(c.model, c.state, config, seed, far_future(), kNotCancelled,
                                        MoveScoring::FullEvaluation);
    EXPECT_EQ(delta.penalty, full.penalty) << "school " << round;
    EXPECT_EQ(delta.state, full.state) << "school " << round;
    EXPECT_EQ(delta.steps, full.steps);
    EXPECT_EQ(delta.penalty, evaluate_timetable(c.model, delta.state, config).penalty);
    moved += delta.state.lesson_cell != c.state.lesson_cell;
  }
  EXPECT_GT(moved, 0) << "no attempt changed anything";
}

TEST(Annealing, KeepsEveryPlacedUnitPlacedAndFixedUnitsWhereTheyAre) {
  std::mt19937 rng(53);
  for (int round = 0; round < 30; ++round) {
    Case c = random_case(rng);
    const ScoringConfig config = default_scoring_config();
    AnnealOutcome outcome = anneal_attempt(c.model, c.state, config, rng(), far_future(), kNotCancelled);
    for (std::size_t unit = 0; unit < c.model.lessons.size(); ++unit) {
      // Compared both ways: a placed unit stays placed, and an unplaced one is not placed by
      // annealing either.
      EXPECT_EQ(outcome.state.placed(unit), c.state.placed(unit)) << "school " << round;
      if (c.model.lessons[unit].fixed) {
        EXPECT_EQ(outcome.state.lesson_cell[unit], c.state.lesson_cell[unit]);
      }
    }
    // The result may equal the starting penalty but not exceed it, whatever worse states were
    // passed through on the way.
    EXPECT_LE(outcome.penalty, evaluate_timetable(c.model, c.state, config).penalty);
  }
}

TEST(Annealing, APassedDeadlineOrCancelReturnsTheGivenState) {
  std::mt19937 rng(3);
  Case c = random_case(rng);
  const ScoringConfig config = default_scoring_config();
  const int64_t penalty = evaluate_timetable(c.model, c.state, config).penalty;
  // A deadline of now has already come when the attempt looks at the clock, so no step runs, yet
  // the penalty returned must still be that of the given state. The cancel case below keeps the
  // far deadline, so only the flag can stop it.
  AnnealOutcome late = anneal_attempt(c.model, c.state, config, 1, SolveClock::now(), kNotCancelled);
  EXPECT_EQ(late.state, c.state);
  EXPECT_EQ(late.penalty, penalty);
  EXPECT_EQ(late.steps, 0u);
  const std::atomic<bool> cancelled{true};
  AnnealOutcome stopped = anneal_attempt(c.model, c.state, config, 1, far_future(), cancelled);
  EXPECT_EQ(stopped.state, c.state);
}

TEST(Annealing, NothingMovableReturnsAtOnce) {
  testing::ProjectBuilder school;
  school.add_class(1, "6A");
  school.add_teacher(1, "A");
  school.add_subject(1, "Toán");
  school.assign(1, 1, 1, 1, 2);
  SolverModel model = school.model();
  // The model has lessons but the state places none of them, so there is no unit to move.
  PlacementState empty = new_placement_state(model);
  AnnealOutcome outcome =
      anneal_attempt(model, empty, default_scoring_config(), 9, far_future(), kNotCancelled);
  EXPECT_EQ(outcome.state, empty);
  EXPECT_EQ(outcome.steps, 0u);
}

// A window longer than one attempt's 25,000 steps is used: further
// attempts start from the best state met, each with a new seed, and the
// first attempt is the single attempt it always was.
TEST(AnnealingRun, GoesOnFromItsBestStateWhileTimeAllows) {
  std::mt19937 rng(71);
  Case c = random_case(rng);
  const ScoringConfig config = default_scoring_config();
  AnnealOutcome single = anneal_attempt(c.model, c.state, config, 17, far_future(), kNotCancelled);
  // The step totals below rest on this school giving a full attempt; one with nothing to move
  // would end at zero steps.
  ASSERT_EQ(single.steps, 25000u);

  AnnealRun one = anneal_until(c.model, c.state, config, 17, far_future(), kNotCancelled, 1);
  EXPECT_EQ(one.attempts, 1u);
  EXPECT_EQ(one.best.state, single.state);
  EXPECT_EQ(one.best.penalty, single.penalty);

  AnnealRun three = anneal_until(c.model, c.state, config, 17, far_future(), kNotCancelled, 3);
  EXPECT_EQ(three.attempts, 3u);
  // The steps add up over the attempts, 3 x 25,000, although the state returned is that of the
  // best one.
  EXPECT_EQ(three.best.steps, 75000u);
  EXPECT_LE(three.best.penalty, single.penalty);
  // The second attempt started where the first ended, with its own seed.
  AnnealOutcome second =
      anneal_attempt(c.model, single.state, config, anneal_restart_seed(17, 1), far_future(), kNotCancelled);
  // This is an upper bound and not an equality, since the third attempt may find something better
  // still.
  EXPECT_LE(three.best.penalty, std::min(single.penalty, second.penalty));
  // A restart that reused the first seed, or the seed of another restart, would repeat the same
  // draws.
  EXPECT_NE(anneal_restart_seed(17, 1), 17u);
  EXPECT_NE(anneal_restart_seed(17, 1), anneal_restart_seed(17, 2));
}

// A window that ends inside the first attempt gives what that attempt gave.
TEST(AnnealingRun, ATinyWindowRunsOneAttemptOnly) {
  std::mt19937 rng(72);
  Case c = random_case(rng);
  const ScoringConfig config = default_scoring_config();
  AnnealRun late = anneal_until(c.model, c.state, config, 5, SolveClock::now(), kNotCancelled);
  // The first attempt is counted even when the deadline leaves it no step.
  EXPECT_EQ(late.attempts, 1u);
  EXPECT_EQ(late.best.state, c.state);
  EXPECT_EQ(late.best.steps, 0u);
  const std::atomic<bool> cancelled{true};
  AnnealRun stopped = anneal_until(c.model, c.state, config, 5, far_future(), cancelled);
  EXPECT_EQ(stopped.attempts, 1u);
  EXPECT_EQ(stopped.best.state, c.state);
}

TEST(Annealing, HotListHoldsTheLessonsAroundATeachersGapAndLonelyPeriods) {
  testing::ProjectBuilder school(1, 5, 0);
  school.add_class(1, "6A");
  school.add_class(2, "6B");
  school.add_teacher(1, "A");
  school.add_teacher(2, "B");
  school.add_subject(1, "Toán");
  school.assign(1, 1, 1, 1, 1);  // A at period 0 ...
  school.assign(2, 2, 1, 1, 1);  // ... and at period 2: a gap
  school.assign(3, 1, 1, 2, 1);  // B at periods 2 and 3 in a row
  school.assign(4, 2, 1, 2, 1);
  SolverModel model = school.model();
  PlacementState state = new_placement_state(model);
  place_lesson(state, model, 0, testing::cell_of(model, 0, 0, 0), std::nullopt);
  place_lesson(state, model, 1, testing::cell_of(model, 0, 0, 2), std::nullopt);
  place_lesson(state, model, 2, testing::cell_of(model, 0, 0, 2), std::nullopt);
  place_lesson(state, model, 3, testing::cell_of(model, 0, 0, 3), std::nullopt);
  // Units 0 and 1 stand on either side of teacher A's idle period 1. Class 6A is idle there too,
  // between units 0 and 2, but unit 2 is not expected: a gap of the class does not make a lesson
  // hot.
  std::vector<uint32_t> hot = collect_hot_lessons(model, state);
  // Sorted because the order of the list is not under test.
  std::sort(hot.begin(), hot.end());
  EXPECT_EQ(hot, (std::vector<uint32_t>{0, 1}));
}

}  // namespace
}  // namespace kestrova

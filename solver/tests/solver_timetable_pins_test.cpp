// solver_timetable_pins_test.cpp - fingerprints of what the solver answers
// today, so that a change meant to leave its answers alone (a faster reading
// of the same facts) is seen to do so.
//
// Two kinds of pin.  The readers of a timetable: on random small schools
// with every kind of rule, filled by a seeded greedy pass, every hard-test
// verdict and slot cost of every unit at every cell (with the unit lifted
// out, and once more still in place), every unit's explanation as if it were
// unplaced, and the scorer's report.  The search: construction, repair and
// annealing of generated schools and of random schools at fixed seeds,
// bounded by work rather than by time, fingerprinted slot by slot.
//
// A pin that fails after a change that was meant to alter the solver's
// answers is updated with the new value the failure prints; one that fails
// after a change that was not is a fault.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <string_view>

#include "kestrova/solver/annealing.hpp"
#include "kestrova/solver/build_model.hpp"
#include "kestrova/solver/build_result.hpp"
#include "kestrova/solver/construction.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/scoring.hpp"
#include "kestrova/solver/slot_cost.hpp"
#include "kestrova/solver/tabu_repair.hpp"
#include "kestrova/util/chacha12.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

// FNV-1a over the values fed to it.
struct Fingerprint {
  uint64_t value = 1469598103934665603ull;

  void add(uint64_t word) {
    for (int i = 0; i < 8; ++i) {
      value ^= (word >> (8 * i)) & 0xff;
      value *= 1099511628211ull;
    }
  }
  void add(std::string_view text) {
    add(text.size());
    for (char c : text) {
      value ^= static_cast<unsigned char>(c);
      value *= 1099511628211ull;
    }
  }
  void add(const std::optional<int64_t>& id) { add(id ? static_cast<uint64_t>(*id) + 1 : 0); }
};

void add_verdict(Fingerprint& print, const PlacementVerdict& verdict) {
  print.add(static_cast<uint64_t>(verdict.kind));
  print.add(verdict.room);
}

// Every answer the readers of a teacher's day give on one filled state.
uint64_t readers_fingerprint(const SolverModel& model, const PlacementState& filled) {
  Fingerprint print;
  const QualityReport report = evaluate_timetable(model, filled, default_scoring_config());
  print.add(static_cast<uint64_t>(report.penalty));
  print.add(report.breakdown.teacher_gaps);
  print.add(report.breakdown.soft_constraint_violations);
  print.add(report.breakdown.teacher_location_violations);
  print.add(report.breakdown.single_period_sessions);
  print.add(report.breakdown.teacher_active_sessions);
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    for (std::size_t cell = 0; cell < model.cell_count(); ++cell) {
      // Still in place: the test must not count the unit against itself.
      add_verdict(print, can_place_lesson(filled, model, unit, cell));
    }
    PlacementState state = filled;
    unplace_lesson(state, model, unit);
    for (std::size_t cell = 0; cell < model.cell_count(); ++cell) {
      add_verdict(print, can_place_lesson(state, model, unit, cell));
      print.add(static_cast<uint64_t>(slot_cost(model, state, unit, cell)));
    }
    print.add(explain_unplaced(model, state, unit));
  }
  return print.value;
}

// A seeded greedy fill with the hard test: each unit at the first cell of a
// shuffled order that takes it.
PlacementState greedy_fill(const SolverModel& model, uint64_t seed) {
  PlacementState state = new_placement_state(model);
  ChaCha12 random(seed);
  std::vector<std::size_t> cells(model.cell_count());
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = i;
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    random.shuffle(cells);
    for (std::size_t cell : cells) {
      PlacementVerdict verdict = can_place_lesson(state, model, unit, cell);
      if (!verdict.placeable()) continue;
      place_lesson(state, model, unit, cell, verdict.chosen_room());
      break;
    }
  }
  return state;
}

TEST(TimetablePins, TheReadersOfATimetableAnswerAsBefore) {
  std::mt19937 rng(4040);
  Fingerprint all;
  for (int round = 0; round < 200; ++round) {
    const ProjectData project = testing::random_school(rng).project;
    const SolverModel model = build_solver_model(project, true, false);
    all.add(readers_fingerprint(model, greedy_fill(model, 100 + round)));
  }
  EXPECT_EQ(all.value, 10743471651098369513ull);
}

// The search at a fixed seed, each step bounded by work rather than time so
// that a loaded machine gives the same answer: the construction rounds'
// attempt, a tabu repair of what it left, two annealing attempts, and the
// result with its explanations.
uint64_t solve_fingerprint(const ProjectData& project, uint64_t seed) {
  const SolverModel model = build_solver_model(project, true, false);
  const std::atomic<bool> cancel{false};
  const SolveInstant far = SolveClock::now() + std::chrono::hours(1);
  PlacementState state = construct_timetable(model, nullptr, seed, far, cancel);
  TabuRepair repair(model, state, seed + 1);
  std::atomic<bool> stop{false};
  repair.run(far, cancel, stop, 300);
  const AnnealRun run =
      anneal_until(model, repair.best(), default_scoring_config(), seed + 2, far, cancel, 2);
  const SolveResult result = build_solve_result(model, run.best.state, default_scoring_config(), 0);
  Fingerprint print;
  print.add(static_cast<uint64_t>(run.best.penalty));
  for (const ScheduleSlot& slot : result.slots) {
    print.add(slot.assignment_id);
    print.add(slot.combined_id);
    print.add(slot.day);
    print.add(slot.session);
    print.add(slot.period);
    print.add(slot.room_id);
  }
  for (const UnplacedItem& item : result.unplaced_items) {
    print.add(item.assignment_id);
    print.add(item.missing_count);
    print.add(item.reason);
  }
  return print.value;
}

// A generated school whose teachers mostly have wishes and rules, and
// whose classes sit at two locations with the laboratories at one.
ProjectData school_with_teacher_rules(int classes) {
  ProjectData project = testing::generated_school(classes);
  for (std::size_t c = 0; c < project.classes.size(); ++c) project.classes[c].location_id = 1 + c % 2;
  for (Room& room : project.rooms) room.location_id = 1;
  project.teacher_constraints.clear();
  for (std::size_t t = 0; t < project.teachers.size(); ++t) {
    if (t % 4 == 3) continue;
    TeacherConstraint row;
    row.teacher_id = project.teachers[t].id;
    row.weight = static_cast<uint8_t>(1 + t % 9);
    row.max_periods_per_day = static_cast<uint8_t>(3 + t % 3);
    row.max_consecutive_periods = t % 2 ? std::optional<uint8_t>(3) : std::nullopt;
    row.max_gaps_per_session = static_cast<uint8_t>(t % 2);
    row.max_lesson_plans_per_session = t % 3 == 0 ? std::optional<uint8_t>(2) : std::nullopt;
    row.max_periods_per_session_per_class = t % 5 == 0 ? std::optional<uint8_t>(2) : std::nullopt;
    row.max_days_per_week = t % 6 == 1 ? std::optional<uint8_t>(4) : std::nullopt;
    row.max_sessions_per_week = t % 6 == 2 ? std::optional<uint8_t>(5) : std::nullopt;
    row.min_periods_per_session = t % 7 == 0 ? std::optional<uint8_t>(2) : std::nullopt;
    row.one_location_per_session = t % 3 == 1;
    row.gap_between_locations = t % 3 == 2;
    row.no_two_location_moves = t % 2 == 0;
    row.avoid_first_period = t % 5 == 1;
    row.avoid_last_period = t % 5 == 2;
    row.soft_avoid_slots = {{static_cast<uint8_t>(t % 6), 0, static_cast<uint8_t>(t % 5)}};
    project.teacher_constraints.push_back(row);
  }
  return project;
}

TEST(TimetablePins, GeneratedSchoolsGetTheTimetablesTheyGotBefore) {
  struct Row {
    int classes;
    bool teacher_rules;
    uint64_t seed, fingerprint;
  } rows[] = {{4, false, 11, 4310042208879166442ull},   {8, false, 12, 6330444934694160313ull},
              {12, false, 13, 15250732996256310893ull}, {20, false, 14, 17766356343022893292ull},
              {8, true, 15, 7897626226637340520ull},    {16, true, 16, 2569755889556924261ull}};
  for (const Row& row : rows) {
    const ProjectData project =
        row.teacher_rules ? school_with_teacher_rules(row.classes) : testing::generated_school(row.classes);
    EXPECT_EQ(solve_fingerprint(project, row.seed), row.fingerprint)
        << row.classes << " classes" << (row.teacher_rules ? " with teacher rules" : "");
  }
}

TEST(TimetablePins, RandomSchoolsGetTheTimetablesTheyGotBefore) {
  std::mt19937 rng(4041);
  Fingerprint all;
  for (int round = 0; round < 12; ++round)
    all.add(solve_fingerprint(testing::random_school(rng).project, 200 + round));
  EXPECT_EQ(all.value, 16125119286985014483ull);
}

}  // namespace
}  // namespace kestrova

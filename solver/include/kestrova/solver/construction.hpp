// construction.hpp - one randomised construction of a whole timetable.
//
// An attempt copies the starting placement, shuffles the units still to be
// placed and sorts them hardest first (combined lessons, doubles, lessons
// needing a room, then the rest, fewest allowed cells first), places each at
// its cheapest free cell with a little random noise, rescues the ones that
// find none with the ejection chain, and retries the failures in up to 25
// repair passes, ending them after a pass that placed nothing (the state is
// then as it was, and later passes only reshuffled the same units).  One seed gives one timetable for a given model and start,
// unless a deadline or the cancel flag cuts the attempt short.
#pragma once

#include <atomic>
#include <cstdint>

#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/solve_clock.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova {

// Which units an attempt works on: not fixed and not yet placed.
bool is_unplaced_candidate(const LessonUnit& lesson, const PlacementState& state);

// Builds a timetable from `start` (or from the fixed units alone when it is
// null).  The repair passes stop at `deadline`; the greedy pass and the
// repairs also stop before their next unit at `hard_deadline` (the run's own
// time limit) or when `cancel` is raised, leaving the rest unplaced.
PlacementState construct_timetable(const SolverModel& model, const PlacementState* start, uint64_t seed,
                                   SolveInstant deadline, const std::atomic<bool>& cancel,
                                   SolveInstant hard_deadline = SolveInstant::max());

// The number of periods the state places (a double counts 2).
uint64_t placed_periods(const SolverModel& model, const PlacementState& state);
// The number of periods of all units.
uint64_t total_periods(const SolverModel& model);

}  // namespace kestrova

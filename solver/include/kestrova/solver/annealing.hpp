// annealing.hpp - improving a timetable by simulated annealing.
//
// An attempt moves placed, non-fixed units only: a swap of two units of one
// class and length, or a relocation to the cheapest of up to twelve random
// cells.  It never places an unplaced unit and never takes one out for good,
// so the placed count never drops.  Three picks in four come from the hot
// list, the units that take part in a teacher's problem.  Each move is
// scored by the change it makes (the score ledger), which gives exactly the
// penalty a full evaluation would.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "kestrova/records/solver_settings.hpp"
#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/solve_clock.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova {

struct AnnealOutcome {
  int64_t penalty = 0;  // of `state`, the lowest met
  PlacementState state;
  uint32_t steps = 0;  // steps run, for the benchmarks
};

// How a move is scored: by the parts it touches, or by a full evaluation of
// the whole timetable (kept to check the first against).
enum class MoveScoring : uint8_t { Delta, FullEvaluation };

// The given state is only read.  Stops after 25,000 steps, or at the first
// 50-step check that finds the deadline passed or the cancel flag raised.
AnnealOutcome anneal_attempt(const SolverModel& model, const PlacementState& start,
                             const ScoringConfig& config, uint64_t seed, SolveInstant deadline,
                             const std::atomic<bool>& cancel, MoveScoring scoring = MoveScoring::Delta);

// Attempts one after another while the deadline allows: the first is
// `anneal_attempt` with `seed` itself, and each further one starts from the
// best state met so far with a new seed, so a long window keeps buying
// quality instead of ending after one attempt's 25,000 steps.  Stops before
// an attempt when the deadline has passed, the cancel flag is raised or
// `max_attempts` have run.  `steps` counts the steps of every attempt.
struct AnnealRun {
  AnnealOutcome best;
  uint32_t attempts = 0;
};
AnnealRun anneal_until(const SolverModel& model, const PlacementState& start, const ScoringConfig& config,
                       uint64_t seed, SolveInstant deadline, const std::atomic<bool>& cancel,
                       uint32_t max_attempts = UINT32_MAX);

// The seed of a run's attempt after the first.
uint64_t anneal_restart_seed(uint64_t seed, uint32_t attempt);

// The non-fixed units in a teacher's problem (a gap, a one-period session,
// several locations in a session, two sessions on a one-session day, the
// last morning with the first afternoon period), each once.
std::vector<uint32_t> collect_hot_lessons(const SolverModel& model, const PlacementState& state);

}  // namespace kestrova

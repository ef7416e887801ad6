// tabu_repair.hpp - placing the last lessons of a nearly complete timetable.
//
// When the construction rounds leave a few lessons unplaced, the best state
// is repaired by a tabu search on the number of unplaced periods: each step
// takes an unplaced unit, puts it into the cell that costs the fewest
// periods to free (a free cell, or one whose blockers under every hard rule
// are taken out and become unplaced), and forbids each unit taken out to
// return to the cell it left for about 0.6 x (units unplaced) + 0-9 steps,
// so the search walks on instead of undoing its last move.  Moves that
// reach a new best are allowed even when forbidden.  The best state met is
// kept.  A worker owns one repair and its own generator, so the rounds
// before it draw exactly what they drew without it.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "kestrova/solver/blocker_scan.hpp"
#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/solve_clock.hpp"
#include "kestrova/solver/solver_model.hpp"
#include "kestrova/util/chacha12.hpp"

namespace kestrova {

class TabuRepair {
 public:
  TabuRepair(const SolverModel& model, const PlacementState& start, uint64_t seed);

  // Runs steps until every unit that has a cell at all is placed, the
  // deadline passes, `cancel` or `stop` is raised, or `max_steps` more steps
  // have run.  Raises `stop` when it placed everything it could.  May be
  // called again to go on.
  void run(SolveInstant deadline, const std::atomic<bool>& cancel, std::atomic<bool>& stop,
           uint64_t max_steps = UINT64_MAX);

  // The state with the fewest unplaced periods met so far (the earliest of
  // equals).
  const PlacementState& best() const { return best_; }
  uint64_t best_unplaced_periods() const { return best_unplaced_; }
  uint64_t steps() const { return step_; }

 private:
  void step();
  void remove_from_unplaced(uint32_t unit);

  const SolverModel& model_;
  ChaCha12 random_;
  PlacementState current_;
  PlacementState best_;
  uint64_t current_unplaced_ = 0;
  uint64_t best_unplaced_ = 0;
  uint64_t step_ = 0;
  // Units to place: not fixed, not placed, with at least one start cell.
  std::vector<uint32_t> unplaced_;
  // Per unit and cell: the first step at which the unit may return there.
  std::vector<uint64_t> tabu_until_;
  RuleBlockerScan scan_;
  std::vector<uint32_t> cells_, blockers_, chosen_blockers_;
  std::vector<std::pair<uint32_t, uint32_t>> left_cells_;  // (unit, cell it left) of the last move
  PlacementUndoLog log_;
};

}  // namespace kestrova

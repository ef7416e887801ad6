// ejection_chain.hpp - placing a unit by pushing the lessons in its way.
//
// When a unit finds no free cell, the chain tries its cells with one or two
// blockers: it takes the blockers out, puts the unit in, and places each
// blocker again the same way one level deeper.  A tabu list of the units
// placed on the current path keeps the chain from ejecting what it has just
// placed.  Every change goes through an undo log, so a failed try is taken
// back exactly and cheaply instead of restoring a copy of the whole state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/solver_model.hpp"
#include "kestrova/util/chacha12.hpp"

namespace kestrova {

// The chain with its scratch buffers; one per worker, reused for every call.
class EjectionChain {
 public:
  explicit EjectionChain(const SolverModel& model);

  // True when the unit ends up placed.  On false the state is exactly as it
  // was before the call.  `tabu` comes back as it was given.
  bool eject_and_place(PlacementState& state, std::size_t unit, unsigned depth, std::vector<uint32_t>& tabu,
                       ChaCha12& random);

 private:
  struct CellBlockers {
    uint32_t cell;
    uint32_t count;  // 99 for a cell held by something that cannot move
    std::array<uint32_t, 2> units;
  };
  bool place_or_eject(PlacementState& state, std::size_t unit, unsigned depth, std::vector<uint32_t>& tabu,
                      ChaCha12& random);
  // Buffers of one level of the chain.
  struct Level {
    std::vector<uint32_t> cells;
    std::vector<CellBlockers> blockers;
    std::vector<uint32_t> removed;
  };
  Level& level(unsigned depth);

  const SolverModel& model_;
  PlacementUndoLog log_;
  std::vector<Level> levels_;
};

// One call with fresh buffers, for callers that place a few units only.
bool eject_and_place(const SolverModel& model, PlacementState& state, std::size_t unit, unsigned depth,
                     std::vector<uint32_t>& tabu, ChaCha12& random);

// The start cells a unit may take, ascending.
void candidate_cells(const LessonUnit& lesson, std::vector<uint32_t>& cells);

}  // namespace kestrova

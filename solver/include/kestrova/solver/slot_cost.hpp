// slot_cost.hpp - a fast local price of one candidate cell for one unit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova {

// The price (lower is better) of starting the unit at the cell, among cells
// the hard-constraint test has already accepted: it looks at the unit's own
// position, its teachers' other lessons in that day and session, and their
// week.  It does not place the unit and changes nothing.  Both indices must
// be valid.
int64_t slot_cost(const SolverModel& model, const PlacementState& state, std::size_t unit, std::size_t cell);

}  // namespace kestrova

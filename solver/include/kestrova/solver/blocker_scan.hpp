// blocker_scan.hpp - which placed lessons stand in the way of a placement.
//
// When a unit cannot start at a cell because its classes, teachers or rooms
// are taken, the ejection chain asks which placed units would have to be
// removed to free the cell.  The scan looks at occupancy only (cells, clock
// times and the room choice), not at the counting rules of the hard test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova {

// The distinct blocking units in the order found (possibly none), or nothing
// when the cell cannot be freed by removing lessons: the unit cannot lie
// there at all, or a fixed lesson stands in the way.  Pure.
std::optional<std::vector<uint32_t>> scan_cell_blockers(const PlacementState& state, const SolverModel& model,
                                                        std::size_t unit, std::size_t start);

}  // namespace kestrova

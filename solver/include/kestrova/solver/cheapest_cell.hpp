// cheapest_cell.hpp - the cheapest cell, among given ones, where a unit can
// go now.
//
// Every greedy step of the searches (the construction rounds, the ejection
// chain's first try, the re-solves) picks a cell the same way: test each
// candidate with the hard test, price the placeable ones with slot_cost,
// keep the first of the lowest price.  The caller may add to a price (a
// random jitter, a preference of its own); that adjustment is asked for the
// placeable cells only and in the order given, so a caller drawing random
// numbers in it draws exactly as many, in the same order, as before.
#pragma once

#include <cstdint>
#include <optional>

#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/slot_cost.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova {

struct CheapestCell {
  uint32_t cell = 0;
  PlacementVerdict verdict;
};

// `visit_cells(consider)` calls `consider(cell)` for each candidate in
// order; `adjust(cell, cost)` answers the price to compare.
template <class VisitCells, class Adjust>
std::optional<CheapestCell> cheapest_free_cell(const SolverModel& model, const PlacementState& state,
                                               uint32_t unit, VisitCells&& visit_cells, Adjust&& adjust) {
  std::optional<CheapestCell> best;
  int64_t best_cost = 0;
  visit_cells([&](uint32_t cell) {
    PlacementVerdict verdict = can_place_lesson(state, model, unit, cell);
    if (!verdict.placeable()) return;
    const int64_t cost = adjust(cell, slot_cost(model, state, unit, cell));
    if (!best || cost < best_cost) {
      best = CheapestCell{cell, verdict};
      best_cost = cost;
    }
  });
  return best;
}

// The same over a list of cells, with the plain price.
template <class Cells>
std::optional<CheapestCell> cheapest_free_cell(const SolverModel& model, const PlacementState& state,
                                               uint32_t unit, const Cells& cells) {
  return cheapest_free_cell(
      model, state, unit,
      [&](auto consider) {
        for (uint32_t cell : cells) consider(cell);
      },
      [](uint32_t, int64_t cost) { return cost; });
}

}  // namespace kestrova

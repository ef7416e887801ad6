// build_result.hpp - the answer of every solve driver.
#pragma once

#include <cstdint>
#include <string>

#include "kestrova/records/solve_result.hpp"
#include "kestrova/records/solver_settings.hpp"
#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova {

// Turns the final state into schedule slots, the placed and total periods,
// the quality figures and one explained item per group of unplaced units.
// Reads the model and the state only; scores once with the settings given.
SolveResult build_solve_result(const SolverModel& model, const PlacementState& state,
                               const ScoringConfig& config, uint64_t elapsed_ms);

// The Vietnamese sentence saying what keeps an unplaced unit out of the
// timetable, from a scan of every cell against the current state.
std::string explain_unplaced(const SolverModel& model, const PlacementState& state, std::size_t unit);

}  // namespace kestrova

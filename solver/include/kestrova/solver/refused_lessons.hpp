// refused_lessons.hpp - placing anew the stored lessons the hard test
// refused where they stood.
//
// A solve that goes on from the stored timetable keeps only what the hard
// test allows (build_kept_state).  The drivers without construction rounds
// of their own (the optimisation run, the re-solves) place the refused
// lessons here before their own work, the way a re-solve places its
// selection: the cheapest feasible cell, else the ejection chain.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova {

// Doubles first, then the units with fewer allowed start cells; stable.
void sort_by_selection_order(const SolverModel& model, std::vector<uint32_t>& units);

// Places each unit in selection order at its cheapest feasible start (the
// first of equal costs in cell order), else by the ejection chain, which
// moves only units that are not fixed.  A fixed seed: one stored
// timetable gives one answer.  Units that find no place stay unplaced.
void place_refused_lessons(const SolverModel& model, PlacementState& state, std::vector<uint32_t> units);

}  // namespace kestrova

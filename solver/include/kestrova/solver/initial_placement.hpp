// initial_placement.hpp - the stored timetable as the first placement state.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrova/records/project_data.hpp"
#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova {

// Places the fixed units at their cells and every stored slot of the active
// scenario that matches a unit, exactly where it was stored and without any
// hard-constraint test, so a hand-edited timetable (clashes included) comes
// back as it was.  A double whose two stored periods were moved apart is
// split into two singles in the model, which is why the model is changed.
PlacementState build_initial_state(SolverModel& model, const ProjectData& project);

// The stored timetable as far as the hard test keeps it: the fixed units
// at their cells (without a test, as the planner locked them), then each
// unit at its stored cell in its stored room only where can_place_lesson
// allows it beside the units kept before it, in model order.  A double
// keeps two periods in a row: a stored pair, or one of its stored periods
// and the period beside it; it is split only so that one half lies beside
// a locked period of its lesson.  `refused` lists, ascending, the units the
// test refused where they were stored (and halves still to place), for the
// solve to place anew.
struct KeptTimetable {
  PlacementState state;
  std::vector<uint32_t> refused;
};
KeptTimetable build_kept_state(SolverModel& model, const ProjectData& project);

// For each locked period whose partner period is not locked, the lesson's
// unplaced double is split and one half placed beside it where the hard
// test allows.  Answers the singles appended to the model (the other
// halves, still to place).
std::vector<uint32_t> place_beside_locked_periods(SolverModel& model, PlacementState& state);

}  // namespace kestrova

// initial_placement.hpp - the stored timetable as the first placement state.
#pragma once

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

// A double split because one of its stored periods is missing keeps one
// single placed and the other free.  Places each such free single next to
// its placed half, before or after it in the same session, where the
// hard-constraint test allows, so that the lesson gets its double back.
// Not part of build_initial_state, which restores only what was stored.
void place_beside_split_partners(const SolverModel& model, PlacementState& state);

}  // namespace kestrova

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

}  // namespace kestrova

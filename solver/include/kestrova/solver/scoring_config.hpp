// scoring_config.hpp - the settings every search and score of a run is
// computed under.
//
// The full solve builds them from its SolveConfig (its weights, all four
// groups of terms on), the optimisation run takes the planner's, the health
// check and the re-solves use the defaults.  They have exactly the fields of
// the optimisation command's record, so they are that record; the solver
// names it for what it is to the solver.  The command keeps the record's own
// name, which its error texts carry.
#pragma once

#include "kestrova/records/solver_settings.hpp"

namespace kestrova {

using ScoringConfig = OptimizeConfig;

}  // namespace kestrova

// optimize.hpp - improving the stored timetable, and judging its health.
#pragma once

#include "kestrova/records/project_data.hpp"
#include "kestrova/records/solve_result.hpp"
#include "kestrova/records/solver_settings.hpp"

namespace kestrova {

// Parallel annealing of the stored timetable (locked slots stay) within the
// settings' time limit (1-60 s), scored with the settings given.  The seeds
// are fixed, so two runs make the same moves until a deadline intervenes.
SolveResult auto_optimize(const ProjectData& project, const ScoringConfig& config);

// The quality figures of the stored timetable under the default weights,
// whatever weights the user chose for a solve.  Changes nothing.
QualityBreakdown evaluate_timetable_health(const ProjectData& project);

// Annealing workers of an optimisation run for a processor count (0 =
// unknown).
uint64_t optimize_workers(unsigned processors);

}  // namespace kestrova

// scoring.hpp - the soft quality of one timetable.
//
// evaluate_timetable turns a placement into one penalty (lower is better)
// and the counts and 0-100 scores shown to the planner.  Hard rules are the
// placement test's business; the scorer only judges what is placed.  Every
// term lives in scoring.cpp, listed at the top of the file.
#pragma once

#include <cstdint>

#include "kestrova/records/solve_result.hpp"
#include "kestrova/records/solver_settings.hpp"
#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova {

struct QualityReport {
  int64_t penalty = 0;  // never negative
  QualityBreakdown breakdown;
};

// Pure: the same model, state and settings give the same report.
QualityReport evaluate_timetable(const SolverModel& model, const PlacementState& state,
                                 const ScoringConfig& config);

// The 0-100 quality figure of a penalty: 100 - 100 * penalty / (30 * total),
// clamped; 100 when there are no periods.
double quality_score(int64_t penalty, uint64_t total_periods);

// The scoring settings of the health check and the partial re-solves: all
// four groups of terms on and the default weights.
ScoringConfig default_scoring_config();

}  // namespace kestrova

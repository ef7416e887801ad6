// minimal_relaxations.hpp - at most three ranked relaxations of teacher and
// subject constraints for the periods the stored timetable leaves unplaced.
#pragma once

#include <vector>

#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova {

// Sums the missing periods per teacher and per subject, proposes the
// relaxations of the constraints that bear on them, and keeps the three of
// lowest impact (a stable order: teachers by ascending id, then subjects by
// ascending id, each with its candidates in a fixed order).  Empty when
// nothing is missing.  Never fails.
std::vector<RelaxationSuggestion> suggest_minimal_relaxations(const ProjectData& project);

// Sorts candidates by impact (stable), keeps the first three and numbers
// them: the n-th gets rank n and the id "relax-n".
std::vector<RelaxationSuggestion> number_relaxation_suggestions(std::vector<RelaxationSuggestion> candidates);

}  // namespace kestrova

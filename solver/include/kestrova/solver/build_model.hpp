// build_model.hpp - turning the open project into the solver's indexed problem.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "kestrova/records/project_data.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova {

// Builds the model of one solve run from the project's data, which are only
// read.  With keep_locked, every locked stored slot becomes a fixed single
// unit; with minimal_perturbation, the other stored slots become the units'
// previous cells.  Never fails: records the model cannot use are left out.
SolverModel build_solver_model(const ProjectData& project, bool keep_locked, bool minimal_perturbation);

// The number of disjoint pairs (c, next_cell(c)) among the cells, paired
// greedily in ascending cell order.
std::size_t count_locked_pairs(const std::vector<uint32_t>& cells, const std::vector<uint8_t>& next_cell);

// The subject constraint that governs a class's lessons of a subject, the
// one the model folds into the units: the class's own, else its class
// group's, else the general one; none when the subject has none of them.
const SubjectConstraint* governing_subject_constraint(const ProjectData& project, int64_t subject_id,
                                                      const SchoolClass& school_class);

// The per-session limit of a class's subject that the school stated (the
// class's or its group's row, the subject's value for the class's grade,
// the general row), or nothing when the model infers it from the class's
// sessions (one a session when the periods fit).
std::optional<uint8_t> stated_periods_per_session(const ProjectData& project, int64_t subject_id,
                                                  const SchoolClass& school_class);

}  // namespace kestrova

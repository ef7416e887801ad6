// partial_solve.hpp - re-solving part of the stored timetable.
//
// Each driver builds the problem from the stored timetable, freezes what
// must not move (turns it into fixed units of its own model), places the
// selected units one by one at their cheapest feasible cell with the
// ejection chain as fall-back, and reports.  Output slots keep the lock of
// the stored slot of the same lesson at the same cell; `lock_after` also
// locks what was re-solved.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrova/records/project_data.hpp"
#include "kestrova/records/solve_result.hpp"

namespace kestrova {

// Re-places every lesson of the chosen subjects (locked ones stay).
SolveResult solve_for_subjects(const ProjectData& project, const std::vector<int64_t>& subject_ids,
                               bool lock_after);

// Completes and improves the lessons of one class, within min(limit, 15) s
// (1 s for 0); the figures count the class's periods only.
SolveResult solve_for_class(const ProjectData& project, int64_t class_id, uint64_t time_limit_secs);

// Places the missing periods that homeroom teachers teach in their own
// classes, preferring the first periods of the week when asked.
SolveResult solve_for_homeroom(const ProjectData& project, bool prefer_edge_periods, bool lock_after);

}  // namespace kestrova

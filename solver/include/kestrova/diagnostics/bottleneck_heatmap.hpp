// bottleneck_heatmap.hpp - how closed each cell of the school week is
// before any lesson is placed.
#pragma once

#include <vector>

#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova {

// One entry per cell of the school's week, day by day, then morning,
// afternoon and evening, then period; per-grade period counts are not used.
// Counts distinct blocked teachers, classes and rooms (blocked periods and
// exceptions) and the teachers who would rather avoid the cell, and weighs
// them into a score of 0 to 100 with one decimal.  The placed lessons play
// no part.  Never fails.
std::vector<SlotPressure> compute_bottleneck_heatmap(const ProjectData& project);

}  // namespace kestrova

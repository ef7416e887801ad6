// validate_pcgd.hpp - the check of the teaching assignment before a solve.
//
// Reads the project's lessons, calendar, exceptions, blocked periods and
// limits and reports what cannot work however the solver places the
// lessons: lessons nobody teaches, classes, rooms, room groups and teachers
// asked for more periods than their free cells hold, teacher quotas and
// limits that the load breaks, double periods that cannot be formed, and
// assignments given twice; with one load row per teacher and per class.
#pragma once

#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova {

// The findings come in the order the check groups run: lessons without a
// teacher (assignment list, then combined lessons), classes (class list),
// main rooms, subject rooms and room groups (each by ascending id),
// teachers (teacher list), double periods (constraint list, classes in
// class-list order), then duplicate assignments.  Never fails; the project
// is only read.
PcgdReport validate_pcgd(const ProjectData& project);

}  // namespace kestrova

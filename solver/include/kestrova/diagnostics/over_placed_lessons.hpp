// over_placed_lessons.hpp - lessons stored with more periods than they ask.
//
// A timetable that holds a lesson more often than its assignment (or its
// combined lesson) asks is as wrong as one that holds it too seldom: the
// class sits through a period nobody planned and the teacher's load is
// overstated.  The extra periods never make up for another lesson's short
// ones, so the issue list names each such lesson as an error.
#pragma once

#include <vector>

#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova {

// Appends one "over-placed-{n}" (assignment) or "over-placed-comb-{n}"
// (combined lesson) error per lesson whose stored periods exceed its
// periods per week, in the order of the project's lists, numbered on from
// the issues already in the list.
void append_over_placed_lesson_issues(const ProjectData& project, std::vector<DiagnosticIssue>& issues);

}  // namespace kestrova

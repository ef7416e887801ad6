// diagnose_timetable.hpp - the issue list of the stored timetable.
//
// Lessons short of periods, classes and combined lessons with fewer double
// periods than asked for, and teachers who change site within a session,
// sit through idle periods or teach many first and last periods; several
// kinds carry a one-click fix.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova {

// The issues in the order the checks run: stored clashes, stored lessons
// the solver's hard test refuses where they stand, assignments short of periods,
// combined lessons short of periods, lessons placed more often than they ask, double periods of subject
// constraints, double periods of combined lessons, then teacher by teacher (sites, big gaps, many gaps, first
// and last periods), then lessons placed under an exception.  Ids number the issues by their position in the
// list.  Never fails; the project is only read.
std::vector<DiagnosticIssue> diagnose_timetable(const ProjectData& project);

// A timetable is valid when its issue list holds no error: no lesson short
// of periods or over them, no clash and no stored lesson that breaks a hard rule.
bool timetable_is_valid(const std::vector<DiagnosticIssue>& issues);

// Whether the issue list holds an error other than a lesson short of
// periods: a clash, a stored lesson that breaks a hard rule, a teacher at
// two sites.  Where the placement rate already says how complete a
// timetable is, this is the rest of what keeps it from being valid.
bool has_broken_rule_errors(const std::vector<DiagnosticIssue>& issues);

// The stored periods of one lesson grouped by (day, session).
using PeriodGroups = std::map<std::pair<uint8_t, uint8_t>, std::vector<uint8_t>>;

// The double periods the groups hold: in each session, consecutive periods
// paired from the first (1, 2, 3 holds one; 1, 2, 3, 4 two; 2, 2, 3 one);
// the sum stops at 255.
uint8_t count_double_periods(const PeriodGroups& groups);

}  // namespace kestrova

// stored_lesson_rules.hpp - stored lessons that the solver's hard test
// refuses where they stand.
//
// A timetable can be saved by hand, imported, or kept while the school's
// data changed underneath it (a class dropped its afternoon, a teacher got
// a limit, a subject a per-session rule).  The clash check sees only two
// lessons in one cell; every other hard rule is judged here by asking
// can_place_lesson about each stored lesson with the others in place, so
// the issue list calls broken exactly what the solver would refuse.
#pragma once

#include <vector>

#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova {

// Appends one "hard-{n}" error per stored lesson that breaks a hard rule
// other than a clash (the clash check names those) or an exception (a
// lesson under an exception has its own warning): a stored period outside
// the week its class attends, each lesson unit the hard test refuses at its
// stored cell, a double split into two periods apart, and a lesson that
// needs a room of a room group stored in a room outside that group.  The
// title names the lesson, its cell and the rule's Vietnamese label.
// Numbered on from the issues already in the list.
void append_stored_hard_rule_issues(const ProjectData& project, std::vector<DiagnosticIssue>& issues);

}  // namespace kestrova

// rule_lift.hpp - what lifting a broken rule means.
//
// A move the planner offers may break stored rules; accepting it lifts each
// of them, so the stored timetable never contradicts the stored rules.  The
// lists here are the one statement of which rules can be lifted and of the
// value each takes once lifted: the swap command stores that value, the
// move planner judges a plan against the project as it will be stored, and
// the hard test's rule search lifts a teacher's or a subject's rule the
// same way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova {

// The value a lifted field takes.
enum class LiftedValue : uint8_t {
  NoLimit,     // a limit without value
  Off,         // a yes/no rule switched off
  Zero,        // a count of zero
  NoCells,     // an empty list of cells or days
  AnySession,  // a session restriction to "any"
};

// One field of a constraint row that can be lifted: the name a broken
// constraint gives it, the stored column it lives in, and its lifted value.
struct RuleLift {
  std::string_view field;
  std::string_view column;
  LiftedValue value;
};

// The lift of a field of a teacher's or a subject's constraint row; nullptr
// for a field the lists do not hold.
const RuleLift* teacher_rule_lift(std::string_view field);
const RuleLift* subject_rule_lift(std::string_view field);

// Whether accepting a plan can lift the entry: a blocked period (removed),
// a class's session mode, a lesson's session choice, or a listed field of a
// teacher's or a subject's constraint row.
bool rule_can_be_lifted(const BrokenConstraint& entry);

// The session mode a class's lifted mode becomes: every session while the
// timetable stored with the change still places one of its lessons in the
// evening, else the two day sessions.
std::string lifted_session_mode(const ProjectData& project, const std::vector<ScheduleSlot>& timetable,
                                int64_t class_id);

// Lifts one field of a constraint row in place; false for a field the
// lists do not hold (the row is then unchanged).
bool lift_field(TeacherConstraint& row, std::string_view field);
bool lift_field(SubjectConstraint& row, std::string_view field);

// The project as the swap command leaves it once the entry is lifted, with
// `timetable` the timetable stored together with the change.  An entry that
// cannot be lifted, or whose record is gone, changes nothing.
void lift_rule(ProjectData& project, const std::vector<ScheduleSlot>& timetable,
               const BrokenConstraint& entry);

}  // namespace kestrova

// defaults.hpp - the default values of the data model.
//
// The record readers fill a few absent text fields from these functions,
// and a project without school settings starts from default_school_info().
// Each text default returns a fresh string so callers may keep or change it.
#pragma once

#include <string>

#include "kestrova/records/school.hpp"

namespace kestrova {

// SchoolInfo::timetable_number when the key is absent: "1".
std::string default_timetable_number();

// Teacher::employment_type when the key is absent: "co_huu".
std::string default_employment_type();

// Subject::category when the key is absent: "bat_buoc".
std::string default_subject_category();

// SubjectGroupConstraint::session_only when the key is absent: "any".
std::string default_session_only();

// GdptRunningClass::block_color when the key is absent: "#7c3aed".
std::string default_block_color();

// GdptRunningClass::mode when the key is absent: "level2".
std::string default_gdpt_mode();
// The same default under the name the elective-block records use.
std::string default_running_class_mode();

// The school settings of a new project, also used when a project's settings
// row is missing: "Trường học mới", level "thpt", six days, morning and
// afternoon of five periods each with the long break after the second, no
// clock times.
SchoolInfo default_school_info();

}  // namespace kestrova

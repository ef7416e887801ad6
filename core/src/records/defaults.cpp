// defaults.cpp - the default values of the data model.
//
// The record structs carry the same values as member initialisers (the
// generic reader keeps a defaulted member's initial value when its key is
// absent); these functions are the named form the rest of the program uses.
#include "kestrova/records/defaults.hpp"

namespace kestrova {

std::string default_timetable_number() { return "1"; }

std::string default_employment_type() { return "co_huu"; }

std::string default_subject_category() { return "bat_buoc"; }

std::string default_session_only() { return "any"; }

std::string default_block_color() { return "#7c3aed"; }

std::string default_gdpt_mode() { return "level2"; }

std::string default_running_class_mode() { return default_gdpt_mode(); }

// SchoolInfo's member initialisers are the new-project settings.
SchoolInfo default_school_info() { return SchoolInfo{}; }

}  // namespace kestrova

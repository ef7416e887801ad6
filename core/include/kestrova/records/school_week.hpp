// school_week.hpp - whether a cell or a target type exists in the school.
//
// Blocked periods, busy marks, exceptions and placed lessons all name a cell
// (day, session, period) and the first two a kind of target.  A cell outside
// the school's week or a kind nothing reads would be stored and then quietly
// ignored by the solver and every page, so the commands that store them
// refuse such values first, in words the planner can act on.
#pragma once

#include <cstdint>
#include <string_view>

#include "kestrova/records/school.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

// The cell lies in the week: a day below days_per_week, a session (0
// morning, 1 afternoon, 2 evening) the school holds, a period below that
// session's count.  Days, sessions and periods are counted from 0 and shown
// from 1.
Status check_cell_in_school_week(const SchoolInfo& school, uint8_t day, uint8_t session, uint8_t period);

// The kinds a blocked period can bind: teacher, class, room, subject,
// subject_group.
Status check_blocked_target_type(std::string_view target_type);

// The kinds an exception can cover: school, class, class_group, teacher,
// teacher_group.
Status check_exception_target_type(std::string_view target_type);

}  // namespace kestrova

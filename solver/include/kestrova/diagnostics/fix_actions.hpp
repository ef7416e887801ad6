// fix_actions.hpp - one-click fixes and the payload texts of their actions.
//
// A fix, like a relaxation suggestion, names one of three actions and
// carries its arguments as the text of a compact JSON object whose keys are
// in ascending byte order; the interface hands the pair back unchanged to
// the command that applies it.  The payload writers here are the one place
// that text is made.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova {

// {"field":…,"id":…}: lower a subject constraint's double periods by one, or
// switch off its alternate days.
std::string relax_subject_constraint_payload(std::string_view field, int64_t constraint_id);
// {"classId":…,"field":"max_periods_per_session","newValue":…,"subjectId":…}:
// the class's own per-session limit of the subject, written as an explicit
// limit of that class (a relax_subject_constraint action).
std::string class_periods_per_session_payload(int64_t class_id, uint32_t new_value, int64_t subject_id);
// {"field":…,"newValue":…,"teacherId":…}; without a new value the key is
// left out (the two switches).
std::string relax_teacher_field_payload(std::string_view field, std::optional<uint32_t> new_value,
                                        int64_t teacher_id);
// {"day":…,"targetId":…,"targetType":"teacher"}: delete the teacher's
// blocked periods of that day.
std::string remove_blocked_day_payload(uint8_t day, int64_t teacher_id);

// The teacher's blocked periods counted per day: the day with the most and
// how many (the earliest such day on a tie); nothing without any.
struct BusiestBlockedDay {
  uint8_t day = 0;
  uint32_t cells = 0;  // on that day
  uint32_t total = 0;  // on all days
};
std::optional<BusiestBlockedDay> busiest_blocked_day(const ProjectData& project, int64_t teacher_id);

// The fix offered for a lesson of `teacher` that is short of periods: free
// the teacher's busiest blocked day, else loosen the first of the teacher's
// limits that can be loosened; nothing when neither applies.
std::optional<FixAction> fix_action_for_unplaced(const ProjectData& project, const Teacher& teacher);

}  // namespace kestrova

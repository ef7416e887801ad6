// calendar.hpp - clock times of the periods.
//
// Period times are kept as the texts the planner typed ("07:30").  They are
// only read as clock times when a period's time is looked up, and a range
// that does not read (a bad text, or a start not before its end) counts as
// absent, so the look-up falls through to the next, wider table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrova/records/organisation.hpp"
#include "kestrova/records/school.hpp"

namespace kestrova {

// Start and end of one period in minutes since midnight; start < end.
struct PeriodMinutes {
  uint16_t start = 0;
  uint16_t end = 0;

  bool operator==(const PeriodMinutes&) const = default;
};

// "H:MM" to minutes since midnight (0-1439).  White space around the text
// and around each side of the one colon is dropped; each side is decimal
// digits, optionally after one "+".  Anything else, an hour above 23 or a
// minute above 59 gives no value.
std::optional<uint16_t> parse_clock_minutes(std::string_view text);

// A school's date as it is written, "YYYY-MM-DD" or "D/M/YYYY" (white space
// around it dropped), naming a day of the Gregorian calendar: 13/13/2026,
// 29/02/2027 or "abc" is none, rather than a day moved into the next month.
bool is_school_date(std::string_view text);

// The key of a period in the period-time maps: "{session}_{period}".
std::string period_time_key(uint8_t session, uint8_t period);

// The school level whose period times a grade uses: "tieu_hoc" below grade
// 6, "thcs" below 10, "thpt" from 10 on.
std::string_view level_for_grade(uint8_t grade_number);

// The minutes of one period of a class of `grade_number`: from the first
// grade record with that number, else from its level's times, else from the
// school-wide times; no value when none of them has a usable range.
std::optional<PeriodMinutes> resolve_period_time(const SchoolInfo& school,
                                                 const std::vector<GradeInfo>& grades, uint8_t grade_number,
                                                 uint8_t session, uint8_t period);

}  // namespace kestrova

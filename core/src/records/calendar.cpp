// calendar.cpp - reading clock texts and looking up period times.
//
// The texts come from the planner's own input and from imported files, so
// the reader is forgiving about white space (including the no-break and
// ideographic spaces that pasted text brings along) but strict about
// everything else: a text it cannot read exactly gives no time rather than
// a guessed one.
#include "kestrova/records/calendar.hpp"

#include <cstddef>

#include "kestrova/util/unicode_text.hpp"

namespace kestrova {
namespace {

// One side of a clock text: one or more decimal digits, optionally after a
// single "+", no larger than 65535.
std::optional<uint16_t> parse_clock_part(std::string_view part) {
  if (!part.empty() && part.front() == '+') part.remove_prefix(1);
  if (part.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
    if (value > 65535) return std::nullopt;
  }
  return static_cast<uint16_t>(value);
}

// Both ends read and the start is strictly before the end.
std::optional<PeriodMinutes> usable_range(const PeriodTimeRange& range) {
  std::optional<uint16_t> start = parse_clock_minutes(range.start);
  std::optional<uint16_t> end = parse_clock_minutes(range.end);
  if (!start || !end || *start >= *end) return std::nullopt;
  return PeriodMinutes{*start, *end};
}

std::optional<PeriodMinutes> lookup(const PeriodTimeMap& times, const std::string& key) {
  auto it = times.find(key);
  if (it == times.end()) return std::nullopt;
  return usable_range(it->second);
}

}  // namespace

std::optional<uint16_t> parse_clock_minutes(std::string_view raw) {
  const std::string trimmed = trim_unicode_space(raw);
  std::string_view text = trimmed;
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view hour_text = text.substr(0, colon);
  std::string_view minute_text = text.substr(colon + 1);
  if (minute_text.find(':') != std::string_view::npos) return std::nullopt;
  std::optional<uint16_t> hour = parse_clock_part(trim_unicode_space(hour_text));
  std::optional<uint16_t> minute = parse_clock_part(trim_unicode_space(minute_text));
  if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
  return static_cast<uint16_t>(*hour * 60 + *minute);
}

std::string period_time_key(uint8_t session, uint8_t period) {
  return std::to_string(session) + "_" + std::to_string(period);
}

std::string_view level_for_grade(uint8_t grade_number) {
  if (grade_number < 6) return "tieu_hoc";
  if (grade_number < 10) return "thcs";
  return "thpt";
}

std::optional<PeriodMinutes> resolve_period_time(const SchoolInfo& school,
                                                 const std::vector<GradeInfo>& grades, uint8_t grade_number,
                                                 uint8_t session, uint8_t period) {
  const std::string key = period_time_key(session, period);
  // Only the first grade record of a number counts; a duplicate row (which
  // the table forbids, but an import may bring) is never consulted.
  for (const GradeInfo& grade : grades) {
    if (grade.grade_number != grade_number) continue;
    if (auto minutes = lookup(grade.period_times, key)) return minutes;
    break;
  }
  auto level = school.level_period_times.find(std::string(level_for_grade(grade_number)));
  if (level != school.level_period_times.end()) {
    if (auto minutes = lookup(level->second, key)) return minutes;
  }
  return lookup(school.period_times, key);
}

}  // namespace kestrova

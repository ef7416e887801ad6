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

namespace {

// Decimal digits only, at most four of them.
std::optional<int> parse_date_part(std::string_view part) {
  if (part.empty() || part.size() > 4) return std::nullopt;
  int value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool real_day(int year, int month, int day) {
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

bool is_school_date(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  const char separator = text.find('-') != std::string_view::npos ? '-' : '/';
  std::string_view parts[3];
  for (int i = 0; i < 3; ++i) {
    const size_t end = i < 2 ? text.find(separator) : text.size();
    if (end == std::string_view::npos) return false;
    parts[i] = text.substr(0, end);
    text.remove_prefix(i < 2 ? end + 1 : end);
  }
  const auto a = parse_date_part(parts[0]), b = parse_date_part(parts[1]), c = parse_date_part(parts[2]);
  if (!a || !b || !c) return false;
  if (separator == '-')
    return parts[0].size() == 4 && parts[1].size() <= 2 && parts[2].size() <= 2 && real_day(*a, *b, *c);
  return parts[0].size() <= 2 && parts[1].size() <= 2 && parts[2].size() == 4 && real_day(*c, *b, *a);
}

}  // namespace kestrova

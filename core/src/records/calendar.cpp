// calendar.cpp - reading clock texts and looking up period times.
//
// The texts come from the planner's own input and from imported files, so
// the reader is forgiving about white space (including the no-break and
// ideographic spaces that pasted text brings along) but strict about
// everything else: a text it cannot read exactly gives no time rather than
// a guessed one.
#include "kestrova/records/calendar.hpp"

#include <cstddef>

#include "kestrova/util/utf8.hpp"

namespace kestrova {
namespace {

// Decodes the UTF-8 sequence starting at `pos`; sets `length` to its byte
// count.  A malformed byte decodes as itself with length 1: it is never
// white space, so trimming stops there and the number reader refuses it.
char32_t decode_at(std::string_view text, size_t pos, size_t& length) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  size_t count = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  if ((lead & 0xE0) == 0xC0) {
    count = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    count = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    count = 4;
    value = lead & 0x07;
  } else {
    length = 1;
    return lead;
  }
  if (pos + count > text.size()) {
    length = 1;
    return lead;
  }
  for (size_t i = 1; i < count; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) {
      length = 1;
      return lead;
    }
    value = (value << 6) | (next & 0x3F);
  }
  length = count;
  return value;
}

std::string_view trim_unicode_space(std::string_view text) {
  while (!text.empty()) {
    size_t length = 0;
    if (!is_unicode_space(decode_at(text, 0, length))) break;
    text.remove_prefix(length);
  }
  while (!text.empty()) {
    // Step back over continuation bytes to the start of the last character.
    size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
      --start;
    size_t length = 0;
    char32_t last = decode_at(text, start, length);
    if (start + length != text.size() || !is_unicode_space(last)) break;
    text.remove_suffix(length);
  }
  return text;
}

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

std::optional<uint16_t> parse_clock_minutes(std::string_view text) {
  text = trim_unicode_space(text);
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

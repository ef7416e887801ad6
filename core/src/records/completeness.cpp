// completeness.cpp - the completeness verdict and the printed rate.
#include "kestrova/records/completeness.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "kestrova/records/solve_result.hpp"

namespace kestrova {

bool is_complete(uint64_t placed, uint64_t total) { return placed >= total; }

// Placed over required times 100 is exactly 100.0 for equal counts and
// below it otherwise (the quotient of two different counts up to 2^52 never
// rounds to 1), so comparing with 100 is the counted rule.
bool rate_is_complete(double rate) { return rate >= 100.0; }

double placement_rate_of(uint64_t placed, uint64_t total) {
  if (total == 0) return 100.0;
  return static_cast<double>(placed) / static_cast<double>(total) * 100.0;
}

void set_placement_figures(SolveResult& result, uint64_t placed, uint64_t total) {
  result.placed_lessons = placed;
  result.total_lessons = total;
  result.placement_rate = placement_rate_of(placed, total);
  result.complete = is_complete(placed, total);
}

std::string placement_rate_text(double rate, bool complete) {
  if (!std::isfinite(rate)) rate = 0.0;
  // From 99.95 on the rounding would reach "100.0"; a timetable still short
  // reads the largest figure below it instead.
  if (!complete) rate = std::min(rate, 99.9);
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, rate, std::chars_format::fixed, 1);
  if (error != std::errc()) return "0.0";  // only a value beyond 60 digits; rates are 0-100
  return std::string(buffer, end);
}

}  // namespace kestrova

// records_completeness_test.cpp - the one completeness verdict and the rate
// printed with it, for the counts a school meets: the last period missing
// of a large school, a full one, an empty one and one with nothing placed.

#include <gtest/gtest.h>

#include <limits>

#include "kestrova/records/completeness.hpp"
#include "kestrova/records/solve_result.hpp"

namespace kestrova {
namespace {

TEST(Completeness, CountsRateAndText) {
  struct Case {
    uint64_t placed, total;
    bool complete;
    const char* text;
  };
  const Case cases[] = {
      {2999, 3000, false, "99.9"}, {1799, 1800, false, "99.9"}, {9999, 10000, false, "99.9"},
      {3000, 3000, true, "100.0"}, {0, 0, true, "100.0"},       {0, 5, false, "0.0"},
      {7, 9, false, "77.8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.placed) + "/" + std::to_string(c.total));
    EXPECT_EQ(is_complete(c.placed, c.total), c.complete);
    const double rate = placement_rate_of(c.placed, c.total);
    EXPECT_EQ(rate_is_complete(rate), c.complete);
    EXPECT_EQ(placement_rate_text(rate, c.complete), c.text);

    SolveResult result;
    set_placement_figures(result, c.placed, c.total);
    EXPECT_EQ(result.placed_lessons, c.placed);
    EXPECT_EQ(result.total_lessons, c.total);
    EXPECT_EQ(result.placement_rate, rate);
    EXPECT_EQ(result.complete, c.complete);
  }
}

TEST(Completeness, RatesWithoutCounts) {
  struct Case {
    double rate;
    bool complete;
    const char* text;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {100.0, true, "100.0"}, {99.99, false, "99.9"}, {99.95, false, "99.9"},
      {99.94, false, "99.9"}, {87.26, false, "87.3"}, {nan, false, "0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(rate_is_complete(c.rate), c.complete);
    EXPECT_EQ(placement_rate_text(c.rate, rate_is_complete(c.rate)), c.text);
  }
}

}  // namespace
}  // namespace kestrova

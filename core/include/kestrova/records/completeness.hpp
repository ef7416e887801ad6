// completeness.hpp - when a timetable counts as complete, and how its
// placement rate is printed.
//
// A timetable is complete when every required lesson period is placed:
// placed equals required, counted, never a rate compared with a threshold
// (1,799 of 1,800 is 99.94 % and 9,999 of 10,000 is 99.99 %, and neither is
// done).  Every solve record carries the verdict, so no reader judges a
// rate on its own terms; only a rate stored without its counts (a
// scenario's) is judged by rate_is_complete, which says the same thing: the
// rate of placed periods over required ones is exactly 100 only when they
// are equal.
//
// A rate below complete is printed at most "99.9": rounding never turns the
// last missing period into "100.0".
#pragma once

#include <cstdint>
#include <string>

namespace kestrova {

struct SolveResult;

// Placed periods cover the required ones.  Nothing required is complete.
bool is_complete(uint64_t placed, uint64_t total);

// A placement rate in percent that only a complete timetable has; a rate
// that is not a number never is.
bool rate_is_complete(double rate);

// Placed over required in percent, 100 when nothing is required.
double placement_rate_of(uint64_t placed, uint64_t total);

// Sets the counts of a result with the rate and the verdict that go with
// them, so the three never disagree.
void set_placement_figures(SolveResult& result, uint64_t placed, uint64_t total);

// The rate with one decimal ("87.3"); a rate of a timetable that is not
// complete never reads "100.0" but at most "99.9".  A rate that is not a
// number reads "0.0".
std::string placement_rate_text(double rate, bool complete);

}  // namespace kestrova

// solve_clock.hpp - the clock of every deadline of a solve.
#pragma once

#include <chrono>
#include <cstdint>

namespace kestrova {

// Monotonic: deadlines and elapsed times never jump with the wall clock.
using SolveClock = std::chrono::steady_clock;
using SolveInstant = SolveClock::time_point;

// Whole milliseconds from `start` to now.
inline uint64_t elapsed_ms_since(SolveInstant start) {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(SolveClock::now() - start).count());
}

// A seed from the wall clock: nanoseconds since 1970-01-01 UTC, or the
// fallback when the clock reads earlier than that.
inline uint64_t wall_clock_seed(uint64_t fallback) {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  return nanos < 0 ? fallback : static_cast<uint64_t>(nanos);
}

}  // namespace kestrova

// parallel_map.hpp - the solver's one way of running work in parallel.
//
// Every parallel phase of a solve is an indexed map over worker indices
// 0 .. n-1 on oneTBB's process-wide work-stealing pool.  The results come
// back in index order whichever task finished first, so every fold over them
// (and with it every tie-break) is the same from run to run.  The number of
// pool threads is the pool's own; n only sets the number of tasks.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <tbb/parallel_for.h>

namespace kestrova {

template <class Fn>
auto parallel_map(std::size_t count, Fn fn) -> std::vector<decltype(fn(std::size_t{0}))> {
  using Value = decltype(fn(std::size_t{0}));
  std::vector<std::optional<Value>> slots(count);
  tbb::parallel_for(std::size_t{0}, count, [&](std::size_t index) { slots[index].emplace(fn(index)); });
  std::vector<Value> results;
  results.reserve(count);
  for (std::optional<Value>& slot : slots) results.push_back(std::move(*slot));
  return results;
}

}  // namespace kestrova
